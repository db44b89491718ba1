// SPDX-License-Identifier: GPL-3.0-or-later
// The page for screen readers: the accessible interface of a calendar
// window's page view, named by the year shown (calendarName) and described
// by the picked day (pickedDayText). Its children are the two year arrows,
// buttons with a press action, then the twelve months of the shown year,
// groups with a table's interface whose cells are the days and the weekdays'
// labels, then the year in the banner, then the notice that says what the
// page's layout became.
#pragma once

#include <QAccessibleWidget>

#include <vector>

class QWidget;

namespace jourmois {

class MonthAccessible;

// The page view of a calendar window: the window's whole client area, hence
// the Client role. It is focusable and driven by keys, so not a Graphic (a
// picture readers pass over). Its months are made for the year shown when
// they are first asked for, and made again for another year: each object
// keeps its name for its life, so no reader holds a stale one.
class PageAccessible : public QAccessibleWidget
{
public:
    explicit PageAccessible(QWidget *view);
    ~PageAccessible() override;

    QString text(QAccessible::Text t) const override;
    // The arrows, the twelve months, the year, the notice.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The month 1..12 of the shown year.
    MonthAccessible *month(int month) const;
    // The shown year in the banner.
    QAccessibleInterface *year() const;
    // The notice of the page's changes.
    QAccessibleInterface *notice() const;

private:
    // Makes the months and the year of the shown year, if they are not.
    bool madeForShownYear() const;
    void dropMonths() const;

    std::vector<QAccessible::Id> m_arrows;
    QAccessible::Id m_notice;
    mutable std::vector<QAccessible::Id> m_months; // of m_year, then its year; none before they are asked for
    mutable int m_year = 0;
};

// The accessible cell of a day of the shown year (month 1..12, day of that
// month) on a calendar window's page view; null for any other day.
QAccessibleInterface *dayAccessible(QWidget *view, int month, int day);

// The accessible object of the shown year in the banner of a calendar
// window's page view, named by calendarName; null for any other widget.
QAccessibleInterface *yearAccessible(QWidget *view);

// The notice (NoticeAccessible) of a calendar window's page view; null for
// any other widget.
QAccessibleInterface *noticeAccessible(QWidget *view);

// Lets Qt's accessibility use the page's interface for the page view of a
// calendar window. Installing it again changes nothing.
void installPageAccessibility();

} // namespace jourmois
