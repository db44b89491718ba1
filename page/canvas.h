// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing operations the year page is made of, with the pixel rules it
// relies on. Coordinates are surface pixels, origin top-left, y downward.
#pragma once

#include "page/geometry.h"

#include <QRgb>
#include <QString>

#include <span>

namespace jourmois {

class Canvas
{
public:
    virtual ~Canvas() = default;

    // Pen: lines and outlines, always 1 pixel wide. Brush: fills and the box
    // behind text.
    virtual void setPenColor(QRgb color) = 0;
    virtual void setBrushColor(QRgb color) = 0;

    // Font face (an empty name leaves the face unchanged), pixel height (a
    // positive height is the character cell: ascent plus descent, internal
    // leading included), bold or normal, and text colour.
    virtual void setFontName(const QString &name) = 0;
    virtual void setFontHeight(int pixels) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual void setFontColor(QRgb color) = 0;
    virtual int fontHeight() const = 0;

    // Fills the box with the brush and outlines it with the pen; the right
    // and bottom edges are outside.
    virtual void drawRect(int x1, int y1, int x2, int y2) = 0;

    // A 1-pixel line in the pen colour from the current point; the end point
    // is not drawn and becomes the current point.
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;

    // The text in the font colour, the top-left corner of its cell at (x, y),
    // on an opaque box of the brush colour as wide as the text and as high as
    // the font's character cell.
    virtual void drawText(int x, int y, const QString &text) = 0;
    virtual int textWidth(const QString &text) const = 0;

    // The ellipse inscribed in the box, filled with the brush and outlined
    // with the pen; right and bottom edges outside.
    virtual void drawEllipse(int x1, int y1, int x2, int y2) = 0;

    // The whole outline of the same ellipse, in the pen colour.
    virtual void drawArc(int x1, int y1, int x2, int y2) = 0;

    // Fills with the brush every pixel 4-connected to (x, y) up to pixels of
    // exactly the border colour; nothing when (x, y) itself has that colour.
    virtual void floodFill(int x, int y, QRgb border) = 0;

    // The closed polygon, filled with the brush and outlined with the pen.
    virtual void drawPolygon(std::span<const Point> points) = 0;
};

} // namespace jourmois
