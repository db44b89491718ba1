// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pagecanvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <unordered_map>
#include <utility>

namespace jourmois {

namespace {

constexpr QRgb defaultPen = 0xFF000000;
// Room for the rounding of a scale such as 1.1 times a whole number.
constexpr qreal scaleTolerance = 1e-9;
constexpr QRgb defaultBrush = 0xFFFFFFFF;
constexpr int defaultPointSize = 8;

// Colours are compared on their RGB part only: the alpha byte of an RGB32
// pixel carries nothing.
constexpr QRgb rgbOf(QRgb color) { return color & 0x00FFFFFF; }
constexpr QRgb opaque(QRgb color) { return color | 0xFF000000; }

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

// n pixels of one colour from p. Through the C library's wide-character
// fill, which uses the widest stores the processor has: at -O2 (the
// program's build) std::fill_n is left scalar, and in bench_page clearing
// the default page then takes 162 µs instead of 34 µs, the largest page at
// scale 2 2.35 ms instead of 0.88 ms, its whole redraw 3.67 ms instead of
// 2.11 ms: 1.5 ms more of press-to-screen time, half the bare window's (the
// floor) at that size.
void fillPixels(QRgb *p, qsizetype n, QRgb color)
{
    static_assert(sizeof(wchar_t) == sizeof(QRgb));
    std::wmemset(reinterpret_cast<wchar_t *>(p), static_cast<wchar_t>(color), size_t(n));
}

// Direct access to the pixels of a 32-bit surface, taken once per operation.
struct Pixels
{
    // The surface's size and row length do not change: only its pixels'
    // address is asked for (writing to them detaches a shared image).
    Pixels(QImage &image, QSize size, qsizetype rowLength)
        : bits(reinterpret_cast<QRgb *>(image.bits()))
        , stride(rowLength)
        , width(size.width())
        , height(size.height())
    {
    }

    QRgb &at(int x, int y) { return bits[y * stride + x]; }

    void plot(int x, int y, QRgb color)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            at(x, y) = color;
    }

    // Pixels x1 .. x2 - 1 of row y, clipped.
    void fillSpan(int y, int x1, int x2, QRgb color)
    {
        if (y < 0 || y >= height)
            return;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, width);
        if (x1 < x2)
            fillPixels(&at(x1, y), x2 - x1, color);
    }

    // Columns left .. right - 1 of rows top .. bottom - 1, clipped.
    void fillBox(int left, int top, int right, int bottom, QRgb color)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width);
        bottom = std::min(bottom, height);
        for (int row = top; row < bottom && left < right; ++row)
            fillPixels(&at(left, row), right - left, color);
    }

    QRgb *bits;
    qsizetype stride;
    int width;
    int height;
};

} // namespace

// A text as drawn in one font: its width, and its rendering in each colour
// pair it has been drawn in. drawText's result depends on nothing else, so a
// text is rendered once and copied afterwards: shaping and rasterising every
// text of the page anew would cost many times the clearing of the page.
struct PageCanvas::TextRendering
{
    QRgb color;
    QRgb background;
    QSize box; // on the surface; at a scale other than 1 it varies by a pixel with the position
    // The opaque box, or, when glyphs reach out of it (a "J" hooking left),
    // box and ink with coverage in the alpha channel.
    QImage image;
    QPoint offset; // of the image from the box's top-left corner
    bool opaque = true;
    bool used = true; // drawn since the caches were last trimmed
    // The image's pixels as they are copied.
    const QRgb *pixels = nullptr;
    qsizetype stride = 0;
    QSize size;

    void takeImage()
    {
        pixels = reinterpret_cast<const QRgb *>(image.constBits());
        stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
        size = image.size();
    }
};

struct TextHash
{
    size_t operator()(const QString &text) const noexcept { return qHash(text); }
};

struct PageCanvas::TextEntry
{
    int width = 0;
    std::vector<TextRendering> renderings;
    bool used = true; // drawn or measured since the caches were last trimmed
};

struct PageCanvas::FontEntry
{
    QFont font;
    QFontMetrics metrics;
    int ascent = 0;
    int cellHeight = 0; // height of the text box
    std::unordered_map<QString, TextEntry, TextHash> texts; // entries stay where they are

    TextEntry &text(const QString &string)
    {
        auto found = texts.find(string);
        if (found == texts.end())
            found = texts.emplace(string, TextEntry{metrics.horizontalAdvance(string), {}}).first;
        found->second.used = true;
        return found->second;
    }

    // Drops the texts and renderings not used since the last call; the bytes
    // the renderings kept hold.
    qsizetype forgetUnusedTexts()
    {
        qsizetype kept = 0;
        for (auto text = texts.begin(); text != texts.end();) {
            TextEntry &entry = text->second;
            if (!entry.used) {
                text = texts.erase(text);
                continue;
            }
            std::erase_if(entry.renderings, [](const TextRendering &rendering) { return !rendering.used; });
            for (TextRendering &rendering : entry.renderings) {
                rendering.used = false;
                kept += rendering.image.sizeInBytes();
            }
            entry.used = false;
            ++text;
        }
        return kept;
    }

    void forgetTexts() { texts.clear(); }
};

// A run of pixels a flood fill has filled: columns left .. right of a row.
struct FloodSpan
{
    int row;
    int left;
    int right;
};

// A run of a row a flood fill has yet to look at, next to the filled run it
// came from on row `row - direction`.
struct FloodRun
{
    int row;
    int left;
    int right;
    int direction;
};

// The pixels an ellipse of one size and colours lights, as runs of one
// colour on its rows, from the box's top-left corner. Aliased drawing with
// whole coordinates does not depend on where it is done, so one drawing
// serves every box of that size.
struct PageCanvas::EllipseStamp
{
    struct Run
    {
        int row;
        int from; // columns from .. to - 1
        int to;
        QRgb color;
    };
    QSize box;
    QRgb pen;
    QRgb brush;
    bool fill;
    std::vector<Run> runs;
    bool used = true; // drawn since the caches were last trimmed
};

struct PageCanvas::Caches
{
    std::unordered_map<FontKey, std::unique_ptr<FontEntry>, FontKeyHash> fonts;
    std::vector<EllipseStamp> ellipses;
    qsizetype renderedBytes = 0; // held by all the rendered text boxes
    std::vector<FloodRun> floodStack;
    std::vector<FloodSpan> floodSpans; // filled by the fill under way
};

PageCanvas::PageCanvas(QImage &surface, qreal scale)
    : m_surface(surface)
    , m_scale(scale > 0 ? scale : 1)
    , m_line(std::max(1, int(std::floor(m_scale + scaleTolerance))))
    , m_pen(defaultPen)
    , m_brush(defaultBrush)
    , m_fontColor(defaultPen)
    , m_fontName(defaultFontName())
    , m_fontHeight(0)
    , m_caches(std::make_unique<Caches>())
{
    if (m_surface.depth() != 32)
        m_surface.convertTo(QImage::Format_RGB32);
    m_stride = m_surface.bytesPerLine() / qsizetype(sizeof(QRgb));
    m_size = m_surface.size();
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

// The page pixels a part of the surface shows, whole ones.
QRect PageCanvas::pageArea(const QRect &surfaceArea) const
{
    if (surfaceArea.isEmpty() || m_scale == 1)
        return surfaceArea;
    const int left = int(std::floor(surfaceArea.left() / m_scale));
    const int top = int(std::floor(surfaceArea.top() / m_scale));
    const int right = int(std::ceil((surfaceArea.right() + 1) / m_scale));
    const int bottom = int(std::ceil((surfaceArea.bottom() + 1) / m_scale));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

PageCanvas::Marks PageCanvas::marks() const
{
    return {pageArea(m_filled.rect()), pageArea(m_drawn.rect())};
}

void PageCanvas::forgetUnused()
{
    Caches &caches = *m_caches;
    caches.renderedBytes = 0;
    for (auto font = caches.fonts.begin(); font != caches.fonts.end();) {
        FontEntry *entry = font->second.get();
        const qsizetype kept = entry->forgetUnusedTexts();
        if (entry->texts.empty() && entry != m_font) {
            font = caches.fonts.erase(font);
            continue;
        }
        caches.renderedBytes += kept;
        ++font;
    }
    std::erase_if(caches.ellipses, [](const EllipseStamp &stamp) { return !stamp.used; });
    for (EllipseStamp &stamp : caches.ellipses)
        stamp.used = false;
}

int PageCanvas::scaled(int v) const
{
    return int(std::ceil(v * m_scale - scaleTolerance));
}

void PageCanvas::setPenColor(QRgb color) { m_pen = opaque(color); }
void PageCanvas::setBrushColor(QRgb color) { m_brush = opaque(color); }
void PageCanvas::setFontColor(QRgb color) { m_fontColor = opaque(color); }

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
    return currentFont().cellHeight;
}

QFont PageCanvas::font() const { return currentFont().font; }

// A positive height is the character cell (ascent plus descent, internal
// leading included): the largest pixel size whose cell fits in it, at least 1.
// A negative height is the em size; 0 is the default size.
PageCanvas::FontEntry &PageCanvas::currentFont() const
{
    if (m_font)
        return *m_font;
    m_font = lookUpFont();
    return *m_font;
}

PageCanvas::FontEntry *PageCanvas::lookUpFont() const
{
    FontKey key{m_fontName, m_fontHeight, m_fontBold};
    auto &slot = m_caches->fonts[key];
    if (!slot) {
        QFont font(m_fontName);
        font.setBold(m_fontBold);
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        // Hinted the same way whatever the screen: left to itself, Qt drops
        // hinting in a program whose screens are scaled, and the page saved
        // from such a session would not be the page saved from another.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        if (m_fontHeight > 0) {
            auto cellAt = [&font](int pixelSize) {
                font.setPixelSize(pixelSize);
                return QFontMetrics(font).height();
            };
            // The cell grows with the pixel size in a near-constant ratio:
            // the size that ratio gives, then a step at a time to the largest
            // that fits (each size measured costs a font lookup).
            const int cell = m_fontHeight;
            const int atCell = cellAt(cell);
            int size = atCell <= cell ? cell : std::clamp(int(qint64(cell) * cell / atCell), 1, cell);
            if (cellAt(size) <= cell) {
                while (size < cell && cellAt(size + 1) <= cell)
                    ++size;
            } else {
                while (size > 1 && cellAt(size - 1) > cell)
                    --size;
                size = std::max(size - 1, 1);
            }
            font.setPixelSize(size);
        } else if (m_fontHeight < 0) {
            font.setPixelSize(-m_fontHeight);
        } else {
            font.setPointSize(defaultPointSize);
        }
        QFontMetrics metrics(font);
        const int cell = m_fontHeight > 0 ? std::max(m_fontHeight, metrics.height()) : metrics.height();
        slot.reset(new FontEntry{font, metrics, metrics.ascent(), cell, {}});
    }
    return slot.get();
}

void PageCanvas::drawRect(int x1, int y1, int x2, int y2)
{
    if (!orderBox(x1, y1, x2, y2))
        return;
    Pixels pixels(m_surface, m_size, m_stride);
    const int left = device(x1), right = device(x2), top = device(y1), bottom = device(y2);
    (m_pen == m_brush ? m_filled : m_drawn)
        .add(std::max(left, 0), std::max(top, 0), std::min(right, m_size.width()), std::min(bottom, m_size.height()));
    // The outline: the box's outermost pixels, as thick as a line.
    const int band = std::min({m_line, (right - left + 1) / 2, (bottom - top + 1) / 2});
    for (int y = std::max(top, 0); y < std::min(bottom, pixels.height); ++y) {
        if (y < top + band || y >= bottom - band || m_pen == m_brush) {
            pixels.fillSpan(y, left, right, m_pen);
        } else {
            pixels.fillSpan(y, left + band, right - band, m_brush);
            pixels.fillSpan(y, left, left + band, m_pen);
            pixels.fillSpan(y, right - band, right, m_pen);
        }
    }
}

void PageCanvas::moveTo(int x, int y) { m_current = {x, y}; }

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
    mark(device(std::min(from.x, to.x)), device(std::min(from.y, to.y)), device(std::max(from.x, to.x)) + m_line,
         device(std::max(from.y, to.y)) + m_line);
    Pixels pixels(m_surface, m_size, m_stride);
    const QRgb pen = m_pen;
    walkLine(from, to, [&pixels, pen](int left, int top, int right, int bottom) {
        pixels.fillBox(left, top, right, bottom, pen);
    });
}

int PageCanvas::textWidth(const QString &text) const
{
    return currentFont().text(text).width;
}

void PageCanvas::drawText(int x, int y, const QString &text)
{
    // Bounded memory: past the limit every text is forgotten and made again
    // when drawn next.
    constexpr qsizetype renderedLimit = 32 * 1024 * 1024;
    if (m_caches->renderedBytes > renderedLimit) {
        for (auto &[key, fontEntry] : m_caches->fonts)
            fontEntry->forgetTexts();
        m_caches->renderedBytes = 0;
    }

    FontEntry &font = currentFont();
    TextEntry &entry = font.text(text);
    if (entry.width <= 0 || font.cellHeight <= 0)
        return;

    // The box on the surface.
    const int boxX = device(x), boxY = device(y);
    const QSize box(device(x + entry.width) - boxX, device(y + font.cellHeight) - boxY);
    if (box.isEmpty())
        return; // below a scale of 1, a box may cover no surface pixel
    TextRendering *found = nullptr;
    for (TextRendering &rendering : entry.renderings)
        if (rendering.color == m_fontColor && rendering.background == m_brush && rendering.box == box)
            found = &rendering;
    if (found) {
        found->used = true;
    } else {
        entry.renderings.push_back(render(font, text, box));
        m_caches->renderedBytes += entry.renderings.back().image.sizeInBytes();
        found = &entry.renderings.back();
    }

    const int x0 = boxX + found->offset.x(), y0 = boxY + found->offset.y();
    Pixels pixels(m_surface, m_size, m_stride);
    const int left = std::max(x0, 0), right = std::min(x0 + found->size.width(), pixels.width);
    const int top = std::max(y0, 0), bottom = std::min(y0 + found->size.height(), pixels.height);
    if (left >= right || top >= bottom)
        return;
    mark(left, top, right, bottom);
    const QRgb *source = found->pixels;
    const qsizetype sourceStride = found->stride;
    const auto copy = [&](int row, int from, int to) {
        std::copy_n(source + (row - y0) * sourceStride + (from - x0), to - from, &pixels.at(from, row));
    };
    if (found->opaque) {
        for (int row = top; row < bottom; ++row)
            copy(row, left, right);
        return;
    }
    // Premultiplied ink over the surface outside the box.
    auto blend = [&](int row, int from, int to) {
        const QRgb *ink = source + (row - y0) * sourceStride - x0;
        for (int px = from; px < to; ++px) {
            const int rest = 255 - qAlpha(ink[px]);
            if (rest == 255)
                continue;
            QRgb &under = pixels.at(px, row);
            under = qRgb(qRed(ink[px]) + qRed(under) * rest / 255, qGreen(ink[px]) + qGreen(under) * rest / 255,
                         qBlue(ink[px]) + qBlue(under) * rest / 255);
        }
    };
    const int boxLeft = std::clamp(boxX, left, right), boxRight = std::clamp(boxX + box.width(), left, right);
    for (int row = top; row < bottom; ++row) {
        if (row < boxY || row >= boxY + box.height()) {
            blend(row, left, right);
        } else {
            blend(row, left, boxLeft);
            copy(row, boxLeft, boxRight);
            blend(row, boxRight, right);
        }
    }
}

// Rendered with room around the box; what stays is the box and the ink that
// actually reaches out of it.
PageCanvas::TextRendering PageCanvas::render(const FontEntry &font, const QString &text, QSize boxSize) const
{
    const QRect box(QPoint(0, 0), boxSize);
    const int margin = boxSize.height() / 2 + 2;
    const QRect room = box.adjusted(-margin, -margin, margin, margin);
    QImage image(room.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-room.topLeft());
        painter.fillRect(box, QColor::fromRgb(m_brush));
        // At a scale, the same font at the surface's resolution.
        QFont face = font.font;
        if (m_scale != 1) {
            if (face.pixelSize() > 0)
                face.setPixelSize(std::max(1, int(std::lround(face.pixelSize() * m_scale))));
            else
                face.setPointSizeF(face.pointSizeF() * m_scale);
        }
        painter.setFont(face);
        painter.setPen(QColor::fromRgb(m_fontColor));
        painter.drawText(0, int(std::lround(font.ascent * m_scale)), text);
    }
    // The ink out of the box, around the box (whose pixels are all opaque).
    const QRect inner = box.translated(-room.topLeft());
    int left = inner.left(), right = inner.right(), top = inner.top(), bottom = inner.bottom();
    const int width = image.width(), height = image.height(); // not asked for per pixel
    for (int row = 0; row < height; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        const bool besideBox = row >= inner.top() && row <= inner.bottom();
        for (int column = 0; column < width; ++column) {
            if (besideBox && column == inner.left()) {
                column = std::max(column, inner.right());
                continue;
            }
            if (qAlpha(line[column]) != 0) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    const QRect used = QRect(QPoint(left, top), QPoint(right, bottom)).translated(room.topLeft());
    TextRendering rendering{m_fontColor, m_brush, boxSize, {}, box.topLeft(), true, true, nullptr, 0, {}};
    if (used == box) {
        rendering.image = image.copy(box.translated(-room.topLeft())).convertToFormat(QImage::Format_RGB32);
    } else {
        rendering.image = image.copy(used.translated(-room.topLeft()));
        rendering.offset = used.topLeft();
        rendering.opaque = false;
    }
    rendering.takeImage();
    return rendering;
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
    // The page's discs are all of one size: drawn once, then copied. A large
    // ellipse is drawn as it comes.
    // Qt's outline of a small or flat ellipse reaches out of its box, by up to
    // about half the box.
    const int reach = std::max(box.width(), box.height()) / 2 + 2;
    mark(box.left() - reach, box.top() - reach, box.right() + 1 + reach, box.bottom() + 1 + reach);
    constexpr int largestStamp = 256 * 256;
    if (qint64(box.width()) * box.height() > largestStamp) {
        QPainter painter(&m_surface);
        paintEllipse(painter, box, fill);
        return;
    }
    const EllipseStamp &stamp = ellipseStamp(box.size(), fill);
    Pixels pixels(m_surface, m_size, m_stride);
    for (const EllipseStamp::Run &run : stamp.runs)
        pixels.fillSpan(box.top() + run.row, box.left() + run.from, box.left() + run.to, run.color);
}

const PageCanvas::EllipseStamp &PageCanvas::ellipseStamp(QSize box, bool fill)
{
    const QRgb brush = fill ? m_brush : 0;
    for (EllipseStamp &stamp : m_caches->ellipses)
        if (stamp.box == box && stamp.pen == m_pen && stamp.brush == brush && stamp.fill == fill) {
            stamp.used = true;
            return stamp;
        }

    // Drawn once by Qt on a clear image: the pixels it makes opaque are the
    // ellipse's, with room for what reaches out of the box.
    const int margin = std::max(box.width(), box.height()) / 2 + 2;
    QImage image(box + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintEllipse(painter, QRect(QPoint(margin, margin), box), fill);
    }
    EllipseStamp stamp{box, m_pen, brush, fill, {}};
    const int width = image.width(), height = image.height();
    for (int row = 0; row < height; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int column = 0; column < width;) {
            if (qAlpha(line[column]) != 255) {
                ++column;
                continue;
            }
            const QRgb color = line[column];
            int end = column + 1;
            while (end < width && line[end] == color)
                ++end;
            stamp.runs.push_back({row - margin, column - margin, end - margin, color});
            column = end;
        }
    }
    m_caches->ellipses.push_back(std::move(stamp));
    return m_caches->ellipses.back();
}

void PageCanvas::drawEllipse(int x1, int y1, int x2, int y2) { ellipse(x1, y1, x2, y2, true); }
void PageCanvas::drawArc(int x1, int y1, int x2, int y2) { ellipse(x1, y1, x2, y2, false); }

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
    for (const Point &p : points) {
        corners.push_back({device(p.x), device(p.y)});
        mark(corners.back().x, corners.back().y, corners.back().x + m_line, corners.back().y + m_line);
    }
    Pixels pixels(m_surface, m_size, m_stride);
    const auto [lowest, highest] = std::minmax_element(corners.begin(), corners.end(),
                                                       [](Point a, Point b) { return a.y < b.y; });
    const int top = std::max(lowest->y, 0), bottom = std::min(highest->y, pixels.height);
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

// Scanline fill. A 32-bit surface pixel's top byte carries nothing (it is
// always 0xFF), so while the fill runs it marks the pixels already filled:
// they get the brush colour with a top byte of 0, and are made opaque again
// at the end. So the fill also ends when the region already has the brush
// colour, with no memory of its own beyond its spans.
void PageCanvas::floodFill(int seedX, int seedY, QRgb border)
{
    const int x = device(seedX), y = device(seedY);
    Pixels pixels(m_surface, m_size, m_stride);
    const int width = pixels.width, height = pixels.height;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const QRgb stop = rgbOf(border);
    if (rgbOf(pixels.at(x, y)) == stop)
        return;

    const QRgb marked = rgbOf(m_brush);
    const auto open = [stop](QRgb pixel) { return (pixel & 0xFF000000) != 0 && rgbOf(pixel) != stop; };

    // Each entry is a run of row `row`, columns left .. right, next to a run
    // already filled on row `row - direction`: only what lies across from
    // that run is looked at, and what leaks past its ends is followed back.
    auto &stack = m_caches->floodStack;
    auto &spans = m_caches->floodSpans;
    stack.clear();
    spans.clear();
    const auto push = [&](int row, int left, int right, int direction) {
        if (row + direction >= 0 && row + direction < height)
            stack.push_back({row + direction, left, right, direction});
    };
    // The whole open run of the row through column, marked and kept.
    const auto fillRun = [&](QRgb *line, int row, int column) {
        int left = column, right = column;
        while (left > 0 && open(line[left - 1]))
            --left;
        while (right + 1 < width && open(line[right + 1]))
            ++right;
        fillPixels(line + left, right + 1 - left, marked);
        spans.push_back({row, left, right});
        return spans.back();
    };
    // The seed's own run first, then both of its neighbours.
    const FloodSpan first = fillRun(&pixels.at(0, y), y, x);
    push(y, first.left, first.right, 1);
    push(y, first.left, first.right, -1);
    while (!stack.empty()) {
        const FloodRun run = stack.back();
        stack.pop_back();
        QRgb *line = &pixels.at(0, run.row);
        int column = run.left;
        while (column <= run.right) {
            if (!open(line[column])) {
                ++column;
                continue;
            }
            const auto [row, left, right] = fillRun(line, run.row, column);
            push(row, left, right, run.direction);
            // Past the ends of the run it came from, it may turn back.
            if (left < run.left - 1)
                push(run.row, left, run.left - 2, -run.direction);
            if (right > run.right + 1)
                push(run.row, run.right + 2, right, -run.direction);
            column = right + 2;
        }
    }
    for (const FloodSpan &span : spans) {
        fillPixels(&pixels.at(span.left, span.row), span.right + 1 - span.left, m_brush);
        mark(span.left, span.row, span.right + 1, span.row + 1);
    }
}

} // namespace jourmois
