// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomicfile.h"
#include "window/calendarwindow.h"
#include "window/translations.h"

#include <buildinfo.h>

#include <QApplication>

// The program takes no arguments; those given are ignored, and the toolkit
// sees none of them: Qt would otherwise take its own options (-platform,
// -reverse, -geometry...) from the command line. Its environment variables
// (QT_QPA_PLATFORM, QT_SCALE_FACTOR...) still apply.
int main(int argc, char *argv[])
{
    // Qt keeps both for the application's lifetime; the program's name alone.
    static char fallbackName[] = "jourmois";
    char *toolkitArguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int toolkitArgumentCount = 1;
    // In a Wayland session the window is a Wayland one (Qt would otherwise
    // go through X11 on some desktops), with X11 where Wayland cannot be
    // reached; a platform chosen by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    // A file size limit makes a write fail with its error box, never ends
    // the program (settings unsaved) with a signal.
    jourmois::ignoreFileSizeSignal();
    QApplication application(toolkitArgumentCount, toolkitArguments);
    // Ties the window to its installed desktop entry (taskbar icon and name).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(jourmois::buildinfo::appId));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(jourmois::buildinfo::version));
    jourmois::installFrenchTranslations();

    jourmois::CalendarWindow calendar;
    calendar.show();
    return QApplication::exec();
}
