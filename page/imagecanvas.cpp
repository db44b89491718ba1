/*
 * Draws boxes, lines, text, ellipses, polygons and flood fills into a 32-bit QImage, using a
 * current pen, brush, font and position. Boxes, lines and fills write pixels straight into the
 * image rows, clipped to its bounds, while curves, polygons and glyphs go through a short-lived
 * QPainter. Font setters only record the request and drop the cached font pointer. The next
 * measurement or text call then looks the font up, or builds it, in a cache keyed by name, height
 * and weight.
 */
#include "page/imagecanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr QRgb defaultPen = 0xFF000000;
constexpr QRgb defaultBrush = 0xFFFFFFFF;
constexpr int defaultPointSize = 8;

// Colours are compared on their RGB part only: the alpha byte of an RGB32
// pixel carries nothing.
constexpr QRgb rgbOf(QRgb color) { return color & 0x00FFFFFF; }
// Pen and brush always pass through here, so comparing them as whole values is the same as
// comparing their RGB parts.
constexpr QRgb opaque(QRgb color) { return color | 0xFF000000; }

QPen shapePen(QRgb color)
{
    QPen pen{QColor::fromRgb(color)};
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

struct FontKey
{
    QString name;
    int height = 0;
    bool bold = false;
    bool operator==(const FontKey &) const = default;
};

struct FontKeyHash
{
    size_t operator()(const FontKey &key) const noexcept
    {
        return qHash(key.name) ^ (size_t(key.height) * 2654435761u) ^ size_t(key.bold);
    }
};

} // namespace

// One resolved font with its measurements. The canvas keeps a plain pointer to the entry in use,
// so entries must stay in the cache while that pointer is set.
struct ImageCanvas::FontEntry
{
    QFont font;
    QFontMetrics metrics;
    int ascent = 0;
    int cellHeight = 0; // height of the text box
};

struct ImageCanvas::Caches
{
    std::unordered_map<FontKey, std::unique_ptr<FontEntry>, FontKeyHash> fonts;
    std::vector<unsigned char> floodMask; // one byte per surface pixel, zero between fills
    // Kept between fills so that its capacity is reused.
    std::vector<Point> floodStack;
};

ImageCanvas::ImageCanvas(QImage &surface)
    : m_surface(surface)
    , m_pen(defaultPen)
    , m_brush(defaultBrush)
    , m_fontColor(defaultPen)
    , m_fontName(defaultFontName())
    , m_fontHeight(0)
    , m_caches(std::make_unique<Caches>())
{
    // Pixel access reinterprets each row as an array of QRgb, which needs exactly 32 bits per
    // pixel.
    if (m_surface.depth() != 32)
        m_surface.convertTo(QImage::Format_RGB32);
}

// Defaulted here, where Caches is complete, because destroying the unique_ptr needs its full
// definition.
ImageCanvas::~ImageCanvas() = default;

QString ImageCanvas::defaultFontName()
{
    static const QString name = [] {
        QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return family.isEmpty() ? QStringLiteral("Sans Serif") : family;
    }();
    return name;
}

void ImageCanvas::setPenColor(QRgb color) { m_pen = opaque(color); }
void ImageCanvas::setBrushColor(QRgb color) { m_brush = opaque(color); }
void ImageCanvas::setFontColor(QRgb color) { m_fontColor = opaque(color); }

void ImageCanvas::setFontName(const QString &name)
{
    // An empty name leaves the current face in place, and an unchanged one keeps the font already
    // looked up.
    if (!name.isEmpty() && name != m_fontName) {
        m_fontName = name;
        m_font = nullptr;
    }
}

void ImageCanvas::setFontHeight(int pixels)
{
    if (pixels != m_fontHeight) {
        m_fontHeight = pixels;
        m_font = nullptr;
    }
}

void ImageCanvas::setFontBold(bool bold)
{
    if (bold != m_fontBold) {
        m_fontBold = bold;
        m_font = nullptr;
    }
}

int ImageCanvas::fontHeight() const
{
    if (m_fontHeight != 0)
        return m_fontHeight;
    // With the default size requested, the height is known only once the font has been built.
    return const_cast<ImageCanvas *>(this)->currentFont().cellHeight;
}

QFont ImageCanvas::font() { return currentFont().font; }

// A positive height is the character cell (ascent plus descent, internal
// leading included): the largest pixel size whose cell fits in it, at least 1.
// A negative height is the em size; 0 is the default size.
const ImageCanvas::FontEntry &ImageCanvas::currentFont()
{
    if (m_font)
        return *m_font;
    FontKey key{m_fontName, m_fontHeight, m_fontBold};
    // Indexing inserts a null slot for a new key, so a null slot means the font has yet to be
    // built.
    auto &slot = m_caches->fonts[key];
    if (!slot) {
        QFont font(m_fontName);
        font.setBold(m_fontBold);
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        if (m_fontHeight > 0) {
            auto cellAt = [&font](int pixelSize) {
                font.setPixelSize(pixelSize);
                return QFontMetrics(font).height();
            };
            int low = 1, high = m_fontHeight; // the answer is in [low, high]
            while (low < high) {
                // Rounding up guarantees progress: with low 7 and high 8, mid is 8, so either low
                // rises to 8 or high drops to 7. Rounding down would give 7 and could loop
                // forever.
                const int mid = (low + high + 1) / 2;
                if (cellAt(mid) <= m_fontHeight)
                    low = mid;
                else
                    high = mid - 1;
            }
            font.setPixelSize(low);
        } else if (m_fontHeight < 0) {
            font.setPixelSize(-m_fontHeight);
        } else {
            font.setPointSize(defaultPointSize);
        }
        QFontMetrics metrics(font);
        // The box keeps the full requested height when the fitted font is shorter, and grows when
        // even pixel size 1 is taller than the request.
        const int cell = m_fontHeight > 0 ? std::max(m_fontHeight, metrics.height()) : metrics.height();
        slot.reset(new FontEntry{font, metrics, metrics.ascent(), cell});
    }
    m_font = slot.get();
    return *m_font;
}

// Fills columns x1 up to but not including x2. On a surface 4 wide, a span from -3 to 5 is clipped
// to columns 0 to 3.
void ImageCanvas::fillSpan(int y, int x1, int x2, QRgb color)
{
    if (y < 0 || y >= m_surface.height())
        return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, m_surface.width());
    if (x1 >= x2)
        return;
    auto *line = reinterpret_cast<QRgb *>(m_surface.scanLine(y));
    std::fill(line + x1, line + x2, color);
}

void ImageCanvas::plot(int x, int y, QRgb color)
{
    if (x >= 0 && y >= 0 && x < m_surface.width() && y < m_surface.height())
        reinterpret_cast<QRgb *>(m_surface.scanLine(y))[x] = color;
}

void ImageCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // Only the loop bounds are clipped. The edge tests below use the unclipped y1 and y2, so a box
    // reaching past the surface gets no false outline along the border.
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, m_surface.height());
    for (int y = top; y < bottom; ++y) {
        if (y == y1 || y == y2 - 1 || m_pen == m_brush) {
            fillSpan(y, x1, x2, m_pen);
        } else {
            // In a box one pixel wide this span is empty and both plots hit the same column,
            // leaving just the outline.
            fillSpan(y, x1 + 1, x2 - 1, m_brush);
            plot(x1, y, m_pen);
            plot(x2 - 1, y, m_pen);
        }
    }
}

void ImageCanvas::MoveTo(int x, int y) { m_current = {x, y}; }

void ImageCanvas::LineTo(int x, int y)
{
    const Point from = m_current;
    // Updated before any return, so the next line starts here whichever branch draws this one.
    m_current = {x, y};
    if (from.y == y) {
        // The start is drawn and the end left out in both directions: from 2 to 5 fills columns 2
        // to 4, from 5 to 2 fills columns 3 to 5. Equal points draw nothing.
        if (from.x < x)
            fillSpan(y, from.x, x, m_pen);
        else
            fillSpan(y, x + 1, from.x + 1, m_pen);
        return;
    }
    if (from.x == x) {
        const int step = from.y < y ? 1 : -1;
        for (int py = from.y; py != y; py += step)
            plot(x, py, m_pen);
        return;
    }
    // Bresenham, every pixel but the last.
    const int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
    // dy is kept negative so that err tracks both axes. From (0, 0) to (2, 1), err starts at 1,
    // both axes step, then only x does, plotting (0, 0) and (1, 1).
    const int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    int px = from.x, py = from.y;
    while (px != x || py != y) {
        plot(px, py, m_pen);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

int ImageCanvas::TextWidth(const QString &text)
{
    return currentFont().metrics.horizontalAdvance(text);
}

void ImageCanvas::TextOut(int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    const FontEntry &font = currentFont();
    const int width = font.metrics.horizontalAdvance(text);
    // The whole text cell is painted in the brush colour first, so the glyphs land on top of it.
    for (int row = y; row < y + font.cellHeight; ++row)
        fillSpan(row, x, x + width, m_brush);
    QPainter painter(&m_surface);
    painter.setFont(font.font);
    painter.setPen(QColor::fromRgb(m_fontColor));
    // y is the top of the cell, but drawText expects the baseline: with y 10 and ascent 9 it is at
    // row 19.
    painter.drawText(x, y + font.ascent, text);
}

void ImageCanvas::drawEllipse(int x1, int y1, int x2, int y2, bool fill)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    QPainter painter(&m_surface);
    painter.setPen(shapePen(m_pen));
    painter.setBrush(fill ? QBrush(QColor::fromRgb(m_brush)) : QBrush(Qt::NoBrush));
    // An aliased 1-pixel outline of QRect(x, y, w, h) covers w + 1 columns.
    painter.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void ImageCanvas::Ellipse(int x1, int y1, int x2, int y2) { drawEllipse(x1, y1, x2, y2, true); }
// Draws the complete closed outline and leaves the inside untouched.
void ImageCanvas::Arc(int x1, int y1, int x2, int y2) { drawEllipse(x1, y1, x2, y2, false); }

void ImageCanvas::Polygon(std::span<const Point> points)
{
    if (points.empty())
        return;
    QList<QPoint> polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const Point &p : points)
        polygon.append(QPoint(p.x, p.y));
    QPainter painter(&m_surface);
    painter.setPen(shapePen(m_pen));
    painter.setBrush(QColor::fromRgb(m_brush));
    // Qt joins the last point back to the first and fills by the odd-even rule.
    painter.drawPolygon(polygon.constData(), int(polygon.size()));
}

// Scanline fill over a mask of visited pixels, so that it also ends when the
// region already has the brush colour.
void ImageCanvas::FloodFill(int x, int y, QRgb border)
{
    const int width = m_surface.width(), height = m_surface.height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const QRgb stop = rgbOf(border);
    auto *bits = reinterpret_cast<QRgb *>(m_surface.bits());
    // Row length in pixels, taken from the byte count because rows may be padded beyond the width.
    const qsizetype stride = m_surface.bytesPerLine() / qsizetype(sizeof(QRgb));
    if (rgbOf(bits[y * stride + x]) == stop)
        return;

    auto &mask = m_caches->floodMask;
    // The mask is reallocated only when the pixel count changes; otherwise it relies on the
    // previous fill having left it all zero.
    if (mask.size() != size_t(width) * size_t(height))
        mask.assign(size_t(width) * size_t(height), 0);
    auto open = [&](int px, int py) {
        return !mask[size_t(py) * size_t(width) + size_t(px)] && rgbOf(bits[py * stride + px]) != stop;
    };

    auto &stack = m_caches->floodStack;
    stack.clear();
    stack.push_back({x, y});
    int top = y, bottom = y;
    while (!stack.empty()) {
        const Point seed = stack.back();
        stack.pop_back();
        // A waiting seed may have been covered by another run since it was pushed.
        if (!open(seed.x, seed.y))
            continue;
        int left = seed.x, right = seed.x;
        while (left > 0 && open(left - 1, seed.y))
            --left;
        while (right + 1 < width && open(right + 1, seed.y))
            ++right;
        std::fill(bits + seed.y * stride + left, bits + seed.y * stride + right + 1, m_brush);
        std::fill_n(mask.begin() + qsizetype(seed.y) * width + left, right - left + 1, 1);
        top = std::min(top, seed.y);
        bottom = std::max(bottom, seed.y);
        for (const int ny : {seed.y - 1, seed.y + 1}) {
            if (ny < 0 || ny >= height)
                continue;
            // Pushes one seed per open run, not per pixel: if columns 3 to 5 and 8 to 9 are open
            // above a filled span 2 to 10, only 3 and 8 are pushed.
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool isOpen = open(px, ny);
                if (isOpen && !inRun)
                    stack.push_back({px, ny});
                inRun = isOpen;
            }
        }
    }
    // Clears just the rows this fill touched, restoring the zero mask the next call depends on.
    std::fill(mask.begin() + qsizetype(top) * width, mask.begin() + qsizetype(bottom + 1) * width, 0);
}
