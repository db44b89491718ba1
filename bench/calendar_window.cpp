// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own month calendar, QCalendarWidget, alone in a window of
// the calendar's first client size and place: the Qt program a user could
// pick instead, which bench/startup.py and bench/busy.py time beside
// jourmois.
//
//   calendar_window

#include <QApplication>
#include <QCalendarWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("calendar"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QCalendarWidget(&window));
    window.move(53, 32);
    window.resize(776, 645);
    window.show();
    return QApplication::exec();
}
