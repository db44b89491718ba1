// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/monthaccessible.h"

#include "calendar/rules.h"
#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"
#include "window/dayaccessible.h"
#include "window/weekdayaccessible.h"

#include <cstddef>

namespace jourmois {

namespace {

// The rows of cells of a month's box, from the row below its block's top:
// its name, the weekdays' labels and its six weeks.
constexpr int monthBoxRows = 2 + weeksPerMonth;

} // namespace

// Presents one month to screen readers as a table of day cells and weekday labels. It is set up in
// two steps: the month is registered in Qt's accessibility cache, then makeCells gets the
// resulting id so that the cells can name their parent. From then on m_cells holds ids only, which
// child() turns into objects at each call, and the table lookups go through child(). The layout is
// read from the calendar window each time, so row and column counts follow it, while the year is
// fixed and only compared with the one shown.
MonthAccessible::MonthAccessible(QWidget *view, QAccessible::Id page, int year, int month)
    : PagePart(view)
    , m_page(page)
    , m_year(year)
    , m_month(month)
{
}

// Deleting the month alone would leave its cells in the cache, up to 38 of them, with a parent id
// that no longer leads anywhere.
MonthAccessible::~MonthAccessible()
{
    for (QAccessible::Id id : m_cells)
        QAccessible::deleteAccessibleInterface(id);
}

// Other code counts on this order: day d is child d - 1, and the labels are the last seven
// children. A second call would append a second set of cells.
void MonthAccessible::makeCells(QAccessible::Id self)
{
    for (int day = 1; day <= daysInMonth(m_year, m_month); ++day)
        m_cells.push_back(QAccessible::registerAccessibleInterface(
            new DayAccessible(m_view, self, std::chrono::year{m_year} / m_month / day)));
    // Monday first, as ISO 8601 counts them.
    for (unsigned weekday = 1; weekday <= daysPerWeek; ++weekday)
        m_cells.push_back(QAccessible::registerAccessibleInterface(
            new WeekdayAccessible(m_view, self, m_month, std::chrono::weekday{weekday})));
}

QAccessibleInterface *MonthAccessible::weekdayHeader(std::chrono::weekday weekday) const
{
    // The labels start right after the last day, whatever the month's length. In a month of 31
    // days there are 38 children, so Monday (ISO 1) is child 31 and Sunday (ISO 7) is child 37.
    const int firstHeader = childCount() - daysPerWeek;
    return child(firstHeader + int(weekday.iso_encoding()) - 1);
}

bool MonthAccessible::isValid() const
{
    const CalendarWindow *window = calendarWindow();
    return window && window->shownYear() == m_year;
}

QObject *MonthAccessible::object() const
{
    // No QObject stands behind a month, so it can be reached only by the id it was registered
    // under.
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
    return QAccessible::accessibleInterface(m_cells[size_t(index)]);
}

int MonthAccessible::childCount() const
{
    return int(m_cells.size());
}

int MonthAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return indexAmongChildren(this, child);
}

QAccessibleInterface *MonthAccessible::childAt(int x, int y) const
{
    return childContaining(this, x, y);
}

// A group, not a Table, though it has a table's interface: readers present
// a table's rows as records, reading the whole row whenever the focus enters
// another one (Orca by default), where a week is no record and the user
// moving down asks for one day. Its cells keep their table cell role, row,
// column and headers, which readers take from the interface.
QAccessible::Role MonthAccessible::role() const
{
    return QAccessible::Grouping;
}

QString MonthAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? monthText(m_year, m_month, processNames()) : QString();
}

void MonthAccessible::setText(QAccessible::Text, const QString &) {}

QAccessible::State MonthAccessible::state() const
{
    QAccessible::State state;
    // The order matters: a valid month has a calendar window and therefore a view, so m_view is
    // used only when it is not null.
    state.invisible = !isValid() || !m_view->isVisible();
    return state;
}

// One pixel more each way for the grid's closing lines.
QRect MonthAccessible::rect() const
{
    // This must come before cellSize(), which needs a calendar window.
    if (!isValid())
        return {};
    const CellSize size = cellSize();
    const int block = m_month - 1;
    const Point origin = blockOrigin(size, block / monthsPerBlockRow, block % monthsPerBlockRow);
    // The box starts one cell below the block's origin. With cells of 20 by 15 pixels it is 7 * 20
    // + 1 = 141 wide and 8 * 15 + 1 = 121 high.
    return onScreen(QRect(origin.x, origin.y + size.h, daysPerWeek * size.w + 1, monthBoxRows * size.h + 1));
}

void *MonthAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast picks the table base inside this object. A plain `this` turned into void * would
    // point at another base, and the caller would read the wrong functions.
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
    // Each cell is asked for its own place, so no layout arithmetic is repeated here. The grid has
    // 49 places and at most 38 cells, so at least eleven places are blank and give null.
    for (int k = 0; k < childCount(); ++k) {
        QAccessibleInterface *cell = child(k);
        const QAccessibleTableCellInterface *place = cell->tableCellInterface();
        if (place->rowIndex() == row && place->columnIndex() == column)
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
        if (QAccessibleInterface *cell = child(k); cell->tableCellInterface()->isSelected())
            cells << cell;
    return cells;
}

QString MonthAccessible::columnDescription(int column) const
{
    // Columns stand for weekdays only when weeks are in rows; otherwise they are the labels and
    // the weeks, which get no name. rowDescription is the mirror case.
    return layout().weekLayout == WeekLayout::Rows ? weekdayName(column) : QString();
}

QString MonthAccessible::rowDescription(int row) const
{
    return layout().weekLayout == WeekLayout::Columns ? weekdayName(row) : QString();
}

int MonthAccessible::selectedColumnCount() const
{
    // Selection exists for single cells only, so the row and column queries report none and the
    // requests to change it are refused.
    return 0;
}

int MonthAccessible::selectedRowCount() const
{
    return 0;
}

int MonthAccessible::columnCount() const
{
    return layout().weekLayout == WeekLayout::Rows ? daysPerWeek : 1 + weeksPerMonth;
}

int MonthAccessible::rowCount() const
{
    return layout().weekLayout == WeekLayout::Rows ? 1 + weeksPerMonth : daysPerWeek;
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
    // c_encoding counts Sunday as 0 and Saturday as 6, so fullWeekdays has to begin with Sunday.
    // weekdayHeader uses the ISO count instead, where Sunday is 7.
    return processNames().fullWeekdays[weekdayOfSlot(slot, layout().sundayPosition).c_encoding()];
}

} // namespace jourmois
