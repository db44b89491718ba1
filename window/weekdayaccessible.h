// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/monthcell.h"

#include <chrono>

namespace jourmois {

// The label of a weekday in a month's box, for screen readers: the header
// of the days of that weekday, named by the weekday in full (« lundi »).
// Weeks in rows, the labels are the first row of the month's grid and head
// its columns; weeks in columns, they are its first column and head its
// rows. One per weekday, so that its name stays when Sunday moves; valid
// while its month is.
class WeekdayAccessible : public MonthCell
{
public:
    WeekdayAccessible(QWidget *view, QAccessible::Id table, int month, std::chrono::weekday weekday);

    bool isValid() const override;
    // ColumnHeader or RowHeader, as the weeks are laid out.
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QRect rect() const override;

    bool isSelected() const override;
    // A header heads its own column or row: the bridge asks the first
    // cell of a column for the column's header.
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;

private:
    // Its week slot 0..6.
    int slot() const;

    int m_month; // 1..12
    std::chrono::weekday m_weekday;
};

} // namespace jourmois
