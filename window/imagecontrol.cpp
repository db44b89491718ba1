#include "window/imagecontrol.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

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

void ImageControl::paintEvent(QPaintEvent *event)
{
    if (!m_surface)
        return;
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), *m_surface, area);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

// The second press of a double click is one more press.
void ImageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseUp(event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() == Qt::RightButton && m_popupMenu && rect().contains(at))
        m_popupMenu->popup(event->globalPosition().toPoint());
}
