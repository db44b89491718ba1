// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagekeys.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace jourmois {

// Works out where a key leads on the page, from values alone and without touching the window.
// pageAfterKey tries the page keys, then the arrows. It returns nothing for a key it does not
// handle, and the unchanged place for a move past the limits. arrowStep keeps a year step between
// arrowFirstYear and arrowLastYear, its flag telling that the step was cut short.
YearStep arrowStep(int year, Direction direction)
{
    const int next = direction == Direction::Down ? year - 1 : year + 1;
    if (direction == Direction::Down && next < arrowFirstYear)
        return {arrowFirstYear, true};
    if (direction == Direction::Up && next > arrowLastYear)
        return {arrowLastYear, true};
    return {next, false};
}

std::optional<std::chrono::year_month_day> pickOnPage(const PagePlace &view)
{
    // A pick in another year counts as none here, though the page still remembers it.
    if (view.picked && yearOf(*view.picked) == view.year)
        return view.picked;
    return std::nullopt;
}

namespace {

// Days an arrow moves the pick by; 0 for any other key.
int arrowDays(int key, WeekLayout orientation)
{
    // The keys follow what is seen: with weeks in rows, Right is one day and Down a week; with
    // weeks in columns, the reverse.
    const int across = orientation == WeekLayout::Rows ? 1 : 7; // Left / Right
    const int down = orientation == WeekLayout::Rows ? 7 : 1;   // Up / Down
    switch (key) {
    case Qt::Key_Left:
        return -across;
    case Qt::Key_Right:
        return across;
    case Qt::Key_Up:
        return -down;
    case Qt::Key_Down:
        return down;
    default:
        return 0;
    }
}

} // namespace

Point dayCellCorner(CellSize size, PageLayout layout, const std::chrono::year_month_day &day)
{
    const int month = monthOf(day);
    const Point origin = blockOrigin(size, (month - 1) / 4, (month - 1) % 4);
    // Days are counted from the grid's first slot. If the month starts in slot 2, the 15th is at 2
    // + 15 - 1 = 16, so slot 2 of week 2, both from 0.
    const int position = firstDaySlot(yearOf(day), month, layout.sundayPosition) + dayOf(day) - 1;
    return cellOrigin(size, origin, dayCell(position % 7, position / 7, layout.weekLayout));
}

std::optional<PagePlace> pageAfterKey(const PagePlace &view, std::chrono::year_month_day today, PageLayout layout, int key)
{
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const int year = arrowStep(view.year, key == Qt::Key_PageUp ? Direction::Down : Direction::Up).year;
        const std::optional<std::chrono::year_month_day> picked = pickOnPage(view);
        if (year == view.year || !picked)
            return PagePlace{year, view.picked};
        const int month = monthOf(*picked);
        // The day is cut to the month's length, or the date might not exist: 29 February 2024
        // moved to 2025 becomes the 28th.
        return PagePlace{year, std::chrono::year{year} / month / std::min(dayOf(*picked), daysInMonth(year, month))};
    }

    const int days = arrowDays(key, layout.weekLayout);
    if (days == 0)
        return std::nullopt;

    const std::optional<std::chrono::year_month_day> picked = pickOnPage(view);
    // The first arrow only sets a pick and does not move it.
    if (!picked) {
        const bool todayOnPage = yearOf(today) == view.year;
        return PagePlace{view.year, todayOnPage ? today : std::chrono::year{view.year} / 1 / 1};
    }

    // The day n days later, counted in days. A move before year 1 or after
    // 9999 gives year 0 or 10000, which chrono holds and the band refuses.
    const std::chrono::year_month_day target = daysAfter(*picked, days);
    const int year = yearOf(target);
    // The limits are checked only when the year changes, so the pick can still move within a shown
    // year that lies outside them.
    if (year != view.year && (year < arrowFirstYear || year > arrowLastYear))
        return view;
    return PagePlace{year, target};
}

} // namespace jourmois
