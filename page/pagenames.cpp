#include "page/pagenames.h"

#include <QLocale>

#include <array>

namespace {

struct Names
{
    std::array<QString, 7> weekdays; // index 0 = Sunday
    std::array<QString, 12> months;
    std::array<QString, 31> days;
};

// Read once: the locale does not change under a running program.
const Names &names()
{
    static const Names names = [] {
        static const char *const frenchWeekdays[7] = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
        static const char *const frenchMonths[12] = {"Janvier", "Février", "Mars", "Avril",
                                                     "Mai", "Juin", "Juillet", "Août",
                                                     "Septembre", "Octobre", "Novembre", "Décembre"};
        const QLocale locale = QLocale::system();
        // The C locale has English names of its own; it stands for "no names".
        const bool localeHasNames = locale.language() != QLocale::C;
        Names result;
        for (int weekday = 1; weekday <= 7; ++weekday) {
            // Qt numbers the days from 1 = Monday to 7 = Sunday.
            QString name = localeHasNames ? locale.dayName(weekday == 1 ? 7 : weekday - 1, QLocale::ShortFormat)
                                          : QString();
            result.weekdays[weekday - 1] = name.isEmpty() ? QString::fromUtf8(frenchWeekdays[weekday - 1]) : name;
        }
        for (int month = 1; month <= 12; ++month) {
            QString name = localeHasNames ? locale.standaloneMonthName(month, QLocale::LongFormat) : QString();
            result.months[month - 1] = name.isEmpty() ? QString::fromUtf8(frenchMonths[month - 1]) : name;
        }
        for (int day = 1; day <= 31; ++day)
            result.days[day - 1] = QString::number(day);
        return result;
    }();
    return names;
}

} // namespace

const QString &weekdayShortName(int weekday)
{
    return names().weekdays[size_t(weekday - 1)];
}

const QString &monthName(int month)
{
    return names().months[size_t(month - 1)];
}

QString yearText(int year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

const QString &dayNumberText(int day)
{
    return names().days[size_t(day - 1)];
}
