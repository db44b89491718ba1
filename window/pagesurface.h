// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/surfacehistory.h"
#include "window/surfaceimage.h"

#include <QImage>
#include <QSize>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QRegion;

namespace jourmois {

class PageView;

// The window's drawings of its year page. The 1600 × 1200 page surface, what
// is saved and printed, is made up from the drawings only when it is asked
// for (or after a long run of them, once the event loop is back). The screen, up to a
// device pixel ratio of 4, is painted the last drawing afresh at its
// resolution, straight into what the toolkit shows, so that no image of the
// page is kept beside the toolkit's own. Only while the view shows more
// than the last drawing covered (after a resize, until the page is drawn
// at the new size) does it show the surface, with what earlier drawings left
// there, at the screen's resolution; beyond a ratio of 4 it always shows the
// surface, enlarged.
class PageSurface
{
public:
    static constexpr int width = SurfaceImage::width;
    static constexpr int height = SurfaceImage::height;

    // Beyond this many screen pixels per page pixel the screen is shown the
    // page surface enlarged, not the page at its resolution: the page's
    // texts, rendered and kept at such a scale, would take gigabytes (at a
    // ratio of 40).
    static constexpr qreal largestScreenScale = 4;

    explicit PageSurface(PageView &view);
    ~PageSurface();

    // All white again, nothing drawn or waiting to be.
    void clear();

    // Draws `page` afresh.
    void draw(const YearPage &page);

    // The window moved to a screen of device pixel ratio `screenScale`, at
    // the visible size `visible`: the last drawing is shown at its
    // resolution.
    void screenChanged(QSize visible, qreal screenScale);

    // The window's client size is now `visible`.
    void coverVisiblePart(QSize visible, qreal screenScale);

    // The whole 1600 × 1200 surface, up to date: what is saved.
    QImage whole();

    // The top-left `area` of the surface (within its 1600 × 1200) as it holds
    // it now, the page and what earlier, larger drawings left beyond it,
    // drawn afresh at `scale` device pixels per page pixel: what is printed.
    QImage atScale(QSize area, qreal scale);

    // Paints the view's `area` (`size` page pixels, `screenScale` device
    // pixels per page pixel) as the drawings left it.
    void paint(QPainter &painter, const QRegion &area, QSize size, qreal screenScale);

private:
    // What the surface has yet to be told, in order.
    struct Step
    {
        enum class Kind { Clear, Draw, Cover } kind;
        YearPage page;
    };

    static bool showsSurfacePart(qreal screenScale) { return screenScale == 1 || screenScale > largestScreenScale; }
    void note(const Step &step);
    void catchUp();
    bool paintsDirectly(QSize size, qreal screenScale) const;
    void drawLastPage(QImage &target, qreal screenScale, bool kept);
    void paintSurfacePart(QPainter &painter, const QRegion &area);
    void paintSurfaceAtScale(QPainter &painter, const QRegion &area, qreal screenScale);

    PageView &m_view;
    SurfaceHistory m_history;
    std::vector<Step> m_steps;
    QTimer m_catchUpLater; // runs catchUp() once the event loop is back
    std::optional<YearPage> m_lastPage; // of the last drawing; none since clear()
    QSize m_lastDrawnSize; // the visible size of the last drawing
    QSize m_lastPaintedSize; // and of the last painted with the kept canvas
    // The canvas last painted with straight into the toolkit's image, kept
    // for its texts and discs while the screen's scale stays.
    QImage m_target;
    qreal m_targetScale = 1;
    std::unique_ptr<PageCanvas> m_targetCanvas;
    // The surface at the screen's resolution, while the view shows more
    // than the last drawing at a device pixel ratio other than 1: made when
    // first painted, dropped at the next drawing.
    QImage m_surfaceAtScale;
    qreal m_surfaceScale = 1;
};

} // namespace jourmois
