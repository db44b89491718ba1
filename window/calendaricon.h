// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace jourmois {

// The program's icon: a calendar sheet with a red header, two binder rings,
// a grid of days and a yellow holiday disc; drawn at any size.
QImage calendarIconImage(int size);

// The window's icon: 16 to 64 pixels, 32 × 32 among them.
QIcon calendarIcon();

} // namespace jourmois
