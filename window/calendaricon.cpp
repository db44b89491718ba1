// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/calendaricon.h"

#include <buildinfo.h>

#include <QPainter>

#include <algorithm>

namespace jourmois {

QImage calendarIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintCalendarIcon(painter, size);
    return image;
}

// Drawn on a 32 × 32 design grid, lines on half units so that they fall on
// whole pixels at 32 × 32; larger sizes keep lines thinner than the plain
// scale would make them.
void paintCalendarIcon(QPainter &painter, int size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = size / 32.0;
    painter.scale(scale, scale);
    const double line = std::max(1.0, size / 64.0) / scale;

    // Sheet, with its outline.
    painter.setPen(QPen(Qt::black, line));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 4.5, 27, 25));
    // Red header band.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x00, 0x00));
    painter.drawRect(QRectF(3, 5, 26, 6));
    // Binder rings.
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawRect(QRectF(8, 2, 2, 5));
    painter.drawRect(QRectF(22, 2, 2, 5));
    // Day grid: three rows of five cells.
    painter.setPen(QPen(QColor(0x00, 0x00, 0xFF), line));
    for (int row = 0; row <= 3; ++row)
        painter.drawLine(QPointF(5.5, 13.5 + row * 5), QPointF(25.5, 13.5 + row * 5));
    for (int column = 0; column <= 5; ++column)
        painter.drawLine(QPointF(5.5 + column * 4, 13.5), QPointF(5.5 + column * 4, 28.5));
    // A holiday: a yellow disc with a black rim over one cell.
    painter.setPen(QPen(Qt::black, line));
    painter.setBrush(QColor(0xFF, 0xFF, 0x00));
    painter.drawEllipse(QPointF(19.5, 21), 3, 3);
    painter.restore();
}

// The sizes of title bars and task bars, drawn when the window is made.
// Larger ones (task switchers, launchers) come from the icon theme, where the
// desktop entry names the icon installed at every size up to 256 pixels:
// drawing and sending those with every window would cost start-up time and
// a quarter of a megabyte on X11 for nothing.
QIcon calendarIcon()
{
    QIcon icon;
    for (int size : buildinfo::windowIconSizes)
        icon.addPixmap(QPixmap::fromImage(calendarIconImage(size)));
    return icon;
}

} // namespace jourmois
