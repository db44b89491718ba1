// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/accessibleleaf.h"
#include "window/pagepart.h"

namespace jourmois {

// What a cell of a month's grid shares, a day or a weekday's label: the
// month for parent and table, one row and one column.
class MonthCell : public AccessibleLeaf, public QAccessibleTableCellInterface, protected PagePart
{
public:
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

protected:
    MonthCell(QWidget *view, QAccessible::Id month);

private:
    QAccessible::Id m_month;
};

} // namespace jourmois
