// SPDX-License-Identifier: GPL-3.0-or-later
// Dates of the interaction tests' tables written as QDate.
#pragma once

#include "calendar/dates.h"

#include <QDate>

#include <optional>

namespace jourmois {

// The date of a QDate; a null QDate is no date.
inline std::optional<std::chrono::year_month_day> dateValue(QDate date)
{
    if (date.isNull())
        return std::nullopt;
    return std::chrono::year{date.year()} / date.month() / date.day();
}

// The QDate of a date; a null QDate for no date.
inline QDate qdate(std::optional<std::chrono::year_month_day> value)
{
    if (!value)
        return {};
    return QDate(yearOf(*value), monthOf(*value), dayOf(*value));
}

} // namespace jourmois
