// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar rules and dates: known dates as tables, and sweeps over every
// year 1..9999 against computations written independently here.
#include "calendar/dates.h"
#include "calendar/rules.h"

#include "datetesting.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <utility>

namespace jourmois {

namespace {

namespace chrono = std::chrono;

// What the rules give at compile time.
static_assert(easterSunday(2024) == chrono::year{2024} / chrono::March / 31);
static_assert(isPublicHoliday(chrono::year{2024} / chrono::July / 14));
static_assert(!isPublicHoliday(chrono::year{2024} / chrono::March / 31));
static_assert(firstDaySlot(2024, 1, SundayPosition::End) == 0);
static_assert(weekdayOfSlot(6, SundayPosition::End) == chrono::Sunday);
static_assert(daysInMonth(2000, 2) == 29 && daysInMonth(1900, 2) == 28);
static_assert(dateOf(2024, 2, 29) == chrono::year{2024} / chrono::February / 29);
static_assert(!dateOf(2024, 1, 257) && !dateOf(10000, 1, 1));
static_assert(isoWeekOf(chrono::year{2008} / chrono::May / 1) == IsoWeek{2008, 18});
static_assert(holidaysOn(chrono::year{2008} / chrono::May / 1).size() == 2);

// Weekday 0 = Sunday .. 6 = Saturday by Sakamoto's method (proleptic Gregorian).
int sakamotoWeekday(int y, int m, int d)
{
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        --y;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// Easter Sunday, month and day, by Oudin's algorithm (1940) with the
// corrections for H = 28 and 29, a different route to the same Gregorian
// tables as the Anonymous Gregorian algorithm of the rules.
std::pair<int, int> oudinEaster(int year)
{
    const int g = year % 19;
    const int c = year / 100;
    const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
    const int i = h - (h / 28) * (1 - (h / 28) * (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (year + year / 4 + i + 2 - c + c / 4) % 7;
    const int l = i - j;
    const int month = 3 + (l + 40) / 44;
    return {month, l + 28 - 31 * (month / 4)};
}

chrono::year_month_day date(int y, int m, int d)
{
    return chrono::year{y} / chrono::month{unsigned(m)} / chrono::day{unsigned(d)};
}

// Gives TZ back as it was, set or not, when it goes out of scope.
auto zoneRestorer()
{
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    return qScopeGuard([wasSet, saved = qgetenv("TZ")] {
        if (wasSet)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
    });
}

// The ISO week of a date counted from the Monday of week 1, the week that
// holds 4 January, found by its weekday (Sakamoto's).
std::pair<int, int> weekFromFourthOfJanuary(int y, int m, int d)
{
    const auto firstMonday = [](int year) {
        return QDate(year, 1, 4).addDays(-((sakamotoWeekday(year, 1, 4) + 6) % 7));
    };
    const QDate day(y, m, d);
    int year = y;
    if (y < maximumYear && day >= firstMonday(y + 1))
        ++year;
    else if (y > minimumYear && day < firstMonday(y))
        --year;
    return {year, int(firstMonday(year).daysTo(day) / 7 + 1)};
}

QString names(const HolidaysOfDay &holidays, bool inSentence)
{
    QStringList list;
    for (const PublicHoliday *holiday : holidays) {
        const std::string_view name = inSentence ? holiday->nameInSentence : holiday->name;
        list << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return list.join(QLatin1String(" + "));
}

QByteArray ymd(int y, int m, int d)
{
    return QByteArray::number(y) + '-' + QByteArray::number(m) + '-' + QByteArray::number(d);
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    void easter_data();
    void easter();
    void easterEveryYear();

    void holidays_data();
    void holidays();
    void holidaysPerYear_data();
    void holidaysPerYear();
    void holidaysOfEveryYear();
    void holidayNames_data();
    void holidayNames();
    void namesOfEveryYear();

    void isoWeekKnown_data();
    void isoWeekKnown();
    void isoWeekEveryDay();

    void firstDaySlotKnown_data();
    void firstDaySlotKnown();
    void firstOfEveryMonth();

    void daysInMonthKnown_data();
    void daysInMonthKnown();

    void everyDay();
    void knownValues();
    void invalidDates_data();
    void invalidDates();

    void localDateAtInstant_data();
    void localDateAtInstant();
    void clock();
    void timeZoneReadAtEachCall();
};

void TestCalendar::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("2024") << 2024 << 3 << 31;
    QTest::newRow("2025") << 2025 << 4 << 20;
    QTest::newRow("2008, Ascension on 1 May") << 2008 << 3 << 23;
    QTest::newRow("year 1") << 1 << 4 << 1;
    QTest::newRow("year 9999") << 9999 << 3 << 28;
    QTest::newRow("1954, H = 28 correction") << 1954 << 4 << 18;
    QTest::newRow("1981, H = 29 correction") << 1981 << 4 << 19;
    QTest::newRow("2285, earliest") << 2285 << 3 << 22;
    QTest::newRow("2038, latest") << 2038 << 4 << 25;
}

void TestCalendar::easter()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QCOMPARE(easterSunday(year), date(year, month, day));
}

void TestCalendar::easterEveryYear()
{
    for (int y = minimumYear; y <= maximumYear; ++y) {
        const chrono::year_month_day e = easterSunday(y);
        const auto [month, day] = oudinEaster(y);
        const bool inRange = e >= date(y, 3, 22) && e <= date(y, 4, 25);
        if (e != date(y, month, day) || !e.ok() || !inRange || weekdayOf(e) != chrono::Sunday)
            QFAIL(("Easter " + dateText(e) + ", expected " + ymd(y, month, day)).constData());
    }
}

void TestCalendar::holidays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("isFerie");
    QTest::addColumn<bool>("isMobile");

    const int fixed[][2] = {{1, 1}, {5, 1}, {5, 8}, {7, 14}, {8, 15}, {11, 1}, {11, 11}, {12, 25}};
    for (const auto &f : fixed)
        QTest::addRow("fixed %d/%d", f[1], f[0]) << 2023 << f[0] << f[1] << true << false;

    QTest::newRow("2024 Easter Monday") << 2024 << 4 << 1 << true << true;
    QTest::newRow("2024 Ascension") << 2024 << 5 << 9 << true << true;
    QTest::newRow("2024 Whit Monday") << 2024 << 5 << 20 << true << true;
    QTest::newRow("2025 Easter Monday") << 2025 << 4 << 21 << true << true;
    QTest::newRow("2025 Ascension") << 2025 << 5 << 29 << true << true;
    QTest::newRow("2025 Whit Monday") << 2025 << 6 << 9 << true << true;
    QTest::newRow("2008 Ascension on 1 May") << 2008 << 5 << 1 << true << true;
    QTest::newRow("year 9999 Whit Monday") << 9999 << 5 << 17 << true << true;

    QTest::newRow("2024 Easter Sunday") << 2024 << 3 << 31 << false << false;
    QTest::newRow("2024 Whit Sunday") << 2024 << 5 << 19 << false << false;
    QTest::newRow("2025 Easter Sunday") << 2025 << 4 << 20 << false << false;
    QTest::newRow("2025 Whit Sunday") << 2025 << 6 << 8 << false << false;
    QTest::newRow("2025 Tuesday after Easter") << 2025 << 4 << 22 << false << false;
    QTest::newRow("2 January") << 2024 << 1 << 2 << false << false;
    QTest::newRow("24 December") << 2024 << 12 << 24 << false << false;
    QTest::newRow("31 December") << 2024 << 12 << 31 << false << false;
}

void TestCalendar::holidays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, isFerie);
    QFETCH(bool, isMobile);
    QCOMPARE(isPublicHoliday(date(year, month, day)), isFerie);
    QCOMPARE(isMovableHoliday(date(year, month, day)), isMobile);
}

void TestCalendar::holidaysPerYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("count");
    QTest::newRow("2024") << 2024 << 11;
    QTest::newRow("2025") << 2025 << 11;
    QTest::newRow("2008, Ascension on 1 May counted once") << 2008 << 10;
    QTest::newRow("1975, Ascension on 8 May counted once") << 1975 << 10;
}

void TestCalendar::holidaysPerYear()
{
    QFETCH(int, year);
    QFETCH(int, count);
    int found = 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= daysInMonth(year, m); ++d)
            found += isPublicHoliday(date(year, m, d)) ? 1 : 0;
    QCOMPARE(found, count);
}

// In every month of every year, the month's set of holidays and
// isPublicHoliday of each of its days say the same as the list of the Code
// du travail written out here, with Easter by Oudin's algorithm and the days
// after it counted by QDate; and the set has no bit beyond the month's days.
void TestCalendar::holidaysOfEveryYear()
{
    const int fixed[][2] = {{1, 1}, {5, 1}, {5, 8}, {7, 14}, {8, 15}, {11, 1}, {11, 11}, {12, 25}};
    for (int year = minimumYear; year <= maximumYear; ++year) {
        std::array<std::uint32_t, 13> expected{};
        for (const auto &f : fixed)
            expected[size_t(f[0])] |= std::uint32_t{1} << f[1];
        const auto [month, day] = oudinEaster(year);
        for (const int after : {1, 39, 50}) {
            const QDate feast = QDate(year, month, day).addDays(after);
            expected[size_t(feast.month())] |= std::uint32_t{1} << feast.day();
        }
        for (int m = 1; m <= 12; ++m) {
            const std::uint32_t days = holidaysOfMonth(year, m);
            std::uint32_t each = 0;
            for (int d = 1; d <= daysInMonth(year, m); ++d)
                if (isPublicHoliday(date(year, m, d)))
                    each |= std::uint32_t{1} << d;
            if (days != expected[size_t(m)] || each != expected[size_t(m)])
                QFAIL(qPrintable(QStringLiteral("%1-%2: %3, isPublicHoliday says %4, expected %5")
                                     .arg(year)
                                     .arg(m)
                                     .arg(days, 0, 2)
                                     .arg(each, 0, 2)
                                     .arg(expected[size_t(m)], 0, 2)));
        }
    }
}

void TestCalendar::holidayNames_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("inSentence");
    // 2027: Easter on 28 March, no two holidays on one day.
    QTest::newRow("1 January") << QDate(2027, 1, 1) << "Jour de l'an"
                               << "jour de l'an";
    QTest::newRow("Easter Monday") << QDate(2027, 3, 29) << "Lundi de Pâques"
                                   << "lundi de Pâques";
    QTest::newRow("1 May") << QDate(2027, 5, 1) << "Fête du Travail"
                           << "fête du Travail";
    QTest::newRow("8 May") << QDate(2027, 5, 8) << "Victoire 1945"
                           << "Victoire 1945";
    QTest::newRow("Ascension") << QDate(2027, 5, 6) << "Ascension"
                               << "Ascension";
    QTest::newRow("Whit Monday") << QDate(2027, 5, 17) << "Lundi de Pentecôte"
                                 << "lundi de Pentecôte";
    QTest::newRow("14 July") << QDate(2027, 7, 14) << "Fête nationale"
                             << "fête nationale";
    QTest::newRow("15 August") << QDate(2027, 8, 15) << "Assomption"
                               << "Assomption";
    QTest::newRow("1 November") << QDate(2027, 11, 1) << "Toussaint"
                                << "Toussaint";
    QTest::newRow("11 November") << QDate(2027, 11, 11) << "Armistice 1918"
                                 << "armistice 1918";
    QTest::newRow("25 December") << QDate(2027, 12, 25) << "Noël"
                                 << "Noël";
    QTest::newRow("two on a day: Ascension on 1 May 2008, in the order of the year")
        << QDate(2008, 5, 1) << "Fête du Travail + Ascension"
        << "fête du Travail + Ascension";
    QTest::newRow("two on a day: Ascension on 8 May 1975") << QDate(1975, 5, 8) << "Victoire 1945 + Ascension"
                                                           << "Victoire 1945 + Ascension";
    QTest::newRow("Easter Sunday is none") << QDate(2027, 3, 28) << ""
                                           << "";
    QTest::newRow("Whit Sunday is none") << QDate(2027, 5, 16) << ""
                                         << "";
    QTest::newRow("an ordinary day") << QDate(2027, 3, 30) << ""
                                     << "";
}

void TestCalendar::holidayNames()
{
    QFETCH(QDate, day);
    QFETCH(QString, title);
    QFETCH(QString, inSentence);
    const HolidaysOfDay holidays = holidaysOn(chronoDate(day));
    QCOMPARE(names(holidays, false), title);
    QCOMPARE(names(holidays, true), inSentence);
}

// In every year, each of the eleven holidays is named on one day only, the
// days named are the public holidays, and a day named twice is Ascension
// on 1 or 8 May, the fixed holiday first.
void TestCalendar::namesOfEveryYear()
{
    for (int year = minimumYear; year <= maximumYear; ++year) {
        std::array<int, publicHolidays.size()> seen{};
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= daysInMonth(year, m); ++d) {
                const HolidaysOfDay holidays = holidaysOn(date(year, m, d));
                for (const PublicHoliday *holiday : holidays)
                    ++seen[size_t(holiday - publicHolidays.data())];
                const bool twoAllowed = m == 5 && (d == 1 || d == 8) && holidays.size() == 2 && !holidays[0].isMovable()
                    && holidays[1].name == "Ascension";
                if (holidays.empty() == isPublicHoliday(date(year, m, d)) || (holidays.size() > 1 && !twoAllowed))
                    QFAIL(("names on " + ymd(year, m, d) + ": " + names(holidays, false).toUtf8()).constData());
            }
        }
        if (seen != decltype(seen){1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})
            QFAIL(("a holiday named more or less than once in " + QByteArray::number(year)).constData());
    }
}

void TestCalendar::isoWeekKnown_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("weekYear");
    QTest::addColumn<int>("week");
    QTest::newRow("1 May 2008") << QDate(2008, 5, 1) << 2008 << 18;
    QTest::newRow("Easter Monday 2027") << QDate(2027, 4, 5) << 2027 << 14;
    QTest::newRow("a Thursday 1 January is in week 1") << QDate(2026, 1, 1) << 2026 << 1;
    QTest::newRow("a Friday 1 January is in week 53 before") << QDate(2027, 1, 1) << 2026 << 53;
    QTest::newRow("a Thursday 31 December is in week 53") << QDate(2026, 12, 31) << 2026 << 53;
    QTest::newRow("Saturday 1 January 2005 in week 53 of 2004") << QDate(2005, 1, 1) << 2004 << 53;
    QTest::newRow("Sunday 2 January 2005 in week 53 of 2004") << QDate(2005, 1, 2) << 2004 << 53;
    QTest::newRow("Monday 3 January 2005 starts week 1") << QDate(2005, 1, 3) << 2005 << 1;
    QTest::newRow("Sunday 3 January 2010 in week 53 of 2009") << QDate(2010, 1, 3) << 2009 << 53;
    QTest::newRow("Sunday 1 January 2023 in week 52 of 2022") << QDate(2023, 1, 1) << 2022 << 52;
    QTest::newRow("Monday 29 December 2008 in week 1 of 2009") << QDate(2008, 12, 29) << 2009 << 1;
    QTest::newRow("Tuesday 31 December 2024 in week 1 of 2025") << QDate(2024, 12, 31) << 2025 << 1;
    QTest::newRow("Sunday 29 December 2024 ends week 52") << QDate(2024, 12, 29) << 2024 << 52;
    QTest::newRow("the first day, a Monday") << QDate(1, 1, 1) << 1 << 1;
    QTest::newRow("the last day, a Friday") << QDate(9999, 12, 31) << 9999 << 52;
}

void TestCalendar::isoWeekKnown()
{
    QFETCH(QDate, day);
    QFETCH(int, weekYear);
    QFETCH(int, week);
    QCOMPARE(isoWeekOf(chronoDate(day)), (IsoWeek{weekYear, week}));
}

// Every day of years 1..9999 against the week counted from 4 January, and
// against QDate's own week number.
void TestCalendar::isoWeekEveryDay()
{
    for (int y = minimumYear; y <= maximumYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= daysInMonth(y, m); ++d) {
                const IsoWeek week = isoWeekOf(date(y, m, d));
                const auto [year, number] = weekFromFourthOfJanuary(y, m, d);
                int qtYear = 0;
                const int qtWeek = QDate(y, m, d).weekNumber(&qtYear);
                if (week.year != year || week.week != number || week.week != qtWeek || week.year != qtYear)
                    QFAIL(("week of " + ymd(y, m, d) + ": " + QByteArray::number(week.year) + "-W"
                           + QByteArray::number(week.week) + ", expected " + QByteArray::number(year) + "-W"
                           + QByteArray::number(number))
                              .constData());
            }
        }
    }
}

void TestCalendar::firstDaySlotKnown_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<SundayPosition>("position");
    QTest::addColumn<int>("slot");
    QTest::newRow("Monday 1 Jan 2024, Sunday at end") << 2024 << 1 << SundayPosition::End << 0;
    QTest::newRow("Monday 1 Jan 2024, Sunday at start") << 2024 << 1 << SundayPosition::Start << 1;
    QTest::newRow("Sunday 1 Sep 2024, Sunday at end") << 2024 << 9 << SundayPosition::End << 6;
    QTest::newRow("Sunday 1 Sep 2024, Sunday at start") << 2024 << 9 << SundayPosition::Start << 0;
}

void TestCalendar::firstDaySlotKnown()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(SundayPosition, position);
    QFETCH(int, slot);
    QCOMPARE(firstDaySlot(year, month, position), slot);
}

// firstDaySlot, and the weekday that labels its slot, for every 1st of a month.
void TestCalendar::firstOfEveryMonth()
{
    for (int y = minimumYear; y <= maximumYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int w = sakamotoWeekday(y, m, 1); // 0 = Sunday
            const chrono::weekday weekday{unsigned(w)};
            const int end = firstDaySlot(y, m, SundayPosition::End);
            const int start = firstDaySlot(y, m, SundayPosition::Start);
            if (end != (w + 6) % 7 || start != w || weekdayOfSlot(end, SundayPosition::End) != weekday
                || weekdayOfSlot(start, SundayPosition::Start) != weekday
                || slotOfWeekday(weekday, SundayPosition::End) != end
                || slotOfWeekday(weekday, SundayPosition::Start) != start)
                QFAIL(("firstDaySlot " + ymd(y, m, 1) + ": end " + QByteArray::number(end) + ", start "
                       + QByteArray::number(start) + ", weekday " + QByteArray::number(w))
                          .constData());
        }
    }
    QCOMPARE(weekdayOfSlot(sundaySlot(SundayPosition::End), SundayPosition::End), chrono::Sunday);
    QCOMPARE(weekdayOfSlot(sundaySlot(SundayPosition::Start), SundayPosition::Start), chrono::Sunday);
    QCOMPARE(firstWeekday(SundayPosition::End), chrono::Monday);
    QCOMPARE(firstWeekday(SundayPosition::Start), chrono::Sunday);
}

void TestCalendar::daysInMonthKnown_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("Feb 1900, century not leap") << 1900 << 2 << 28;
    QTest::newRow("Feb 2000, 400-year leap") << 2000 << 2 << 29;
    QTest::newRow("Feb 2100, century not leap") << 2100 << 2 << 28;
    QTest::newRow("Feb 2024") << 2024 << 2 << 29;
    QTest::newRow("Feb 2023") << 2023 << 2 << 28;
    QTest::newRow("Feb year 4") << 4 << 2 << 29;
    QTest::newRow("April") << 2024 << 4 << 30;
    QTest::newRow("November") << 2024 << 11 << 30;
    QTest::newRow("July") << 2024 << 7 << 31;
    QTest::newRow("August") << 2024 << 8 << 31;
}

void TestCalendar::daysInMonthKnown()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(daysInMonth(year, month), days);
}

// Every day of years 1..9999: date -> day count -> date gives the date
// back, consecutive dates have consecutive counts (the Julian day QDate
// gives less that of 1 January 1970), the next date by daysAfter is the
// next day, the weekday steps by one from Sakamoto's, dateOf makes the same
// date from its numbers, and the month ends where daysInMonth says.
void TestCalendar::everyDay()
{
    constexpr qint64 julianDayOf1970 = 2440588;
    QCOMPARE(chrono::sys_days{date(1, 1, 1)}.time_since_epoch().count(), -719162);
    chrono::sys_days previous = chrono::sys_days{date(1, 1, 1)} - chrono::days{1};
    chrono::weekday weekday{unsigned(sakamotoWeekday(1, 1, 1))};
    --weekday; // of the day before
    for (int y = minimumYear; y <= maximumYear; ++y) {
        if (isLeapYear(y) != (daysInMonth(y, 2) == 29) || isLeapYear(y) != QDate::isLeapYear(y))
            QFAIL(("leap year disagrees at " + QByteArray::number(y)).constData());
        for (int m = 1; m <= 12; ++m) {
            const int length = daysInMonth(y, m);
            for (int d = 1; d <= length; ++d) {
                const chrono::year_month_day v = date(y, m, d);
                const chrono::sys_days days{v};
                const chrono::year_month_day back{days};
                const chrono::weekday dow = weekdayOf(v);
                const qint64 count = days.time_since_epoch().count();
                if (days != previous + chrono::days{1} || back != v || !isCalendarDate(v) || dateOf(y, m, d) != v
                    || daysAfter(chrono::year_month_day{previous}, 1) != v
                    || daysAfter(v, -1) != chrono::year_month_day{previous} || dow != weekday + chrono::days{1}
                    || dow != chrono::weekday{days} || count != QDate(y, m, d).toJulianDay() - julianDayOf1970)
                    QFAIL(("at " + ymd(y, m, d) + ": count " + QByteArray::number(count) + ", back " + dateText(back)
                           + ", weekday " + QByteArray::number(dow.c_encoding()))
                              .constData());
                previous = days;
                weekday = dow;
            }
            if (!dateOf(y, m, length) || dateOf(y, m, length + 1))
                QFAIL(("month length disagrees with the date validity at " + ymd(y, m, length)).constData());
        }
    }
    QCOMPARE(previous.time_since_epoch().count(), 2932896);
    QCOMPARE(chrono::year_month_day{previous}, date(9999, 12, 31));
}

void TestCalendar::knownValues()
{
    QCOMPARE(weekdayOf(date(1970, 1, 1)), chrono::Thursday);
    QCOMPARE(weekdayOf(date(2024, 1, 1)), chrono::Monday);
    QCOMPARE(weekdayOf(date(1, 1, 1)), chrono::Monday);
    QCOMPARE(weekdayOf(date(9999, 12, 31)), chrono::Friday);
    QCOMPARE(daysAfter(date(2024, 2, 28), 1), date(2024, 2, 29));
    QCOMPARE(daysAfter(date(2023, 2, 28), 1), date(2023, 3, 1));
    QCOMPARE(daysAfter(date(2024, 12, 31), 1), date(2025, 1, 1));
    QCOMPARE(daysAfter(date(2024, 1, 1), -1), date(2023, 12, 31));
    QCOMPARE(daysAfter(date(2024, 3, 31), 39), date(2024, 5, 9));
    QCOMPARE(yearOf(date(2024, 3, 15)), 2024);
    QCOMPARE(monthOf(date(2024, 3, 15)), 3);
    QCOMPARE(dayOf(date(2024, 3, 15)), 15);
    QVERIFY(isCalendarYear(1) && isCalendarYear(9999) && !isCalendarYear(0) && !isCalendarYear(10000));
    QVERIFY(!isCalendarDate(date(0, 12, 31)) && !isCalendarDate(date(10000, 1, 1)));
}

void TestCalendar::invalidDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("day 0") << 2024 << 1 << 0;
    QTest::newRow("negative day") << 2024 << 1 << -1;
    QTest::newRow("31 April") << 2024 << 4 << 31;
    QTest::newRow("29 February 1900") << 1900 << 2 << 29;
    QTest::newRow("29 February 2023") << 2023 << 2 << 29;
    QTest::newRow("month 0") << 2024 << 0 << 1;
    QTest::newRow("month 13") << 2024 << 13 << 1;
    QTest::newRow("year 0") << 0 << 1 << 1;
    QTest::newRow("year 10000") << 10000 << 1 << 1;
    QTest::newRow("year 70000, a valid year in 16 bits") << 70000 << 1 << 1;
    QTest::newRow("day 70000") << 2024 << 1 << 70000;
    QTest::newRow("day 257 wraps to 1 in 8 bits") << 2024 << 1 << 257;
    QTest::newRow("month 257 wraps to 1 in 8 bits") << 2024 << 257 << 1;
}

void TestCalendar::invalidDates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QCOMPARE(dateOf(year, month, day), std::nullopt);
}

void TestCalendar::localDateAtInstant_data()
{
    QTest::addColumn<QByteArray>("zone");        // TZ, a POSIX rule: no time zone database needed
    QTest::addColumn<qint64>("utcMilliseconds"); // the instant, from 1 January 1970 UTC
    QTest::addColumn<QDate>("local");
    const auto utc = [](int y, int m, int d, int hh, int mm, int ss = 0, int ms = 0) {
        return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms), Qt::UTC).toMSecsSinceEpoch();
    };
    const QByteArray paris = "CET-1CEST,M3.5.0,M10.5.0/3";
    QTest::newRow("15 March 2024 10:30 in Paris") << paris << utc(2024, 3, 15, 9, 30) << QDate(2024, 3, 15);
    QTest::newRow("the last millisecond of a day in Paris")
        << paris << utc(2024, 3, 15, 22, 59, 59, 999) << QDate(2024, 3, 15);
    QTest::newRow("midnight in Paris") << paris << utc(2024, 3, 15, 23, 0) << QDate(2024, 3, 16);
    QTest::newRow("midnight in Paris in summer time") << paris << utc(2024, 7, 13, 22, 0) << QDate(2024, 7, 14);
    QTest::newRow("23:00 in Paris in summer time") << paris << utc(2024, 7, 13, 21, 0) << QDate(2024, 7, 13);
    QTest::newRow("UTC") << QByteArray("UTC0") << utc(2024, 3, 15, 23, 59, 59, 999) << QDate(2024, 3, 15);
    QTest::newRow("UTC-5, the day before") << QByteArray("<-05>5") << utc(2024, 3, 15, 4, 59) << QDate(2024, 3, 14);
    QTest::newRow("UTC+5:30") << QByteArray("<+0530>-5:30") << utc(2024, 3, 15, 18, 30) << QDate(2024, 3, 16);
    QTest::newRow("UTC+14 across a year") << QByteArray("<+14>-14") << utc(2026, 12, 31, 10, 0) << QDate(2027, 1, 1);
    QTest::newRow("UTC-11 on a leap day") << QByteArray("<-11>11") << utc(2024, 3, 1, 10, 59) << QDate(2024, 2, 29);
    QTest::newRow("the last millisecond before 1970 in UTC") << QByteArray("UTC0") << qint64(-1) << QDate(1969, 12, 31);
}

// The local date at a fixed instant, under several offsets from UTC. The
// system clock counts nanoseconds from 1970 in 64 bits: its instants span
// the years 1678 to 2262.
void TestCalendar::localDateAtInstant()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, utcMilliseconds);
    QFETCH(QDate, local);
    const auto restore = zoneRestorer();
    qputenv("TZ", zone);
    const chrono::system_clock::time_point instant{chrono::milliseconds{utcMilliseconds}};
    QCOMPARE(localDate(instant), chronoDate(local));
}

// Clearing a clock a test has set gives the system clock back: its local
// date. The clock set first gives a day no system clock gives, so the
// system's date cannot pass for it, and currentDate() must be seen to
// follow it for the clearing to mean anything.
void TestCalendar::clock()
{
    const chrono::year_month_day lastDay = date(9999, 12, 31);
    setClock([lastDay] { return lastDay; });
    QCOMPARE(currentDate(), lastDay);

    setClock({});
    const QDate before = QDate::currentDate();
    const chrono::year_month_day now = currentDate();
    const QDate after = QDate::currentDate();
    QVERIFY2(now == chronoDate(before) || now == chronoDate(after), dateText(now).constData());
}

// The zone is the system's at the time of each call, not the one the
// process first saw: the same instant, 31 December 2026 at 12:00 UTC, is
// still 2026 in Pago Pago (UTC-11) and already 2027 in Kiritimati (UTC+14).
// The zones are given by their offsets, needing no time zone database.
void TestCalendar::timeZoneReadAtEachCall()
{
    const auto restore = zoneRestorer();
    const auto instant = chrono::sys_days{chrono::year{2026} / 12 / 31} + chrono::hours{12};

    qputenv("TZ", "<-11>11");
    QCOMPARE(localDate(instant), date(2026, 12, 31));
    qputenv("TZ", "<+14>-14");
    QCOMPARE(localDate(instant), date(2027, 1, 1));
    qputenv("TZ", "<-11>11");
    QCOMPARE(yearOf(localDate(instant)), 2026);
}

} // namespace jourmois

QTEST_APPLESS_MAIN(jourmois::TestCalendar)
#include "tst_calendar.moc"
