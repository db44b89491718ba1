#include "calendar/dates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace {

using namespace std::chrono;

// Day 0 of the date values, 30 December 1899, counted from 1 January 1970.
constexpr int epochOffset = (sys_days{year{1970} / January / 1} - sys_days{year{1899} / December / 30}).count();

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

DateValue systemNow()
{
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // A leap second (tm_sec 60) counts as the day's last moment.
    return dateTimeValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         std::min(local.tm_sec, 59), int(millis));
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
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}.ok();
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
    const sys_days days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    return static_cast<DateValue>(days.time_since_epoch().count() + epochOffset);
}

YearMonthDay DecodeDate(DateValue value)
{
    const sys_days days{std::chrono::days{dayNumber(value) - epochOffset}};
    const year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int DayOfWeek(DateValue value)
{
    const sys_days days{std::chrono::days{dayNumber(value) - epochOffset}};
    return static_cast<int>(weekday{days}.c_encoding()) + 1;
}

DateValue Now()
{
    if (const auto &clock = clockOverride())
        return clock();
    return systemNow();
}

void setClock(std::function<DateValue()> clock)
{
    clockOverride() = std::move(clock);
}

DateValue dateOnly(DateValue value)
{
    return static_cast<DateValue>(dayNumber(value));
}
