// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the page that come from the user's locale: weekday and month
// names, and the year. Where the locale supplies no names (the C/POSIX
// locale), French names stand in. The full names are the ones a date is
// read with, "jeudi 1 janvier 2026", for screen readers.
#pragma once

#include <QString>

#include <array>
#include <chrono>

class QProcessEnvironment;

namespace jourmois {

// The names of one locale, or the French stand-ins.
struct LocaleNames
{
    // Weekdays by their C number, std::chrono::weekday::c_encoding(): 0 = Sunday.
    std::array<QString, 7> weekdays;      // abbreviated
    std::array<QString, 12> months;       // full, as they stand alone, index 0 = January
    std::array<QString, 7> fullWeekdays;  // full, as in a date
    std::array<QString, 12> monthsInDate; // full, as in a date (genitive where the language has one)
};

// The names the page uses in an environment. Names are a matter of dates and
// times, so they follow the LC_TIME category as the C library resolves it:
// LC_ALL when set, else LC_TIME, else LANG (LC_MESSAGES and the others play
// no part). An empty value, "C", "POSIX", "C.<codeset>" or a locale Qt does
// not know gives the French stand-ins.
LocaleNames localeNames(const QProcessEnvironment &environment);

// The names for the process's own environment, read once: the locale does
// not change under a running program.
const LocaleNames &processNames();

// Abbreviated name of a weekday, for the process's own environment ("Dim",
// "Lun", ... in French).
const QString &weekdayShortName(std::chrono::weekday weekday);

// The label of a weekday on the page: the first two characters of its
// abbreviated name ("Di", "Lu", ... in French).
const QString &weekdayLabel(std::chrono::weekday weekday);

// Full name of month 1..12, as it stands alone ("Janvier", ... in French).
const QString &monthName(int month);

// The year in four digits with leading zeros: "0042", "2024".
QString yearText(int year);

// The number of a day 1..31 in decimal.
const QString &dayNumberText(int day);

} // namespace jourmois
