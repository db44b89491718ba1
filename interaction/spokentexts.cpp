// SPDX-License-Identifier: GPL-3.0-or-later
#include "interaction/spokentexts.h"

#include "calendar/rules.h"

#include <QStringList>

#include <cstddef>
#include <string_view>

namespace jourmois {

// Builds the French texts for the calendar's days, weeks, months, settings and year arrows.
// dayText and dayToolTip both start from dateInWords, then add the holidays and the mark for
// today, each in its own order and with its own form of the holiday names. pickedDayText relies on
// pickOnPage to choose between dayText and a fixed text. Nothing is kept between calls: today's
// date and the locale's names come in as arguments.
QString calendarName(int year)
{
    return QStringLiteral("Calendrier %1").arg(year);
}

namespace {

enum class NameForm { Title, InSentence };

// The names of the public holidays on a day, in the order of the year, with
// a comma between two; empty on any other day.
QString holidayNames(std::chrono::year_month_day day, NameForm form)
{
    QStringList list;
    for (const PublicHoliday *holiday : holidaysOn(day)) {
        const std::string_view name = form == NameForm::Title ? holiday->name : holiday->nameInSentence;
        // A string_view need not end in a null byte, so the size is passed along.
        list << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return list.join(QStringLiteral(", "));
}

// "jeudi 1 janvier 2026".
QString dateInWords(std::chrono::year_month_day day, const LocaleNames &names)
{
    // c_encoding counts from Sunday as 0, so fullWeekdays must start with Sunday, and monthsInDate
    // with January. Each arg fills the lowest place marker left, so the calls must stay in this
    // order.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(names.fullWeekdays[weekdayOf(day).c_encoding()])
        .arg(dayOf(day))
        .arg(names.monthsInDate[size_t(monthOf(day) - 1)])
        .arg(yearOf(day));
}

} // namespace

QString dayText(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names)
{
    QString text = dateInWords(day, names);
    // "férié" comes once, after all the names, however many holidays share the day.
    if (const QString holidays = holidayNames(day, NameForm::InSentence); !holidays.isEmpty())
        text += QStringLiteral(", ") + holidays + QStringLiteral(", férié");
    if (day == today)
        text += QStringLiteral(", aujourd'hui");
    return text;
}

QString weekText(std::chrono::year_month_day day)
{
    // The week's own year is not told: 1 January 2027 gives "semaine 53", a week of 2026.
    return QStringLiteral("semaine %1").arg(isoWeekOf(day).week);
}

QString dayToolTip(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names)
{
    const QString dash = QStringLiteral(" — ");
    QString text = dateInWords(day, names);
    if (day == today)
        text += QStringLiteral(", aujourd'hui");
    if (const QString holidays = holidayNames(day, NameForm::Title); !holidays.isEmpty())
        text += dash + holidays;
    return text + dash + weekText(day);
}

QString pickedDayText(const PagePlace &place, std::chrono::year_month_day today, const LocaleNames &names)
{
    const std::optional<std::chrono::year_month_day> picked = pickOnPage(place);
    return picked ? dayText(*picked, today, names) : QStringLiteral("aucun jour choisi");
}

QString monthText(int year, int month, const LocaleNames &names)
{
    // month must be 1..12, as the index is not checked.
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

QString yearArrowToolTip(Direction direction, const QString &keyName)
{
    // Both values go in through one arg call, so a "%1" inside keyName would stay as it is.
    return QStringLiteral("%1 (%2)").arg(yearArrowName(direction), keyName);
}

} // namespace jourmois
