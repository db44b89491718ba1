// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagesurface.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

namespace jourmois {

namespace {

QImage whiteSurface()
{
    QImage image(PageSurface::width, PageSurface::height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

PageSurface::PageSurface()
    : m_image(whiteSurface())
    , m_canvas(m_image)
{
}

void PageSurface::clear()
{
    m_image.fill(Qt::white);
    m_lastPage.reset();
}

void PageSurface::draw(const YearPage &page)
{
    paintYearPage(m_canvas, page);
    // What the canvas keeps is this drawing's texts and no more.
    m_canvas.forgetUnused();
    m_lastPage = page;
}

QImage PageSurface::atScale(QSize area, qreal scale, QSize pixels) const
{
    QImage picture(pixels, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    {
        QPainter painter(&picture);
        painter.scale(scale, scale);
        paintSurfacePart(painter, m_image, QRect(QPoint(0, 0), area));
    }
    if (m_lastPage) {
        PageCanvas canvas(picture, scale);
        paintYearPage(canvas, *m_lastPage);
    }
    return picture;
}

QSize screenPixels(QSize area, qreal scale)
{
    return {int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))};
}

void paintSurfacePart(QPainter &painter, const QImage &surface, const QRect &target)
{
    const QRect onSurface = target & surface.rect();
    if (!onSurface.isEmpty())
        painter.drawImage(onSurface.topLeft(), surface, onSurface);
    // Beyond the surface: a client area larger than the largest page
    // (maximised on a large screen).
    for (const QRect &rest : QRegion(target) - QRegion(surface.rect()))
        painter.fillRect(rest, Qt::white);
}

} // namespace jourmois
