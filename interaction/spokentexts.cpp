// SPDX-License-Identifier: GPL-3.0-or-later
#include "interaction/spokentexts.h"

#include "calendar/rules.h"

#include <cstddef>

namespace jourmois {

QString calendarName(int year)
{
    return QStringLiteral("Calendrier %1").arg(year);
}

QString dayText(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names)
{
    QString text = QStringLiteral("%1 %2 %3 %4")
                       .arg(names.fullWeekdays[weekdayOf(day).c_encoding()])
                       .arg(dayOf(day))
                       .arg(names.monthsInDate[size_t(monthOf(day) - 1)])
                       .arg(yearOf(day));
    if (isPublicHoliday(day))
        text += QStringLiteral(", férié");
    if (day == today)
        text += QStringLiteral(", aujourd'hui");
    return text;
}

QString pickedDayText(const PagePlace &place, std::chrono::year_month_day today, const LocaleNames &names)
{
    const std::optional<std::chrono::year_month_day> picked = pickOnPage(place);
    return picked ? dayText(*picked, today, names) : QStringLiteral("aucun jour choisi");
}

QString monthText(int year, int month, const LocaleNames &names)
{
    return QStringLiteral("%1 %2").arg(names.monthsInDate[size_t(month - 1)]).arg(year);
}

QString sundayPositionText(SundayPosition position)
{
    return position == SundayPosition::Start ? QStringLiteral("Dimanche : début") : QStringLiteral("Dimanche : fin");
}

QString weekLayoutText(WeekLayout layout)
{
    return layout == WeekLayout::Rows ? QStringLiteral("Semaine : horizontale") : QStringLiteral("Semaine : verticale");
}

QString pressActionName()
{
    return QStringLiteral("Appuyer");
}

QString yearArrowName(Direction direction)
{
    return direction == Direction::Down ? QStringLiteral("Année précédente") : QStringLiteral("Année suivante");
}

} // namespace jourmois
