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

bool ferie(int year, int month, int day)
{
    switch (month) {
    case 1:
        if (day == 1)
            return true;
        break;
    case 5:
        if (day == 1 || day == 8)
            return true;
        break;
    case 7:
        if (day == 14)
            return true;
        break;
    case 8:
        if (day == 15)
            return true;
        break;
    case 11:
        if (day == 1 || day == 11)
            return true;
        break;
    case 12:
        if (day == 25)
            return true;
        break;
    default:
        break;
    }
    return feriemobile(year, month, day);
}
