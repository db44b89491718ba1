#include "window/calendaricon.h"

#include <QPainter>

QImage calendarIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, size > 32);
    painter.scale(size / 32.0, size / 32.0);

    // Sheet with a thin black outline.
    painter.setPen(QPen(Qt::black, 1));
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
    // Day grid: four rows of five cells.
    painter.setPen(QPen(QColor(0x00, 0x00, 0xFF), 1));
    for (int row = 0; row <= 3; ++row)
        painter.drawLine(QPointF(5, 13.5 + row * 4), QPointF(27, 13.5 + row * 4));
    for (int column = 0; column <= 5; ++column)
        painter.drawLine(QPointF(5.5 + column * 4.3, 13.5), QPointF(5.5 + column * 4.3, 25.5));
    // A holiday on a yellow disc.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xFF, 0xFF, 0x00));
    painter.drawEllipse(QRectF(18.5, 17.5, 5, 4));
    return image;
}

QIcon calendarIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(calendarIconImage(size)));
    return icon;
}
