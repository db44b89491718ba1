// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's own rules: leap years, month lengths, where the 1st of a
// month falls in a week of seven slots, Easter and the French public
// holidays. Years are 1..9999 and months 1..12 throughout.
#pragma once

#include "calendar/dates.h"

#include <array>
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
    return std::chrono::year{year}.is_leap();
}

// Days in month 1..12 of a year.
constexpr int daysInMonth(int year, int month)
{
    return int(unsigned((std::chrono::year{year} / std::chrono::month{unsigned(month)} / std::chrono::last).day()));
}

// The weekday of week slot 0.
constexpr std::chrono::weekday firstWeekday(SundayPosition position)
{
    return position == SundayPosition::End ? std::chrono::Monday : std::chrono::Sunday;
}

// The weekday of week slot 0..6.
constexpr std::chrono::weekday weekdayOfSlot(int slot, SundayPosition position)
{
    return firstWeekday(position) + std::chrono::days{slot};
}

// Week slot 0..6 of a weekday; the inverse of weekdayOfSlot.
constexpr int slotOfWeekday(std::chrono::weekday weekday, SundayPosition position)
{
    // The difference of two weekdays is the days from the second on to the
    // first, always 0..6.
    return int((weekday - firstWeekday(position)).count());
}

// The week slot that holds Sunday: 6 with Sunday at the end, 0 at the start.
constexpr int sundaySlot(SundayPosition position)
{
    return slotOfWeekday(std::chrono::Sunday, position);
}

// Week slot 0..6 of the 1st of a month.
constexpr int firstDaySlot(int year, int month, SundayPosition position)
{
    return slotOfWeekday(weekdayOf(std::chrono::year{year} / std::chrono::month{unsigned(month)} / 1), position);
}

// Easter Sunday of a year 1..9999 by the Gregorian computus, in the form of
// the "Anonymous Gregorian algorithm" published in Butcher's Ecclesiastical
// Calendar and given by J. Meeus, Astronomical Algorithms, ch. 8, "Date of
// Easter" (the letters a to p are his).
// It is applied to every year, also before the Gregorian reform of 1583, as
// the whole calendar is proleptic Gregorian. Easter Sunday always falls
// between 22 March and 25 April.
constexpr std::chrono::year_month_day easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = (h + l - 7 * m + 114) / 31; // the month
    const int p = (h + l - 7 * m + 114) % 31; // the day less one
    return std::chrono::year{year} / std::chrono::month{unsigned(n)} / std::chrono::day{unsigned(p + 1)};
}

// The French public holidays, from the Code du travail, art. L3133-1: eight
// fixed dates (1 January, 1 May, 8 May, 14 July, 15 August, 1 November,
// 11 November, 25 December) and three movable feasts counted from Easter
// Sunday: Easter Monday, Ascension Thursday and Whit Monday (Easter and Whit
// Sunday themselves are not public holidays). These tables are the rule;
// every function below derives from them.
inline constexpr std::array<std::chrono::month_day, 8> fixedHolidays{{
    std::chrono::January / 1,   // New Year's Day
    std::chrono::May / 1,       // Labour Day
    std::chrono::May / 8,       // Victory in Europe, 1945
    std::chrono::July / 14,     // National Day
    std::chrono::August / 15,   // Assumption
    std::chrono::November / 1,  // All Saints' Day
    std::chrono::November / 11, // Armistice, 1918
    std::chrono::December / 25, // Christmas Day
}};
inline constexpr std::array<std::chrono::days, 3> movableHolidaysAfterEaster{
    std::chrono::days{1},  // Easter Monday
    std::chrono::days{39}, // Ascension Thursday
    std::chrono::days{50}, // Whit Monday, the day after Whit Sunday (Easter + 49)
};

// The movable public holidays of a month as a set of days: bit n is set
// when day n is Easter Monday, Ascension Thursday or Whit Monday. Easter is
// reckoned once for the whole month.
constexpr std::uint32_t movableHolidaysOfMonth(int year, int month)
{
    const std::chrono::sys_days easter{easterSunday(year)};
    std::uint32_t days = 0;
    for (const std::chrono::days after : movableHolidaysAfterEaster) {
        const std::chrono::year_month_day feast{easter + after};
        if (monthOf(feast) == month)
            days |= std::uint32_t{1} << dayOf(feast);
    }
    return days;
}

// The public holidays of a month as a set of days: bit n is set when day n
// is one. The page draws a month's days from it.
constexpr std::uint32_t holidaysOfMonth(int year, int month)
{
    std::uint32_t days = movableHolidaysOfMonth(year, month);
    for (const std::chrono::month_day fixed : fixedHolidays)
        if (int(unsigned(fixed.month())) == month)
            days |= std::uint32_t{1} << unsigned(fixed.day());
    return days;
}

// Easter Monday, Ascension Thursday or Whit Monday. The date must be valid.
constexpr bool isMovableHoliday(const std::chrono::year_month_day &date)
{
    return (movableHolidaysOfMonth(yearOf(date), monthOf(date)) >> dayOf(date) & 1) != 0;
}

// A French public holiday, one of the eleven days above. The date must be valid.
constexpr bool isPublicHoliday(const std::chrono::year_month_day &date)
{
    return (holidaysOfMonth(yearOf(date), monthOf(date)) >> dayOf(date) & 1) != 0;
}

} // namespace jourmois
