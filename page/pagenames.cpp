// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pagenames.h"

#include <QLocale>
#include <QProcessEnvironment>

namespace jourmois {

namespace {

// The program's own French lists, for a locale that gives no names (the
// C/POSIX locale); the weekdays from Sunday, as their C numbers.
constexpr const char *frenchWeekdays[7] = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
constexpr const char *frenchMonths[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                          "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
// In a date the names are written in lower case: "jeudi 1 janvier".
constexpr const char *frenchFullWeekdays[7] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
constexpr const char *frenchMonthsInDate[12] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// The value of the LC_TIME category, as the C library resolves it.
QString timeCategory(const QProcessEnvironment &environment)
{
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = environment.value(QLatin1String(variable));
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// The C locale has English names of its own; it stands for "no names", as
// does any value naming it (with or without a codeset).
bool namesTheCLocale(const QString &value)
{
    return value.isEmpty() || value == u"C" || value == u"POSIX" || value.startsWith(u"C.");
}

struct DayNumbers
{
    std::array<QString, 31> texts;
    DayNumbers()
    {
        for (int day = 1; day <= 31; ++day)
            texts[size_t(day - 1)] = QString::number(day);
    }
};

} // namespace

const LocaleNames &processNames()
{
    static const LocaleNames names = localeNames(QProcessEnvironment::systemEnvironment());
    return names;
}

LocaleNames localeNames(const QProcessEnvironment &environment)
{
    const QString value = timeCategory(environment);
    const QLocale locale = namesTheCLocale(value) ? QLocale::c() : QLocale(value);
    const bool hasNames = locale.language() != QLocale::C;

    LocaleNames names;
    // The locale's name, or the French stand-in where it has none.
    const auto pick = [hasNames](const auto &localeName, const char *standIn) {
        const QString name = hasNames ? localeName() : QString();
        return name.isEmpty() ? QString::fromUtf8(standIn) : name;
    };
    for (unsigned k = 0; k < 7; ++k) {
        // Qt numbers the days from 1 = Monday to 7 = Sunday, as ISO 8601 does.
        const int qtDay = int(std::chrono::weekday{k}.iso_encoding());
        names.weekdays[k] = pick([&] { return locale.dayName(qtDay, QLocale::ShortFormat); }, frenchWeekdays[k]);
        names.fullWeekdays[k] = pick([&] { return locale.dayName(qtDay, QLocale::LongFormat); }, frenchFullWeekdays[k]);
    }
    for (int month = 1; month <= 12; ++month) {
        const size_t k = size_t(month - 1);
        names.months[k] = pick([&] { return locale.standaloneMonthName(month, QLocale::LongFormat); }, frenchMonths[k]);
        names.monthsInDate[k] = pick([&] { return locale.monthName(month, QLocale::LongFormat); },
                                     frenchMonthsInDate[k]);
    }
    return names;
}

const QString &weekdayLabel(std::chrono::weekday weekday)
{
    static const std::array<QString, 7> labels = [] {
        std::array<QString, 7> made;
        for (unsigned day = 0; day < 7; ++day)
            made[day] = weekdayShortName(std::chrono::weekday{day}).left(2);
        return made;
    }();
    return labels[weekday.c_encoding()];
}

const QString &weekdayShortName(std::chrono::weekday weekday)
{
    return processNames().weekdays[weekday.c_encoding()];
}

const QString &monthName(int month)
{
    return processNames().months[size_t(month - 1)];
}

QString yearText(int year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

const QString &dayNumberText(int day)
{
    static const DayNumbers numbers;
    return numbers.texts[size_t(day - 1)];
}

} // namespace jourmois
