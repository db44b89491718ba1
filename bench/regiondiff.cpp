// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels that differ between two pictures, inside a top-left area and
// outside it; pictures of two sizes are compared over their common top-left
// part. For bench/pixelregions.py.
//
//   regiondiff A.png B.png WIDTH HEIGHT
//
// Prints "size WxH WxH" when the sizes differ, then
// "inside N outside M".
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: regiondiff A.png B.png WIDTH HEIGHT\n");
        return 2;
    }
    QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull()) {
        std::fprintf(stderr, "regiondiff: cannot read the pictures\n");
        return 2;
    }
    const QRect area(0, 0, std::atoi(argv[3]), std::atoi(argv[4]));
    if (a.size() != b.size()) {
        std::printf("size %dx%d %dx%d ", a.width(), a.height(), b.width(), b.height());
        const QRect common(QPoint(0, 0), a.size().boundedTo(b.size()));
        a = a.copy(common);
        b = b.copy(common);
    }
    long inside = 0, outside = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (p[x] != q[x])
                ++(area.contains(x, y) ? inside : outside);
    }
    std::printf("inside %ld outside %ld\n", inside, outside);
    return 0;
}
