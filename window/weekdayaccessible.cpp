// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/weekdayaccessible.h"

#include "calendar/rules.h"
#include "page/pagenames.h"

namespace jourmois {

WeekdayAccessible::WeekdayAccessible(QWidget *view, QAccessible::Id table, int month, std::chrono::weekday weekday)
    : PagePart(view)
    , m_table(table)
    , m_month(month)
    , m_weekday(weekday)
{
}

bool WeekdayAccessible::isValid() const
{
    const QAccessibleInterface *month = parent();
    return month && month->isValid();
}

QWindow *WeekdayAccessible::window() const
{
    return viewWindow();
}

QAccessibleInterface *WeekdayAccessible::parent() const
{
    return QAccessible::accessibleInterface(m_table);
}

QAccessible::Role WeekdayAccessible::role() const
{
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
    const int block = m_month - 1;
    const Point origin = blockOrigin(size, block / monthsPerBlockRow, block % monthsPerBlockRow);
    const Point corner = cellOrigin(size, origin, labelCell(slot(), layout().weekLayout));
    return onScreen(QRect(corner.x, corner.y, size.w, size.h));
}

void *WeekdayAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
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
    return role() == QAccessible::ColumnHeader ? slot() : 0;
}

int WeekdayAccessible::rowIndex() const
{
    if (!isValid())
        return -1;
    return role() == QAccessible::RowHeader ? slot() : 0;
}

int WeekdayAccessible::columnExtent() const
{
    return 1;
}

int WeekdayAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface *WeekdayAccessible::table() const
{
    return parent();
}

int WeekdayAccessible::slot() const
{
    return slotOfWeekday(m_weekday, layout().sundayPosition);
}

} // namespace jourmois
