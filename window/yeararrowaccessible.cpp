// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/yeararrowaccessible.h"

#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"

#include <QKeySequence>
#include <QPolygon>

#include <array>

namespace jourmois {

// Offers one year arrow to assistive technology as a button that can be pressed. The direction
// given here settles its name, its triangle and its key. A press goes to the window as that key,
// so it runs through the window's own key handling.
YearArrowAccessible::YearArrowAccessible(QWidget *view, Direction direction)
    : PagePart(view)
    , m_direction(direction)
{
}

bool YearArrowAccessible::isValid() const
{
    return calendarWindow() != nullptr;
}

QWindow *YearArrowAccessible::window() const
{
    return viewWindow();
}

QAccessibleInterface *YearArrowAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_view);
}

QAccessible::Role YearArrowAccessible::role() const
{
    return QAccessible::Button;
}

QString YearArrowAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? yearArrowName(m_direction) : QString();
}

QAccessible::State YearArrowAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !m_view || !m_view->isVisible();
    return state;
}

QRect YearArrowAccessible::rect() const
{
    if (!calendarWindow())
        return {};
    // The corners are worked out afresh from the present cell size, so the place follows a resize.
    const CellSize size = cellSize();
    const std::array<Point, 3> points = m_direction == Direction::Down ? downArrow(size) : upArrow(size);
    QPolygon triangle;
    for (const Point &point : points)
        triangle << QPoint(point.x, point.y);
    // In whole pixels the bounding rectangle takes in both edges: corners from x = 2 to x = 6 give
    // a width of 5.
    return onScreen(triangle.boundingRect());
}

void *YearArrowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the turn to void *: with several base classes the action part may
    // lie at another address than the object.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

// Named in French; Qt's own name for a press is taken too, as Qt's tools
// ask for it.
QStringList YearArrowAccessible::actionNames() const
{
    return {pressActionName()};
}

QString YearArrowAccessible::localizedActionName(const QString &actionName) const
{
    return isPress(actionName) ? pressActionName() : QString();
}

void YearArrowAccessible::doAction(const QString &actionName)
{
    // Other names are ignored, and so is a press once the window is gone.
    if (isPress(actionName))
        if (CalendarWindow *window = calendarWindow())
            window->pageKeyDown(pageKey(), Qt::NoModifier);
}

QStringList YearArrowAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (!isPress(actionName))
        return {};
    return {QKeySequence(pageKey()).toString(QKeySequence::NativeText)};
}

bool YearArrowAccessible::isPress(const QString &actionName)
{
    return actionName == pressActionName() || actionName == pressAction();
}

int YearArrowAccessible::pageKey() const
{
    // Both doAction() and keyBindingsForAction() take the key from here, so the key told is the
    // one a press sends.
    return yearStepKey(m_direction);
}

} // namespace jourmois
