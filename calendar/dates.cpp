// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/dates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace jourmois {

namespace {

// std::chrono by a short name only: its weekday constants would clash with
// ours (Sunday = 1 ...) if its names were brought in unqualified.
namespace chrono = std::chrono;

// Day 0 of the date values, 30 December 1899, counted from 1 January 1970.
constexpr int epochOffset = (chrono::sys_days{chrono::year{1970} / chrono::January / 1}
                             - chrono::sys_days{chrono::year{1899} / chrono::December / 30})
                                .count();

std::function<DateValue()> &clockOverride()
{
    static std::function<DateValue()> clock;
    return clock;
}

// Whole day of a value. Negative values hold the time of day as a positive
// fraction below the day (-1.25 is 29 December 1899 at 06:00), so the day is
// the value truncated toward zero.
long long dayNumber(DateValue value)
{
    return static_cast<long long>(std::trunc(value));
}

// The day a value falls on, in days from 1 January 1970.
chrono::sys_days sysDays(DateValue value)
{
    return chrono::sys_days{chrono::days{dayNumber(value) - epochOffset}};
}

} // namespace

DateError::DateError()
    : std::invalid_argument("Date incorrecte")
{
}

bool isValidDate(int y, int m, int d) noexcept
{
    // chrono::day keeps only the low 8 bits of its value, so a day above 31
    // must be refused here: 257 would otherwise wrap to a valid 1.
    if (y < minimumYear || y > maximumYear || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return chrono::year_month_day{chrono::year{y}, chrono::month{static_cast<unsigned>(m)},
                                  chrono::day{static_cast<unsigned>(d)}}
        .ok();
}

DateValue dateTimeValue(int y, int m, int d, int hour, int minute, int second, int millisecond)
{
    const DateValue day = EncodeDate(y, m, d);
    const double fraction = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
    return day < 0 ? day - fraction : day + fraction;
}

DateValue EncodeDate(int y, int m, int d)
{
    if (!isValidDate(y, m, d))
        throw DateError();
    const chrono::sys_days days{chrono::year{y} / chrono::month{static_cast<unsigned>(m)} /
                                chrono::day{static_cast<unsigned>(d)}};
    return static_cast<DateValue>(days.time_since_epoch().count() + epochOffset);
}

YearMonthDay DecodeDate(DateValue value)
{
    const chrono::year_month_day ymd{sysDays(value)};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int DayOfWeek(DateValue value)
{
    return static_cast<int>(chrono::weekday{sysDays(value)}.c_encoding()) + 1;
}

DateValue localTime(std::chrono::system_clock::time_point instant)
{
    const std::time_t seconds = chrono::system_clock::to_time_t(instant);
    // localtime_r keeps the zone it first read; the system's may have
    // changed since (a move, /etc/localtime replaced, TZ set anew).
    tzset();
    std::tm local{};
    localtime_r(&seconds, &local);
    auto millis = chrono::duration_cast<chrono::milliseconds>(instant.time_since_epoch()).count() % 1000;
    if (millis < 0)
        millis += 1000;
    // A leap second (tm_sec 60) counts as the day's last moment.
    return dateTimeValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         std::min(local.tm_sec, 59), int(millis));
}

DateValue Now()
{
    if (const auto &clock = clockOverride())
        return clock();
    return localTime(chrono::system_clock::now());
}

void setClock(std::function<DateValue()> clock)
{
    clockOverride() = std::move(clock);
}

DateValue dateOnly(DateValue value)
{
    return static_cast<DateValue>(dayNumber(value));
}

} // namespace jourmois
