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
// for (or after a long run of them; see SurfaceHistory). A screen of device
// pixel ratio 1 is painted the last drawing afresh, straight into what the
// toolkit shows, so that no image of the page is kept beside the toolkit's
// own; on another (up to 4) the screen is shown a copy of the page drawn at
// its resolution.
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
        enum class Kind { Clear, Draw, ScreenChanged, Cover } kind;
        YearPage page;
        qreal screenScale = 1;
        PageCanvas::Marks copyMarks; // of a drawing on the screen's copy
    };

    void note(const Step &step);
    void catchUp();
    bool drawCopy(const YearPage &page, qreal screenScale);
    void makeCopyCanvas();
    bool paintsDirectly(QSize size, qreal screenScale) const;
    void drawLastPage(QImage &target, bool cached);
    void paintCopy(QPainter &painter, const QRegion &area);
    void paintSurfacePart(QPainter &painter, const QRegion &area);

    PageView &m_view;
    SurfaceHistory m_history;
    std::vector<Step> m_steps;
    QTimer m_catchUpLater; // runs catchUp() once the event loop is back
    std::optional<YearPage> m_lastPage; // of the last drawing, while the surface shows it
    // The page at the screen's resolution, when its device pixel ratio is
    // neither 1 nor above SurfaceHistory::largestCopyScale.
    SurfaceImage m_copy;
    std::unique_ptr<PageCanvas> m_copyCanvas;
    qreal m_copyScale = 1;
    QSize m_lastDrawnSize; // the visible size of the last drawing
    // The canvas last painted with straight into the toolkit's image, kept
    // for its texts and discs while it draws on the same pixels.
    QImage m_target;
    std::unique_ptr<PageCanvas> m_targetCanvas;
};

} // namespace jourmois
