// SPDX-License-Identifier: GPL-3.0-or-later
// Date values: a count of days from day 0 = 30 December 1899, the whole
// part being the day and the fraction the time of day. Values built from a
// year, month and day are whole, so two dates are the same day exactly when
// their values are equal, and the date n days later is the value plus n.
// Calendar: proleptic Gregorian, years 1 to 9999.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>

namespace jourmois {

using DateValue = double;

// Weekday numbers: 1 = Sunday, 2 = Monday, ... 7 = Saturday. std::chrono
// has constants of the same names, numbered from 0: name those qualified or
// through a namespace alias, never with a using-directive.
enum Weekday : int { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

struct YearMonthDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    friend constexpr bool operator==(const YearMonthDay &, const YearMonthDay &) = default;
};

// Raised for a year, month and day that do not form a date in years 1..9999.
class DateError : public std::invalid_argument
{
public:
    DateError();
};

inline constexpr int minimumYear = 1;
inline constexpr int maximumYear = 9999;

// True when year, month and day form a date in years 1..9999.
bool isValidDate(int year, int month, int day) noexcept;

// The whole date value of a valid date; throws DateError otherwise, never wraps.
DateValue EncodeDate(int year, int month, int day);

// The value of a date at a time of day (hours 0..23, minutes and seconds
// 0..59, milliseconds 0..999). The time is the fraction of the day, added
// from day 0 on and taken away before it: -1.25 is 29 December 1899 at
// 06:00, one quarter into day -1. Throws DateError for an invalid date.
DateValue dateTimeValue(int year, int month, int day, int hour, int minute, int second, int millisecond);

// Year, month and day of the day a value falls on (its whole part).
YearMonthDay DecodeDate(DateValue value);

// Weekday number of the day a value falls on, 1 = Sunday.
int DayOfWeek(DateValue value);

// The local date and time at an instant, in the time zone the system has at
// the time of the call.
DateValue localTime(std::chrono::system_clock::time_point instant);

// The current local date and time, from the system clock unless a test has
// set its own clock.
DateValue Now();

// Replaces the clock behind Now(); an empty function restores the system clock.
void setClock(std::function<DateValue()> clock);

// The day of a date value with the time of day dropped.
DateValue dateOnly(DateValue value);

} // namespace jourmois
