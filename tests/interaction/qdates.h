// SPDX-License-Identifier: GPL-3.0-or-later
// Dates of the interaction tests' tables written as QDate.
#pragma once

#include "calendar/dates.h"

#include <QDate>

#include <optional>

namespace jourmois {

// A whole date value from a QDate; a null QDate is no date.
inline std::optional<DateValue> dateValue(QDate date)
{
    if (date.isNull())
        return std::nullopt;
    return EncodeDate(date.year(), date.month(), date.day());
}

// The QDate of a date value; a null QDate for no date.
inline QDate qdate(std::optional<DateValue> value)
{
    if (!value)
        return {};
    const YearMonthDay ymd = DecodeDate(*value);
    return QDate(ymd.year, ymd.month, ymd.day);
}

} // namespace jourmois
