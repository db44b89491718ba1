// SPDX-License-Identifier: GPL-3.0-or-later
// What the page says of itself: the picked day in words, with the locale's
// names, holidays and today, as readers hear it and as the tooltip over a day
// shows it; the names of the page, its months and the weeks.
#include "qdates.h"

#include "interaction/spokentexts.h"

#include <QProcessEnvironment>
#include <QTest>

namespace jourmois {

namespace {

// Pins down the exact wording the page gives for days, months, weeks, the year and its two layout
// settings. Each table row names a locale, a page year or a day, and a stand-still "today", so no
// result hangs on the clock of the machine. The rows hold dates as QDate; dateValue turns them
// into calendar dates just before the call, and a null QDate becomes "no pick". The names of days
// and months come from localeNames, fed with an environment built for the row's locale.
LocaleNames namesFor(const QString &locale)
{
    // A default-constructed environment is empty, so LC_ALL is the one variable localeNames is
    // handed; the tester's own LANG or LC_TIME is not in it.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return localeNames(environment);
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name plus
// "_data", which fills its table first. Renaming one of a pair without the other leaves the test
// without rows to fetch from.
class TestSpokenTexts : public QObject
{
    Q_OBJECT

private slots:
    void pickedDayInWords_data();
    void pickedDayInWords();
    void dayToolTips_data();
    void dayToolTips();
    void namesOfThePage_data();
    void namesOfThePage();
};

// Values must be streamed in the order the columns are added. Literals go into the QString columns
// as UTF-8, so the accents depend on this file staying in that encoding.
void TestSpokenTexts::pickedDayInWords_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");

    const QDate ides(2024, 3, 15);
    QTest::newRow("nothing picked") << "C" << 2024 << QDate() << ides << "aucun jour choisi";
    // The page shows 2025 and the pick lies in 2024, so the text is the same as for no pick at
    // all.
    QTest::newRow("a pick in another year is not on the page")
        << "C" << 2025 << QDate(2024, 3, 14) << ides << "aucun jour choisi";
    QTest::newRow("an ordinary day") << "C" << 2024 << QDate(2024, 3, 14) << ides << "jeudi 14 mars 2024";
    QTest::newRow("today") << "C" << 2024 << ides << ides << "vendredi 15 mars 2024, aujourd'hui";
    QTest::newRow("a fixed holiday") << "C" << 2026 << QDate(2026, 1, 1) << ides
                                     << "jeudi 1 janvier 2026, jour de l'an, férié";
    // Easter 2024 fell on 31 March, so its Monday is 1 April. The first letter of "lundi" is small
    // here, while "Pâques" keeps its capital.
    QTest::newRow("a movable holiday: Easter Monday, its name in lower case")
        << "C" << 2024 << QDate(2024, 4, 1) << ides << "lundi 1 avril 2024, lundi de Pâques, férié";
    // The order of the parts is fixed: date, holiday, "férié", and "aujourd'hui" last.
    QTest::newRow("a holiday that is today") << "C" << 2024 << QDate(2024, 5, 1) << QDate(2024, 5, 1)
                                             << "mercredi 1 mai 2024, fête du Travail, férié, aujourd'hui";
    // Easter 2008 was 23 March, and Ascension, 39 days later, fell on 1 May. Both names are said
    // but "férié" just once, and "Ascension" keeps its capital where "fête" loses it.
    QTest::newRow("two holidays on a day, in the order of the year")
        << "C" << 2008 << QDate(2008, 5, 1) << ides << "jeudi 1 mai 2008, fête du Travail, Ascension, férié";
    QTest::newRow("Sunday, an accented month")
        << "C" << 2024 << QDate(2024, 2, 18) << ides << "dimanche 18 février 2024";
    QTest::newRow("a year outside the arrows' band")
        << "C" << 1582 << QDate(1582, 10, 15) << ides << "vendredi 15 octobre 1582";
    // Weekdays of the Gregorian calendar repeat every 400 years, so 15 August 42 is a Friday like
    // 15 August 2042. The year is not padded to four digits.
    QTest::newRow("year 42 in plain digits")
        << "C" << 42 << QDate(42, 8, 15) << ides << "vendredi 15 août 42, Assomption, férié";
    QTest::newRow("fr_FR: the locale's own names")
        << "fr_FR.UTF-8" << 2024 << QDate(2024, 7, 14) << ides << "dimanche 14 juillet 2024, fête nationale, férié";
    QTest::newRow("ru_RU: the month as in a date")
        << "ru_RU.UTF-8" << 2026 << QDate(2026, 1, 2) << ides << "пятница 2 января 2026";
}

void TestSpokenTexts::pickedDayInWords()
{
    QFETCH(QString, locale);
    QFETCH(int, year);
    QFETCH(QDate, picked);
    QFETCH(QDate, today);
    QFETCH(QString, text);
    // Dereferencing today needs a valid date in each row; picked may be null, as the first row has
    // it.
    QCOMPARE(pickedDayText({year, dateValue(picked)}, *dateValue(today), namesFor(locale)), text);
}

// The tooltip orders its parts otherwise than the spoken text: "aujourd'hui" follows the date
// directly, holidays come after a dash with their capitals and without "férié", and the week
// closes the line.
void TestSpokenTexts::dayToolTips_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");

    const QDate ides(2024, 3, 15);
    // 1 January 2024 was a Monday, so week 1 starts there. 14 March is day 74 of the year, and 73
    // / 7 gives 10 full weeks before it: week 11.
    QTest::newRow("an ordinary day: its week")
        << "C" << QDate(2024, 3, 14) << ides << "jeudi 14 mars 2024 — semaine 11";
    QTest::newRow("today") << "C" << ides << ides << "vendredi 15 mars 2024, aujourd'hui — semaine 11";
    QTest::newRow("two holidays, in the order of the year")
        << "C" << QDate(2008, 5, 1) << ides << "jeudi 1 mai 2008 — Fête du Travail, Ascension — semaine 18";
    QTest::newRow("a holiday that is today") << "C" << QDate(2024, 5, 1) << QDate(2024, 5, 1)
                                             << "mercredi 1 mai 2024, aujourd'hui — Fête du Travail — semaine 18";
    // A week belongs to the year that holds its Thursday. 1 January 2027 is a Friday, the Thursday
    // before it is 31 December 2026, hence week 53.
    QTest::newRow("1 January in week 53 of the year before")
        << "C" << QDate(2027, 1, 1) << ides << "vendredi 1 janvier 2027 — Jour de l'an — semaine 53";
    // The opposite case: the Thursday of this week is 2 January 2025, so the Tuesday already
    // counts in week 1.
    QTest::newRow("31 December in week 1 of the next year")
        << "C" << QDate(2024, 12, 31) << ides << "mardi 31 décembre 2024 — semaine 1";
    QTest::newRow("fr_FR: the locale's own names")
        << "fr_FR.UTF-8" << QDate(2021, 4, 5) << ides << "lundi 5 avril 2021 — Lundi de Pâques — semaine 14";
}

void TestSpokenTexts::dayToolTips()
{
    QFETCH(QString, locale);
    QFETCH(QDate, day);
    QFETCH(QDate, today);
    QFETCH(QString, text);
    QCOMPARE(dayToolTip(*dateValue(day), *dateValue(today), namesFor(locale)), text);
}

// The functions are called while the table is built, which lets one table cover calls with
// different arguments; the test itself has just two strings to compare.
void TestSpokenTexts::namesOfThePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the page: the year in plain digits") << calendarName(2026) << "Calendrier 2026";
    QTest::newRow("the page of year 42") << calendarName(42) << "Calendrier 42";
    QTest::newRow("a day's week") << weekText(std::chrono::year{2021} / 4 / 5) << "semaine 14";
    // 3 January 2021 is a Sunday, the last day of the week begun on 28 December 2020, so it is
    // still in week 53.
    QTest::newRow("a day's week, the year before's") << weekText(std::chrono::year{2021} / 1 / 3) << "semaine 53";
    QTest::newRow("a month, an accented name") << monthText(2024, 2, namesFor(QStringLiteral("C"))) << "février 2024";
    QTest::newRow("ru_RU: a month as in a date")
        << monthText(2026, 1, namesFor(QStringLiteral("ru_RU.UTF-8"))) << "января 2026";
    QTest::newRow("Sunday first, as the menu says") << sundayPositionText(SundayPosition::Start) << "Dimanche : début";
    QTest::newRow("Sunday last") << sundayPositionText(SundayPosition::End) << "Dimanche : fin";
    QTest::newRow("weeks in rows, the week agreed with") << weekLayoutText(WeekLayout::Rows) << "Semaine : horizontale";
    QTest::newRow("weeks in columns") << weekLayoutText(WeekLayout::Columns) << "Semaine : verticale";
}

void TestSpokenTexts::namesOfThePage()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestSpokenTexts)
#include "tst_spokentexts.moc"
