// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dayaccessible.h"

#include "calendar/rules.h"
#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"
#include "window/monthaccessible.h"

namespace jourmois {

// Presents one date of the page to accessibility readers as a table cell. Only the date is kept
// here; the year shown, the layout and the picked day are read afresh at each question, so a
// change of layout needs no update of the cell. Position and header questions first ask isValid,
// then go through place or weekdayHeader.
DayAccessible::DayAccessible(QWidget *view, QAccessible::Id month, std::chrono::year_month_day day)
    : MonthCell(view, month)
    , m_day(day)
{
}

bool DayAccessible::isValid() const
{
    const CalendarWindow *window = calendarWindow();
    return window && window->shownYear() == yearOf(m_day);
}

QAccessible::Role DayAccessible::role() const
{
    return QAccessible::Cell;
}

QString DayAccessible::text(QAccessible::Text t) const
{
    const CalendarWindow *window = calendarWindow();
    if (!window)
        return {};
    // The week is what a reader says when asked for more, not at every move.
    if (t == QAccessible::Description)
        return weekText(m_day);
    if (t != QAccessible::Name)
        return {};
    return dayText(m_day, window->today(), processNames());
}

// An invalid cell gets a state as well: `focused` therefore tests m_view itself, while `invisible`
// asks isValid before it reads the view.
QAccessible::State DayAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    state.selected = isSelected();
    state.focused = state.selected && m_view && m_view->hasFocus();
    state.invisible = !isValid() || !m_view->isVisible();
    return state;
}

// The corner is worked out on the page, then onScreen converts the whole rectangle.
QRect DayAccessible::rect() const
{
    if (!isValid())
        return {};
    const CellSize size = cellSize();
    const Point corner = dayCellCorner(size, layout(), m_day);
    return onScreen(QRect(corner.x, corner.y, size.w, size.h));
}

// Whole dates are compared, so the same day number in another month is not selected.
bool DayAccessible::isSelected() const
{
    const CalendarWindow *window = calendarWindow();
    return window && pickOnPage(window->pagePlace()) == m_day;
}

// Weekday labels stand above the days only when weeks run in rows; otherwise rowHeaderCells gives
// the label, so a valid day has one header.
QList<QAccessibleInterface *> DayAccessible::columnHeaderCells() const
{
    if (!isValid() || layout().weekLayout != WeekLayout::Rows)
        return {};
    return {weekdayHeader()};
}

QList<QAccessibleInterface *> DayAccessible::rowHeaderCells() const
{
    if (!isValid() || layout().weekLayout != WeekLayout::Columns)
        return {};
    return {weekdayHeader()};
}

int DayAccessible::columnIndex() const
{
    return isValid() ? place().x : -1;
}

int DayAccessible::rowIndex() const
{
    return isValid() ? place().y : -1;
}

// The weekdays' labels take the grid's first row or column.
Point DayAccessible::place() const
{
    const PageLayout pageLayout = layout();
    // With a first slot of 2, day 20 has position 21: slot 0 of week 3, so column 0, row 4 with
    // weeks in rows, and column 4, row 0 with weeks in columns.
    const int position = firstDaySlot(yearOf(m_day), monthOf(m_day), pageLayout.sundayPosition) + dayOf(m_day) - 1;
    const int slot = position % daysPerWeek, week = position / daysPerWeek;
    return pageLayout.weekLayout == WeekLayout::Rows ? Point{slot, 1 + week} : Point{1 + week, slot};
}

// The cast is unchecked: the parent must be a MonthAccessible, and callers test isValid first.
QAccessibleInterface *DayAccessible::weekdayHeader() const
{
    return static_cast<const MonthAccessible *>(parent())->weekdayHeader(weekdayOf(m_day));
}

} // namespace jourmois
