// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomicfile.h"
#include "window/calendarwindow.h"
#include "window/translations.h"

#include <buildinfo.h>

#include <QApplication>

// The program takes no arguments; those given are ignored.
int main(int argc, char *argv[])
{
    // In a Wayland session the window is a Wayland one (Qt would otherwise
    // go through X11 on some desktops), with X11 where Wayland cannot be
    // reached; a platform chosen by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    // A file size limit makes a write fail with its error box, never ends
    // the program (settings unsaved) with a signal.
    jourmois::ignoreFileSizeSignal();
    QApplication application(argc, argv);
    // Ties the window to its installed desktop entry (taskbar icon and name).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(jourmois::buildinfo::appId));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(jourmois::buildinfo::version));
    jourmois::installFrenchTranslations();

    jourmois::CalendarWindow calendar;
    calendar.show();
    return QApplication::exec();
}
