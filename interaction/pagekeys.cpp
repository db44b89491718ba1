// SPDX-License-Identifier: GPL-3.0-or-later
#include "interaction/pagekeys.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace jourmois {

// Works out what a key press does to the shown year and the picked day, from the arguments alone
// and with no state kept between calls. pageAfterKey sends the two page keys through arrowStep and
// carries the pick along to the new year; another key goes through arrowDays, whose day count is
// added to the pick. Both paths ask pickOnPage first whether there is a pick to move.
// dayCellCorner is separate: it turns a date into a place on the page.
YearStep arrowStep(int year, Direction direction)
{
    const int next = direction == Direction::Down ? year - 1 : year + 1;
    if (direction == Direction::Down && next < arrowFirstYear)
        return {arrowFirstYear, true};
    if (direction == Direction::Up && next > arrowLastYear)
        return {arrowLastYear, true};
    return {next, false};
}

int yearStepKey(Direction direction)
{
    return direction == Direction::Down ? Qt::Key_PageUp : Qt::Key_PageDown;
}

std::optional<std::chrono::year_month_day> pickOnPage(const PagePlace &place)
{
    if (place.picked && yearOf(*place.picked) == place.year)
        return place.picked;
    return std::nullopt;
}

namespace {

// Days an arrow moves the pick by; 0 for any other key. Along a week is a
// day, across the weeks a whole week.
int arrowDays(int key, WeekLayout weekLayout)
{
    const int leftRight = weekLayout == WeekLayout::Rows ? 1 : daysPerWeek;
    const int upDown = weekLayout == WeekLayout::Rows ? daysPerWeek : 1;
    switch (key) {
    case Qt::Key_Left:
        return -leftRight;
    case Qt::Key_Right:
        return leftRight;
    case Qt::Key_Up:
        return -upDown;
    case Qt::Key_Down:
        return upDown;
    default:
        return 0;
    }
}

} // namespace

Point dayCellCorner(CellSize size, PageLayout layout, const std::chrono::year_month_day &day)
{
    const int month = monthOf(day);
    const int block = month - 1;
    const Point origin = blockOrigin(size, block / monthsPerBlockRow, block % monthsPerBlockRow);
    // Counted from 0, hence the - 1: with the 1st in slot 3, the 15th is at 17, which is day 3 of
    // week 2.
    const int position = firstDaySlot(yearOf(day), month, layout.sundayPosition) + dayOf(day) - 1;
    return cellOrigin(size, origin, dayCell(position % daysPerWeek, position / daysPerWeek, layout.weekLayout));
}

std::optional<PagePlace> pageAfterKey(const PagePlace &place, std::chrono::year_month_day today, PageLayout layout,
                                      int key)
{
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const int year =
            arrowStep(place.year, key == yearStepKey(Direction::Down) ? Direction::Down : Direction::Up).year;
        const std::optional<std::chrono::year_month_day> picked = pickOnPage(place);
        // Keeps place.picked, not the filtered pick, so a day picked in another year is not lost.
        if (year == place.year || !picked)
            return PagePlace{year, place.picked};
        const int month = monthOf(*picked);
        // Only February can need the clamp: 29 February 2024 goes to 28 February 2025, and
        // stepping back then gives 28, not 29.
        return PagePlace{year, std::chrono::year{year} / month / std::min(dayOf(*picked), daysInMonth(year, month))};
    }

    const int days = arrowDays(key, layout.weekLayout);
    if (days == 0)
        return std::nullopt;

    const std::optional<std::chrono::year_month_day> picked = pickOnPage(place);
    if (!picked) {
        const bool todayOnPage = yearOf(today) == place.year;
        return PagePlace{place.year, todayOnPage ? today : std::chrono::year{place.year} / 1 / 1};
    }

    // The day n days later, counted in days. A move before year 1 or after
    // 9999 gives year 0 or 10000, which chrono holds and the band refuses.
    const std::chrono::year_month_day target = daysAfter(*picked, days);
    const int year = yearOf(target);
    // Moves inside the shown year pass even outside the band: in 1850 the pick moves freely, but
    // 31 December plus a day is refused.
    if (year != place.year && (year < arrowFirstYear || year > arrowLastYear))
        return place;
    return PagePlace{year, target};
}

} // namespace jourmois
