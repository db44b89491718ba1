// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pageaccessible.h"

#include "calendar/rules.h"
#include "page/geometry.h"
#include "window/pageview.h"
#include "window/calendarwindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>
#include <QPolygon>

#include <array>
#include <vector>

namespace jourmois {

QString calendarName(int year)
{
    return QStringLiteral("Calendrier %1").arg(year);
}

QString dayText(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names)
{
    QString text = QStringLiteral("%1 %2 %3 %4")
                       .arg(names.fullWeekdays[weekdayOf(day).c_encoding()])
                       .arg(dayOf(day))
                       .arg(names.monthsInDate[size_t(monthOf(day) - 1)])
                       .arg(yearOf(day));
    if (isPublicHoliday(day))
        text += QStringLiteral(", férié");
    if (day == today)
        text += QStringLiteral(", aujourd'hui");
    return text;
}

QString pickedDayText(const PagePlace &view, std::chrono::year_month_day today, const LocaleNames &names)
{
    const std::optional<std::chrono::year_month_day> picked = pickOnPage(view);
    return picked ? dayText(*picked, today, names) : QStringLiteral("aucun jour choisi");
}

QString monthText(int year, int month, const LocaleNames &names)
{
    return QStringLiteral("%1 %2").arg(names.monthsInDate[size_t(month - 1)]).arg(year);
}

namespace {

// Where `child` stands among `parent`'s children; -1 where it is none of them.
int indexAmongChildren(const QAccessibleInterface *parent, const QAccessibleInterface *child)
{
    for (int k = 0; k < parent->childCount(); ++k)
        if (parent->child(k) == child)
            return k;
    return -1;
}

// The child of `parent` whose screen rectangle holds the screen point (x, y).
QAccessibleInterface *childContaining(const QAccessibleInterface *parent, int x, int y)
{
    for (int k = 0; k < parent->childCount(); ++k)
        if (QAccessibleInterface *child = parent->child(k); child && child->rect().contains(x, y))
            return child;
    return nullptr;
}

// A part of the page with no children: an arrow, a day, the year in the
// banner.
class AccessibleLeaf : public QAccessibleInterface
{
public:
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// The calendar window an image control belongs to; null for any other.
CalendarWindow *formOf(QWidget *control)
{
    return control ? qobject_cast<CalendarWindow *>(control->parentWidget()) : nullptr;
}

// One of the year arrows: the blue one (direction -1, the year before) or
// the red one (+1, the year after). Its press steps the year once, as Page
// Up / Page Down do; a held arrow's repeat is the pointer's alone.
class YearArrowAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
public:
    YearArrowAccessible(QWidget *control, int direction)
        : m_control(control)
        , m_direction(direction)
    {
    }

    bool isValid() const override { return formOf(m_control) != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control); }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        return m_direction < 0 ? QStringLiteral("Année précédente") : QStringLiteral("Année suivante");
    }

    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_control || !m_control->isVisible();
        return state;
    }

    // The arrow's triangle on the screen.
    QRect rect() const override
    {
        const CalendarWindow *form = formOf(m_control);
        if (!form)
            return {};
        const CellSize size = form->cellSize();
        const std::array<Point, 3> points = m_direction < 0 ? downArrow(size) : upArrow(size);
        QPolygon triangle;
        for (const Point &point : points)
            triangle << QPoint(point.x, point.y);
        const QRect box = triangle.boundingRect();
        return QRect(m_control->mapToGlobal(box.topLeft()), box.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            if (CalendarWindow *form = formOf(m_control))
                form->pageKeyDown(pageKey(), Qt::NoModifier);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName != pressAction())
            return {};
        return {QKeySequence(pageKey()).toString(QKeySequence::NativeText)};
    }

private:
    int pageKey() const { return m_direction < 0 ? Qt::Key_PageUp : Qt::Key_PageDown; }

    QPointer<QWidget> m_control;
    int m_direction;
};

// What the accessible parts of one page share: the control, the form it
// belongs to and where things are on the screen.
class PagePart
{
protected:
    explicit PagePart(QWidget *control)
        : m_control(control)
    {
    }

    CalendarWindow *form() const { return formOf(m_control); }
    CellSize cellSize() const
    {
        const CalendarWindow *f = form();
        return f->cellSize();
    }
    PageLayout layout() const
    {
        const CalendarWindow *f = form();
        return {f->weekLayout(), f->sundayPosition()};
    }
    // A box of page pixels on the screen.
    QRect onScreen(QRect box) const { return QRect(m_control->mapToGlobal(box.topLeft()), box.size()); }
    QWindow *controlWindow() const { return m_control ? m_control->window()->windowHandle() : nullptr; }

    QPointer<QWidget> m_control;
};

// A day of a month of one year: a table cell named by the day in words,
// selected when it is the picked day, focused when it also has the
// keyboard. Its row and column are the page's: weeks in rows, the week row
// and the week slot; weeks in columns, the other way round.
class DayAccessible : public AccessibleLeaf, public QAccessibleTableCellInterface, private PagePart
{
public:
    DayAccessible(QWidget *control, QAccessible::Id month, std::chrono::year_month_day day)
        : PagePart(control)
        , m_month(month)
        , m_day(day)
    {
    }

    std::chrono::year_month_day day() const { return m_day; }

    // Valid while its year is shown.
    bool isValid() const override
    {
        const CalendarWindow *f = form();
        return f && f->shownYear() == yearOf(m_day);
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return controlWindow(); }
    QAccessibleInterface *parent() const override { return QAccessible::accessibleInterface(m_month); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        const CalendarWindow *f = form();
        if (t != QAccessible::Name || !f)
            return {};
        return dayText(m_day, f->today(), processNames());
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        state.selected = isSelected();
        state.focused = state.selected && m_control && m_control->hasFocus();
        state.invisible = !isValid() || !m_control->isVisible();
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const CellSize size = cellSize();
        const Point corner = dayCellCorner(size, layout(), m_day);
        return onScreen(QRect(corner.x, corner.y, size.w, size.h));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override
    {
        const CalendarWindow *f = form();
        return f && pickOnPage(f->pagePlace()) == m_day;
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? place().x : -1; }
    int rowIndex() const override { return isValid() ? place().y : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Column and row in the month's grid of weeks.
    Point place() const
    {
        const int position = firstDaySlot(yearOf(m_day), monthOf(m_day), layout().sundayPosition) + dayOf(m_day) - 1;
        const int slot = position % 7, week = position / 7;
        return layout().weekLayout == WeekLayout::Rows ? Point{slot, week} : Point{week, slot};
    }

    QAccessible::Id m_month;
    std::chrono::year_month_day m_day;
};

// A month of one year: a table named by the month and year, whose cells are
// its days, six weeks of seven days as the page lays them out.
class MonthAccessible : public QAccessibleInterface, public QAccessibleTableInterface, private PagePart
{
public:
    MonthAccessible(QWidget *control, QAccessible::Id page, int year, int month)
        : PagePart(control)
        , m_page(page)
        , m_year(year)
        , m_month(month)
    {
    }

    ~MonthAccessible() override
    {
        for (QAccessible::Id id : m_days)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cells are made the first time they are asked for; the cache owns
    // them.
    void makeDays(QAccessible::Id self)
    {
        for (int day = 1; day <= daysInMonth(m_year, m_month); ++day)
            m_days.push_back(QAccessible::registerAccessibleInterface(
                new DayAccessible(m_control, self, std::chrono::year{m_year} / m_month / day)));
    }

    bool isValid() const override
    {
        const CalendarWindow *f = form();
        return f && f->shownYear() == m_year;
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return controlWindow(); }
    QAccessibleInterface *parent() const override { return QAccessible::accessibleInterface(m_page); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::accessibleInterface(m_days[size_t(index)]);
    }
    int childCount() const override { return int(m_days.size()); }
    int indexOfChild(const QAccessibleInterface *child) const override { return indexAmongChildren(this, child); }
    QAccessibleInterface *childAt(int x, int y) const override { return childContaining(this, x, y); }
    QAccessible::Role role() const override { return QAccessible::Table; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? monthText(m_year, m_month, processNames()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid() || !m_control->isVisible();
        return state;
    }

    // The month's box, its name's row included.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const CellSize size = cellSize();
        const Point origin = blockOrigin(size, (m_month - 1) / 4, (m_month - 1) % 4);
        return onScreen(QRect(origin.x, origin.y + size.h, 7 * size.w + 1, 8 * size.h + 1));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        for (int k = 0; k < childCount(); ++k) {
            auto *cell = static_cast<DayAccessible *>(child(k));
            if (cell->rowIndex() == row && cell->columnIndex() == column)
                return cell;
        }
        return nullptr;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int k = 0; k < childCount(); ++k)
            if (auto *cell = static_cast<DayAccessible *>(child(k)); cell->isSelected())
                cells << cell;
        return cells;
    }
    // The weekday of a column (weeks in rows) or of a row (weeks in columns).
    QString columnDescription(int column) const override
    {
        return layout().weekLayout == WeekLayout::Rows ? weekdayName(column) : QString();
    }
    QString rowDescription(int row) const override
    {
        return layout().weekLayout == WeekLayout::Columns ? weekdayName(row) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return layout().weekLayout == WeekLayout::Rows ? 7 : 6; }
    int rowCount() const override { return layout().weekLayout == WeekLayout::Rows ? 6 : 7; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    QString weekdayName(int slot) const
    {
        if (slot < 0 || slot > 6)
            return {};
        return processNames().fullWeekdays[weekdayOfSlot(slot, layout().sundayPosition).c_encoding()];
    }

    QAccessible::Id m_page;
    int m_year;
    int m_month;
    std::vector<QAccessible::Id> m_days;
};

// The shown year in the banner, where the keyboard is while no day of that
// year is picked; named as the page is, « Calendrier 2026 ». One is made per
// year shown: a reader that follows the focus speaks each new year, where
// it would say nothing of the page, already focused, renamed.
class YearAccessible : public AccessibleLeaf, private PagePart
{
public:
    YearAccessible(QWidget *control, QAccessible::Id page, int year)
        : PagePart(control)
        , m_page(page)
        , m_year(year)
    {
    }

    bool isValid() const override
    {
        const CalendarWindow *f = form();
        return f && f->shownYear() == m_year;
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return controlWindow(); }
    QAccessibleInterface *parent() const override { return QAccessible::accessibleInterface(m_page); }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? calendarName(m_year) : QString(); }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.invisible = !isValid() || !m_control->isVisible();
        state.focused = !state.invisible && m_control->hasFocus() && !pickOnPage(form()->pagePlace());
        return state;
    }

    QRect rect() const override { return isValid() ? onScreen(form()->yearPlace()) : QRect(); }

private:
    QAccessible::Id m_page;
    int m_year;
};

// The image control of a calendar window: the window's whole client area,
// hence the Client role. It is focusable and driven by keys, so not a
// Graphic (a picture readers pass over). Its months are made for the year
// shown when they are first asked for, and made again for another year:
// each object keeps its name for its life, so no reader holds a stale one.
class PageAccessible : public QAccessibleWidget
{
public:
    explicit PageAccessible(QWidget *control)
        : QAccessibleWidget(control, QAccessible::Client)
    {
        // The cache owns the arrows; they go with the page.
        for (int direction : {-1, 1})
            m_arrows.push_back(QAccessible::registerAccessibleInterface(new YearArrowAccessible(control, direction)));
    }

    ~PageAccessible() override
    {
        for (QAccessible::Id id : m_arrows)
            QAccessible::deleteAccessibleInterface(id);
        dropMonths();
    }

    QString text(QAccessible::Text t) const override
    {
        const CalendarWindow *form = formOf(widget());
        if (!form)
            return QAccessibleWidget::text(t);
        switch (t) {
        case QAccessible::Name:
            return calendarName(form->pagePlace().year);
        case QAccessible::Description:
        case QAccessible::Value:
            return pickedDayText(form->pagePlace(), form->today(), processNames());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The arrows, the twelve months, the year.
    int childCount() const override { return formOf(widget()) ? int(m_arrows.size()) + 13 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (index < int(m_arrows.size()))
            return QAccessible::accessibleInterface(m_arrows[size_t(index)]);
        if (index == childCount() - 1)
            return year();
        return month(index - int(m_arrows.size()) + 1);
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return indexAmongChildren(this, child); }

    QAccessibleInterface *childAt(int x, int y) const override { return childContaining(this, x, y); }

    // The month 1..12 of the shown year.
    MonthAccessible *month(int month) const
    {
        if (month < 1 || month > 12 || !madeForShownYear())
            return nullptr;
        return static_cast<MonthAccessible *>(QAccessible::accessibleInterface(m_months[size_t(month - 1)]));
    }

    // The shown year in the banner.
    QAccessibleInterface *year() const
    {
        return madeForShownYear() ? QAccessible::accessibleInterface(m_months.back()) : nullptr;
    }

private:
    // Makes the months and the year of the shown year, if they are not.
    bool madeForShownYear() const
    {
        const CalendarWindow *form = formOf(widget());
        if (!form)
            return false;
        const int year = form->shownYear();
        if (year == m_year)
            return true;
        dropMonths();
        m_year = year;
        const QAccessible::Id self = QAccessible::uniqueId(const_cast<PageAccessible *>(this));
        for (int m = 1; m <= 12; ++m) {
            auto *made = new MonthAccessible(widget(), self, year, m);
            const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
            made->makeDays(id);
            m_months.push_back(id);
        }
        m_months.push_back(QAccessible::registerAccessibleInterface(new YearAccessible(widget(), self, year)));
        return true;
    }

    void dropMonths() const
    {
        for (QAccessible::Id id : m_months)
            QAccessible::deleteAccessibleInterface(id);
        m_months.clear();
        m_year = 0;
    }

    std::vector<QAccessible::Id> m_arrows;
    mutable std::vector<QAccessible::Id> m_months; // of m_year, then its year; none before they are asked for
    mutable int m_year = 0;
};

QAccessibleInterface *pageAccessibleFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(PageView::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    auto *control = static_cast<QWidget *>(object);
    return formOf(control) ? new PageAccessible(control) : nullptr;
}

} // namespace

QAccessibleInterface *dayAccessible(QWidget *control, int month, int day)
{
    auto *page = dynamic_cast<PageAccessible *>(QAccessible::queryAccessibleInterface(control));
    MonthAccessible *months = page ? page->month(month) : nullptr;
    return months ? months->child(day - 1) : nullptr;
}

QAccessibleInterface *yearAccessible(QWidget *control)
{
    auto *page = dynamic_cast<PageAccessible *>(QAccessible::queryAccessibleInterface(control));
    return page ? page->year() : nullptr;
}

void installPageAccessibility()
{
    QAccessible::installFactory(pageAccessibleFactory);
}

} // namespace jourmois
