// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagekeys.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace jourmois {

YearStep arrowStep(int year, Direction direction)
{
    const int next = direction == Direction::Down ? year - 1 : year + 1;
    if (direction == Direction::Down && next < arrowFirstYear)
        return {arrowFirstYear, true};
    if (direction == Direction::Up && next > arrowLastYear)
        return {arrowLastYear, true};
    return {next, false};
}

std::optional<DateValue> pickOnPage(const PagePlace &view)
{
    if (view.picked && DecodeDate(*view.picked).year == view.year)
        return view.picked;
    return std::nullopt;
}

namespace {

// Days an arrow moves the pick by; 0 for any other key.
int arrowDays(int key, WeekLayout orientation)
{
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

Point dayCellCorner(CellSize size, PageLayout layout, int year, int month, int day)
{
    const Point origin = blockOrigin(size, (month - 1) / 4, (month - 1) % 4);
    const int position = firstDaySlot(year, month, layout.sundayPosition) + day - 1;
    return cellOrigin(size, origin, dayCell(position % 7, position / 7, layout.weekLayout));
}

std::optional<PagePlace> pageAfterKey(const PagePlace &view, DateValue today, PageLayout layout, int key)
{
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const int year = arrowStep(view.year, key == Qt::Key_PageUp ? Direction::Down : Direction::Up).year;
        const std::optional<DateValue> picked = pickOnPage(view);
        if (year == view.year || !picked)
            return PagePlace{year, view.picked};
        const YearMonthDay day = DecodeDate(*picked);
        return PagePlace{year, EncodeDate(year, day.month, std::min(day.day, daysInMonth(year, day.month)))};
    }

    const int days = arrowDays(key, layout.weekLayout);
    if (days == 0)
        return std::nullopt;

    const std::optional<DateValue> picked = pickOnPage(view);
    if (!picked) {
        const bool todayOnPage = DecodeDate(today).year == view.year;
        return PagePlace{view.year, todayOnPage ? today : EncodeDate(view.year, 1, 1)};
    }

    // Whole dates: the day n days later is the value plus n. The new year
    // comes from the shown year's ends, so a move before year 1 or after
    // 9999 is refused without a date ever being made there.
    const DateValue target = *picked + days;
    int year = view.year;
    if (target < EncodeDate(view.year, 1, 1))
        --year;
    else if (target > EncodeDate(view.year, 12, 31))
        ++year;
    if (year != view.year && (year < arrowFirstYear || year > arrowLastYear))
        return view;
    return PagePlace{year, target};
}

} // namespace jourmois
