// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/surfacehistory.h"

#include <algorithm>
#include <utility>

namespace jourmois {

namespace {

// The drawings kept to draw the surface again at another scale, at most.
constexpr size_t mostShownPages = 1024;

const QSize surfaceSize(SurfaceImage::width, SurfaceImage::height);

// What a drawing that reached `marks` (on the surface itself) may have
// changed there.
QRect reachOf(const PageCanvas::Marks &marks)
{
    return (marks.filled | marks.drawn) & QRect(QPoint(0, 0), surfaceSize);
}

// True when a clearing from the top-left corner wipes out all of `reach`.
bool wipesOut(const QRect &cleared, const QRect &reach)
{
    return reach.isEmpty() || cleared.contains(reach);
}

} // namespace

// The surface is made white and put in memory as far as it is used (see
// SurfaceImage), from the first drawing on.
void SurfaceHistory::clear()
{
    m_surface = SurfaceImage();
    m_canvas.reset();
    m_shownPages.clear();
}

void SurfaceHistory::draw(const YearPage &page)
{
    coverPage(page.visibleSize, true);
    drawPage(page);
    keepShownPage(page, m_canvas->marks());
}

void SurfaceHistory::coverVisiblePart(QSize visible)
{
    coverPage(visible);
}

// The part of the surface a drawing at this visible size reaches is in
// memory (and, `fitted`, not much more: memory follows the window's size);
// a canvas on a new image keeps nothing of the old, and is made when next
// drawn with.
void SurfaceHistory::coverPage(QSize visible, bool fitted)
{
    if ((fitted ? m_surface.fit(visible) : m_surface.cover(visible)) || !m_canvas)
        m_canvas.reset();
}

// A drawing of the page on the surface. The canvas keeps the texts and discs
// of this drawing only.
void SurfaceHistory::drawPage(const YearPage &page)
{
    coverPage(page.visibleSize);
    if (!m_canvas)
        m_canvas = std::make_unique<PageCanvas>(m_surface.image());
    m_canvas->clearMarks();
    jourmois::paintYearPage(*m_canvas, page);
    m_canvas->forgetUnused();
}

// A drawing wholly covered by a later one's clearing no longer shows; the
// list is bounded all the same, for a long run of drawings that each leave
// something outside every later clearing (text running out of a tiny page):
// the oldest one is forgotten, its leftovers then printed white.
void SurfaceHistory::keepShownPage(const YearPage &page, const PageCanvas::Marks &marks)
{
    const QRect cleared(QPoint(0, 0), page.visibleSize);
    std::erase_if(m_shownPages, [&](const Drawing &earlier) { return wipesOut(cleared, reachOf(earlier.marks)); });
    if (m_shownPages.size() == mostShownPages)
        m_shownPages.erase(m_shownPages.begin());
    m_shownPages.push_back({page, marks});
}

QImage SurfaceHistory::atScale(QSize area, qreal scale) const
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
            return wipesOut(QRect(QPoint(0, 0), later.page.visibleSize), reach);
        });
        if (!wipedOut)
            jourmois::paintYearPage(canvas, drawing->page);
    }
    return picture;
}

QSize SurfaceHistory::drawnSize() const
{
    QRect reach;
    for (const Drawing &drawing : m_shownPages)
        reach |= reachOf(drawing.marks) | QRect(QPoint(0, 0), drawing.page.visibleSize.boundedTo(surfaceSize));
    return reach.isEmpty() ? QSize() : QSize(reach.right() + 1, reach.bottom() + 1);
}

void SurfaceHistory::release()
{
    m_canvas.reset();
    m_surface.release();
}

const QImage &SurfaceHistory::part()
{
    return m_surface.image();
}

QImage SurfaceHistory::whole()
{
    return m_surface.whole();
}

} // namespace jourmois
