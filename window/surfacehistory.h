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
// drawings of its page make it, told afterwards and in order: on a screen
// whose device pixel ratio is not 1 (up to 4) each drawing is first only
// noted, with where it reached on the screen's copy of the page, and the
// surface gets the noted ones when asked for (or after a long run of them);
// otherwise each drawing goes on the surface, clipped to its part in memory
// (see SurfaceImage).
class SurfaceHistory
{
public:
    // Beyond this many screen pixels per page pixel the screen is shown the
    // page surface enlarged, not a copy at its resolution: a copy would hold
    // more than a screen shows (gigabytes at a ratio of 40).
    static constexpr qreal largestCopyScale = 4;

    // True when a screen of this device pixel ratio is shown a copy of the
    // page at its resolution.
    static bool showsCopy(qreal screenScale) { return screenScale != 1 && screenScale <= largestCopyScale; }

    // All white again, nothing drawn or waiting to be.
    void clear();

    // A drawing of `page` for a screen of device pixel ratio `screenScale`;
    // where the screen is shown a copy, `copyMarks` are where the drawing
    // reached on it.
    void draw(const YearPage &page, qreal screenScale, const PageCanvas::Marks &copyMarks = {});

    // The window moved to a screen of device pixel ratio `screenScale`,
    // `page` as the last drawing showed it.
    void screenChanged(const YearPage &page, qreal screenScale);

    // The window's new client size is `visible`: where the screen shows the
    // surface, that much of it (and room) is in its part.
    void coverVisiblePart(QSize visible, qreal screenScale);

    // The surface's part, up to date.
    const QImage &part();

    // Frees the part's memory, keeping it compressed, until it is used again.
    void release();

    // The whole 1600 × 1200 surface, up to date: what is saved.
    QImage whole();

    // The top-left `area` of the surface as it holds it now, drawn afresh at
    // `scale` device pixels per page pixel: what is printed.
    QImage atScale(QSize area, qreal scale) const;

private:
    struct Drawing
    {
        YearPage page;
        PageCanvas::Marks marks; // where it reached
    };

    void coverPage(QSize visible, bool fitted = false);
    void drawPage(const YearPage &page);
    void deferPage(const YearPage &page, const PageCanvas::Marks &marks);
    void keepShownPage(const YearPage &page, const PageCanvas::Marks &marks);
    void updateSurface();

    SurfaceImage m_surface;
    std::unique_ptr<PageCanvas> m_canvas; // made with the surface's part
    std::vector<Drawing> m_pendingPages;  // drawings the surface has yet to get
    // Every drawing that still shows somewhere on the surface, oldest first:
    // the surface at another scale is these drawn again, in order.
    std::vector<Drawing> m_shownPages;
    bool m_copyShown = false; // drawings are noted for the screen's copy
};

} // namespace jourmois
