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
// straight into it: every pixel of the view is to be painted, `scale`
// device pixels per page pixel, the view's corner on a device pixel, there.
QImage *drawableDevice(QPainter &painter, const QRegion &area, QSize size, qreal scale, QPoint &corner)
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
    if (transform.type() > QTransform::TxScale || transform.m11() != scale || transform.m22() != scale)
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
    note({Step::Kind::Clear, {}});
    m_lastPage.reset();
    m_surfaceAtScale = QImage();
    m_view.update();
}

void PageSurface::draw(const YearPage &page)
{
    note({Step::Kind::Draw, page});
    m_lastPage = page;
    m_surfaceAtScale = QImage();
    m_history.release();
    // A drawing at a new size may have let go of images and cached texts of
    // the old one, which the heap would otherwise keep.
    const QSize visible = page.visibleSize;
    if (std::exchange(m_lastDrawnSize, visible) != visible)
        giveBackFreedMemory();
}

void PageSurface::screenChanged(QSize visible, qreal screenScale)
{
    m_surfaceAtScale = QImage();
    coverVisiblePart(visible, screenScale);
    m_view.update();
}

// Growing the surface's part twice is growing it once to the larger of both.
void PageSurface::coverVisiblePart(QSize visible, qreal screenScale)
{
    if (!showsSurfacePart(screenScale))
        return;
    if (!m_steps.empty() && m_steps.back().kind == Step::Kind::Cover) {
        m_steps.back().page.visibleSize = m_steps.back().page.visibleSize.expandedTo(visible);
        return;
    }
    YearPage page;
    page.visibleSize = visible;
    note({Step::Kind::Cover, page});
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
            m_history.draw(step.page);
            break;
        case Step::Kind::Cover:
            m_history.coverVisiblePart(step.page.visibleSize);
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

// Where the view lies within the last drawing's visible part (which it
// cleared and drew) and within the surface, and the screen is shown the page
// at its resolution, the view shows that drawing alone.
bool PageSurface::paintsDirectly(QSize size, qreal screenScale) const
{
    if (screenScale > largestScreenScale || !m_lastPage)
        return false;
    const QSize drawn = m_lastPage->visibleSize.boundedTo(surfaceSize);
    return size.width() <= drawn.width() && size.height() <= drawn.height();
}

void PageSurface::paint(QPainter &painter, const QRegion &area, QSize size, qreal screenScale)
{
    if (!paintsDirectly(size, screenScale)) {
        if (showsSurfacePart(screenScale))
            paintSurfacePart(painter, area);
        else
            paintSurfaceAtScale(painter, area, screenScale);
        return;
    }
    QPoint corner;
    if (QImage *device = drawableDevice(painter, area, size, screenScale, corner)) {
        // Into the toolkit's image of the window, as far as it holds the view
        // (it costs less than a millisecond at a device pixel ratio of 1).
        const QRect within = QRect(corner, screenPixels(size, screenScale)) & device->rect();
        if (within.isEmpty())
            return;
        uchar *bits = const_cast<uchar *>(device->constBits()) + qsizetype(within.top()) * device->bytesPerLine()
                      + qsizetype(within.left()) * qsizetype(sizeof(QRgb));
        if (m_targetScale != screenScale)
            m_targetCanvas.reset();
        if (m_target.constBits() != bits || m_target.size() != within.size()
            || m_target.bytesPerLine() != device->bytesPerLine()) {
            m_target = QImage(bits, within.width(), within.height(), device->bytesPerLine(), device->format());
            // The texts and discs rendered for the old image serve the new
            // one: a window being resized is not rendered again at every
            // step (12 ms instead of 2 for the largest page at scale 2).
            if (m_targetCanvas)
                m_targetCanvas->drawOn(m_target);
        }
        m_targetScale = screenScale;
        drawLastPage(m_target, screenScale, true);
        return;
    }
    // Elsewhere (a grab, a part of the view) into an image of the view, one
    // screen pixel per pixel of the image, so nothing is resampled; the
    // paint event's region clips it.
    QImage picture(screenPixels(size, screenScale), QImage::Format_RGB32);
    drawLastPage(picture, screenScale, false);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(picture.size()) / screenScale), picture, QRectF(picture.rect()));
}

// `kept`: the target is the one the kept canvas draws on.
void PageSurface::drawLastPage(QImage &target, qreal screenScale, bool kept)
{
    if (!kept) {
        PageCanvas canvas(target, screenScale);
        jourmois::paintYearPage(canvas, *m_lastPage);
        return;
    }
    if (!m_targetCanvas)
        m_targetCanvas = std::make_unique<PageCanvas>(m_target, screenScale);
    jourmois::paintYearPage(*m_targetCanvas, *m_lastPage);
    m_targetCanvas->forgetUnused();
    // The texts and discs of the old size are let go only now, after the
    // drawing at the new size gave the heap's free memory back.
    const QSize painted = m_lastPage->visibleSize;
    const QSize before = std::exchange(m_lastPaintedSize, painted);
    if (before.isValid() && before != painted)
        giveBackFreedMemory();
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

// The same at the screen's resolution: the drawings that still show drawn
// again at its scale, as far as they reach (white beyond), kept until the
// next drawing so that a window being resized is not drawn again at every
// step.
void PageSurface::paintSurfaceAtScale(QPainter &painter, const QRegion &area, qreal screenScale)
{
    if (m_surfaceAtScale.isNull() || m_surfaceScale != screenScale) {
        catchUp();
        m_surfaceAtScale = m_history.atScale(m_history.drawnSize().expandedTo(QSize(1, 1)), screenScale);
        m_surfaceScale = screenScale;
        m_history.release();
    }
    const QRectF shown(QPointF(0, 0), QSizeF(m_surfaceAtScale.size()) / screenScale);
    painter.drawImage(shown, m_surfaceAtScale, QRectF(m_surfaceAtScale.rect()));
    for (const QRect &part : area - QRegion(shown.toAlignedRect()))
        painter.fillRect(part, Qt::white);
}

} // namespace jourmois
