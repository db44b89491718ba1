// SPDX-License-Identifier: GPL-3.0-or-later
// What a left press on the page picks: known presses as a table, then every
// pixel of the month area against a map painted forward from the geometry.
#include "datetesting.h"
#include "surfacepixels.h"

#include "page/hittest.h"

#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(jourmois::SundayPosition)
Q_DECLARE_METATYPE(jourmois::WeekLayout)
Q_DECLARE_METATYPE(jourmois::PagePress)

namespace jourmois {

static QByteArray describe(const PagePress &p)
{
    static const char *const kinds[] = {"Nothing", "YearDown", "YearUp", "Day"};
    QByteArray text = kinds[p.kind];
    if (p.kind == PagePress::Day)
        text += ' ' + dateText(p.date);
    return text;
}

char *toString(const PagePress &p)
{
    return qstrdup(describe(p).constData());
}

static QByteArray at(int x, int y)
{
    return "(" + QByteArray::number(x) + ", " + QByteArray::number(y) + ")";
}

namespace {

constexpr CellSize defaultCells{27, 25}; // the default window's cell size
constexpr auto End = SundayPosition::End;
constexpr auto Start = SundayPosition::Start;
constexpr auto Across = WeekLayout::Rows;
constexpr auto Down = WeekLayout::Columns;

PagePress dayPress(int year, int month, int day)
{
    return {PagePress::Day, std::chrono::year{year} / month / day};
}

const PagePress nothing{};

} // namespace

class TestHitTest : public QObject
{
    Q_OBJECT

private slots:
    void presses_data();
    void presses();
    void everyPixel_data();
    void everyPixel();
    void emptyCells();
};

void TestHitTest::presses_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<SundayPosition>("sunday");
    QTest::addColumn<WeekLayout>("orientation");
    QTest::addColumn<PagePress>("expected");

    // Picks in 2024 (1 Jan a Monday, 1 Mar a Friday, 1 Sep and 1 Dec Sundays).
    QTest::newRow("column 2 row 1 of January") << 63 << 88 << End << Across << dayPress(2024, 1, 3);
    QTest::newRow("vertical, March column 3 row 4") << 480 << 170 << End << Down << dayPress(2024, 3, 15);
    QTest::newRow("Sunday first, December column 3 row 4") << 670 << 575 << Start << Across << dayPress(2024, 12, 25);
    QTest::newRow("vertical Sunday first, September") << 150 << 500 << Start << Down << dayPress(2024, 9, 30);

    // The arrows' press zones, and the banner around them.
    QTest::newRow("down zone, first pixel") << 167 << 4 << End << Across << PagePress{PagePress::YearDown};
    QTest::newRow("down zone, last pixel") << 344 << 28 << End << Across << PagePress{PagePress::YearDown};
    QTest::newRow("up zone, first pixel") << 431 << 4 << End << Across << PagePress{PagePress::YearUp};
    QTest::newRow("up zone, right end") << 771 << 28 << Start << Down << PagePress{PagePress::YearUp};
    QTest::newRow("banner left of the down zone") << 166 << 10 << End << Across << nothing;
    QTest::newRow("banner between the zones, left") << 345 << 10 << End << Across << nothing;
    QTest::newRow("banner between the zones, year") << 388 << 10 << End << Across << nothing;
    QTest::newRow("banner between the zones, right") << 430 << 10 << End << Across << nothing;
    QTest::newRow("below the banner, under the down arrow") << 338 << 29 << End << Across << nothing;

    // Presses on no day.
    QTest::newRow("label row") << 63 << 70 << End << Across << nothing;
    QTest::newRow("label column") << 10 << 100 << End << Down << nothing;
    QTest::newRow("month-name row") << 63 << 45 << End << Across << nothing;
    QTest::newRow("cell before 1 February") << 202 << 88 << End << Across << nothing;
    QTest::newRow("cell after 31 January") << 90 << 190 << End << Across << nothing;
    QTest::newRow("gap between January and February") << 195 << 100 << End << Across << nothing;
    QTest::newRow("gap between January and May") << 63 << 235 << End << Across << nothing;
    QTest::newRow("right of the page") << 780 << 300 << End << Across << nothing;
    QTest::newRow("below the page") << 63 << 650 << End << Across << nothing;
    QTest::newRow("bottom margin") << 63 << 642 << End << Across << nothing;
    QTest::newRow("x below 4") << 3 << 100 << End << Down << nothing;
    QTest::newRow("y below 4, over the down zone") << 200 << 3 << End << Across << nothing;
    QTest::newRow("y below 4, over the up zone") << 500 << 0 << End << Across << nothing;
}

void TestHitTest::presses()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(SundayPosition, sunday);
    QFETCH(WeekLayout, orientation);
    QFETCH(PagePress, expected);
    QCOMPARE(pressAt({x, y}, defaultCells, 2024, sunday, orientation), expected);
}

void TestHitTest::everyPixel_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("year");
    QTest::addColumn<SundayPosition>("sunday");
    QTest::addColumn<WeekLayout>("orientation");
    for (const CellSize size : {defaultCells, CellSize{28, 24}, CellSize{1, 1}, CellSize{5, 3}}) {
        for (const int year : {2024, 2025}) {
            QTest::addRow("%dx%d %d Sunday last, across", size.w, size.h, year)
                << size.w << size.h << year << End << Across;
            QTest::addRow("%dx%d %d Sunday last, down", size.w, size.h, year)
                << size.w << size.h << year << End << Down;
            QTest::addRow("%dx%d %d Sunday first, across", size.w, size.h, year)
                << size.w << size.h << year << Start << Across;
            QTest::addRow("%dx%d %d Sunday first, down", size.w, size.h, year)
                << size.w << size.h << year << Start << Down;
        }
    }
}

// Paint each day's cell with its date, placing day n at position
// firstDaySlot + n - 1 of the week grid, then press every pixel below the banner
// and one cell beyond the page: cells give their day, everything else nothing.
void TestHitTest::everyPixel()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, year);
    QFETCH(SundayPosition, sunday);
    QFETCH(WeekLayout, orientation);

    const int width = pageWidth(w) + w, height = pageHeight(h) + h;
    std::vector<PagePress> map(std::size_t(width) * std::size_t(height));
    for (int month = 1; month <= 12; ++month) {
        for (int n = 1; n <= daysInMonth(year, month); ++n) {
            const QPoint corner = dayCorner({w, h}, sunday, orientation, year, month, n);
            for (int y = corner.y(); y < corner.y() + h; ++y)
                for (int x = corner.x(); x < corner.x() + w; ++x)
                    map[std::size_t(y) * width + x] = dayPress(year, month, n);
        }
    }

    int days = 0;
    for (int y = h + 4; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const PagePress expected = map[std::size_t(y) * width + x];
            const PagePress got = pressAt({x, y}, {w, h}, year, sunday, orientation);
            if (!(got == expected))
                QFAIL(("press at " + at(x, y) + " gives " + describe(got) + ", expected " + describe(expected))
                          .constData());
            days += got.kind == PagePress::Day ? 1 : 0;
        }
    }
    QCOMPARE(days, (year == 2024 ? 366 : 365) * w * h);
}

// With a cell dimension of 0 nothing below the banner can be picked, and no
// press divides by zero; the banner band (empty when h is 0) still steps.
void TestHitTest::emptyCells()
{
    for (const CellSize size : {CellSize{0, 0}, CellSize{0, defaultCells.h}, CellSize{defaultCells.w, 0}}) {
        for (int y = 0; y < 700; ++y) {
            for (int x = 0; x < 800; ++x) {
                const PagePress got = pressAt({x, y}, size, 2024, End, Across);
                if (y >= 4 && y < size.h + 4 && x >= 4)
                    continue; // the banner, below
                if (!(got == nothing))
                    QFAIL(("w " + QByteArray::number(size.w) + " h " + QByteArray::number(size.h) + ": press at "
                           + at(x, y) + " gives " + describe(got))
                              .constData());
            }
        }
    }
    // w = 0: the down zone is 4 < x < 8, the up zone x > 12.
    const CellSize noWidth{0, defaultCells.h};
    QCOMPARE(pressAt({4, 10}, noWidth, 2024, End, Across), nothing);
    QCOMPARE(pressAt({5, 10}, noWidth, 2024, End, Across), PagePress{PagePress::YearDown});
    QCOMPARE(pressAt({7, 10}, noWidth, 2024, End, Across), PagePress{PagePress::YearDown});
    QCOMPARE(pressAt({8, 10}, noWidth, 2024, End, Across), nothing);
    QCOMPARE(pressAt({13, 10}, noWidth, 2024, End, Across), PagePress{PagePress::YearUp});
}

} // namespace jourmois

QTEST_APPLESS_MAIN(jourmois::TestHitTest)
#include "tst_hittest.moc"
