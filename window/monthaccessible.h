// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/pagepart.h"

#include <QAccessibleInterface>

#include <chrono>

#include <vector>

namespace jourmois {

// A month of one year: a table named by monthText, whose cells are its days
// (DayAccessible), six weeks of seven days as the page lays them out, after
// the weekdays' labels that head them (WeekdayAccessible), as the month's box
// shows them: weeks in rows, a row of labels above six rows of weeks; weeks
// in columns, a column of labels left of six columns of weeks. Valid while
// its year is shown.
class MonthAccessible : public QAccessibleInterface, public QAccessibleTableInterface, private PagePart
{
public:
    MonthAccessible(QWidget *view, QAccessible::Id page, int year, int month);
    ~MonthAccessible() override;

    // Makes the cells, once, with the month's own id as their parent: the
    // days, first of month first, then the weekdays' labels, Monday first.
    // The cache owns them and the month lets them go.
    void makeCells(QAccessible::Id self);

    // The label heading the days of a weekday.
    QAccessibleInterface *weekdayHeader(std::chrono::weekday weekday) const;

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override;
    QAccessible::State state() const override;
    // The month's box, its name's row included.
    QRect rect() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    // The weekday of a column (weeks in rows) or of a row (weeks in columns).
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override;
    bool isRowSelected(int) const override;
    bool selectRow(int) override;
    bool selectColumn(int) override;
    bool unselectRow(int) override;
    bool unselectColumn(int) override;
    void modelChange(QAccessibleTableModelChangeEvent *) override;

private:
    // The full name of the weekday in a week slot 0..6; empty for another.
    QString weekdayName(int slot) const;

    QAccessible::Id m_page;
    int m_year;
    int m_month;
    std::vector<QAccessible::Id> m_cells; // the days, then the weekdays' labels
};

} // namespace jourmois
