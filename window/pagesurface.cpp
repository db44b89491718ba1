// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagesurface.h"

#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace jourmois {

namespace {

constexpr size_t largePage = size_t(2) * 1024 * 1024;

void release(void *memory)
{
    std::free(memory);
}

} // namespace

QImage largePageImage(QSize size)
{
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(rowBytes) * size_t(size.height());
    void *memory = nullptr;
    if (bytes == 0 || ::posix_memalign(&memory, largePage, bytes) != 0)
        throw std::bad_alloc();
    // Only whole large pages can be large; the end of the image is in small
    // ones, so that no more is resident than the image needs.
    if (const size_t whole = bytes / largePage * largePage)
        ::madvise(memory, whole, MADV_HUGEPAGE);
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), rowBytes, QImage::Format_RGB32,
                  release, memory);
}

QImage whiteImage(QSize size)
{
    QImage image = largePageImage(size);
    std::memset(image.bits(), 0xFF, size_t(image.sizeInBytes()));
    return image;
}

PageSurface::PageSurface() = default;

bool PageSurface::cover(QSize visible)
{
    const QSize needed = (visible + QSize(room, room)).boundedTo(QSize(width, height));
    if (!m_image.isNull() && m_image.width() >= needed.width() && m_image.height() >= needed.height())
        return false;
    // The first time, the part needed; a window grown past it gets the whole
    // surface, once.
    QImage grown = whiteImage(m_image.isNull() ? needed : QSize(width, height));
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_image);
    }
    m_image = std::move(grown);
    return true;
}

QImage PageSurface::whole() const
{
    if (m_image.size() == QSize(width, height))
        return m_image;
    QImage surface(width, height, QImage::Format_RGB32);
    surface.fill(Qt::white);
    if (!m_image.isNull()) {
        QPainter painter(&surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_image);
    }
    return surface;
}

} // namespace jourmois
