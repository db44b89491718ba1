// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's own rules: leap years, month lengths, where the 1st of a
// month falls in a week of seven slots, and the French public holidays.
#pragma once

#include "calendar/dates.h"

#include <cstdint>

namespace jourmois {

// Where Sunday stands in a week of seven slots.
enum class SundayPosition {
    End,   // Monday ... Sunday (the default)
    Start, // Sunday ... Saturday
};

// Gregorian rule for every year: 1900 and 2100 are common years, 2000 is leap.
constexpr bool isLeapYear(int year)
{
    return year % 100 != 0 ? year % 4 == 0 : (year / 100) % 4 == 0;
}

// Days in month 1..12 of a year.
constexpr int daysInMonth(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

// Weekday number of week slot 0.
constexpr int firstWeekday(SundayPosition position)
{
    return position == SundayPosition::End ? Monday : Sunday;
}

// Weekday number of week slot 0..6.
constexpr int weekdayOfSlot(int slot, SundayPosition position)
{
    return (firstWeekday(position) - 1 + slot) % 7 + 1;
}

// Week slot 0..6 of weekday number 1..7; the inverse of weekdayOfSlot.
constexpr int slotOfWeekday(int weekday, SundayPosition position)
{
    return (weekday - firstWeekday(position) + 7) % 7;
}

// The week slot that holds Sunday: 6 with Sunday at the end, 0 at the start.
constexpr int sundaySlot(SundayPosition position)
{
    return slotOfWeekday(Sunday, position);
}

// Week slot 0..6 of the 1st of a month (year 1..9999, month 1..12).
int firstDaySlot(int year, int month, SundayPosition position);

struct MonthDay
{
    int month = 0;
    int day = 0;
    friend constexpr bool operator==(const MonthDay &, const MonthDay &) = default;
};

// Easter Sunday by the Gregorian computus, applied to every year (also before
// 1583): always between 22 March and 25 April.
constexpr MonthDay easterSunday(int year)
{
    const int g = year % 19;
    const int c = year / 100;
    const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
    const int i = h - (h / 28) * (1 - (h / 28) * (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (year + year / 4 + i + 2 - c + c / 4) % 7;
    const int l = i - j;
    const int month = 3 + (l + 40) / 44;
    return {month, l + 28 - 31 * (month / 4)};
}

// Easter Monday, Ascension Thursday or Whit Monday of that year (Easter and
// Whit Sunday themselves are not public holidays). The date must be valid.
bool isMovableHoliday(int year, int month, int day);

// French public holiday: the eleven days of the Code du travail,
// art. L3133-1 — eight fixed dates (1 January, 1 May, 8 May, 14 July,
// 15 August, 1 November, 11 November, 25 December) and the three movable
// feasts above. The date must be valid.
bool isPublicHoliday(int year, int month, int day);

// The public holidays of a month (year 1..9999, month 1..12) as a set of
// days: bit n is set when day n is one, as isPublicHoliday(year, month, n) says.
// Easter is reckoned once for the whole month.
std::uint32_t holidaysOfMonth(int year, int month);

} // namespace jourmois
