// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas of the drawing surface: a 32-bit QImage drawn with the pixel
// rules of the page (right and bottom edges outside, lines without their end
// point, aliased shapes so that a flood fill stops at exact colours).
#pragma once

#include "page/canvas.h"
#include "page/pixels.h"
#include "page/textcache.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <utility>

class QPainter;

namespace jourmois {

class PageCanvas : public Canvas
{
public:
    // Draws on surface, which must outlive the canvas. A surface that is not
    // 32 bits per pixel is converted to Format_RGB32 first. The canvas starts
    // with a black pen, a white brush and defaultFontName() at 8 points, in
    // black.
    //
    // At a scale other than 1 the same page is drawn at that many surface
    // pixels per page pixel (a screen's device pixel ratio): positions and
    // measures stay those of the page, page pixel v covers surface pixels
    // ceil(v·scale) .. ceil((v + 1)·scale) - 1, lines are floor(scale) pixels
    // thick (at least 1) from the first of those, lines that meet on the page
    // meet on the surface, and text is rendered at the surface's resolution.
    // Below a scale of 1 a box may cover no surface pixel: it draws nothing.
    explicit PageCanvas(QImage &surface, qreal scale = 1);
    ~PageCanvas() override;

    PageCanvas(const PageCanvas &) = delete;
    PageCanvas &operator=(const PageCanvas &) = delete;

    void setPenColor(QRgb color) override;
    void setBrushColor(QRgb color) override;

    void setFontName(const QString &name) override;
    void setFontHeight(int pixels) override;
    void setFontBold(bool bold) override;
    void setFontColor(QRgb color) override;
    int fontHeight() const override;

    void drawRect(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void drawText(int x, int y, const QString &text) override;
    int textWidth(const QString &text) const override;
    void drawEllipse(int x1, int y1, int x2, int y2) override;
    void drawArc(int x1, int y1, int x2, int y2) override;
    void floodFill(int x, int y, QRgb border) override;
    void drawPolygon(std::span<const Point> points) override;

    // The face used while no name has been set.
    static QString defaultFontName();

    // Forgets the fonts and texts that nothing drew or measured since the
    // last call: called after each drawing, it keeps what the page at its
    // current size and state uses, and lets go of what older sizes needed.
    void forgetUnused();

    // The QFont behind the current face, height and style (for inspection).
    QFont font() const;

private:
    TextCache::Font &currentFont() const;
    void ellipse(int x1, int y1, int x2, int y2, bool fill);
    void paintEllipse(QPainter &painter, const QRect &box, bool fill) const;
    void drawLine(Point from, Point to);
    std::pair<int, int> lineRun(int from, int to) const;
    template<typename Paint>
    void walkLine(Point from, Point to, Paint &&paint) const;
    Pixels pixels() { return Pixels(*m_surface, m_size, m_stride); }

    // Page pixel v covers the surface pixels device(v) .. device(v + 1) - 1,
    // so that surface pixel d shows page pixel floor(d / scale).
    int device(int v) const { return m_scale == 1 ? v : scaled(v); }
    int scaled(int v) const;

    QImage *m_surface;
    qsizetype m_stride = 0; // pixels from one row to the next
    QSize m_size;
    qreal m_scale;
    int m_line; // thickness of a line on the surface
    QRgb m_pen;
    QRgb m_brush;
    QRgb m_fontColor;
    QString m_fontName;
    int m_fontHeight; // as set: positive is the character cell; 0 the default size
    bool m_fontBold = false;
    Point m_current;
    mutable TextCache m_texts;
    mutable TextCache::Font *m_font = nullptr; // of the current face, height and style
};

} // namespace jourmois
