// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

namespace jourmois {

// The program's icon: a calendar sheet with a red header, two binder rings,
// a grid of days and a yellow holiday disc; drawn at any size.
QImage calendarIconImage(int size);

// Paints the icon for a square of `size` × `size` pixels from the painter's
// origin, on any paint device (an image, or an SVG file for a scalable icon).
void paintCalendarIcon(QPainter &painter, int size);

// The window's icon: 16 to 64 pixels, 32 × 32 among them.
QIcon calendarIcon();

} // namespace jourmois
