// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pageaccessible.h"

#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"
#include "window/monthaccessible.h"
#include "window/noticeaccessible.h"
#include "window/pagepart.h"
#include "window/pageview.h"
#include "window/yearaccessible.h"
#include "window/yeararrowaccessible.h"

#include <cstddef>

namespace jourmois {

namespace {

// After the arrows: the months, the year in the banner, the notice.
constexpr int childrenAfterArrows = monthsPerYear + 2;

// Builds the tree that screen readers walk for a calendar window's page. Once
// installPageAccessibility has run, Qt offers widgets to the factory, which answers for a page
// view inside a calendar window and returns null otherwise. The arrows and the notice live as long
// as the page; the months and the year object are made on demand by madeForShownYear, which
// month() and year() go through, and are replaced when the shown year changes. The functions at
// the end reach the same page through Qt's cache.
QAccessibleInterface *pageAccessibleFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(PageView::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    auto *view = static_cast<QWidget *>(object);
    return calendarWindowOf(view) ? new PageAccessible(view) : nullptr;
}

// The cast gives null when the widget has an interface of another class, or none, which the
// callers test for.
PageAccessible *pageOf(QWidget *view)
{
    return dynamic_cast<PageAccessible *>(QAccessible::queryAccessibleInterface(view));
}

} // namespace

// These parts are given the view, not a page id, because Qt puts the page in its cache only after
// the factory has returned it. The months, made later, can take the id.
PageAccessible::PageAccessible(QWidget *view)
    : QAccessibleWidget(view, QAccessible::Client)
{
    // The cache owns the arrows and the notice; they go with the page.
    for (Direction direction : {Direction::Down, Direction::Up})
        m_arrows.push_back(QAccessible::registerAccessibleInterface(new YearArrowAccessible(view, direction)));
    m_notice = QAccessible::registerAccessibleInterface(new NoticeAccessible(view));
}

PageAccessible::~PageAccessible()
{
    for (QAccessible::Id id : m_arrows)
        QAccessible::deleteAccessibleInterface(id);
    QAccessible::deleteAccessibleInterface(m_notice);
    // Deleting a month runs its destructor, which deletes its cells in turn.
    dropMonths();
}

QString PageAccessible::text(QAccessible::Text t) const
{
    const CalendarWindow *window = calendarWindowOf(widget());
    if (!window)
        return QAccessibleWidget::text(t);
    switch (t) {
    case QAccessible::Name:
        return calendarName(window->pagePlace().year);
    case QAccessible::Description:
    // The picked day answers both requests, so a reader gets it whichever of the two it asks for.
    case QAccessible::Value:
        return pickedDayText(window->pagePlace(), window->today(), processNames());
    default:
        return QAccessibleWidget::text(t);
    }
}

int PageAccessible::childCount() const
{
    // Two arrows, twelve months, the year and the notice make 16. Counting makes no months, and a
    // count of 0 without a window makes child() refuse any index.
    return calendarWindowOf(widget()) ? int(m_arrows.size()) + childrenAfterArrows : 0;
}

QAccessibleInterface *PageAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (index < int(m_arrows.size()))
        return QAccessible::accessibleInterface(m_arrows[size_t(index)]);
    if (index == childCount() - 1)
        return notice();
    if (index == childCount() - 2)
        return year();
    // Indexes 2 to 13 remain here, and become months 1 to 12: 2 - 2 + 1 = 1 for January.
    return month(index - int(m_arrows.size()) + 1);
}

int PageAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return indexAmongChildren(this, child);
}

QAccessibleInterface *PageAccessible::childAt(int x, int y) const
{
    return childContaining(this, x, y);
}

MonthAccessible *PageAccessible::month(int month) const
{
    if (month < 1 || month > monthsPerYear || !madeForShownYear())
        return nullptr;
    // The range check keeps the index off the thirteenth entry, the year object, for which this
    // cast would be wrong.
    return static_cast<MonthAccessible *>(QAccessible::accessibleInterface(m_months[size_t(month - 1)]));
}

QAccessibleInterface *PageAccessible::year() const
{
    // back() is the year object because madeForShownYear appends it after the months; its call
    // also ensures that the list is filled.
    return madeForShownYear() ? QAccessible::accessibleInterface(m_months.back()) : nullptr;
}

QAccessibleInterface *PageAccessible::notice() const
{
    return QAccessible::accessibleInterface(m_notice);
}

bool PageAccessible::madeForShownYear() const
{
    const CalendarWindow *window = calendarWindowOf(widget());
    if (!window)
        return false;
    const int year = window->shownYear();
    if (year == m_year)
        return true;
    // This deletes the objects of the former year, so pointers got earlier from month() or year()
    // must not be kept across a year change.
    dropMonths();
    m_year = year;
    const QAccessible::Id self = QAccessible::uniqueId(const_cast<PageAccessible *>(this));
    for (int month = 1; month <= monthsPerYear; ++month) {
        auto *made = new MonthAccessible(widget(), self, year, month);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
        // The month must be registered first, since its cells store the id as their parent.
        made->makeCells(id);
        m_months.push_back(id);
    }
    m_months.push_back(QAccessible::registerAccessibleInterface(new YearAccessible(widget(), self, year)));
    return true;
}

void PageAccessible::dropMonths() const
{
    for (QAccessible::Id id : m_months)
        QAccessible::deleteAccessibleInterface(id);
    m_months.clear();
    // 0 stands for no year made, so the next request builds the months again.
    m_year = 0;
}

QAccessibleInterface *dayAccessible(QWidget *view, int month, int day)
{
    const PageAccessible *page = pageOf(view);
    MonthAccessible *months = page ? page->month(month) : nullptr;
    return months ? months->child(day - 1) : nullptr;
}

QAccessibleInterface *yearAccessible(QWidget *view)
{
    const PageAccessible *page = pageOf(view);
    return page ? page->year() : nullptr;
}

QAccessibleInterface *noticeAccessible(QWidget *view)
{
    const PageAccessible *page = pageOf(view);
    return page ? page->notice() : nullptr;
}

void installPageAccessibility()
{
    QAccessible::installFactory(pageAccessibleFactory);
}

} // namespace jourmois
