// SPDX-License-Identifier: GPL-3.0-or-later
// The flood fill of the page's canvas.
#pragma once

#include "page/pixels.h"

#include <QRgb>

namespace jourmois::floodfill {

// Fills with brush every pixel 4-connected to (x, y) up to pixels whose RGB
// part is border's; nothing when (x, y) is outside or itself of that colour.
//
// A 32-bit surface pixel's top byte carries nothing (it is always 0xFF), so
// while the fill runs it marks the pixels already filled: they get the brush
// colour with a top byte of 0, and are made opaque again at the end. So the
// fill also ends when the region already has the brush colour, with no
// memory of its own beyond the runs it filled.
void fill(Pixels &pixels, int x, int y, QRgb border, QRgb brush);

} // namespace jourmois::floodfill
