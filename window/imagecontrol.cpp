#include "window/imagecontrol.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void ImageControl::setSurface(const QImage *surface)
{
    m_surface = surface;
    update();
}

void ImageControl::setScreenSurface(const QImage *surface, qreal scale)
{
    m_screenSurface = surface;
    m_screenScale = scale;
    update();
}

namespace {

// The page pixel under a pointer position: a position between pixels (on a
// screen of fractional scale) belongs to the pixel it lies in.
QPoint pagePixel(const QPointF &position)
{
    return {int(std::floor(position.x())), int(std::floor(position.y()))};
}

} // namespace

void ImageControl::paintEvent(QPaintEvent *event)
{
    if (!m_surface)
        return;
    QPainter painter(this);
    const QRect area = event->rect();
    if (m_screenSurface && m_screenScale == devicePixelRatioF()) {
        // One screen pixel per pixel of the copy: drawn in the screen's own
        // pixels, so that nothing is resampled; the paint event's region
        // clips it.
        const QTransform toDevice = painter.deviceTransform();
        const QRect deviceArea = toDevice.mapRect(QRectF(area)).toAlignedRect();
        const QPoint origin = toDevice.map(QPointF(0, 0)).toPoint();
        painter.resetTransform();
        painter.drawImage(origin, *m_screenSurface);
        for (const QRect &part : QRegion(deviceArea) - QRegion(QRect(origin, m_screenSurface->size())))
            painter.fillRect(part, Qt::white);
        return;
    }
    painter.drawImage(area.topLeft(), *m_surface, area);
    // Beyond the page surface: a client area larger than the largest
    // (maximised on a large screen).
    for (const QRect &part : QRegion(area) - QRegion(m_surface->rect()))
        painter.fillRect(part, Qt::white);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = pagePixel(event->position());
    emit mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

// The second press of a double click is one more press.
void ImageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = pagePixel(event->position());
    emit mouseUp(event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() == Qt::RightButton && m_popupMenu && rect().contains(at))
        m_popupMenu->popup(event->globalPosition().toPoint());
}
