// SPDX-License-Identifier: GPL-3.0-or-later
// A text as the canvas draws it: rendered once in one font and colour pair
// into its opaque box, then copied to the surface wherever it is drawn.
#pragma once

#include "page/fittedfont.h"
#include "page/pixels.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

namespace jourmois {

class TextRendering
{
public:
    // The text in font and colour on a box of background, box surface
    // pixels in size, its cell's top-left corner at the box's. At a scale
    // other than 1 the font is rendered at the surface's resolution: its
    // pixel (or point) size times scale.
    TextRendering(const FittedFont &font, const QString &text, QSize box, QRgb color, QRgb background, qreal scale);

    bool matches(QRgb color, QRgb background, QSize box) const
    {
        return color == m_color && background == m_background && box == m_box;
    }
    qsizetype sizeInBytes() const { return m_image.sizeInBytes(); }

    // Copies the box with its top-left corner at (x, y), clipped, and
    // blends over the surface the ink that reaches out of it (a "J" hooking
    // left).
    void copyTo(Pixels &pixels, int x, int y) const;

private:
    QRgb m_color;
    QRgb m_background;
    QSize m_box;
    // The opaque box, or, when glyphs reach out of it, box and ink with
    // coverage in the alpha channel.
    QImage m_image;
    QPoint m_offset; // of the image from the box's top-left corner
    bool m_opaque = true;
};

} // namespace jourmois
