// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagesurface.h"

#include "window/pageview.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace jourmois {

namespace {

// Where the screen shows its own copy, drawings waiting for the surface are
// drawn on it in one go once there are more than this many.
constexpr size_t longestPendingRun = 32;

// The drawings kept to draw the surface again at another scale, at most.
constexpr size_t mostShownPages = 1024;

// Beyond this many screen pixels per page pixel the screen is shown the page
// surface enlarged: a copy would hold more than a screen shows (gigabytes at
// a ratio of 40).
constexpr qreal largestCopyScale = 4;

const QSize surfaceSize(PageSurface::width, PageSurface::height);

QSize visibleSize(const YearPage &page)
{
    return QSize(page.visibleSize.width(), page.visibleSize.height());
}

// The size in pixels of a screen of this device pixel ratio of an area of
// the page.
QSize screenPixels(QSize area, qreal scale)
{
    return {int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))};
}

// What a drawing that reached `marks` may have changed on the surface: a
// pixel more on every side of what it drew, for the rounding of marks taken
// at another scale.
QRect reachOf(const PageCanvas::Marks &marks)
{
    const QRect drawn = marks.drawn.isEmpty() ? QRect() : marks.drawn.adjusted(-1, -1, 1, 1);
    return (marks.filled | drawn) & QRect(QPoint(0, 0), surfaceSize);
}

// True when a clearing from the top-left corner wipes out all of `reach`.
bool wipesOut(const QRect &cleared, const QRect &reach)
{
    return reach.isEmpty() || cleared.contains(reach);
}

} // namespace

PageSurface::PageSurface(PageView &view)
    : m_view(view)
{
    m_view.setSurface(&m_surface.image());
}

PageSurface::~PageSurface() = default;

// The surface is made white and put in memory as far as it is used (see
// SurfaceImage), from the first drawing on.
void PageSurface::clear()
{
    m_surface = SurfaceImage();
    m_canvas.reset();
    m_pendingPages.clear();
    m_view.setSurface(&m_surface.image());
}

void PageSurface::draw(const YearPage &page, qreal screenScale)
{
    const QSize visible = visibleSize(page);
    if (drawScreenCopy(page, screenScale)) {
        deferPage(page);
        keepShownPage(page, m_screenCanvas->marks());
    } else {
        updateSurface();
        coverPage(visible, true);
        drawPage(page);
        keepShownPage(page, m_canvas->marks());
    }
    // A drawing at a new size may have let go of images and cached texts of
    // the old one, which the heap would otherwise keep.
    if (std::exchange(m_lastDrawnSize, visible) != visible)
        giveBackFreedMemory();
}

void PageSurface::screenChanged(const YearPage &page, qreal screenScale)
{
    if (!drawScreenCopy(page, screenScale)) {
        // The screen shows the surface again: it first gets the drawings it
        // was spared while the screen showed its own copy.
        updateSurface();
        coverVisiblePart(visibleSize(page), screenScale);
    }
}

// What the window shows is in memory: the visible part of the surface, or
// of the screen's own copy of the page where it shows one (with what earlier,
// larger drawings left beyond the last one, until the next drawing; where
// they left nothing, the copy shows white beyond its part in memory).
void PageSurface::coverVisiblePart(QSize visible, qreal screenScale)
{
    if (m_screenCanvas) {
        if (!m_screenSurface.whiteBeyond() && m_screenSurface.cover(screenPixels(visible, m_screenScale)))
            makeScreenCanvas();
    } else if (screenScale == 1) {
        coverPage(visible);
    }
}

void PageSurface::makeScreenCanvas()
{
    m_screenCanvas = std::make_unique<PageCanvas>(m_screenSurface.image(), m_screenScale);
    m_view.setScreenSurface(&m_screenSurface.image(), m_screenScale);
}

// On a screen of another device pixel ratio than 1 the page is shown drawn
// at the screen's resolution: a second drawing of the same page on a surface
// of that many pixels per page pixel, in memory as far as the visible part
// of the page surface. The page surface itself stays what is saved and
// printed.
bool PageSurface::drawScreenCopy(const YearPage &page, qreal screenScale)
{
    if (screenScale == 1 || screenScale > largestCopyScale) {
        if (m_screenCanvas) {
            m_screenCanvas.reset();
            m_screenSurface = SurfaceImage();
            m_view.setScreenSurface(nullptr, 1);
        }
        return false;
    }
    if (!m_screenCanvas || screenScale != m_screenScale) {
        // Every drawing of the page clears the visible part first, and no
        // more is shown: no room beyond it.
        m_screenSurface = SurfaceImage(screenPixels(surfaceSize, screenScale), 0);
        m_screenScale = screenScale;
        m_screenCanvas.reset();
    }
    const QSize visible = visibleSize(page).boundedTo(surfaceSize);
    if (m_screenSurface.fit(screenPixels(visible, screenScale)) || !m_screenCanvas)
        makeScreenCanvas();
    m_screenCanvas->clearMarks();
    jourmois::paintYearPage(*m_screenCanvas, page);
    m_screenCanvas->forgetUnused();
    return true;
}

// The part of the surface a drawing at this visible size reaches is in
// memory (and, `fitted`, not much more: memory follows the window's size),
// and the canvas draws on it (a canvas on a new image keeps nothing of the
// old).
void PageSurface::coverPage(QSize visible, bool fitted)
{
    if ((fitted ? m_surface.fit(visible) : m_surface.cover(visible)) || !m_canvas)
        m_canvas = std::make_unique<PageCanvas>(m_surface.image());
}

// A drawing of the page on the surface. The canvas keeps the texts and discs
// of this drawing only.
void PageSurface::drawPage(const YearPage &page)
{
    m_wholeSurface = QImage();
    coverPage(visibleSize(page));
    m_canvas->clearMarks();
    jourmois::paintYearPage(*m_canvas, page);
    m_canvas->forgetUnused();
}

// Where the screen shows its own copy of the page, the surface (saved and
// printed) is drawn on only when it is asked for, with every drawing since
// in order. A drawing wholly covered by a later one, whose clearing wipes
// it out, is not kept: the copy on the screen tells what each one reached
// (a pixel more on every side for the other scale's rounding). A long run
// of drawings that cover nothing is drawn in one go.
void PageSurface::deferPage(const YearPage &page)
{
    const PageCanvas::Marks marks = m_screenCanvas->marks();
    const QRect cleared(QPoint(0, 0), visibleSize(page));
    while (!m_pendingPages.empty() && wipesOut(cleared, reachOf(m_pendingPages.back().marks)))
        m_pendingPages.pop_back();
    m_pendingPages.push_back({page, marks});
    if (m_pendingPages.size() > longestPendingRun)
        updateSurface();
}

// A drawing wholly covered by a later one's clearing no longer shows; the
// list is bounded all the same, for a long run of drawings that each leave
// something outside every later clearing (text running out of a tiny page):
// the oldest one is forgotten, its leftovers then printed white.
void PageSurface::keepShownPage(const YearPage &page, const PageCanvas::Marks &marks)
{
    const QRect cleared(QPoint(0, 0), visibleSize(page));
    std::erase_if(m_shownPages, [&](const Drawing &earlier) { return wipesOut(cleared, reachOf(earlier.marks)); });
    if (m_shownPages.size() == mostShownPages)
        m_shownPages.erase(m_shownPages.begin());
    m_shownPages.push_back({page, marks});
}

QImage PageSurface::atScale(QSize area, qreal scale) const
{
    area = area.boundedTo(surfaceSize);
    if (area.isEmpty())
        return QImage();
    QImage picture = whiteImage(screenPixels(area, scale));
    PageCanvas canvas(picture, scale);
    // Only the drawings that show in the area are drawn again: in a window
    // drawn at its size, the last one alone.
    const QRect shown(QPoint(0, 0), area);
    for (auto drawing = m_shownPages.begin(); drawing != m_shownPages.end(); ++drawing) {
        const QRect reach = reachOf(drawing->marks) & shown;
        const bool wipedOut = std::any_of(drawing + 1, m_shownPages.end(), [&](const Drawing &later) {
            return wipesOut(QRect(QPoint(0, 0), visibleSize(later.page)), reach);
        });
        if (!wipedOut)
            jourmois::paintYearPage(canvas, drawing->page);
    }
    return picture;
}

// The surface then holds in memory as much as the last drawing needs.
void PageSurface::updateSurface()
{
    if (m_pendingPages.empty())
        return;
    const QSize visible = visibleSize(m_pendingPages.back().page);
    for (const Drawing &drawing : std::exchange(m_pendingPages, {}))
        drawPage(drawing.page);
    coverPage(visible, true);
}

QImage PageSurface::whole()
{
    updateSurface();
    // Made up once for every time it is asked for until the next drawing.
    if (m_wholeSurface.isNull())
        m_wholeSurface = m_surface.whole();
    return m_wholeSurface;
}

} // namespace jourmois
