// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/dates.h"

#include <ctime>
#include <utility>

namespace jourmois {

namespace {

namespace chrono = std::chrono;

std::function<chrono::year_month_day()> &clockOverride()
{
    static std::function<chrono::year_month_day()> clock;
    return clock;
}

} // namespace

chrono::year_month_day localDate(chrono::system_clock::time_point instant)
{
    // Whole seconds toward the past, so that the last moments before a
    // midnight stay on their day.
    const std::time_t seconds = chrono::system_clock::to_time_t(chrono::floor<chrono::seconds>(instant));
    // localtime_r keeps the zone it first read; the system's may have
    // changed since (a move, /etc/localtime replaced, TZ set anew).
    tzset();
    std::tm local{};
    if (!localtime_r(&seconds, &local)) // a year the C library cannot hold: the UTC date
        return chrono::year_month_day{chrono::floor<chrono::days>(instant)};
    return chrono::year{local.tm_year + 1900} / chrono::month{unsigned(local.tm_mon + 1)}
    / chrono::day{unsigned(local.tm_mday)};
}

chrono::year_month_day currentDate()
{
    if (const auto &clock = clockOverride())
        return clock();
    return localDate(chrono::system_clock::now());
}

void setClock(std::function<chrono::year_month_day()> clock)
{
    clockOverride() = std::move(clock);
}

} // namespace jourmois
