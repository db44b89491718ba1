// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/hittest.h"

namespace jourmois {

PagePress pressAt(Point at, CellSize size, int year, SundayPosition sunday, WeekLayout orientation)
{
    if (inBannerBand(size, at)) {
        if (inYearDownZone(size, at.x))
            return {PagePress::YearDown};
        if (inYearUpZone(size, at.x))
            return {PagePress::YearUp};
        return {};
    }
    const auto [x, y] = at;
    const auto [w, h] = size;
    // Left of or above the margins: nothing; nor below the banner while a
    // cell dimension is 0.
    if (x < 4 || y < 4 || w < 1 || h < 1)
        return {};

    // Each test picks the lowest (rightmost) box whose grid starts at or
    // above (left of) the press: b is the grid row (0 below the month name),
    // d the grid column, both 0..6 inside a grid.
    int month;
    int b;
    if ((y - 16) / h >= 18) {
        month = 9;
        b = (y - 16) / h - 18;
    } else if ((y - 12) / h >= 10) {
        month = 5;
        b = (y - 12) / h - 10;
    } else {
        month = 1;
        b = (y - 8) / h - 2;
    }
    int d;
    if ((x - 16) / w >= 21) {
        month += 3;
        d = (x - 16) / w - 21;
    } else if ((x - 12) / w >= 14) {
        month += 2;
        d = (x - 12) / w - 14;
    } else if ((x - 8) / w >= 7) {
        month += 1;
        d = (x - 8) / w - 7;
    } else {
        d = (x - 4) / w;
    }
    if (d < 0 || d > 6 || b < 0 || b > 6)
        return {};

    const int f = firstDaySlot(year, month, sunday);
    const int day = orientation == WeekLayout::Rows ? 7 * (b - 1) + d - f + 1 : 7 * (d - 1) + b - f + 1;
    if (day < 1 || day > daysInMonth(year, month))
        return {};
    return {PagePress::Day, std::chrono::year{year} / month / day};
}

} // namespace jourmois
