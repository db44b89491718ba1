// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the hicolor icon theme:
//   makeicons <directory> <size>|scalable...
// gives <directory>/<size>x<size>/apps/jourmois.png for every size, and
// <directory>/scalable/apps/jourmois.svg for "scalable".
#include "window/calendaricon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// The icon's size in the SVG's own units. From 64 pixels up the drawing is
// the same at every size (lines half a design unit wide), so this is the
// icon as the large PNGs show it, for any size a desktop scales it to.
constexpr int scalableSize = 64;

bool writeScalableIcon(const QString &path)
{
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(scalableSize, scalableSize));
    generator.setViewBox(QRect(0, 0, scalableSize, scalableSize));
    // At the CSS pixel, 96 per inch: the file names its size in millimetres.
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("Jourmois"));
    generator.setDescription(QStringLiteral("The icon of Jourmois, a year-at-a-glance desk calendar"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    jourmois::paintCalendarIcon(painter, scalableSize);
    if (!painter.end())
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(svg.data()) == svg.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makeicons <directory> <size>|scalable...\n");
        return 2;
    }
    // No display is needed for drawing on an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int index = 2; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        if (argument == "scalable") {
            const QString folder = QStringLiteral("scalable/apps");
            const QString path = root.filePath(folder + QStringLiteral("/jourmois.svg"));
            if (!root.mkpath(folder) || !writeScalableIcon(path)) {
                std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
                return 1;
            }
            continue;
        }
        bool ok = false;
        const int size = argument.toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            std::fprintf(stderr, "makeicons: bad size %s\n", argv[index]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = root.filePath(folder + QStringLiteral("/jourmois.png"));
        if (!root.mkpath(folder) || !jourmois::calendarIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
