// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pageview.h"

#include "page/pagecanvas.h"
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
#include <utility>

namespace jourmois {

namespace {

// The window's position of an event and the widget's, rounded, differ by
// less than a pixel each way.
constexpr qreal roundingTolerance = 1;

// The dotted box stands this far inside the keyboard's place, whose edges
// are the cell's grid lines.
constexpr int keyboardBoxInset = 1;

// A drawing's visible part, as far as the surface reaches: beyond it the
// view shows white, as it does at scale 1.
QSize drawnPart(const YearPage &page)
{
    return page.visibleSize.boundedTo(QSize(PageSurface::width, PageSurface::height));
}

} // namespace

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

PageView::~PageView() = default;

void PageView::setPageSurface(const PageSurface *surface)
{
    m_surface = surface;
    update();
}

void PageView::showDrawing(const YearPage &page)
{
    m_page = page;
    drawScreenPage();
    update();
}

void PageView::screenChanged()
{
    drawScreenPage();
    update();
}

bool PageView::drawsAtScreenResolution() const
{
    const qreal scale = devicePixelRatioF();
    return scale != 1 && scale <= largestScreenScale;
}

void PageView::drawScreenPage()
{
    const qreal scale = devicePixelRatioF();
    const QSize pixels = m_page ? screenPixels(drawnPart(*m_page), scale) : QSize();
    if (pixels.isEmpty() || !drawsAtScreenResolution()) {
        m_screenCanvas.reset();
        m_screenPage = QImage();
        return;
    }
    if (!m_screenCanvas || m_screenPage.size() != pixels || m_screenScale != scale) {
        m_screenCanvas.reset();
        m_screenPage = QImage(); // freed before its successor is made
        m_screenPage = pageImage(pixels);
        m_screenScale = scale;
        m_screenCanvas = std::make_unique<PageCanvas>(m_screenPage, scale);
    }
    // The drawing clears all of it first.
    paintYearPage(*m_screenCanvas, *m_page);
    m_screenCanvas->forgetUnused();
}

// The whole view is repainted: a copy of the page.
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

void PageView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (std::exchange(m_keyboardInputAway, false))
        setKeyboardInput(true);
}

void PageView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_keyboardInputAway = m_keyboardInput;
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
    const QRect exposed = event->rect();
    if (!m_screenPage.isNull() && m_screenScale == devicePixelRatioF()) {
        // Where the view is larger than the last drawing, the surface.
        const QRegion beyond = QRegion(exposed) - QRect(QPoint(0, 0), drawnPart(*m_page));
        for (const QRect &part : beyond)
            paintSurface(painter, part);
        paintScreenPage(painter, exposed);
    } else {
        paintSurface(painter, exposed);
    }
    // Over the page, on the screen only.
    paintKeyboardPlace(painter);
}

void PageView::paintSurface(QPainter &painter, const QRect &part) const
{
    if (m_surface)
        paintSurfacePart(painter, m_surface->image(), part);
    else
        painter.fillRect(part, Qt::white);
}

// One screen pixel per pixel of the image, so that nothing is resampled: the
// device pixels that the exposed page pixels touch.
void PageView::paintScreenPage(QPainter &painter, const QRect &exposed) const
{
    const qreal scale = m_screenScale;
    const QRect source = QRect(QPoint(int(std::floor(exposed.left() * scale)), int(std::floor(exposed.top() * scale))),
                               QPoint(int(std::ceil((exposed.right() + 1) * scale)) - 1,
                                      int(std::ceil((exposed.bottom() + 1) * scale)) - 1))
        & m_screenPage.rect();
    if (source.isEmpty())
        return;
    const QRectF target(QPointF(source.topLeft()) / scale, QSizeF(source.size()) / scale);
    painter.drawImage(target, m_screenPage, QRectF(source));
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
    m_keyboardInputAway = false;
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
