// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pixels of a drawing surface in tests, and where on the page the
// arrows and the days are.
#pragma once

#include "calendar/rules.h"
#include "page/geometry.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <array>

namespace jourmois {

// A fresh surface as the window makes it: 1600 × 1200, 32 bits, white.
inline QImage whiteSurface()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A pixel as an opaque ARGB value.
inline QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

// Pixels of exactly `color` (alpha ignored) inside an area.
inline int count(const QImage &image, const QRect &area, QRgb color)
{
    int n = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            n += at(image, x, y) == (color | 0xFF000000);
    return n;
}

// Pixels inked mostly with `color` inside an area. Text is smoothed, so a
// glyph's edge pixels are blends of the ink with the white or yellow
// background; a pixel counts when it is such a blend with at least 60% ink,
// every channel agreeing.
inline int countInk(const QImage &image, const QRect &area, QRgb color)
{
    const auto inked = [color](QRgb p, QRgb background) {
        const int ink[3] = {qRed(color), qGreen(color), qBlue(color)};
        const int bg[3] = {qRed(background), qGreen(background), qBlue(background)};
        const int px[3] = {qRed(p), qGreen(p), qBlue(p)};
        int widest = 0;
        for (int c = 1; c < 3; ++c)
            if (qAbs(ink[c] - bg[c]) > qAbs(ink[widest] - bg[widest]))
                widest = c;
        if (ink[widest] == bg[widest])
            return false;
        const double share = double(px[widest] - bg[widest]) / (ink[widest] - bg[widest]);
        if (share < 0.6 || share > 1.05)
            return false;
        for (int c = 0; c < 3; ++c)
            if (qAbs(bg[c] + share * (ink[c] - bg[c]) - px[c]) > 16)
                return false;
        return true;
    };
    int n = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += inked(p, 0xFFFFFF) || inked(p, 0xFFFF00);
        }
    return n;
}

// A pixel inside a triangle of the page, such as an arrow: its centroid,
// truncated. The arrows are wide enough for it to be off their outlines.
inline QPoint centroid(const std::array<Point, 3> &triangle)
{
    return {(triangle[0].x + triangle[1].x + triangle[2].x) / 3, (triangle[0].y + triangle[1].y + triangle[2].y) / 3};
}

// Top-left corner of the cell of a day on the page: day n of a month sits at
// position firstDaySlot + n - 1 of its week grid.
inline QPoint dayCorner(CellSize size, SundayPosition sunday, WeekLayout orientation, int year, int month, int day)
{
    const Point origin = blockOrigin(size, (month - 1) / 4, (month - 1) % 4);
    const int position = firstDaySlot(year, month, sunday) + day - 1;
    const Point corner = cellOrigin(size, origin, dayCell(position % 7, position / 7, orientation));
    return {corner.x, corner.y};
}

} // namespace jourmois
