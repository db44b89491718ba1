// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up comparison: a window of the calendar's client
// size, place and flags, started the way the calendar starts (QApplication,
// show, exec), with nothing else in it.
//
//   bare_window            an empty window: what Qt alone costs
//   bare_window --label    the same holding one short label, which also
//                          pays the font database: the floor for any
//                          program that draws text
//
// bench/startup.py runs it next to jourmois.

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const bool withLabel = QCoreApplication::arguments().contains(QStringLiteral("--label"));

    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setWindowTitle(QStringLiteral("bare"));
    if (withLabel) {
        auto *label = new QLabel(QStringLiteral("Janvier 2025"), &window);
        label->move(8, 8);
    }
    // The calendar's default client size and its place on the screen.
    window.move(53, 32);
    window.resize(776, 645);
    window.show();
    return QApplication::exec();
}
