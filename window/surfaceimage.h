// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing surface of the page, all white when made, kept in memory only as
// far as the page is drawn: its top-left part, from the corner to the
// visible part and some room around it (the part), or nothing while it is
// let go between drawings. What earlier, larger drawings left beyond that
// part is kept too, exactly, but compressed (a full page in a few hundred
// kilobytes): the whole surface, saved or printed, holds it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cmath>

#include <vector>

namespace jourmois {

class SurfaceImage
{
public:
    static constexpr int width = 1600;
    static constexpr int height = 1200;
    // Beyond the visible part, room for what a drawing of the page may reach
    // (a text running out of the page).
    static constexpr int room = 64;

    // The 1600 × 1200 page surface, or one of another size, with `room`
    // pixels beyond the visible part.
    SurfaceImage();
    SurfaceImage(QSize whole, int room);

    // Makes sure the part from the top-left corner to the visible size, and
    // the room around it, is in memory. True when that takes a new image
    // (what was drawn is kept; a canvas drawing on image() must be made
    // anew).
    bool cover(QSize visible);

    // The same, and the part in memory no more than that (the rest is kept
    // compressed): called before a drawing at the visible size, so that memory
    // follows the window's size.
    bool fit(QSize visible);

    // The part, the surface's top-left corner, brought back into memory if
    // it was let go.
    QImage &image();

    // Keeps the part compressed and frees its memory until image() is asked
    // for again; the part keeps its size for cover() and fit().
    void release();

    // The whole surface, made up when asked for (saving, printing).
    QImage whole() const;

private:
    QSize needed(QSize visible) const;
    void reshape(QSize size);
    // Hands visit(row, pixels) each row of the surface's top-left `size`,
    // from the top.
    template<typename Visit>
    void forEachRow(QSize size, Visit &&visit) const;
    void keepCompressed();

    QSize m_whole;
    int m_room;
    QSize m_size;   // of the part
    QImage m_image; // the part, or null while it is let go
    // The surface under the part in memory, as it was when that part last
    // shrank, white beyond its size: blocks of rows, each its runs of equal
    // pixels, (length, pixel) pairs, compressed.
    QSize m_keptSize;
    std::vector<QByteArray> m_kept;
};

// The size in pixels, on a screen of this device pixel ratio, of an area of
// the page: every page pixel it touches, whole.
inline QSize screenPixels(QSize area, qreal scale)
{
    return {int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))};
}

// A 32-bit image in memory of its own, given back to the system as soon as
// the image is freed (not kept in the heap), which the system may give in
// large pages (2 MB instead of 4 KB): filling it then takes a few page
// faults rather than one per 4 KB, which in a virtual machine is most of the
// time the first drawing takes. Its pixels are undefined until drawn.
QImage largePageImage(QSize size);

// The same, all white.
QImage whiteImage(QSize size);

// Hands the heap's free memory back to the system, after large parts of it
// were freed.
void giveBackFreedMemory();

} // namespace jourmois
