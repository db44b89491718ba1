// SPDX-License-Identifier: GPL-3.0-or-later
// The 1600 × 1200 drawing surface of the page, all white when made, kept in
// memory only as far as the page is drawn or shown: from its top-left
// corner, the visible part and some room around it. A window that never
// grows holds a quarter of the surface; one that does gets all of it.
#pragma once

#include <QImage>
#include <QSize>

namespace jourmois {

class PageSurface
{
public:
    static constexpr int width = 1600;
    static constexpr int height = 1200;
    // Beyond the visible part, room for what a drawing of the page may reach
    // (a text running out of the page).
    static constexpr int room = 64;

    PageSurface();

    // Makes sure the part from the top-left corner to the visible size, and
    // the room around it, is in memory. True when that takes a new image
    // (what was drawn is kept; a canvas drawing on image() must be made
    // anew).
    bool cover(QSize visible);

    // The part in memory, the surface's top-left corner; what lies beyond it
    // is white.
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    // The whole surface, made up when asked for (saving, printing).
    QImage whole() const;

private:
    QImage m_image;
};

// A 32-bit image whose memory the system may give in large pages (2 MB
// instead of 4 KB): filling it then takes a few page faults rather than one
// per 4 KB, which in a virtual machine is most of the time the first drawing
// takes. Its pixels are undefined until drawn.
QImage largePageImage(QSize size);

// The same, all white.
QImage whiteImage(QSize size);

} // namespace jourmois
