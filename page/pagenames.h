// The texts of the page that come from the user's locale: weekday and month
// names, and the year. Where the locale supplies no names (the C/POSIX
// locale), French names stand in.
#pragma once

#include <QString>

// Abbreviated name of weekday 1 = Sunday .. 7 = Saturday ("Dim", "Lun", ...
// in French).
const QString &weekdayShortName(int weekday);

// Full name of month 1..12, as it stands alone ("Janvier", ... in French).
const QString &monthName(int month);

// The year in four digits with leading zeros: "0042", "2024".
QString yearText(int year);

// The number of a day 1..31 in decimal.
const QString &dayNumberText(int day);
