// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagesurface.h"

#include "window/pageview.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <utility>

namespace jourmois {

namespace {

// After this many steps the surface is made up, and its memory let go again,
// once the event that made the last one is over: a held arrow's repeats are
// not held up by it (64 drawings of the default page take about 15 ms, and
// the next repeat is 250 ms away). Past the longest run, at once.
constexpr size_t catchUpRun = 64;
constexpr size_t longestRun = 4 * catchUpRun;

const QSize surfaceSize(PageSurface::width, PageSurface::height);

// The toolkit's image the painter draws into, when the page can be drawn
// straight into it: every pixel of the view is to be painted, one device
// pixel per page pixel, the view's corner on a pixel.
QImage *drawableDevice(QPainter &painter, const QRegion &area, QSize size, QPoint &corner)
{
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || area != QRegion(QRect(QPoint(0, 0), size)))
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return nullptr;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return nullptr;
    corner = QPointF(transform.dx(), transform.dy()).toPoint();
    if (QPointF(corner) != QPointF(transform.dx(), transform.dy()))
        return nullptr;
    return image;
}

} // namespace

PageSurface::PageSurface(PageView &view)
    : m_view(view)
{
    m_view.setPageSurface(this);
    m_catchUpLater.setSingleShot(true);
    m_catchUpLater.setInterval(0);
    m_catchUpLater.callOnTimeout([this] {
        catchUp();
        m_history.release();
    });
}

PageSurface::~PageSurface()
{
    m_view.setPageSurface(nullptr);
}

void PageSurface::clear()
{
    note({Step::Kind::Clear, {}, 1, {}});
    m_lastPage.reset();
    m_view.update();
}

void PageSurface::draw(const YearPage &page, qreal screenScale)
{
    Step step{Step::Kind::Draw, page, screenScale, {}};
    if (drawCopy(page, screenScale))
        step.copyMarks = m_copyCanvas->marks();
    note(step);
    m_lastPage = page;
    m_history.release();
    // A drawing at a new size may have let go of images and cached texts of
    // the old one, which the heap would otherwise keep.
    const QSize visible = page.visibleSize;
    if (std::exchange(m_lastDrawnSize, visible) != visible)
        giveBackFreedMemory();
}

void PageSurface::screenChanged(const YearPage &page, qreal screenScale)
{
    drawCopy(page, screenScale);
    note({Step::Kind::ScreenChanged, page, screenScale, {}});
}

// Growing the surface's part twice is growing it once to the larger of both.
// The screen's copy, where it is shown, holds the visible part, with what
// earlier, larger drawings left beyond the last one until the next drawing;
// where they left nothing, it shows white beyond its part.
void PageSurface::coverVisiblePart(QSize visible, qreal screenScale)
{
    if (m_copyCanvas && !m_copy.whiteBeyond() && m_copy.cover(screenPixels(visible, m_copyScale)))
        makeCopyCanvas();
    if (!m_steps.empty() && m_steps.back().kind == Step::Kind::Cover && m_steps.back().screenScale == screenScale) {
        m_steps.back().page.visibleSize = m_steps.back().page.visibleSize.expandedTo(visible);
        return;
    }
    YearPage page;
    page.visibleSize = visible;
    note({Step::Kind::Cover, page, screenScale, {}});
}

void PageSurface::makeCopyCanvas()
{
    m_copyCanvas = std::make_unique<PageCanvas>(m_copy.image(), m_copyScale);
    m_view.update();
}

// On a screen of another device pixel ratio than 1 the page is shown drawn
// at the screen's resolution: a second drawing of the same page on a surface
// of that many pixels per page pixel, in memory as far as the visible part.
bool PageSurface::drawCopy(const YearPage &page, qreal screenScale)
{
    if (!SurfaceHistory::showsCopy(screenScale)) {
        if (m_copyCanvas) {
            m_copyCanvas.reset();
            m_copy = SurfaceImage();
            m_view.update();
        }
        return false;
    }
    if (!m_copyCanvas || screenScale != m_copyScale) {
        // Every drawing of the page clears the visible part first, and no
        // more is shown: no room beyond it.
        m_copy = SurfaceImage(screenPixels(surfaceSize, screenScale), 0);
        m_copyScale = screenScale;
        m_copyCanvas.reset();
    }
    const QSize visible = page.visibleSize.boundedTo(surfaceSize);
    if (m_copy.fit(screenPixels(visible, screenScale)) || !m_copyCanvas)
        makeCopyCanvas();
    m_copyCanvas->clearMarks();
    jourmois::paintYearPage(*m_copyCanvas, page);
    m_copyCanvas->forgetUnused();
    return true;
}

void PageSurface::note(const Step &step)
{
    if (m_steps.size() >= longestRun) {
        catchUp();
        m_history.release();
    }
    m_steps.push_back(step);
    if (m_steps.size() >= catchUpRun && !m_catchUpLater.isActive())
        m_catchUpLater.start();
}

void PageSurface::catchUp()
{
    for (const Step &step : std::exchange(m_steps, {})) {
        switch (step.kind) {
        case Step::Kind::Clear:
            m_history.clear();
            break;
        case Step::Kind::Draw:
            m_history.draw(step.page, step.screenScale, step.copyMarks);
            break;
        case Step::Kind::ScreenChanged:
            m_history.screenChanged(step.page, step.screenScale);
            break;
        case Step::Kind::Cover:
            m_history.coverVisiblePart(step.page.visibleSize, step.screenScale);
            break;
        }
    }
}

QImage PageSurface::whole()
{
    catchUp();
    return m_history.whole();
}

QImage PageSurface::atScale(QSize area, qreal scale)
{
    catchUp();
    return m_history.atScale(area, scale);
}

// Where the screen shows the surface 1:1 and the view lies within the last
// drawing's visible part (which it cleared and drew) and within the surface,
// the view shows that drawing alone.
bool PageSurface::paintsDirectly(QSize size, qreal screenScale) const
{
    if (screenScale != 1 || !m_lastPage)
        return false;
    const QSize drawn = m_lastPage->visibleSize.boundedTo(surfaceSize);
    return size.width() <= drawn.width() && size.height() <= drawn.height();
}

void PageSurface::paint(QPainter &painter, const QRegion &area, QSize size, qreal screenScale)
{
    if (m_copyCanvas && m_copyScale == screenScale) {
        paintCopy(painter, area);
        return;
    }
    if (!paintsDirectly(size, screenScale)) {
        paintSurfacePart(painter, area);
        return;
    }
    QPoint corner;
    if (QImage *device = drawableDevice(painter, area, size, corner)) {
        // Into the toolkit's image of the window, as far as it holds the view
        // (it costs less than a millisecond).
        const QRect within = QRect(corner, size) & device->rect();
        if (within.isEmpty())
            return;
        uchar *bits = const_cast<uchar *>(device->constBits()) + qsizetype(within.top()) * device->bytesPerLine()
                      + qsizetype(within.left()) * qsizetype(sizeof(QRgb));
        if (m_target.constBits() != bits || m_target.size() != within.size()
            || m_target.bytesPerLine() != device->bytesPerLine()) {
            m_targetCanvas.reset();
            m_target = QImage(bits, within.width(), within.height(), device->bytesPerLine(), device->format());
        }
        drawLastPage(m_target, true);
        return;
    }
    // Elsewhere (a grab, a part of the view) into an image of the view.
    QImage picture(size, QImage::Format_RGB32);
    drawLastPage(picture, false);
    painter.drawImage(QPointF(0, 0), picture);
}

// `cached`: the target is the one the kept canvas draws on.
void PageSurface::drawLastPage(QImage &target, bool cached)
{
    if (!cached) {
        PageCanvas canvas(target);
        jourmois::paintYearPage(canvas, *m_lastPage);
        return;
    }
    if (!m_targetCanvas)
        m_targetCanvas = std::make_unique<PageCanvas>(m_target);
    jourmois::paintYearPage(*m_targetCanvas, *m_lastPage);
    m_targetCanvas->forgetUnused();
}

// One screen pixel per pixel of the copy, so nothing is resampled; the
// paint event's region clips it.
void PageSurface::paintCopy(QPainter &painter, const QRegion &area)
{
    const QImage &copy = m_copy.image();
    const QRectF shown(QPointF(0, 0), QSizeF(copy.size()) / m_copyScale);
    painter.drawImage(shown, copy, QRectF(copy.rect()));
    for (const QRect &part : area - QRegion(shown.toAlignedRect()))
        painter.fillRect(part, Qt::white);
}

// The surface's part, as it holds it: within the view it is the page, with
// what earlier drawings left beyond the last one's visible part.
void PageSurface::paintSurfacePart(QPainter &painter, const QRegion &area)
{
    catchUp();
    const QImage &part = m_history.part();
    const QRect rect = area.boundingRect();
    painter.drawImage(rect.topLeft(), part, rect);
    // Beyond the page surface: a client area larger than the largest
    // (maximised on a large screen).
    for (const QRect &rest : area - QRegion(part.rect()))
        painter.fillRect(rest, Qt::white);
}

} // namespace jourmois
