// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ellipsestamps.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace jourmois {

QRect EllipseStamps::draw(Pixels &pixels, const QRect &box, QRgb pen, QRgb brush, bool fill, const Paint &paint)
{
    const Stamp &drawn = stamp(box.size(), pen, fill ? brush : 0, fill, paint);
    for (const Run &run : drawn.runs)
        pixels.fillSpan(box.top() + run.row, box.left() + run.from, box.left() + run.to, run.color);
    return drawn.lit.translated(box.topLeft());
}

void EllipseStamps::forgetUnused()
{
    std::erase_if(m_stamps, [](const Stamp &stamp) { return !stamp.used; });
    for (Stamp &stamp : m_stamps)
        stamp.used = false;
}

const EllipseStamps::Stamp &EllipseStamps::stamp(QSize box, QRgb pen, QRgb brush, bool fill, const Paint &paint)
{
    for (Stamp &stamp : m_stamps)
        if (stamp.box == box && stamp.pen == pen && stamp.brush == brush && stamp.fill == fill) {
            stamp.used = true;
            return stamp;
        }

    // Drawn once on a clear image: the pixels it makes opaque are the
    // ellipse's, with room for what reaches out of the box (Qt's outline of
    // a small or flat ellipse does, by up to about half the box).
    const int margin = std::max(box.width(), box.height()) / 2 + 2;
    QImage image(box + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(painter, QRect(QPoint(margin, margin), box));
    }
    Stamp stamp{box, pen, brush, fill, {}, {}};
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
            stamp.lit |= QRect(QPoint(column - margin, row - margin), QPoint(end - 1 - margin, row - margin));
            column = end;
        }
    }
    m_stamps.push_back(std::move(stamp));
    return m_stamps.back();
}

} // namespace jourmois
