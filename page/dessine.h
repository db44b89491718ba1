// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the whole year page from scratch.
#pragma once

#include "calendar/dates.h"
#include "calendar/rules.h"
#include "page/geometry.h"

#include <QRgb>
#include <QString>

#include <optional>

namespace jourmois {

class Canvas;

// What the page is drawn from.
struct PageState
{
    DateValue datecourante = 0;             // only its year is used
    DateValue datedujour = 0;               // today, in fuchsia
    std::optional<DateValue> datechoisie;   // the picked day, in green
    int largeur = 0;                        // cell width w
    int hauteur = 0;                        // cell height h
    QString police;                         // font face; empty: the canvas default
    SundayPosition sunday = SundayPosition::End;
    Orientation orientation = Orientation::Horizontal;
    int visibleWidth = 0;                   // the part of the surface shown,
    int visibleHeight = 0;                  // cleared before drawing
};

// Page colours.
namespace PageColor {
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb blue = 0xFF0000FF;
inline constexpr QRgb red = 0xFFFF0000;
inline constexpr QRgb yellow = 0xFFFFFF00;
inline constexpr QRgb fuchsia = 0xFFFF00FF;
inline constexpr QRgb green = 0xFF008000;
}

// Clears the visible part of the canvas and draws the banner, the twelve
// months and the arrows.
void dessine(Canvas &canvas, const PageState &state);

} // namespace jourmois
