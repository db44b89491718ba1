// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/rules.h"

#include <algorithm>
#include <array>

namespace jourmois {

namespace {

// The French public holidays, from the Code du travail, art. L3133-1: eight
// fixed dates ...
constexpr std::array<MonthDay, 8> fixedHolidays{{
    {1, 1},   // New Year's Day
    {5, 1},   // Labour Day
    {5, 8},   // Victory in Europe, 1945
    {7, 14},  // National Day
    {8, 15},  // Assumption
    {11, 1},  // All Saints' Day
    {11, 11}, // Armistice, 1918
    {12, 25}, // Christmas Day
}};

// ... and three days counted from Easter Sunday, whose date comes from the
// Gregorian computus (easterSunday).
constexpr std::array<int, 3> daysAfterEaster{
    1,  // Easter Monday
    39, // Ascension Thursday
    50, // Whit Monday, the day after Whit Sunday (Easter + 49)
};

DateValue easterValue(int year)
{
    const MonthDay easter = easterSunday(year);
    return EncodeDate(year, easter.month, easter.day);
}

bool isFixedHoliday(int month, int day)
{
    return std::ranges::find(fixedHolidays, MonthDay{month, day}) != fixedHolidays.end();
}

} // namespace

int firstDaySlot(int year, int month, SundayPosition position)
{
    return slotOfWeekday(DayOfWeek(EncodeDate(year, month, 1)), position);
}

bool isMovableHoliday(int year, int month, int day)
{
    const DateValue easter = easterValue(year);
    const DateValue date = EncodeDate(year, month, day);
    return std::ranges::any_of(daysAfterEaster, [&](int after) { return date == easter + after; });
}

bool isPublicHoliday(int year, int month, int day)
{
    return isFixedHoliday(month, day) || isMovableHoliday(year, month, day);
}

std::uint32_t holidaysOfMonth(int year, int month)
{
    std::uint32_t days = 0;
    for (const MonthDay &fixed : fixedHolidays)
        if (fixed.month == month)
            days |= std::uint32_t{1} << fixed.day;
    const DateValue easter = easterValue(year);
    for (const int after : daysAfterEaster) {
        const YearMonthDay movable = DecodeDate(easter + after);
        if (movable.month == month)
            days |= std::uint32_t{1} << movable.day;
    }
    return days;
}

} // namespace jourmois
