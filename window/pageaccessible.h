// SPDX-License-Identifier: GPL-3.0-or-later
// The page for screen readers: what they read of it, and the accessible
// interface of the window's image control. The control is named by the
// year shown and described by the picked day. Its children are the two year
// arrows, buttons with a press action, then the twelve months of the shown
// year, tables whose cells are the days, then the year in the banner.
#pragma once

#include "calendar/dates.h"
#include "page/pagenames.h"
#include "window/pagekeys.h"

#include <QString>

class QAccessibleInterface;
class QWidget;

namespace jourmois {

// The page's accessible name: "Calendrier 2026" (the year in plain digits,
// "Calendrier 42", as it is spoken).
QString calendarName(int year);

// A day in words, with the given names: "jeudi 1 janvier 2026", then
// ", férié" on a French public holiday and ", aujourd'hui" when it is today.
QString dayText(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names);

// The picked day in words by dayText; "aucun jour choisi" when no day of the
// shown year is picked, as the page then shows no green day (see pickOnPage).
QString pickedDayText(const PagePlace &view, std::chrono::year_month_day today, const LocaleNames &names);

// A month of a year in words: "janvier 2026".
QString monthText(int year, int month, const LocaleNames &names);

// The accessible cell of a day of the shown year (month 1..12, day of that
// month) on a calendar window's image control; null for any other day.
QAccessibleInterface *dayAccessible(QWidget *control, int month, int day);

// The accessible object of the shown year in the banner of a calendar
// window's image control, named by calendarName; null for any other control.
QAccessibleInterface *yearAccessible(QWidget *control);

// Lets Qt's accessibility use the page's interface for the image control of
// a calendar window. Installing it again changes nothing.
void installPageAccessibility();

} // namespace jourmois
