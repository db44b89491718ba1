// SPDX-License-Identifier: GPL-3.0-or-later
// What the accessible parts of a calendar window's page share: the window
// the page view belongs to, the layout, where things are on the screen, and
// the lookups among a part's children.
#pragma once

#include "interaction/pagekeys.h"
#include "page/geometry.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QAccessibleInterface;
class QWindow;

namespace jourmois {

class CalendarWindow;

// The calendar window a page view belongs to; null for any other widget.
CalendarWindow *calendarWindowOf(QWidget *view);

// Where `child` stands among `parent`'s children; -1 where it is none of them.
int indexAmongChildren(const QAccessibleInterface *parent, const QAccessibleInterface *child);

// The child of `parent` whose screen rectangle holds the screen point (x, y).
QAccessibleInterface *childContaining(const QAccessibleInterface *parent, int x, int y);

// The base of a part of one page view.
class PagePart
{
protected:
    explicit PagePart(QWidget *view);

    // Null once the view is gone.
    CalendarWindow *calendarWindow() const;
    // Only while calendarWindow() is not null.
    CellSize cellSize() const;
    PageLayout layout() const;
    // A box of page pixels on the screen.
    QRect onScreen(QRect box) const;
    QWindow *viewWindow() const;

    QPointer<QWidget> m_view;
};

} // namespace jourmois
