#include "calendar/rules.h"

int decalage(int year, int month, SundayPosition position)
{
    const int weekday = DayOfWeek(EncodeDate(year, month, 1));
    if (position == SundayPosition::End)
        return weekday == Sunday ? 6 : weekday - 2;
    return weekday - 1;
}

bool feriemobile(int year, int month, int day)
{
    const MonthDay easter = easterSunday(year);
    const DateValue e = EncodeDate(year, easter.month, easter.day);
    const DateValue t = EncodeDate(year, month, day);
    return t == e + 1 || t == e + 39 || t == e + 50;
}

namespace {

// The eight fixed dates.
bool isFixedHoliday(int month, int day)
{
    switch (month) {
    case 1:
        return day == 1;
    case 5:
        return day == 1 || day == 8;
    case 7:
        return day == 14;
    case 8:
        return day == 15;
    case 11:
        return day == 1 || day == 11;
    case 12:
        return day == 25;
    default:
        return false;
    }
}

} // namespace

bool ferie(int year, int month, int day)
{
    return isFixedHoliday(month, day) || feriemobile(year, month, day);
}

std::uint32_t holidaysOfMonth(int year, int month)
{
    std::uint32_t days = 0;
    for (int day = 1; day <= 31; ++day)
        if (day <= joursdumois(year, month) && isFixedHoliday(month, day))
            days |= std::uint32_t{1} << day;
    const MonthDay easter = easterSunday(year);
    const DateValue e = EncodeDate(year, easter.month, easter.day);
    for (const int after : {1, 39, 50}) {
        const YearMonthDay movable = DecodeDate(e + after);
        if (movable.month == month)
            days |= std::uint32_t{1} << movable.day;
    }
    return days;
}
