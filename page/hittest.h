// SPDX-License-Identifier: GPL-3.0-or-later
// What a left-button press at a page position means.
#pragma once

#include "calendar/rules.h"
#include "page/geometry.h"

namespace jourmois {

struct PagePress
{
    enum Kind { Nothing, YearDown, YearUp, Day };
    Kind kind = Nothing;
    std::chrono::year_month_day date{}; // for Day: the picked date
    friend constexpr bool operator==(const PagePress &, const PagePress &) = default;
};

// The target of a left-button press at a page position on the page of `year`
// drawn with cells of the given size: one of the two arrow zones in the
// banner band, a day of a month grid, or nothing (margins, gaps, month-name
// rows, labels, cells outside the month, beyond the page, or any press below
// the banner while a cell dimension is 0, when nothing can be picked).
PagePress pressAt(Point at, CellSize size, int year, SundayPosition sunday, WeekLayout orientation);

} // namespace jourmois
