// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagesurface.h"

#include <QPainter>
#include <QRegion>

#include <sys/mman.h>

#include <cmath>

namespace jourmois {

namespace {

// The size of a large page on x86-64 and arm64 with 4 kB pages.
constexpr size_t largePage = size_t(2) << 20;
constexpr size_t smallPage = 4096;

// A page image's pixels, mapped for it alone: given back to the system when
// the image goes, where the C library's heap would keep a freed block of
// that size to serve the next ones (and the view's image is replaced at
// each new size).
struct PageMapping
{
    void *start;
    size_t length;

    // `bytes` of zeroed memory starting on a large page's edge; null when
    // the system has none.
    static PageMapping *make(size_t bytes)
    {
        const size_t length = (bytes + smallPage - 1) / smallPage * smallPage;
        // A large page's worth more, to start on its edge; the rest goes back.
        const size_t mapped = length + largePage;
        void *at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            return nullptr;
        const auto first = reinterpret_cast<quintptr>(at);
        const quintptr start = (first + largePage - 1) / largePage * largePage;
        if (start > first)
            ::munmap(at, start - first);
        if (const size_t tail = first + mapped - (start + length))
            ::munmap(reinterpret_cast<void *>(start + length), tail);
        // Only whole large pages can be lent as such; advice only: without
        // them the image is as fast as any other.
        ::madvise(reinterpret_cast<void *>(start), bytes / largePage * largePage, MADV_HUGEPAGE);
        return new PageMapping{reinterpret_cast<void *>(start), length};
    }

    static void release(void *mapping)
    {
        const auto *pages = static_cast<PageMapping *>(mapping);
        ::munmap(pages->start, pages->length);
        delete pages;
    }
};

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
    auto *mapping = bytes == 0 ? nullptr : PageMapping::make(bytes);
    if (!mapping)
        return QImage(size, QImage::Format_RGB32);
    return QImage(static_cast<uchar *>(mapping->start), size.width(), size.height(), rowBytes, QImage::Format_RGB32,
                  PageMapping::release, mapping);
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
