// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers hear of the page, in French as the page is written:
// its name, the days and months in words, the arrows' names. README.md,
// "Screen readers", gives where each is heard.
#pragma once

#include "calendar/dates.h"
#include "interaction/pagekeys.h"
#include "page/pagenames.h"

#include <QString>

namespace jourmois {

// The page's accessible name: "Calendrier 2026" (the year in plain digits,
// "Calendrier 42", as it is spoken).
QString calendarName(int year);

// A day in words, with the given names: "jeudi 1 janvier 2026", then on a
// French public holiday its name as inside a sentence and ", férié"
// (", jour de l'an, férié"), and ", aujourd'hui" when it is today (a whole
// date).
QString dayText(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names);

// The ISO week of a day: "semaine 14". The week's year is left unsaid, as
// on a wall calendar: 31 December 2024 is in "semaine 1".
QString weekText(std::chrono::year_month_day day);

// What the page says of a day where the pointer rests: the day in words,
// ", aujourd'hui" when it is today, then the public holidays' names and the
// week, each after a dash: "jeudi 1 mai 2008 — Fête du Travail, Ascension —
// semaine 18".
QString dayToolTip(std::chrono::year_month_day day, std::chrono::year_month_day today, const LocaleNames &names);

// The picked day in words by dayText; "aucun jour choisi" when no day of the
// shown year is picked, as the page then shows no green day (see pickOnPage).
QString pickedDayText(const PagePlace &place, std::chrono::year_month_day today, const LocaleNames &names);

// A month (1..12) of a year in words: "janvier 2026".
QString monthText(int year, int month, const LocaleNames &names);

// What a change of the page's layout is said as, in the menu's words:
// "Dimanche : début" / "Dimanche : fin", "Semaine : horizontale" /
// "Semaine : verticale".
QString sundayPositionText(SundayPosition position);
QString weekLayoutText(WeekLayout layout);

// The name of an arrow's one action, "Appuyer", as Qt's French names a
// press: readers get an action's name as the program gives it.
QString pressActionName();

// The name of the arrow that steps the year that way: "Année précédente"
// for the blue one, "Année suivante" for the red one.
QString yearArrowName(Direction direction);

// What the page says of an arrow where the pointer rests: its name and the
// key that steps the year the same way, "Année précédente (Page préc)".
QString yearArrowToolTip(Direction direction, const QString &keyName);

} // namespace jourmois
