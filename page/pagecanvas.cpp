// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pagecanvas.h"

#include "page/floodfill.h"

#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace jourmois {

namespace {

constexpr QRgb defaultPen = 0xFF000000;
constexpr QRgb defaultBrush = 0xFFFFFFFF;
// Room for the rounding of a scale such as 1.1 times a whole number.
constexpr qreal scaleTolerance = 1e-9;

constexpr QRgb opaque(QRgb color)
{
    return color | 0xFF000000;
}

// Puts the corners of a box given in any order top-left first; false when
// the box is empty.
bool orderBox(int &x1, int &y1, int &x2, int &y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return x1 != x2 && y1 != y2;
}

QPen shapePen(QRgb color)
{
    QPen pen{QColor::fromRgb(color)};
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PageCanvas::PageCanvas(QImage &surface, qreal scale)
    : m_scale(scale > 0 ? scale : 1)
    , m_line(std::max(1, int(std::floor(m_scale + scaleTolerance))))
    , m_pen(defaultPen)
    , m_brush(defaultBrush)
    , m_fontColor(defaultPen)
    , m_fontName(defaultFontName())
    , m_fontHeight(0)
{
    m_surface = &surface;
    if (surface.depth() != 32)
        surface.convertTo(QImage::Format_RGB32);
    m_stride = surface.bytesPerLine() / qsizetype(sizeof(QRgb));
    m_size = surface.size();
}

PageCanvas::~PageCanvas() = default;

// A narrow sans-serif: in it every weekday label, bold at the height of its
// cell, fits the cell at any cell size, where the platform's default sans-
// serif runs "Ma" and "Me" over theirs. Where it is missing, fontconfig
// gives a face of the same widths (Nimbus Sans Narrow, Arial Narrow) or its
// default sans-serif.
QString PageCanvas::defaultFontName()
{
    return QStringLiteral("Liberation Sans Narrow");
}

void PageCanvas::forgetUnused()
{
    m_texts.forgetUnused(m_font);
}

int PageCanvas::scaled(int v) const
{
    return int(std::ceil(v * m_scale - scaleTolerance));
}

void PageCanvas::setPenColor(QRgb color)
{
    m_pen = opaque(color);
}
void PageCanvas::setBrushColor(QRgb color)
{
    m_brush = opaque(color);
}
void PageCanvas::setFontColor(QRgb color)
{
    m_fontColor = opaque(color);
}

void PageCanvas::setFontName(const QString &name)
{
    if (!name.isEmpty() && name != m_fontName) {
        m_fontName = name;
        m_font = nullptr;
    }
}

void PageCanvas::setFontHeight(int pixels)
{
    if (pixels != m_fontHeight) {
        m_fontHeight = pixels;
        m_font = nullptr;
    }
}

void PageCanvas::setFontBold(bool bold)
{
    if (bold != m_fontBold) {
        m_fontBold = bold;
        m_font = nullptr;
    }
}

int PageCanvas::fontHeight() const
{
    if (m_fontHeight != 0)
        return m_fontHeight;
    return TextCache::fitted(currentFont()).cellHeight();
}

QFont PageCanvas::font() const
{
    return TextCache::fitted(currentFont()).font();
}

// Made when first asked for: measuring a text fills the cache without
// changing what the canvas draws.
TextCache::Font &PageCanvas::currentFont() const
{
    if (!m_font)
        m_font = &m_texts.font(m_fontName, m_fontHeight, m_fontBold);
    return *m_font;
}

void PageCanvas::drawRect(int x1, int y1, int x2, int y2)
{
    if (!orderBox(x1, y1, x2, y2))
        return;
    Pixels pixels = this->pixels();
    const int left = device(x1), right = device(x2), top = device(y1), bottom = device(y2);
    // The outline: the box's outermost pixels, as thick as a line.
    const int band = std::min({m_line, (right - left + 1) / 2, (bottom - top + 1) / 2});
    for (int y = std::max(top, 0); y < std::min(bottom, pixels.height()); ++y) {
        if (y < top + band || y >= bottom - band || m_pen == m_brush) {
            pixels.fillSpan(y, left, right, m_pen);
        } else {
            pixels.fillSpan(y, left + band, right - band, m_brush);
            pixels.fillSpan(y, left, left + band, m_pen);
            pixels.fillSpan(y, right - band, right, m_pen);
        }
    }
}

void PageCanvas::moveTo(int x, int y)
{
    m_current = {x, y};
}

void PageCanvas::lineTo(int x, int y)
{
    const Point from = m_current;
    m_current = {x, y};
    drawLine(from, m_current);
}

// A line along one axis, from page coordinate `from` to `to` with the end
// left out, as surface columns (or rows) first .. second - 1. Each point
// stands for the line's thickness from its first surface pixel, where a line
// across it is drawn: the line runs from its start's thickness up to its
// end's, whichever way it goes, so lines that meet on the page meet on the
// surface, at any scale.
std::pair<int, int> PageCanvas::lineRun(int from, int to) const
{
    if (from < to)
        return {device(from), device(to)};
    if (to < from)
        return {device(to) + m_line, device(from) + m_line};
    return {0, 0};
}

// The boxes a line covers on the surface, handed in turn to paint(left, top,
// right, bottom), right and bottom outside. A slanted line goes from its
// start's place on the surface towards its end's, a square of the line's
// thickness at each step, the end left out.
template<typename Paint>
void PageCanvas::walkLine(Point from, Point to, Paint &&paint) const
{
    if (from.y == to.y) {
        const auto [left, right] = lineRun(from.x, to.x);
        const int top = device(from.y);
        paint(left, top, right, top + m_line);
        return;
    }
    if (from.x == to.x) {
        const auto [top, bottom] = lineRun(from.y, to.y);
        const int left = device(from.x);
        paint(left, top, left + m_line, bottom);
        return;
    }
    // Bresenham, every pixel but the last.
    const int x = device(to.x), y = device(to.y);
    int px = device(from.x), py = device(from.y);
    const int dx = std::abs(x - px), sx = px < x ? 1 : -1;
    const int dy = -std::abs(y - py), sy = py < y ? 1 : -1;
    int err = dx + dy;
    while (px != x || py != y) {
        paint(px, py, px + m_line, py + m_line);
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

void PageCanvas::drawLine(Point from, Point to)
{
    Pixels pixels = this->pixels();
    const QRgb pen = m_pen;
    walkLine(from, to, [&pixels, pen](int left, int top, int right, int bottom) {
        pixels.fillBox(left, top, right, bottom, pen);
    });
}

int PageCanvas::textWidth(const QString &text) const
{
    return m_texts.width(currentFont(), text);
}

void PageCanvas::drawText(int x, int y, const QString &text)
{
    TextCache::Font &font = currentFont();
    const int cellHeight = TextCache::fitted(font).cellHeight();
    const int width = m_texts.width(font, text);
    if (width <= 0 || cellHeight <= 0)
        return;
    // The box on the surface.
    const int boxX = device(x), boxY = device(y);
    const QSize box(device(x + width) - boxX, device(y + cellHeight) - boxY);
    if (box.isEmpty())
        return; // below a scale of 1, a box may cover no surface pixel
    Pixels pixels = this->pixels();
    m_texts.rendering(font, text, box, m_fontColor, m_brush, m_scale).copyTo(pixels, boxX, boxY);
}

// The outline is as thick as a line: rings one pixel apart, each closed, so
// that a flood fill never crosses it.
void PageCanvas::paintEllipse(QPainter &painter, const QRect &box, bool fill) const
{
    painter.setPen(shapePen(m_pen));
    painter.setBrush(fill ? QBrush(QColor::fromRgb(m_brush)) : QBrush(Qt::NoBrush));
    // An aliased 1-pixel outline of QRect(x, y, w, h) covers w + 1 columns.
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring < m_line && 2 * ring < std::min(box.width(), box.height()); ++ring)
        painter.drawEllipse(box.adjusted(ring, ring, -1 - ring, -1 - ring));
}

void PageCanvas::ellipse(int x1, int y1, int x2, int y2, bool fill)
{
    if (!orderBox(x1, y1, x2, y2))
        return;
    const QRect box(QPoint(device(x1), device(y1)), QPoint(device(x2) - 1, device(y2) - 1));
    QPainter painter(m_surface);
    paintEllipse(painter, box, fill);
}

void PageCanvas::drawEllipse(int x1, int y1, int x2, int y2)
{
    ellipse(x1, y1, x2, y2, true);
}
void PageCanvas::drawArc(int x1, int y1, int x2, int y2)
{
    ellipse(x1, y1, x2, y2, false);
}

// The inside first, in the brush colour; then the closed outline through
// every point, in the pen colour, with the same lines as lineTo (each point
// starts one of them, so every vertex is drawn). On each surface row the
// inside runs between the crossings of the row's centre line with the edges
// (even-odd rule), each pair of crossings widened or narrowed to the outline
// pixels of its two edges on that row: the fill meets the outline, without a
// hole, and goes no further.
void PageCanvas::drawPolygon(std::span<const Point> points)
{
    if (points.empty())
        return;
    const size_t count = points.size();
    std::vector<Point> corners; // on the surface
    corners.reserve(count);
    for (const Point &p : points)
        corners.push_back({device(p.x), device(p.y)});
    Pixels pixels = this->pixels();
    const auto [lowest, highest] = std::minmax_element(corners.begin(), corners.end(),
                                                       [](Point a, Point b) { return a.y < b.y; });
    const int top = std::max(lowest->y, 0), bottom = std::min(highest->y, pixels.height());
    if (top < bottom) {
        // Each edge's outline on the rows the inside spans: its first and
        // last column on each row, its end point (drawn by the next edge)
        // included.
        struct Reach
        {
            int left = std::numeric_limits<int>::max();
            int right = std::numeric_limits<int>::min();
        };
        const size_t rows = size_t(bottom - top);
        std::vector<Reach> reach(count * rows);
        for (size_t k = 0; k < count; ++k) {
            Reach *edge = &reach[k * rows];
            const auto add = [&](int left, int boxTop, int right, int boxBottom) {
                for (int row = std::max(boxTop, top); row < std::min(boxBottom, bottom); ++row) {
                    Reach &r = edge[row - top];
                    r.left = std::min(r.left, left);
                    r.right = std::max(r.right, right - 1);
                }
            };
            walkLine(points[k], points[(k + 1) % count], add);
            const Point end = corners[(k + 1) % count];
            add(end.x, end.y, end.x + m_line, end.y + m_line);
        }
        struct Crossing
        {
            double x;
            size_t edge;
        };
        std::vector<Crossing> crossings;
        for (int y = top; y < bottom; ++y) {
            const double centre = y + 0.5;
            crossings.clear();
            for (size_t k = 0; k < count; ++k) {
                const Point a = corners[k], b = corners[(k + 1) % count];
                if ((a.y <= centre) == (b.y <= centre))
                    continue; // the edge does not cross this row's centre line
                crossings.push_back({a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y), k});
            }
            std::sort(crossings.begin(), crossings.end(), [](Crossing a, Crossing b) { return a.x < b.x; });
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const Reach &from = reach[crossings[k].edge * rows + size_t(y - top)];
                const Reach &to = reach[crossings[k + 1].edge * rows + size_t(y - top)];
                pixels.fillSpan(y, std::min(from.left, to.left), std::max(from.right, to.right) + 1, m_brush);
            }
        }
    }
    for (size_t k = 0; k < count; ++k)
        drawLine(points[k], points[(k + 1) % count]);
}

void PageCanvas::floodFill(int x, int y, QRgb border)
{
    Pixels pixels = this->pixels();
    floodfill::fill(pixels, device(x), device(y), border, m_brush);
}

} // namespace jourmois
