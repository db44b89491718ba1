// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keys: the rule that turns a key into the next shown year and
// pick, in both week layouts and both Sunday positions, at the arrows' band
// and at the ends of the calendar.
#include "qdates.h"

#include "interaction/pagekeys.h"

#include <QTest>

#include <array>

Q_DECLARE_METATYPE(Qt::Key)

namespace jourmois {

namespace {

// The clock of these tables: 15 March 2024, a Friday.
const QDate today(2024, 3, 15);

} // namespace

class TestPageKeys : public QObject
{
    Q_OBJECT

private slots:
    void keyRule_data();
    void keyRule();
    void otherKeysAreNotThePages();
    void arrowsMoveAsTheDaysSit_data();
    void arrowsMoveAsTheDaysSit();
};

void TestPageKeys::keyRule_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("picked"); // null: no pick
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("sundayFirst");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("expectedYear");
    QTest::addColumn<QDate>("expectedPick");

    const auto row = [](const char *name, int year, QDate picked, bool vertical, bool sundayFirst, Qt::Key key,
                        int expectedYear, QDate expectedPick) {
        QTest::newRow(name) << year << picked << vertical << sundayFirst << key << expectedYear << expectedPick;
    };
    const QDate none;
    const QDate ides(2024, 3, 15);
    constexpr bool rows = false, columns = true, sundayLast = false, sundayFirst = true;

    // Weeks in rows: Left / Right a day, Up / Down a week.
    row("rows: Right is the next day", 2024, ides, rows, sundayLast, Qt::Key_Right, 2024, QDate(2024, 3, 16));
    row("rows: Left is the day before", 2024, ides, rows, sundayLast, Qt::Key_Left, 2024, QDate(2024, 3, 14));
    row("rows: Down is a week later", 2024, ides, rows, sundayLast, Qt::Key_Down, 2024, QDate(2024, 3, 22));
    row("rows: Up is a week earlier", 2024, ides, rows, sundayLast, Qt::Key_Up, 2024, QDate(2024, 3, 8));
    row("rows: Right across a month's end", 2024, QDate(2024, 1, 31), rows, sundayLast, Qt::Key_Right, 2024,
        QDate(2024, 2, 1));
    row("rows: Down across the leap day", 2024, QDate(2024, 2, 26), rows, sundayLast, Qt::Key_Down, 2024,
        QDate(2024, 3, 4));
    row("rows: Down across 28 February of a common year", 2023, QDate(2023, 2, 26), rows, sundayLast, Qt::Key_Down,
        2023, QDate(2023, 3, 5));
    // Weeks in columns: Up / Down a day, Left / Right a week.
    row("columns: Down is the next day", 2024, ides, columns, sundayLast, Qt::Key_Down, 2024, QDate(2024, 3, 16));
    row("columns: Up is the day before", 2024, ides, columns, sundayLast, Qt::Key_Up, 2024, QDate(2024, 3, 14));
    row("columns: Right is a week later", 2024, ides, columns, sundayLast, Qt::Key_Right, 2024, QDate(2024, 3, 22));
    row("columns: Left is a week earlier", 2024, ides, columns, sundayLast, Qt::Key_Left, 2024, QDate(2024, 3, 8));
    // Where Sunday sits changes no neighbour: from the end of a row or
    // column the move goes on into the next week.
    row("Sunday last, rows: Right from Sunday is Monday", 2024, QDate(2024, 3, 17), rows, sundayLast, Qt::Key_Right,
        2024, QDate(2024, 3, 18));
    row("Sunday first, rows: Right from Sunday is Monday", 2024, QDate(2024, 3, 17), rows, sundayFirst, Qt::Key_Right,
        2024, QDate(2024, 3, 18));
    row("Sunday first, rows: Left from Sunday is Saturday", 2024, QDate(2024, 3, 17), rows, sundayFirst, Qt::Key_Left,
        2024, QDate(2024, 3, 16));
    row("Sunday first, rows: Down is a week later", 2024, ides, rows, sundayFirst, Qt::Key_Down, 2024,
        QDate(2024, 3, 22));
    row("Sunday first, columns: Up from Sunday is Saturday", 2024, QDate(2024, 3, 17), columns, sundayFirst, Qt::Key_Up,
        2024, QDate(2024, 3, 16));
    row("Sunday first, columns: Right is a week later", 2024, ides, columns, sundayFirst, Qt::Key_Right, 2024,
        QDate(2024, 3, 22));

    // A move out of the year shows the year it lands in.
    row("Right from 31 December shows the next year", 2024, QDate(2024, 12, 31), rows, sundayLast, Qt::Key_Right, 2025,
        QDate(2025, 1, 1));
    row("Up from the first week shows the year before", 2024, QDate(2024, 1, 3), rows, sundayLast, Qt::Key_Up, 2023,
        QDate(2023, 12, 27));
    row("columns: Left from the first week shows the year before", 2024, QDate(2024, 1, 3), columns, sundayFirst,
        Qt::Key_Left, 2023, QDate(2023, 12, 27));
    row("columns: Down from 31 December shows the next year", 2024, QDate(2024, 12, 31), columns, sundayLast,
        Qt::Key_Down, 2025, QDate(2025, 1, 1));
    // ... within the arrows' band, where the pick stops.
    row("Right from 31 December 2199 stops", 2199, QDate(2199, 12, 31), rows, sundayLast, Qt::Key_Right, 2199,
        QDate(2199, 12, 31));
    row("Down from 2199's last week stops", 2199, QDate(2199, 12, 27), rows, sundayLast, Qt::Key_Down, 2199,
        QDate(2199, 12, 27));
    row("Down inside 2199's last week still moves", 2199, QDate(2199, 12, 24), rows, sundayLast, Qt::Key_Down, 2199,
        QDate(2199, 12, 31));
    row("Left from 1 January 1900 stops", 1900, QDate(1900, 1, 1), rows, sundayLast, Qt::Key_Left, 1900,
        QDate(1900, 1, 1));
    row("columns: Left from 1900's first week stops", 1900, QDate(1900, 1, 6), columns, sundayLast, Qt::Key_Left, 1900,
        QDate(1900, 1, 6));
    // A year entered outside the band: moves inside it, and into the band.
    row("in 1582, a move inside the year", 1582, QDate(1582, 10, 4), rows, sundayLast, Qt::Key_Right, 1582,
        QDate(1582, 10, 5));
    row("1 January 1582, Left: 1581 is outside the band", 1582, QDate(1582, 1, 1), rows, sundayLast, Qt::Key_Left, 1582,
        QDate(1582, 1, 1));
    row("31 December 1899, Right: into the band", 1899, QDate(1899, 12, 31), rows, sundayLast, Qt::Key_Right, 1900,
        QDate(1900, 1, 1));
    row("1 January of year 1, Left: nothing", 1, QDate(1, 1, 1), rows, sundayLast, Qt::Key_Left, 1, QDate(1, 1, 1));
    row("31 December 9999, Down: nothing", 9999, QDate(9999, 12, 31), columns, sundayLast, Qt::Key_Down, 9999,
        QDate(9999, 12, 31));

    // No pick on the page: the first arrow picks, without moving.
    row("no pick: an arrow picks today on today's page", 2024, none, rows, sundayLast, Qt::Key_Right, 2024, today);
    row("no pick, columns: Up picks today", 2024, none, columns, sundayFirst, Qt::Key_Up, 2024, today);
    row("no pick: an arrow picks 1 January on another page", 2025, none, rows, sundayLast, Qt::Key_Left, 2025,
        QDate(2025, 1, 1));
    row("a pick in another year counts as none (today's page)", 2024, QDate(2023, 6, 10), rows, sundayLast,
        Qt::Key_Down, 2024, today);
    row("a pick in another year counts as none (another page)", 2030, ides, columns, sundayLast, Qt::Key_Right, 2030,
        QDate(2030, 1, 1));
    row("no pick on a page outside the band", 1582, none, rows, sundayLast, Qt::Key_Up, 1582, QDate(1582, 1, 1));

    // Page Up / Page Down: the arrows' step; the pick keeps its place, the
    // same day of the same month in the new year.
    row("Page Up: the pick to the year before", 2024, ides, rows, sundayLast, Qt::Key_PageUp, 2023, QDate(2023, 3, 15));
    row("Page Down: the pick to the year after", 2024, ides, columns, sundayFirst, Qt::Key_PageDown, 2025,
        QDate(2025, 3, 15));
    row("Page Down: 29 February to 28 February", 2024, QDate(2024, 2, 29), rows, sundayLast, Qt::Key_PageDown, 2025,
        QDate(2025, 2, 28));
    row("Page Up: 29 February to 28 February", 2024, QDate(2024, 2, 29), rows, sundayLast, Qt::Key_PageUp, 2023,
        QDate(2023, 2, 28));
    row("Page Down: 31 December to 31 December", 2024, QDate(2024, 12, 31), rows, sundayLast, Qt::Key_PageDown, 2025,
        QDate(2025, 12, 31));
    row("Page Up into the band: the pick goes along", 1582, QDate(1582, 10, 15), rows, sundayLast, Qt::Key_PageUp, 1900,
        QDate(1900, 10, 15));
    row("Page Down: a pick in another year stays", 2024, QDate(2020, 6, 1), rows, sundayLast, Qt::Key_PageDown, 2025,
        QDate(2020, 6, 1));
    row("Page Down onto the pick's year: it shows again", 2019, QDate(2020, 6, 1), rows, sundayLast, Qt::Key_PageDown,
        2020, QDate(2020, 6, 1));
    row("Page Down without a pick", 2024, none, rows, sundayLast, Qt::Key_PageDown, 2025, none);
    row("Page Up at 1900 stays", 1900, none, rows, sundayLast, Qt::Key_PageUp, 1900, none);
    row("Page Down at 2199 stays, the pick too", 2199, QDate(2199, 5, 1), rows, sundayLast, Qt::Key_PageDown, 2199,
        QDate(2199, 5, 1));
    row("Page Up at 1900 stays, the pick too", 1900, QDate(1900, 2, 28), rows, sundayLast, Qt::Key_PageUp, 1900,
        QDate(1900, 2, 28));
    row("Page Up from year 1 jumps to 1900", 1, none, rows, sundayLast, Qt::Key_PageUp, 1900, none);
    row("Page Down from year 1 moves one year", 1, none, rows, sundayLast, Qt::Key_PageDown, 2, none);
    row("Page Down from 9999 jumps to 2199", 9999, none, rows, sundayLast, Qt::Key_PageDown, 2199, none);
    row("Page Up from 9999 moves one year", 9999, none, rows, sundayLast, Qt::Key_PageUp, 9998, none);
}

void TestPageKeys::keyRule()
{
    QFETCH(int, year);
    QFETCH(QDate, picked);
    QFETCH(bool, vertical);
    QFETCH(bool, sundayFirst);
    QFETCH(Qt::Key, key);
    QFETCH(int, expectedYear);
    QFETCH(QDate, expectedPick);

    const PageLayout layout{vertical ? WeekLayout::Columns : WeekLayout::Rows,
                            sundayFirst ? SundayPosition::Start : SundayPosition::End};
    const std::optional<PagePlace> after = pageAfterKey({year, dateValue(picked)}, *dateValue(today), layout, key);
    QVERIFY(after.has_value());
    QCOMPARE(after->year, expectedYear);
    QCOMPARE(qdate(after->picked), expectedPick);
    // Picks are dates of the calendar.
    if (after->picked)
        QVERIFY(isCalendarDate(*after->picked));
}

// Keys that are not the page's leave it to others (shortcuts, the menu key,
// Home handled by the window itself).
void TestPageKeys::otherKeysAreNotThePages()
{
    const PagePlace place{2024, dateValue(today)};
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Menu, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab,
                              Qt::Key_S, Qt::Key_Escape})
        QVERIFY2(!pageAfterKey(place, *dateValue(today), {}, key).has_value(), qPrintable(QString::number(key, 16)));
}

void TestPageKeys::arrowsMoveAsTheDaysSit_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("sundayFirst");
    QTest::newRow("rows, Sunday last") << false << false;
    QTest::newRow("rows, Sunday first") << false << true;
    QTest::newRow("columns, Sunday last") << true << false;
    QTest::newRow("columns, Sunday first") << true << true;
}

// Every day of a leap year and of a common one, every arrow: within a month
// the pick's cell moves the arrow's way on the page, by one cell; along a
// week, from its last day to the first of the next week.
void TestPageKeys::arrowsMoveAsTheDaysSit()
{
    QFETCH(bool, vertical);
    QFETCH(bool, sundayFirst);
    const PageLayout layout{vertical ? WeekLayout::Columns : WeekLayout::Rows,
                            sundayFirst ? SundayPosition::Start : SundayPosition::End};
    const CellSize size{27, 25};
    const auto corner = [&](QDate day) {
        const Point at = dayCellCorner(size, layout, *dateValue(day));
        return QPoint(at.x, at.y);
    };
    struct Arrow
    {
        Qt::Key key;
        QPoint step; // one cell
        QPoint wrap; // from a week's end to the next week's start
    };
    const int lastSlot = daysPerWeek - 1;
    const std::array<Arrow, 4> arrows = vertical
        ? std::array<Arrow, 4>{{{Qt::Key_Down, {0, size.h}, {size.w, -lastSlot * size.h}},
                                {Qt::Key_Up, {0, -size.h}, {-size.w, lastSlot * size.h}},
                                {Qt::Key_Right, {size.w, 0}, {size.w, 0}},
                                {Qt::Key_Left, {-size.w, 0}, {-size.w, 0}}}}
        : std::array<Arrow, 4>{{{Qt::Key_Right, {size.w, 0}, {-lastSlot * size.w, size.h}},
                                {Qt::Key_Left, {-size.w, 0}, {lastSlot * size.w, -size.h}},
                                {Qt::Key_Down, {0, size.h}, {0, size.h}},
                                {Qt::Key_Up, {0, -size.h}, {0, -size.h}}}};
    int compared = 0;
    for (const int year : {2023, 2024}) {
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            for (const Arrow &arrow : arrows) {
                const std::optional<PagePlace> after = pageAfterKey({year, dateValue(day)}, *dateValue(today), layout,
                                                                    arrow.key);
                QVERIFY(after.has_value());
                const QDate next = qdate(after->picked);
                if (next.month() != day.month() || next.year() != day.year())
                    continue;
                const QPoint moved = corner(next) - corner(day);
                QVERIFY2(moved == arrow.step || moved == arrow.wrap,
                         qPrintable(QStringLiteral("%1, key %2: moved by (%3, %4)")
                                        .arg(day.toString(Qt::ISODate))
                                        .arg(arrow.key, 0, 16)
                                        .arg(moved.x())
                                        .arg(moved.y())));
                ++compared;
            }
        }
    }
    // Most moves stay in their month.
    QVERIFY(compared > 2 * 4 * 300);
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestPageKeys)
#include "tst_pagekeys.moc"
