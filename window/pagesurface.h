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

class PageView;

// The window's drawings of its year page: the 1600 × 1200 page surface, what
// is saved and printed, and on a screen whose device pixel ratio is not 1 a
// copy of the page drawn at the screen's resolution, which the screen shows
// instead. It keeps `view` showing the right one of the two.
class PageSurface
{
public:
    static constexpr int width = SurfaceImage::width;
    static constexpr int height = SurfaceImage::height;

    explicit PageSurface(PageView &view);
    ~PageSurface();

    // All white again, nothing drawn or waiting to be.
    void clear();

    // Draws `page` afresh for a screen of device pixel ratio `screenScale`.
    void draw(const YearPage &page, qreal screenScale);

    // The window moved to a screen of device pixel ratio `screenScale`:
    // `page` (as the last drawing showed it) is shown at its resolution.
    void screenChanged(const YearPage &page, qreal screenScale);

    // What the window shows at its new client size `visible` is in memory.
    void coverVisiblePart(QSize visible, qreal screenScale);

    // The whole 1600 × 1200 surface, up to date: what is saved.
    QImage whole();

    // The top-left `area` of the surface (within its 1600 × 1200) as it holds
    // it now, the page and what earlier, larger drawings left beyond it,
    // drawn afresh at `scale` device pixels per page pixel: what is printed.
    QImage atScale(QSize area, qreal scale) const;

private:
    struct Drawing
    {
        YearPage page;
        PageCanvas::Marks marks; // where it reached
    };

    bool drawScreenCopy(const YearPage &page, qreal screenScale);
    void makeScreenCanvas();
    void coverPage(QSize visible, bool fitted = false);
    void drawPage(const YearPage &page);
    void deferPage(const YearPage &page);
    void keepShownPage(const YearPage &page, const PageCanvas::Marks &marks);
    void updateSurface();

    PageView &m_view;
    SurfaceImage m_surface;
    std::unique_ptr<PageCanvas> m_canvas; // made with the surface's memory
    std::vector<Drawing> m_pendingPages;  // drawings the surface has yet to get
    // Every drawing that still shows somewhere on the surface, oldest first:
    // the surface at another scale is these drawn again, in order.
    std::vector<Drawing> m_shownPages;
    QImage m_wholeSurface;                      // made up by whole(), until the next drawing
    SurfaceImage m_screenSurface;               // the page at the screen's resolution,
    std::unique_ptr<PageCanvas> m_screenCanvas; // when its device pixel ratio is not 1
    qreal m_screenScale = 1;
    QSize m_lastDrawnSize; // the visible size of the last drawing
};

} // namespace jourmois
