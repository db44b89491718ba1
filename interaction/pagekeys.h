// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's keys do: the year step the arrows share, and the moves of
// the picked day. Pure rules on the shown year and the pick; the window
// applies their results and redraws. README.md, "Keyboard", gives the keys.
#pragma once

#include "calendar/dates.h"
#include "calendar/rules.h"
#include "page/geometry.h"

#include <optional>

namespace jourmois {

// The years the arrows step within; the year entry reaches 1..9999.
inline constexpr int arrowFirstYear = 1900;
inline constexpr int arrowLastYear = 2199;

// Which way an arrow steps the year.
enum class Direction { Down, Up };

struct YearStep
{
    int year = 0;
    bool stopped = false; // the step met a limit of the band: a held arrow stops
    friend constexpr bool operator==(const YearStep &, const YearStep &) = default;
};

// One step of the arrows from a year 1..9999: down the year before, up the
// year after. A step down never goes below 1900 and a step up never
// above 2199: a step that would gives that limit and is stopped. So a year
// outside the band stepped outward jumps to the band (1800 down gives 1900)
// and stepped inward moves one year (1800 up gives 1801).
YearStep arrowStep(int year, Direction direction);

// The key that steps the year as the arrow of that direction does: Page Up
// as the blue one, Page Down as the red one (a Qt::Key value).
int yearStepKey(Direction direction);

// What the page shows: its year and the picked (green) day.
struct PagePlace
{
    int year = 0;
    std::optional<std::chrono::year_month_day> picked;
    friend bool operator==(const PagePlace &, const PagePlace &) = default;
};

// The picked day if it is a day of the shown year; none otherwise (no pick,
// or a day picked before the year changed, which the page does not show).
std::optional<std::chrono::year_month_day> pickOnPage(const PagePlace &place);

// How the weeks are laid out on the page.
struct PageLayout
{
    WeekLayout weekLayout = WeekLayout::Rows;
    SundayPosition sundayPosition = SundayPosition::End;
};

// Top-left corner of the cell of a day of years 1..9999 on a page of cells
// of the given size.
Point dayCellCorner(CellSize size, PageLayout layout, const std::chrono::year_month_day &day);

// The page after a key press without modifiers (key: a Qt::Key value):
// - Page Up / Page Down: the year before / after by arrowStep. A pick on the
//   page goes along, to the same day of the same month (29 February to 28
//   February); a pick in another year stays where it is. At a limit nothing
//   changes.
// - Arrows: the pick moves as it sits on the page. Weeks in rows: Left and
//   Right one day, Up and Down seven; weeks in columns: Up and Down one day,
//   Left and Right seven. A move into another year shows that year, unless
//   it is outside 1900..2199: then nothing changes. The Sunday position moves
//   a day along its row or column but never changes its neighbours, so the
//   moves are the same for both.
// - With no pick on the page, the first arrow picks today if it is on the
//   page, else 1 January of the shown year.
// Any other key is none of the page's: std::nullopt. A page key that changes
// nothing gives the place unchanged.
std::optional<PagePlace> pageAfterKey(const PagePlace &place, std::chrono::year_month_day today, PageLayout layout,
                                      int key);

} // namespace jourmois
