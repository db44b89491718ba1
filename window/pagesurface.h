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

// The surface pixels, on a screen of this device pixel ratio, of an area of
// the page: every page pixel it touches, whole.
QSize screenPixels(QSize area, qreal scale);

// Paints `target` (in the painter's coordinates, page pixels) with the same
// part of the page surface, enlarged or reduced to the painter's scale; white
// beyond the surface.
void paintSurfacePart(QPainter &painter, const QImage &surface, const QRect &target);

} // namespace jourmois
