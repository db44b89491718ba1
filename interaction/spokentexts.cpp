// SPDX-License-Identifier: GPL-3.0-or-later
#include "interaction/spokentexts.h"

#include "calendar/rules.h"

#include <cstddef>

namespace jourmois {

QString calendarName(int year)
{
    return QStringLiteral("Calendrier %1").arg(year);
}

QString dayText(DateValue day, DateValue today, const LocaleNames &names)
{
    const YearMonthDay date = DecodeDate(day);
    QString text = QStringLiteral("%1 %2 %3 %4")
                       .arg(names.fullWeekdays[size_t(DayOfWeek(day) - 1)])
                       .arg(date.day)
                       .arg(names.monthsInDate[size_t(date.month - 1)])
                       .arg(date.year);
    if (isPublicHoliday(date.year, date.month, date.day))
        text += QStringLiteral(", férié");
    if (dateOnly(day) == dateOnly(today))
        text += QStringLiteral(", aujourd'hui");
    return text;
}

QString pickedDayText(const PagePlace &place, DateValue today, const LocaleNames &names)
{
    const std::optional<DateValue> picked = pickOnPage(place);
    return picked ? dayText(*picked, today, names) : QStringLiteral("aucun jour choisi");
}

QString monthText(int year, int month, const LocaleNames &names)
{
    return QStringLiteral("%1 %2").arg(names.monthsInDate[size_t(month - 1)]).arg(year);
}

QString yearArrowName(Direction direction)
{
    return direction == Direction::Down ? QStringLiteral("Année précédente") : QStringLiteral("Année suivante");
}

} // namespace jourmois
