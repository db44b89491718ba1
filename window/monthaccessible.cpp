// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/monthaccessible.h"

#include "calendar/rules.h"
#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"
#include "window/dayaccessible.h"

#include <cstddef>

namespace jourmois {

namespace {

// The rows of cells of a month's box, from the row below its block's top:
// its name, the weekdays' labels and its six weeks.
constexpr int monthBoxRows = 2 + weeksPerMonth;

} // namespace

MonthAccessible::MonthAccessible(QWidget *view, QAccessible::Id page, int year, int month)
    : PagePart(view)
    , m_page(page)
    , m_year(year)
    , m_month(month)
{
}

MonthAccessible::~MonthAccessible()
{
    for (QAccessible::Id id : m_days)
        QAccessible::deleteAccessibleInterface(id);
}

void MonthAccessible::makeDays(QAccessible::Id self)
{
    for (int day = 1; day <= daysInMonth(m_year, m_month); ++day)
        m_days.push_back(QAccessible::registerAccessibleInterface(
            new DayAccessible(m_view, self, std::chrono::year{m_year} / m_month / day)));
}

bool MonthAccessible::isValid() const
{
    const CalendarWindow *window = calendarWindow();
    return window && window->shownYear() == m_year;
}

QObject *MonthAccessible::object() const
{
    return nullptr;
}

QWindow *MonthAccessible::window() const
{
    return viewWindow();
}

QAccessibleInterface *MonthAccessible::parent() const
{
    return QAccessible::accessibleInterface(m_page);
}

QAccessibleInterface *MonthAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return QAccessible::accessibleInterface(m_days[size_t(index)]);
}

int MonthAccessible::childCount() const
{
    return int(m_days.size());
}

int MonthAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return indexAmongChildren(this, child);
}

QAccessibleInterface *MonthAccessible::childAt(int x, int y) const
{
    return childContaining(this, x, y);
}

QAccessible::Role MonthAccessible::role() const
{
    return QAccessible::Table;
}

QString MonthAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? monthText(m_year, m_month, processNames()) : QString();
}

void MonthAccessible::setText(QAccessible::Text, const QString &) {}

QAccessible::State MonthAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !isValid() || !m_view->isVisible();
    return state;
}

// One pixel more each way for the grid's closing lines.
QRect MonthAccessible::rect() const
{
    if (!isValid())
        return {};
    const CellSize size = cellSize();
    const int block = m_month - 1;
    const Point origin = blockOrigin(size, block / monthsPerBlockRow, block % monthsPerBlockRow);
    return onScreen(QRect(origin.x, origin.y + size.h, daysPerWeek * size.w + 1, monthBoxRows * size.h + 1));
}

void *MonthAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
}

QAccessibleInterface *MonthAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *MonthAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *MonthAccessible::cellAt(int row, int column) const
{
    for (int k = 0; k < childCount(); ++k) {
        auto *cell = static_cast<DayAccessible *>(child(k));
        if (cell->rowIndex() == row && cell->columnIndex() == column)
            return cell;
    }
    return nullptr;
}

int MonthAccessible::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<QAccessibleInterface *> MonthAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (int k = 0; k < childCount(); ++k)
        if (auto *cell = static_cast<DayAccessible *>(child(k)); cell->isSelected())
            cells << cell;
    return cells;
}

QString MonthAccessible::columnDescription(int column) const
{
    return layout().weekLayout == WeekLayout::Rows ? weekdayName(column) : QString();
}

QString MonthAccessible::rowDescription(int row) const
{
    return layout().weekLayout == WeekLayout::Columns ? weekdayName(row) : QString();
}

int MonthAccessible::selectedColumnCount() const
{
    return 0;
}

int MonthAccessible::selectedRowCount() const
{
    return 0;
}

int MonthAccessible::columnCount() const
{
    return layout().weekLayout == WeekLayout::Rows ? daysPerWeek : weeksPerMonth;
}

int MonthAccessible::rowCount() const
{
    return layout().weekLayout == WeekLayout::Rows ? weeksPerMonth : daysPerWeek;
}

QList<int> MonthAccessible::selectedColumns() const
{
    return {};
}

QList<int> MonthAccessible::selectedRows() const
{
    return {};
}

bool MonthAccessible::isColumnSelected(int) const
{
    return false;
}

bool MonthAccessible::isRowSelected(int) const
{
    return false;
}

bool MonthAccessible::selectRow(int)
{
    return false;
}

bool MonthAccessible::selectColumn(int)
{
    return false;
}

bool MonthAccessible::unselectRow(int)
{
    return false;
}

bool MonthAccessible::unselectColumn(int)
{
    return false;
}

void MonthAccessible::modelChange(QAccessibleTableModelChangeEvent *) {}

QString MonthAccessible::weekdayName(int slot) const
{
    if (slot < 0 || slot >= daysPerWeek)
        return {};
    return processNames().fullWeekdays[weekdayOfSlot(slot, layout().sundayPosition).c_encoding()];
}

} // namespace jourmois
