// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's std::chrono values in the tests: how QCOMPARE prints them
// on a failure (2024-03-15, a weekday by its C number, 0 = Sunday), and a
// date made from a QDate.
#pragma once

#include "calendar/dates.h"

#include <QByteArray>
#include <QDate>
#include <QTest>

#include <chrono>
#include <optional>

namespace jourmois {

// The year, month and day of a date as "2024-3-15"; "no date" for none.
inline QByteArray dateText(const std::chrono::year_month_day &date)
{
    return QByteArray::number(yearOf(date)) + '-' + QByteArray::number(monthOf(date)) + '-'
        + QByteArray::number(dayOf(date)) + (date.ok() ? "" : " (not a date)");
}
inline QByteArray dateText(const std::optional<std::chrono::year_month_day> &date)
{
    return date ? dateText(*date) : QByteArray("no date");
}

// The date of a QDate, which must be valid.
inline std::chrono::year_month_day chronoDate(QDate date)
{
    return std::chrono::year{date.year()} / std::chrono::month{unsigned(date.month())}
    / std::chrono::day{unsigned(date.day())};
}

// The QDate of a valid date.
inline QDate qdateOf(const std::chrono::year_month_day &date)
{
    return QDate(yearOf(date), monthOf(date), dayOf(date));
}

} // namespace jourmois

namespace QTest {

template<>
inline char *toString(const std::chrono::year_month_day &date)
{
    return qstrdup(jourmois::dateText(date).constData());
}

template<>
inline char *toString(const std::optional<std::chrono::year_month_day> &date)
{
    return qstrdup(jourmois::dateText(date).constData());
}

template<>
inline char *toString(const std::chrono::weekday &weekday)
{
    static const char *const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return qstrdup(weekday.ok() ? names[weekday.c_encoding()] : "not a weekday");
}

} // namespace QTest
