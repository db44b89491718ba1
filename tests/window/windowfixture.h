// SPDX-License-Identifier: GPL-3.0-or-later
// A calendar window started in a fresh temporary start-up directory, with
// today fixed at 15 March 2024, unless a test sets another clock.
#pragma once

#include "datetesting.h"
#include "surfacepixels.h"

#include "calendar/dates.h"
#include "window/calendarwindow.h"
#include "window/pageview.h"
#include "window/yearrepeattimer.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace jourmois {

inline constexpr std::chrono::year_month_day fixtureToday = std::chrono::year{2024} / 3 / 15;

// Places on the default page (w 27, h 25) of 2024: the centres of the year
// arrows' press zones, and the cell of 3 January (column 2, row 1).
inline constexpr QPoint downArrowZone(250, 15);
inline constexpr QPoint upArrowZone(500, 15);
inline constexpr QPoint thirdOfJanuary(63, 88);

// The year on the page.
inline int shownYear(const CalendarWindow &calendar)
{
    return calendar.shownYear();
}

// The date of a QDate; a null QDate is no date.
inline std::optional<std::chrono::year_month_day> dateValue(QDate date)
{
    if (date.isNull())
        return std::nullopt;
    return std::chrono::year{date.year()} / date.month() / date.day();
}

// The action of the window's context menu, or of one of its submenus, whose
// caption is `caption` as the menu shows it, access letter included ("&Fin");
// a submenu's own item by its title ("&Dimanche"). Null when there is none.
inline QAction *menuAction(const QMenu &menu, const QString &caption)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == caption)
            return action;
        if (action->menu())
            if (QAction *inner = menuAction(*action->menu(), caption))
                return inner;
    }
    return nullptr;
}

inline QAction *menuAction(const CalendarWindow &calendar, const QString &caption)
{
    return menuAction(*calendar.contextMenu(), caption);
}

// Shows the page of `year`, from its 1 January.
inline void showYear(CalendarWindow &calendar, int year)
{
    calendar.showYear(year);
}

class WindowFixture
{
public:
    // settingsText, when given, is written as jourmois.ini before start-up.
    explicit WindowFixture(const QByteArray *settingsText = nullptr, bool show = true)
        : m_previous(QDir::currentPath())
    {
        require(m_dir.isValid(), "temporary directory not available");
        require(QDir::setCurrent(m_dir.path()), "cannot enter the temporary directory");
        if (settingsText) {
            QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
            require(file.open(QIODevice::WriteOnly) && file.write(*settingsText) == settingsText->size(),
                    "cannot write the settings file");
        }
        setClock([] { return fixtureToday; });
        calendar = std::make_unique<CalendarWindow>();
        if (show) {
            calendar->show();
            (void)QTest::qWaitForWindowExposed(calendar.get());
        }
    }

    ~WindowFixture()
    {
        calendar.reset();
        setClock({});
        QDir::setCurrent(m_previous);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dirPath() const { return m_dir.path(); }

    // Lets a pending delayed redraw happen now and settles the timer.
    void settle()
    {
        if (calendar->repeatTimer().mode() == YearRepeatTimer::Mode::RedrawPending)
            calendar->onRepeatTimeout();
    }

    std::unique_ptr<CalendarWindow> calendar;

private:
    // A fixture that cannot be set up ends the test program: the test would
    // otherwise run on another folder or without its file.
    static void require(bool ok, const char *what)
    {
        if (!ok)
            qFatal("WindowFixture: %s", what);
    }

    QString m_previous;
    QTemporaryDir m_dir;
};

// The state of the page the window shows, as a drawing of it is made: what
// a test replays to know the pixels the window must hold.
inline YearPage stateOf(CalendarWindow &calendar)
{
    return calendar.yearPage();
}

} // namespace jourmois
