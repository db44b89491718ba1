// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/dates.h"
#include "window/monthcell.h"

namespace jourmois {

// A day of a month of one year: a table cell named by dayText and
// described by its week (weekText), selected when it is the picked day,
// focused when it also has the keyboard. Its row and column are the page's:
// weeks in rows, the week row (after the labels' row) and the week slot;
// weeks in columns, the other way round. Its weekday's label heads it.
// Valid while its year is shown.
class DayAccessible : public MonthCell
{
public:
    DayAccessible(QWidget *view, QAccessible::Id month, std::chrono::year_month_day day);

    bool isValid() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QRect rect() const override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;

private:
    // Column and row in the month's grid.
    Point place() const;
    // The label of its weekday.
    QAccessibleInterface *weekdayHeader() const;

    std::chrono::year_month_day m_day;
};

} // namespace jourmois
