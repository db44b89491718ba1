// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as the standard library's calendar types: a date is a
// std::chrono::year_month_day, its arithmetic goes through std::chrono::
// sys_days (a count of days, the date n days later being the count plus n),
// its weekday is a std::chrono::weekday. Calendar: proleptic Gregorian; the
// program's dates are those of years 1 to 9999.
//
// std::chrono has constants such as Sunday, March or last: name them
// qualified or through a namespace alias, never with a using-directive in a
// header.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace jourmois {

inline constexpr int minimumYear = 1;
inline constexpr int maximumYear = 9999;

// True for a year 1..9999.
constexpr bool isCalendarYear(int year) noexcept
{
    return year >= minimumYear && year <= maximumYear;
}

// True for a valid date in years 1..9999.
constexpr bool isCalendarDate(const std::chrono::year_month_day &date) noexcept
{
    return date.ok() && isCalendarYear(int(date.year()));
}

// The date of a year, month and day given as numbers, when they form one in
// years 1..9999; none otherwise. Nothing wraps: chrono::day keeps only the
// low 8 bits of its value and chrono::year 16, so day 257 or year 70000 are
// refused here before they could become a valid 1.
constexpr std::optional<std::chrono::year_month_day> dateOf(int year, int month, int day) noexcept
{
    if (!isCalendarYear(year) || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                           std::chrono::day{unsigned(day)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

// A date's year, month 1..12 and day 1..31 as plain numbers.
constexpr int yearOf(const std::chrono::year_month_day &date) noexcept
{
    return int(date.year());
}
constexpr int monthOf(const std::chrono::year_month_day &date) noexcept
{
    return int(unsigned(date.month()));
}
constexpr int dayOf(const std::chrono::year_month_day &date) noexcept
{
    return int(unsigned(date.day()));
}

// The weekday of a valid date.
constexpr std::chrono::weekday weekdayOf(const std::chrono::year_month_day &date) noexcept
{
    return std::chrono::weekday{std::chrono::sys_days{date}};
}

// The date `days` days after a valid date (before it when negative).
constexpr std::chrono::year_month_day daysAfter(const std::chrono::year_month_day &date, int days) noexcept
{
    return std::chrono::year_month_day{std::chrono::sys_days{date} + std::chrono::days{days}};
}

// The local date at an instant, in the time zone the system has at the time
// of the call (TZ, /etc/localtime), re-read at every call.
std::chrono::year_month_day localDate(std::chrono::system_clock::time_point instant);

// Today's local date: localDate of the system clock's instant, unless a test
// has set its own clock.
std::chrono::year_month_day currentDate();

// Replaces what currentDate() gives by a clock of local dates, for tests; an
// empty function restores the system clock.
void setClock(std::function<std::chrono::year_month_day()> clock);

} // namespace jourmois
