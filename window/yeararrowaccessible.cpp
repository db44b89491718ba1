// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/yeararrowaccessible.h"

#include "interaction/spokentexts.h"
#include "window/calendarwindow.h"

#include <QKeySequence>
#include <QPolygon>

#include <array>

namespace jourmois {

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
    const CellSize size = cellSize();
    const std::array<Point, 3> points = m_direction == Direction::Down ? downArrow(size) : upArrow(size);
    QPolygon triangle;
    for (const Point &point : points)
        triangle << QPoint(point.x, point.y);
    return onScreen(triangle.boundingRect());
}

void *YearArrowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList YearArrowAccessible::actionNames() const
{
    return {pressAction()};
}

void YearArrowAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        if (CalendarWindow *window = calendarWindow())
            window->pageKeyDown(pageKey(), Qt::NoModifier);
}

QStringList YearArrowAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName != pressAction())
        return {};
    return {QKeySequence(pageKey()).toString(QKeySequence::NativeText)};
}

int YearArrowAccessible::pageKey() const
{
    return yearStepKey(m_direction);
}

} // namespace jourmois
