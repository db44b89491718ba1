// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the whole year page from scratch.
#pragma once

#include "calendar/dates.h"
#include "calendar/rules.h"
#include "page/geometry.h"

#include <QRgb>
#include <QSize>
#include <QString>

#include <optional>

namespace jourmois {

class Canvas;

// What the page is drawn from.
struct YearPage
{
    int shownYear = 0;                                    // 1..9999
    std::chrono::year_month_day today{};                  // in fuchsia
    std::optional<std::chrono::year_month_day> pickedDay; // in green
    CellSize cellSize;
    QString fontFamily; // empty: the canvas default
    SundayPosition sundayPosition = SundayPosition::End;
    WeekLayout weekLayout = WeekLayout::Rows;
    QSize visibleSize; // the part of the surface shown, cleared before drawing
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
} // namespace PageColor

// Clears the visible part of the canvas and draws the banner, the twelve
// months and the arrows.
void paintYearPage(Canvas &canvas, const YearPage &state);

} // namespace jourmois
