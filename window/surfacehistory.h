// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/surfaceimage.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

namespace jourmois {

// The 1600 × 1200 page surface, what is saved and printed, as the window's
// drawings of its page make it, told afterwards and in order: each drawing
// goes on the surface, clipped to its part in memory (see SurfaceImage),
// and is kept while it still shows, to draw the surface again at another
// scale.
class SurfaceHistory
{
public:
    // All white again, nothing drawn.
    void clear();

    // A drawing of `page`.
    void draw(const YearPage &page);

    // The screen shows the surface's part, now `visible` in size: that much
    // of it (and room) is in memory.
    void coverVisiblePart(QSize visible);

    // The surface's part, up to date.
    const QImage &part();

    // Frees the part's memory, keeping it compressed, until it is used again.
    void release();

    // The whole 1600 × 1200 surface, up to date: what is saved.
    QImage whole();

    // The top-left `area` of the surface as it holds it now, drawn afresh at
    // `scale` device pixels per page pixel: what is printed, and what a
    // screen of that device pixel ratio shows of the surface.
    QImage atScale(QSize area, qreal scale) const;

    // The part of the surface that the kept drawings reach, from the
    // top-left corner: beyond it the surface is white.
    QSize drawnSize() const;

private:
    struct Drawing
    {
        YearPage page;
        PageCanvas::Marks marks; // where it reached
    };

    void coverPage(QSize visible, bool fitted = false);
    void drawPage(const YearPage &page);
    void keepShownPage(const YearPage &page, const PageCanvas::Marks &marks);

    SurfaceImage m_surface;
    std::unique_ptr<PageCanvas> m_canvas; // made with the surface's part
    // Every drawing that still shows somewhere on the surface, oldest first:
    // the surface at another scale is these drawn again, in order.
    std::vector<Drawing> m_shownPages;
};

} // namespace jourmois
