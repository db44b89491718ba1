// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon as PNG files for the hicolor icon theme:
//   makeicons <directory> <size>...
// gives <directory>/<size>x<size>/apps/jourmois.png for every size.
#include "window/calendaricon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makeicons <directory> <size>...\n");
        return 2;
    }
    // No display is needed for drawing on an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int index = 2; index < argc; ++index) {
        bool ok = false;
        const int size = QByteArray(argv[index]).toInt(&ok);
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
