// SPDX-License-Identifier: GPL-3.0-or-later
// The ellipses the canvas has drawn, kept as the runs of pixels they light.
#pragma once

#include "page/pixels.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <functional>
#include <vector>

class QPainter;

namespace jourmois {

// Aliased drawing with whole coordinates does not depend on where it is
// done, so one drawing of an ellipse serves every box of its size and
// colours. The page's discs are all of one size; drawing each with Qt costs
// about 3 µs at scale 1 and 25 µs at scale 2, where the outline is two rings.
// In bench_page a redraw of the largest page at scale 2 takes 2.67 ms without
// the stamps and 2.11 ms with them (the default page at scale 1: 198 µs,
// 130 µs), the first drawing in a fresh process the same time.
class EllipseStamps
{
public:
    // Draws ellipse(painter, box) in the given box of the surface: from the
    // stamp of its size and colours, made with paint the first time. paint
    // must light with opaque pixels only, and what it draws must depend on
    // nothing but the box's size and the colours. Returns the pixels it lit
    // (which may reach out of the box), on or off the surface.
    using Paint = std::function<void(QPainter &painter, const QRect &box)>;
    QRect draw(Pixels &pixels, const QRect &box, QRgb pen, QRgb brush, bool fill, const Paint &paint);

    // Drops the stamps not used since the last call.
    void forgetUnused();

private:
    struct Run
    {
        int row;
        int from; // columns from .. to - 1, from the box's top-left corner
        int to;
        QRgb color;
    };
    struct Stamp
    {
        QSize box;
        QRgb pen;
        QRgb brush; // 0 for an outline
        bool fill;
        std::vector<Run> runs;
        QRect lit; // what the runs cover, from the box's top-left corner
        bool used = true; // drawn since the last trim
    };
    const Stamp &stamp(QSize box, QRgb pen, QRgb brush, bool fill, const Paint &paint);

    std::vector<Stamp> m_stamps;
};

} // namespace jourmois
