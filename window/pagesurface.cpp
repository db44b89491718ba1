// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagesurface.h"

#include <QPainter>
#include <QRegion>

#include <sys/mman.h>

#include <cmath>
#include <cstdlib>

namespace jourmois {

namespace {

// The size of a large page on x86-64 and arm64 with 4 kB pages.
constexpr size_t largePage = size_t(2) << 20;

QImage whiteSurface()
{
    QImage image = pageImage(QSize(PageSurface::width, PageSurface::height));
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

QImage pageImage(QSize size)
{
    const qsizetype rowBytes = qsizetype(size.width()) * qsizetype(sizeof(QRgb));
    const size_t bytes = size.isEmpty() ? 0 : size_t(rowBytes) * size_t(size.height());
    // Whole large pages, aligned on one: only those can be lent as such.
    // What lies beyond the image is never touched, and so never resident.
    void *pixels = bytes == 0 ? nullptr : std::aligned_alloc(largePage, (bytes + largePage - 1) / largePage * largePage);
    if (!pixels)
        return QImage(size, QImage::Format_RGB32);
    // Advice only: without large pages the image is as fast as any other.
    ::madvise(pixels, bytes / largePage * largePage, MADV_HUGEPAGE);
    return QImage(static_cast<uchar *>(pixels), size.width(), size.height(), rowBytes, QImage::Format_RGB32, std::free,
                  pixels);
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
