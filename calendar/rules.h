// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's own rules: leap years, month lengths, where the 1st of a
// month falls in a week of seven slots, Easter and the French public
// holidays. Years are 1..9999 and months 1..12 throughout.
#pragma once

#include "calendar/dates.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// The week of a date by ISO 8601: weeks run Monday to Sunday, whatever the
// page's Sunday position, and a week belongs to the year that holds its
// Thursday, so that week 1 is the week of the year's first Thursday (and of
// its 4 January). The first days of January can so belong to week 52 or 53
// of the year before, the last days of December to week 1 of the next.
struct IsoWeek
{
    int year = 0; // the year the week belongs to
    int week = 0; // 1..53
    friend constexpr bool operator==(const IsoWeek &, const IsoWeek &) = default;
};

// The ISO week of a valid date. For years 1 to 9999 the week's year is one
// of them too: 1 January of year 1 is a Monday, 31 December 9999 a Friday.
constexpr IsoWeek isoWeekOf(const std::chrono::year_month_day &date)
{
    const std::chrono::sys_days day{date};
    const std::chrono::sys_days thursday = day - (std::chrono::weekday{day} - std::chrono::Monday)
        + std::chrono::days{3};
    const std::chrono::year year = std::chrono::year_month_day{thursday}.year();
    // The first Thursday of the year falls on 1 to 7 January.
    const int daysAfterFirst = int((thursday - std::chrono::sys_days{year / std::chrono::January / 1}).count());
    return {int(year), daysAfterFirst / 7 + 1};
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

// A French public holiday: a fixed date, or a movable feast a number of
// days after Easter Sunday. Its name is given twice: as it stands alone, a
// title ("Lundi de Pâques"), and as it is written inside a sentence, by the
// usual French typography ("lundi de Pâques": a weekday or a common noun
// such as fête or armistice in lower case, a feast's own name such as
// Ascension or Noël kept capitalised). Names are UTF-8.
struct PublicHoliday
{
    std::chrono::month_day date;   // the fixed date; none (month 0) for a movable feast
    std::chrono::days afterEaster; // for a movable feast
    std::string_view name;
    std::string_view nameInSentence;

    constexpr bool isMovable() const { return !date.ok(); }
};

// The French public holidays, from the Code du travail, art. L3133-1, in the
// order of the year: eight fixed dates and three movable feasts counted from
// Easter Sunday (Easter and Whit Sunday themselves are not public holidays).
// Two of them share a day only when Ascension falls on 1 May (2008) or
// 8 May (1975); the fixed date comes first. This table is the rule; every
// function below derives from it.
inline constexpr std::array<PublicHoliday, 11> publicHolidays{{
    {std::chrono::January / 1, {}, "Jour de l'an", "jour de l'an"},
    {{}, std::chrono::days{1}, "Lundi de Pâques", "lundi de Pâques"},
    {std::chrono::May / 1, {}, "Fête du Travail", "fête du Travail"},
    {std::chrono::May / 8, {}, "Victoire 1945", "Victoire 1945"},
    {{}, std::chrono::days{39}, "Ascension", "Ascension"},
    // The day after Whit Sunday, Easter + 49.
    {{}, std::chrono::days{50}, "Lundi de Pentecôte", "lundi de Pentecôte"},
    {std::chrono::July / 14, {}, "Fête nationale", "fête nationale"},
    {std::chrono::August / 15, {}, "Assomption", "Assomption"},
    {std::chrono::November / 1, {}, "Toussaint", "Toussaint"},
    {std::chrono::November / 11, {}, "Armistice 1918", "armistice 1918"},
    {std::chrono::December / 25, {}, "Noël", "Noël"},
}};

// The date of a holiday in a year 1..9999 whose Easter Sunday is `easter`.
constexpr std::chrono::year_month_day holidayDate(const PublicHoliday &holiday, int year, std::chrono::sys_days easter)
{
    if (holiday.isMovable())
        return std::chrono::year_month_day{easter + holiday.afterEaster};
    return std::chrono::year{year} / holiday.date;
}

// The public holidays of a month as a set of days: bit n is set when day n
// is one. The page draws a month's days from it. Easter is reckoned once for
// the whole month.
constexpr std::uint32_t holidaysOfMonth(int year, int month)
{
    const std::chrono::sys_days easter{easterSunday(year)};
    std::uint32_t days = 0;
    for (const PublicHoliday &holiday : publicHolidays) {
        const std::chrono::year_month_day date = holidayDate(holiday, year, easter);
        if (monthOf(date) == month)
            days |= std::uint32_t{1} << dayOf(date);
    }
    return days;
}

// The public holidays on one day, in the order of publicHolidays: none, one,
// or two (a fixed date and a movable feast; no two fixed dates, nor two
// feasts, share a day).
class HolidaysOfDay
{
public:
    constexpr void add(const PublicHoliday &holiday) { m_holidays[m_count++] = &holiday; }
    constexpr int size() const { return int(m_count); }
    constexpr bool empty() const { return m_count == 0; }
    constexpr const PublicHoliday &operator[](int k) const { return *m_holidays[size_t(k)]; }
    constexpr auto begin() const { return m_holidays.begin(); }
    constexpr auto end() const { return m_holidays.begin() + m_count; }

private:
    std::array<const PublicHoliday *, 2> m_holidays{};
    size_t m_count = 0;
};

// The public holidays on a valid date.
constexpr HolidaysOfDay holidaysOn(const std::chrono::year_month_day &date)
{
    const std::chrono::sys_days easter{easterSunday(yearOf(date))};
    HolidaysOfDay found;
    for (const PublicHoliday &holiday : publicHolidays)
        if (holidayDate(holiday, yearOf(date), easter) == date)
            found.add(holiday);
    return found;
}

// Easter Monday, Ascension Thursday or Whit Monday. The date must be valid.
constexpr bool isMovableHoliday(const std::chrono::year_month_day &date)
{
    for (const PublicHoliday *holiday : holidaysOn(date))
        if (holiday->isMovable())
            return true;
    return false;
}

// A French public holiday, one of the eleven days above. The date must be valid.
constexpr bool isPublicHoliday(const std::chrono::year_month_day &date)
{
    return (holidaysOfMonth(yearOf(date), monthOf(date)) >> dayOf(date) & 1) != 0;
}

} // namespace jourmois
