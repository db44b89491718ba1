// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagepart.h"

#include "window/calendarwindow.h"

#include <QAccessibleInterface>

namespace jourmois {

// Links the parts of a page to their calendar window, which is found as the view's direct parent
// at each call and never stored. The child lookups work on any accessible parent through its
// childCount() and child().
CalendarWindow *calendarWindowOf(QWidget *view)
{
    return view ? qobject_cast<CalendarWindow *>(view->parentWidget()) : nullptr;
}

int indexAmongChildren(const QAccessibleInterface *parent, const QAccessibleInterface *child)
{
    // Comparing pointers works as long as child() returns the same object for an index at each
    // call.
    for (int k = 0; k < parent->childCount(); ++k)
        if (parent->child(k) == child)
            return k;
    return -1;
}

QAccessibleInterface *childContaining(const QAccessibleInterface *parent, int x, int y)
{
    // Null children are skipped, and where rectangles overlap the first child wins.
    for (int k = 0; k < parent->childCount(); ++k)
        if (QAccessibleInterface *child = parent->child(k); child && child->rect().contains(x, y))
            return child;
    return nullptr;
}

PagePart::PagePart(QWidget *view)
    : m_view(view)
{
}

CalendarWindow *PagePart::calendarWindow() const
{
    return calendarWindowOf(m_view);
}

CellSize PagePart::cellSize() const
{
    return calendarWindow()->cellSize();
}

PageLayout PagePart::layout() const
{
    const CalendarWindow *window = calendarWindow();
    return {window->weekLayout(), window->sundayPosition()};
}

QRect PagePart::onScreen(QRect box) const
{
    // Only the corner is mapped; the size stays as it is.
    return QRect(m_view->mapToGlobal(box.topLeft()), box.size());
}

QWindow *PagePart::viewWindow() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

} // namespace jourmois
