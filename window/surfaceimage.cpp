// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/surfaceimage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace jourmois {

namespace {

constexpr size_t largePage = size_t(2) * 1024 * 1024;
constexpr QRgb white = 0xFFFFFFFF;

// A mapping of its own, so that freeing the image unmaps it: the heap would
// keep a freed block of this size and hand it back to the system only when
// nothing above it is in use.
struct Mapping
{
    void *start;
    size_t length;
};

void unmap(void *info)
{
    const auto *mapping = static_cast<Mapping *>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

// Rows in a block of the kept surface: a block is made and read whole.
constexpr int keptBlockRows = 16;

// The runs of equal pixels in a row, appended to `runs` as (length, pixel).
void appendRuns(const QRgb *row, int count, std::vector<quint32> &runs)
{
    for (int column = 0; column < count;) {
        const QRgb pixel = row[column];
        int end = column + 1;
        while (end < count && row[end] == pixel)
            ++end;
        runs.push_back(quint32(end - column));
        runs.push_back(pixel);
        column = end;
    }
}

// Reads the kept surface a row at a time, from the top.
class KeptReader
{
public:
    KeptReader(const std::vector<QByteArray> &blocks, QSize size)
        : m_blocks(blocks)
        , m_size(size)
    {
    }

    // The first `count` pixels of the next row, white beyond the kept size.
    void read(QRgb *out, int count)
    {
        const int row = m_row++;
        int column = 0;
        if (row < m_size.height()) {
            if (row % keptBlockRows == 0) {
                const QByteArray &block = m_blocks[size_t(row / keptBlockRows)];
                m_runs = qUncompress(reinterpret_cast<const uchar *>(block.constData()), block.size());
                m_at = reinterpret_cast<const quint32 *>(m_runs.constData());
            }
            // Every row's runs add up to the kept width.
            for (int width = 0; width < m_size.width(); m_at += 2) {
                const int length = int(m_at[0]);
                if (column < count) {
                    const int shown = std::min(length, count - column);
                    std::fill_n(out + column, shown, QRgb(m_at[1]));
                    column += shown;
                }
                width += length;
            }
        }
        std::fill(out + column, out + count, white);
    }

private:
    const std::vector<QByteArray> &m_blocks;
    QSize m_size;
    int m_row = 0;
    QByteArray m_runs; // of the block being read
    const quint32 *m_at = nullptr;
};

} // namespace

QImage largePageImage(QSize size)
{
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(rowBytes) * size_t(size.height());
    if (bytes == 0)
        throw std::bad_alloc();
    // Mapped with a large page's worth more, to start on a large page's edge;
    // what lies outside the image is unmapped again.
    const size_t mapped = bytes + largePage;
    void *start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const auto address = reinterpret_cast<quintptr>(start);
    const quintptr aligned = (address + largePage - 1) / largePage * largePage;
    if (const size_t head = aligned - address)
        ::munmap(start, head);
    const size_t length = (bytes + 4095) / 4096 * 4096;
    if (const size_t tail = mapped - (aligned - address) - length)
        ::munmap(reinterpret_cast<void *>(aligned + length), tail);
    void *memory = reinterpret_cast<void *>(aligned);
    // Only whole large pages can be large; the end of the image is in small
    // ones, so that no more is resident than the image needs.
    if (const size_t whole = bytes / largePage * largePage)
        ::madvise(memory, whole, MADV_HUGEPAGE);
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), rowBytes, QImage::Format_RGB32, unmap,
                  new Mapping{memory, length});
}

QImage whiteImage(QSize size)
{
    QImage image = largePageImage(size);
    std::memset(image.bits(), 0xFF, size_t(image.sizeInBytes()));
    return image;
}

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

SurfaceImage::SurfaceImage()
    : SurfaceImage(QSize(width, height), room)
{
}

SurfaceImage::SurfaceImage(QSize whole, int room)
    : m_whole(whole)
    , m_room(room)
{
}

QSize SurfaceImage::needed(QSize visible) const
{
    return (visible + QSize(m_room, m_room)).expandedTo(QSize(1, 1)).boundedTo(m_whole);
}

bool SurfaceImage::cover(QSize visible)
{
    const QSize size = needed(visible);
    if (!m_size.isEmpty() && m_size.width() >= size.width() && m_size.height() >= size.height())
        return false;
    reshape(size.expandedTo(m_size));
    return true;
}

bool SurfaceImage::fit(QSize visible)
{
    if (cover(visible))
        return true;
    const QSize size = needed(visible);
    if (m_size == size)
        return false;
    reshape(size);
    return true;
}

QImage &SurfaceImage::image()
{
    if (m_image.isNull() && !m_size.isEmpty()) {
        QImage part = largePageImage(m_size);
        forEachRow(m_size, [&part, this](int row, const QRgb *pixels) {
            std::memcpy(part.scanLine(row), pixels, size_t(m_size.width()) * sizeof(QRgb));
        });
        m_image = std::move(part);
    }
    return m_image;
}

void SurfaceImage::release()
{
    if (m_image.isNull())
        return;
    keepCompressed();
    m_image = QImage();
}

template<typename Visit>
void SurfaceImage::forEachRow(QSize size, Visit &&visit) const
{
    KeptReader kept(m_kept, m_keptSize);
    std::vector<QRgb> line(size_t(size.width()));
    const int drawnWidth = std::min(size.width(), m_image.width());
    for (int row = 0; row < size.height(); ++row) {
        kept.read(line.data(), size.width());
        if (row < m_image.height())
            std::memcpy(line.data(), m_image.constScanLine(row), size_t(drawnWidth) * sizeof(QRgb));
        visit(row, line.data());
    }
}

// The whole of what the surface holds, the part in memory over what was
// kept, kept anew.
void SurfaceImage::keepCompressed()
{
    const QSize size = m_keptSize.expandedTo(m_image.size());
    std::vector<QByteArray> blocks;
    std::vector<quint32> runs;
    forEachRow(size, [&](int row, const QRgb *pixels) {
        appendRuns(pixels, size.width(), runs);
        if ((row + 1) % keptBlockRows == 0 || row + 1 == size.height()) {
            blocks.push_back(qCompress(reinterpret_cast<const uchar *>(runs.data()),
                                       qsizetype(runs.size() * sizeof(quint32)), 1));
            blocks.back().squeeze(); // made with room for the worst case
            runs.clear();
        }
    });
    m_keptSize = size;
    m_kept = std::move(blocks);
}

void SurfaceImage::reshape(QSize size)
{
    m_size = size;
    if (m_image.isNull())
        return; // made up from what is kept when next asked for
    if (m_image.width() > size.width() || m_image.height() > size.height())
        keepCompressed();
    QImage next = largePageImage(size);
    forEachRow(size, [&next, &size](int row, const QRgb *pixels) {
        std::memcpy(next.scanLine(row), pixels, size_t(size.width()) * sizeof(QRgb));
    });
    m_image = std::move(next);
}

QImage SurfaceImage::whole() const
{
    if (m_image.size() == m_whole)
        return m_image;
    QImage surface = largePageImage(m_whole);
    forEachRow(m_whole, [&surface, this](int row, const QRgb *pixels) {
        std::memcpy(surface.scanLine(row), pixels, size_t(m_whole.width()) * sizeof(QRgb));
    });
    return surface;
}

} // namespace jourmois
