// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pageview.h"

#include "window/pagesurface.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QToolTip>
#include <QWindow>

#include <cmath>

namespace jourmois {

namespace {

// The window's position of an event and the widget's, rounded, differ by
// less than a pixel each way.
constexpr qreal roundingTolerance = 1;

// The dotted box stands this far inside the keyboard's place, whose edges
// are the cell's grid lines.
constexpr int keyboardBoxInset = 1;

} // namespace

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void PageView::setPageSurface(PageSurface *surface)
{
    m_surface = surface;
    update();
}

// The whole view is repainted, not the boxes alone: the page is painted
// straight into the window's image, with its texts already rendered (about
// 0.5 ms for the default page), only when all of the view is; a part of it
// would be drawn afresh into an image of its own.
void PageView::setKeyboardPlace(const QRect &box)
{
    if (box == m_keyboardPlace)
        return;
    const bool shown = showsKeyboardPlace();
    m_keyboardPlace = box;
    if (shown || showsKeyboardPlace())
        update();
}

void PageView::noteKeyPress()
{
    setKeyboardInput(true);
}

void PageView::setKeyboardInput(bool keyboard)
{
    if (keyboard == m_keyboardInput)
        return;
    m_keyboardInput = keyboard;
    if (!m_keyboardPlace.isEmpty())
        update();
}

// A key for the window reaches the page first while it has the focus:
// shortcuts too, before they run.
bool PageView::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        setKeyboardInput(true);
    if (event->type() == QEvent::ToolTip) {
        showToolTip(static_cast<QHelpEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

// The toolkit asks after its usual delay, and again as the pointer moves
// while a tooltip shows, so the tooltip follows the place under it.
void PageView::showToolTip(QHelpEvent *event)
{
    const PageToolTip tip = m_toolTipSource ? m_toolTipSource(pagePixel(event->pos())) : PageToolTip{};
    if (tip.text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    m_toolTip = tip.text;
    QToolTip::showText(event->globalPos(), tip.text, this, tip.place);
}

// Only the page's own: a dialog's tooltip stays while a redraw happens
// behind it.
void PageView::hideToolTip()
{
    if (QToolTip::isVisible() && QToolTip::text() == m_toolTip)
        QToolTip::hideText();
}

void PageView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    setKeyboardInput(false);
}

// Widgets get pointer positions rounded to whole page pixels; the window
// gets them as they are, a fraction of a pixel at a fractional scale. So the
// window's own events are watched, and each press or release on the page
// takes the pixel its pointer position lies in (floor), not the nearest; so
// does a tooltip, at the last move's.
bool PageView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        m_pointer = static_cast<QMouseEvent *>(event)->position();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWindow *handle = window()->windowHandle();
    if (handle && handle != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        handle->installEventFilter(this);
        m_watched = handle;
    }
}

QPoint PageView::pagePixel(QPointF at) const
{
    // The window's position of the same event, if it is that one.
    const QPointF precise = m_pointer - QPointF(mapTo(window(), QPoint(0, 0)));
    if (std::abs(precise.x() - at.x()) <= roundingTolerance && std::abs(precise.y() - at.y()) <= roundingTolerance)
        at = precise;
    return {int(std::floor(at.x())), int(std::floor(at.y()))};
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_surface)
        m_surface->paint(painter, event->region(), size(), devicePixelRatioF());
    else
        painter.fillRect(event->rect(), Qt::white);
    // Over the page, on the screen only.
    paintKeyboardPlace(painter);
}

// A dotted box inside the place's edges, as the desktop's styles mark the
// focus.
void PageView::paintKeyboardPlace(QPainter &painter) const
{
    if (!showsKeyboardPlace())
        return;
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // drawRect's outline covers one pixel more than the rectangle's size.
    constexpr int outline = 1;
    painter.drawRect(m_keyboardPlace.adjusted(keyboardBoxInset, keyboardBoxInset, -keyboardBoxInset - outline,
                                              -keyboardBoxInset - outline));
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    setKeyboardInput(false);
    const QPoint at = pagePixel(event->position());
    emit pressed(at, event->button());
}

// The second press of a double click is one more press.
void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = pagePixel(event->position());
    emit released(at, event->button());
    if (event->button() == Qt::RightButton && m_contextMenu && rect().contains(at))
        m_contextMenu->popup(event->globalPosition().toPoint());
}

} // namespace jourmois
