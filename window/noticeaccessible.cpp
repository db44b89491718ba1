// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/noticeaccessible.h"

#include "window/calendarwindow.h"

namespace jourmois {

// Exposes the calendar window's notice to screen readers, reading it afresh at each call and
// keeping no copy, so name and visibility cannot disagree.
NoticeAccessible::NoticeAccessible(QWidget *view)
    : PagePart(view)
{
}

bool NoticeAccessible::isValid() const
{
    return calendarWindow() != nullptr;
}

QWindow *NoticeAccessible::window() const
{
    return viewWindow();
}

QAccessibleInterface *NoticeAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_view);
}

QAccessible::Role NoticeAccessible::role() const
{
    return QAccessible::Notification;
}

QString NoticeAccessible::text(QAccessible::Text t) const
{
    const CalendarWindow *window = calendarWindow();
    return t == QAccessible::Name && window ? window->pageNotice() : QString();
}

QAccessible::State NoticeAccessible::state() const
{
    QAccessible::State state;
    // The view is tested before it is used. The name is empty both without a calendar window and
    // before anything was said, so one test covers both.
    state.invisible = !m_view || !m_view->isVisible() || text(QAccessible::Name).isEmpty();
    return state;
}

QRect NoticeAccessible::rect() const
{
    return {};
}

} // namespace jourmois
