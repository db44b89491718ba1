// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/weekdayaccessible.h"

#include "calendar/rules.h"
#include "page/pagenames.h"

namespace jourmois {

// Presents one weekday label of a month's box as a header cell, asking for the layout at each call
// rather than storing anything derived from it, so a change of Sunday's place or of the weeks'
// direction needs no update here. The role decides which index carries the slot and which header
// list holds the cell itself, while validity follows the parent month.
WeekdayAccessible::WeekdayAccessible(QWidget *view, QAccessible::Id table, int month, std::chrono::weekday weekday)
    : MonthCell(view, table)
    , m_month(month)
    , m_weekday(weekday)
{
}

bool WeekdayAccessible::isValid() const
{
    const QAccessibleInterface *month = parent();
    return month && month->isValid();
}

QAccessible::Role WeekdayAccessible::role() const
{
    // With no calendar window there is no layout to ask, so the answer falls back to the role for
    // weeks in rows.
    if (!calendarWindow())
        return QAccessible::ColumnHeader;
    return layout().weekLayout == WeekLayout::Rows ? QAccessible::ColumnHeader : QAccessible::RowHeader;
}

QString WeekdayAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? processNames().fullWeekdays[m_weekday.c_encoding()] : QString();
}

QAccessible::State WeekdayAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !isValid() || !m_view->isVisible();
    return state;
}

QRect WeekdayAccessible::rect() const
{
    if (!isValid())
        return {};
    const CellSize size = cellSize();
    // Months count from 1, blocks from 0: the quotient is the block's row and the remainder its
    // column, so month 1 is at row 0, column 0.
    const int block = m_month - 1;
    const Point origin = blockOrigin(size, block / monthsPerBlockRow, block % monthsPerBlockRow);
    const Point corner = cellOrigin(size, origin, labelCell(slot(), layout().weekLayout));
    return onScreen(QRect(corner.x, corner.y, size.w, size.h));
}

bool WeekdayAccessible::isSelected() const
{
    return false;
}

QList<QAccessibleInterface *> WeekdayAccessible::columnHeaderCells() const
{
    if (role() != QAccessible::ColumnHeader)
        return {};
    return {const_cast<WeekdayAccessible *>(this)};
}

QList<QAccessibleInterface *> WeekdayAccessible::rowHeaderCells() const
{
    if (role() != QAccessible::RowHeader)
        return {};
    return {const_cast<WeekdayAccessible *>(this)};
}

int WeekdayAccessible::columnIndex() const
{
    if (!isValid())
        return -1;
    // The labels form a single row or column, so only the index along it varies: as column
    // headers, slot 2 is column 2, row 0.
    return role() == QAccessible::ColumnHeader ? slot() : 0;
}

int WeekdayAccessible::rowIndex() const
{
    if (!isValid())
        return -1;
    return role() == QAccessible::RowHeader ? slot() : 0;
}

int WeekdayAccessible::slot() const
{
    return slotOfWeekday(m_weekday, layout().sundayPosition);
}

} // namespace jourmois
