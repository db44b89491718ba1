// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/yearaccessible.h"

#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"

namespace jourmois {

// Speaks for one fixed year of the view. The place and the state hang on isValid(), which turns
// false once the window shows another year or is gone: the place is then empty and the state
// invisible, while the name still tells the old year.
YearAccessible::YearAccessible(QWidget *view, QAccessible::Id page, int year)
    : PagePart(view)
    , m_page(page)
    , m_year(year)
{
}

bool YearAccessible::isValid() const
{
    const CalendarWindow *window = calendarWindow();
    return window && window->shownYear() == m_year;
}

QWindow *YearAccessible::window() const
{
    return viewWindow();
}

QAccessibleInterface *YearAccessible::parent() const
{
    return QAccessible::accessibleInterface(m_page);
}

QAccessible::Role YearAccessible::role() const
{
    return QAccessible::Client;
}

QString YearAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? calendarName(m_year) : QString();
}

QAccessible::State YearAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.invisible = !isValid() || !m_view->isVisible();
    // Not being invisible implies isValid(), so calendarWindow() is not null here. A day picked on
    // the page takes the focus from the year.
    state.focused = !state.invisible && m_view->hasFocus() && !pickOnPage(calendarWindow()->pagePlace());
    return state;
}

QRect YearAccessible::rect() const
{
    return isValid() ? onScreen(calendarWindow()->yearPlace()) : QRect();
}

} // namespace jourmois
