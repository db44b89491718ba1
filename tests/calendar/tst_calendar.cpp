// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar rules and date values: known dates as tables, and sweeps over every
// year 1..9999 against computations written independently here.
#include "calendar/dates.h"
#include "calendar/rules.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

namespace jourmois {

namespace {

// Weekday 0 = Sunday .. 6 = Saturday by Sakamoto's method (proleptic Gregorian).
int sakamotoWeekday(int y, int m, int d)
{
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        --y;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// Easter Sunday by the Meeus/Jones/Butcher algorithm, a different route to the
// same Gregorian tables.
MonthDay meeusEaster(int y)
{
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return {n / 31, n % 31 + 1};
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
    void holidaysOfEveryMonth();

    void decalageKnown_data();
    void decalageKnown();
    void firstOfEveryMonth();

    void joursdumoisKnown_data();
    void joursdumoisKnown();

    void everyDay();
    void knownValues();
    void localTimeToDateValue_data();
    void localTimeToDateValue();
    void invalidDates_data();
    void invalidDates();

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
    QCOMPARE(easterSunday(year), (MonthDay{month, day}));
}

void TestCalendar::easterEveryYear()
{
    for (int y = minimumYear; y <= maximumYear; ++y) {
        const MonthDay e = easterSunday(y);
        const MonthDay expected = meeusEaster(y);
        const bool inRange = (e.month == 3 && e.day >= 22 && e.day <= 31) || (e.month == 4 && e.day >= 1 && e.day <= 25);
        if (!(e == expected) || !inRange || DayOfWeek(EncodeDate(y, e.month, e.day)) != Sunday)
            QFAIL(("Easter " + ymd(y, e.month, e.day) + ", expected " + ymd(y, expected.month, expected.day)).constData());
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
    QCOMPARE(isPublicHoliday(year, month, day), isFerie);
    QCOMPARE(isMovableHoliday(year, month, day), isMobile);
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
            found += isPublicHoliday(year, m, d) ? 1 : 0;
    QCOMPARE(found, count);
}

// The month's set of holidays says what isPublicHoliday says of each of its days, and
// nothing of the days it does not have, in every month of every year.
void TestCalendar::holidaysOfEveryMonth()
{
    for (int year = minimumYear; year <= maximumYear; ++year)
        for (int month = 1; month <= 12; ++month) {
            const std::uint32_t days = holidaysOfMonth(year, month);
            std::uint32_t expected = 0;
            for (int day = 1; day <= daysInMonth(year, month); ++day)
                if (isPublicHoliday(year, month, day))
                    expected |= std::uint32_t{1} << day;
            if (days != expected)
                QFAIL(qPrintable(QStringLiteral("%1-%2: %3, isPublicHoliday says %4")
                                     .arg(year)
                                     .arg(month)
                                     .arg(days, 0, 2)
                                     .arg(expected, 0, 2)));
        }
}

void TestCalendar::decalageKnown_data()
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

void TestCalendar::decalageKnown()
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
            const int end = firstDaySlot(y, m, SundayPosition::End);
            const int start = firstDaySlot(y, m, SundayPosition::Start);
            if (end != (w + 6) % 7 || start != w || weekdayOfSlot(end, SundayPosition::End) != w + 1
                || weekdayOfSlot(start, SundayPosition::Start) != w + 1)
                QFAIL(("firstDaySlot " + ymd(y, m, 1) + ": end " + QByteArray::number(end) + ", start "
                       + QByteArray::number(start) + ", weekday " + QByteArray::number(w))
                          .constData());
        }
    }
    QCOMPARE(weekdayOfSlot(sundaySlot(SundayPosition::End), SundayPosition::End), int(Sunday));
    QCOMPARE(weekdayOfSlot(sundaySlot(SundayPosition::Start), SundayPosition::Start), int(Sunday));
}

void TestCalendar::joursdumoisKnown_data()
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

void TestCalendar::joursdumoisKnown()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(daysInMonth(year, month), days);
}

// Every day of years 1..9999: consecutive whole values, decoding gives the
// date back, the weekday steps by one, and the month ends where daysInMonth
// says.
void TestCalendar::everyDay()
{
    QCOMPARE(EncodeDate(1, 1, 1), -693593.0);
    DateValue previous = EncodeDate(1, 1, 1) - 1;
    int weekday = sakamotoWeekday(1, 1, 1); // of the day before, 1-based below
    for (int y = minimumYear; y <= maximumYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int length = daysInMonth(y, m);
            for (int d = 1; d <= length; ++d) {
                const DateValue v = EncodeDate(y, m, d);
                const YearMonthDay back = DecodeDate(v);
                const int dow = DayOfWeek(v);
                if (v != previous + 1 || !(back == YearMonthDay{y, m, d}) || dow != weekday % 7 + 1)
                    QFAIL(("at " + ymd(y, m, d) + ": value " + QByteArray::number(v, 'f', 1) + ", decoded "
                           + ymd(back.year, back.month, back.day) + ", weekday " + QByteArray::number(dow))
                              .constData());
                previous = v;
                weekday = dow;
            }
            if (!isValidDate(y, m, length) || isValidDate(y, m, length + 1))
                QFAIL(("month length disagrees with the date validity at " + ymd(y, m, length)).constData());
        }
    }
    QCOMPARE(previous, 2958465.0);
}

void TestCalendar::knownValues()
{
    QCOMPARE(EncodeDate(1899, 12, 30), 0.0);
    QCOMPARE(DayOfWeek(0.0), int(Saturday));
    QCOMPARE(EncodeDate(2024, 1, 1), 45292.0);
    QCOMPARE(DayOfWeek(45292.0), int(Monday));

    // The fraction is the time of day; below day 0 it still counts forward
    // from the day, so -1.25 is 29 December 1899 at 06:00.
    QCOMPARE(DecodeDate(45292.999), (YearMonthDay{2024, 1, 1}));
    QCOMPARE(DayOfWeek(45292.999), int(Monday));
    QCOMPARE(DecodeDate(-1.25), (YearMonthDay{1899, 12, 29}));
    QCOMPARE(DayOfWeek(-1.25), int(Friday));

    QCOMPARE(dateOnly(45292.75), 45292.0);
    QCOMPARE(dateOnly(45292.0), 45292.0);
    QCOMPARE(dateOnly(-1.25), -1.0);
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
    QVERIFY(!isValidDate(year, month, day));
    QVERIFY_THROWS_EXCEPTION(DateError, EncodeDate(year, month, day));
}

void TestCalendar::localTimeToDateValue_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<double>("value");
    QTest::addColumn<QDate>("day"); // what the value decodes to
    const auto at = [](int y, int m, int d, int hh, int mm, int ss = 0, int ms = 0) {
        return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms));
    };
    QTest::newRow("day 0 at noon") << at(1899, 12, 30, 12, 0) << 0.5 << QDate(1899, 12, 30);
    QTest::newRow("day -1 at 06:00: a quarter taken away") << at(1899, 12, 29, 6, 0) << -1.25 << QDate(1899, 12, 29);
    QTest::newRow("day -1 at midnight") << at(1899, 12, 29, 0, 0) << -1.0 << QDate(1899, 12, 29);
    QTest::newRow("1 January 1899 at noon") << at(1899, 1, 1, 12, 0) << -363.5 << QDate(1899, 1, 1);
    QTest::newRow("31 December 1898 at noon") << at(1898, 12, 31, 12, 0) << -364.5 << QDate(1898, 12, 31);
    QTest::newRow("the last millisecond before day 0") << at(1899, 12, 29, 23, 59, 59, 999)
                                                       << -1 - 86399999 / 86400000.0 << QDate(1899, 12, 29);
    QTest::newRow("15 March 2024 at 10:30") << at(2024, 3, 15, 10, 30) << 45366.4375 << QDate(2024, 3, 15);
    QTest::newRow("the last millisecond of a day") << at(2024, 3, 15, 23, 59, 59, 999)
                                                   << 45366 + 86399999 / 86400000.0 << QDate(2024, 3, 15);
}

// The step from the local clock's date and time to the date value: the
// day and, for every year, the day the value decodes to again.
void TestCalendar::localTimeToDateValue()
{
    QFETCH(QDateTime, local);
    QFETCH(double, value);
    QFETCH(QDate, day);
    const QDate date = local.date();
    const QTime time = local.time();
    const DateValue result =
        dateTimeValue(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
    QCOMPARE(result, value);
    QCOMPARE(DecodeDate(result), (YearMonthDay{day.year(), day.month(), day.day()}));
    QCOMPARE(dateOnly(result), EncodeDate(day.year(), day.month(), day.day()));
}

// Clearing a clock a test has set gives the system clock back: its local
// date and a time of day. The clock set first gives a day no system clock
// gives, so the system's date cannot pass for it, and Now() must be seen to
// follow it for the clearing to mean anything.
void TestCalendar::clock()
{
    const DateValue lastMoment = dateTimeValue(9999, 12, 31, 23, 59, 59, 999);
    setClock([lastMoment] { return lastMoment; });
    QCOMPARE(Now(), lastMoment);

    setClock({});
    const QDate epoch(1899, 12, 30);
    const qint64 before = epoch.daysTo(QDate::currentDate());
    const DateValue now = Now();
    const qint64 after = epoch.daysTo(QDate::currentDate());
    const DateValue day = dateOnly(now);
    QVERIFY2(day == before || day == after, QByteArray::number(now, 'f', 6).constData());
    QVERIFY(now - day >= 0.0 && now - day < 1.0);
}

// The zone is the system's at the time of each call, not the one the
// process first saw: the same instant, 31 December 2026 at 12:00 UTC, is
// still 2026 in Pago Pago (UTC-11) and already 2027 in Kiritimati (UTC+14).
// The zones are given by their offsets, needing no time zone database.
void TestCalendar::timeZoneReadAtEachCall()
{
    const QByteArray saved = qgetenv("TZ");
    const auto restore = qScopeGuard([saved] {
        qputenv("TZ", saved);
        localTime(std::chrono::system_clock::now());
    });
    const auto instant = std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours{12};

    qputenv("TZ", "<-11>11");
    QCOMPARE(localTime(instant), dateTimeValue(2026, 12, 31, 1, 0, 0, 0));
    qputenv("TZ", "<+14>-14");
    QCOMPARE(localTime(instant), dateTimeValue(2027, 1, 1, 2, 0, 0, 0));
    qputenv("TZ", "<-11>11");
    QCOMPARE(DecodeDate(localTime(instant)).year, 2026);
}

} // namespace jourmois

QTEST_APPLESS_MAIN(jourmois::TestCalendar)
#include "tst_calendar.moc"
