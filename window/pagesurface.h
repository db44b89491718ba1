// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pagecanvas.h"
#include "page/yearpage.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

class QPainter;

namespace jourmois {

// The page surface: 1600 × 1200 page pixels, white when made, what is saved
// and printed. Each drawing of the page is made on it at once; a drawing
// clears only its visible part, so what earlier, larger drawings left beyond
// it stays there.
class PageSurface
{
public:
    static constexpr int width = 1600;
    static constexpr int height = 1200;

    PageSurface();

    // All white again, nothing drawn.
    void clear();

    // Draws `page` on the surface.
    void draw(const YearPage &page);

    const QImage &image() const { return m_image; }

    // The page of the last drawing; none since clear().
    const std::optional<YearPage> &lastPage() const { return m_lastPage; }

    // The top-left `area` of the surface (within its 1600 × 1200) as
    // `pixels` device pixels at `scale` device pixels per page pixel: the
    // surface enlarged, and the last drawing drawn afresh over it at that
    // scale, so that the page is sharp and what earlier drawings left beyond
    // it is where the surface has it. What is printed.
    QImage atScale(QSize area, qreal scale, QSize pixels) const;

private:
    QImage m_image;
    // Kept for the surface's life: its texts, rendered once, serve every
    // drawing at the same size (see TextCache).
    PageCanvas m_canvas;
    std::optional<YearPage> m_lastPage;
};

// A Format_RGB32 image of that size, black, for a whole page: the surface,
// or the page at a screen's resolution. Its memory is its own mapping, given
// back when the image goes, and lent on the processor's large pages where
// the system allows it (transparent huge pages on request), since filling and copying a page of 7 to 30 MB
// are bound by the page-table walks of its 4 kB pages: offscreen, pinned to
// one core in a virtual machine, a 3176 × 2390 page's clear takes 2.7 ms on
// large pages against 5.1 ms, its copy 4.2 ms against 6.9 ms.
QImage pageImage(QSize size);

// The surface pixels, on a screen of this device pixel ratio, of an area of
// the page: every page pixel it touches, whole.
QSize screenPixels(QSize area, qreal scale);

// Paints `target` (in the painter's coordinates, page pixels) with the same
// part of the page surface, enlarged or reduced to the painter's scale; white
// beyond the surface.
void paintSurfacePart(QPainter &painter, const QImage &surface, const QRect &target);

} // namespace jourmois
