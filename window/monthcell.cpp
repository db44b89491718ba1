// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/monthcell.h"

namespace jourmois {

// Gives the answers that a month's cells have in common; the month is kept as an id and looked up
// at each call, so parent() and table() give null once it is deleted, not a stale pointer.
MonthCell::MonthCell(QWidget *view, QAccessible::Id month)
    : PagePart(view)
    , m_month(month)
{
}

QWindow *MonthCell::window() const
{
    return viewWindow();
}

QAccessibleInterface *MonthCell::parent() const
{
    return QAccessible::accessibleInterface(m_month);
}

void *MonthCell::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
}

int MonthCell::columnExtent() const
{
    return 1;
}

int MonthCell::rowExtent() const
{
    return 1;
}

QAccessibleInterface *MonthCell::table() const
{
    return parent();
}

} // namespace jourmois
