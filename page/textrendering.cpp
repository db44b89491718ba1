// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/textrendering.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace jourmois {

// Rendered with room around the box; what stays is the box and the ink that
// actually reaches out of it.
TextRendering::TextRendering(const FittedFont &font, const QString &text, QSize boxSize, QRgb color, QRgb background,
                             qreal scale)
    : m_color(color)
    , m_background(background)
    , m_box(boxSize)
{
    const QRect box(QPoint(0, 0), boxSize);
    // Half the box height and 2 pixels more on each side: a box 20 high gets a margin of 12, so
    // the image is 24 pixels wider and higher than it.
    const int margin = boxSize.height() / 2 + 2;
    const QRect room = box.adjusted(-margin, -margin, margin, margin);
    QImage image(room.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-room.topLeft());
        // QColor::fromRgb() ignores the alpha of a QRgb, so the box is opaque whatever the
        // background value holds, and copyTo() can copy it without blending.
        painter.fillRect(box, QColor::fromRgb(background));
        QFont face = font.font();
        // pixelSize() is -1 for a font set in points, hence the two branches. 13 pixels at scale
        // 1.5 give 19.5, rounded to 20.
        if (scale != 1) {
            if (face.pixelSize() > 0)
                face.setPixelSize(std::max(1, int(std::lround(face.pixelSize() * scale))));
            else
                face.setPointSizeF(face.pointSizeF() * scale);
        }
        painter.setFont(face);
        painter.setPen(QColor::fromRgb(color));
        // drawText() takes the baseline, so the ascent, known for the unscaled font, is scaled to
        // put the top of the text's cell at 0.
        painter.drawText(0, int(std::lround(font.ascent() * scale)), text);
    }
    // The ink out of the box, around the box (whose pixels are all opaque).
    const QRect inner = box.translated(-room.topLeft());
    int left = inner.left(), right = inner.right(), top = inner.top(), bottom = inner.bottom();
    const int width = image.width(), height = image.height();
    for (int row = 0; row < height; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        const bool besideBox = row >= inner.top() && row <= inner.bottom();
        for (int column = 0; column < width; ++column) {
            // Jumps over the box to its last column. In a box of no width right() is left() - 1,
            // and without std::max the loop would step back for ever.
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
    if (used == box) {
        m_image = image.copy(inner).convertToFormat(QImage::Format_RGB32);
    } else {
        m_image = image.copy(used.translated(-room.topLeft()));
        m_offset = used.topLeft();
        m_opaque = false;
    }
}

void TextRendering::copyTo(Pixels &pixels, int boxX, int boxY) const
{
    // The offset is zero or negative, so the image starts at the box's corner or above and to the
    // left of it.
    const int x0 = boxX + m_offset.x(), y0 = boxY + m_offset.y();
    const int left = std::max(x0, 0), right = std::min(x0 + m_image.width(), pixels.width());
    const int top = std::max(y0, 0), bottom = std::min(y0 + m_image.height(), pixels.height());
    if (left >= right || top >= bottom)
        return;
    const auto *source = reinterpret_cast<const QRgb *>(m_image.constBits());
    const qsizetype sourceStride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto copy = [&](int row, int from, int to) {
        std::copy_n(source + (row - y0) * sourceStride + (from - x0), to - from, &pixels.at(from, row));
    };
    if (m_opaque) {
        for (int row = top; row < bottom; ++row)
            copy(row, left, right);
        return;
    }
    // Premultiplied ink over the surface outside the box.
    const auto blend = [&](int row, int from, int to) {
        // Shifted by x0 so that the ink is indexed by the surface's column.
        const QRgb *ink = source + (row - y0) * sourceStride - x0;
        for (int px = from; px < to; ++px) {
            const int rest = 255 - qAlpha(ink[px]);
            if (rest == 255)
                continue;
            QRgb &under = pixels.at(px, row);
            // Half-covering black ink (alpha 128) over white leaves 255 * 127 / 255 = 127.
            // Premultiplied ink is at most its alpha, so no sum passes 255.
            under = qRgb(qRed(ink[px]) + qRed(under) * rest / 255, qGreen(ink[px]) + qGreen(under) * rest / 255,
                         qBlue(ink[px]) + qBlue(under) * rest / 255);
        }
    };
    // The box's columns within the clipped range. When the box lies wholly outside it both ends
    // clamp to the same edge, and the copy is empty.
    const int boxLeft = std::clamp(boxX, left, right), boxRight = std::clamp(boxX + m_box.width(), left, right);
    for (int row = top; row < bottom; ++row) {
        if (row < boxY || row >= boxY + m_box.height()) {
            blend(row, left, right);
        } else {
            blend(row, left, boxLeft);
            copy(row, boxLeft, boxRight);
            blend(row, boxRight, right);
        }
    }
}

} // namespace jourmois
