// SPDX-License-Identifier: GPL-3.0-or-later
// The year page on the real surface: colours of the day numbers, holiday
// discs and what they leave of their neighbours, weekday labels in both
// Sunday positions and orientations and their fit in the default face,
// month names and year, what stays outside the visible part, tiny cells,
// whole arrows and closed box corners at every scale, and the names the
// locale gives, with the French ones standing in for the C locale's.
#include "datetesting.h"
#include "surfacepixels.h"

#include "page/pagecanvas.h"
#include "page/pagenames.h"
#include "page/yearpage.h"

#include <QDate>
#include <QProcessEnvironment>
#include <QTest>

#include <climits>
#include <cmath>
#include <map>

Q_DECLARE_METATYPE(jourmois::WeekLayout)
Q_DECLARE_METATYPE(jourmois::SundayPosition)
Q_DECLARE_METATYPE(jourmois::Point)

namespace jourmois {

namespace {

constexpr int W = 27; // the default window's cells
constexpr int H = 25;
constexpr int numberHeight = 19; // the text height of the default page

YearPage pageState(int year, SundayPosition sunday = SundayPosition::End, WeekLayout orientation = WeekLayout::Rows,
                   int w = W, int h = H)
{
    YearPage state;
    state.shownYear = year;
    state.today = std::chrono::year{1990} / 6 / 15; // not on the pages drawn unless a test says so
    state.cellSize.w = w;
    state.cellSize.h = h;
    state.sundayPosition = sunday;
    state.weekLayout = orientation;
    state.visibleSize.setWidth(pageWidth(w));
    state.visibleSize.setHeight(pageHeight(h));
    return state;
}

QImage draw(const YearPage &state, QImage image = whiteSurface())
{
    PageCanvas canvas(image);
    paintYearPage(canvas, state);
    return image;
}

// The page drawn at a screen's scale, on a surface of that many pixels per
// page pixel.
QImage drawAt(const YearPage &state, qreal scale)
{
    QImage image(QSize(1600, 1200) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    PageCanvas canvas(image, scale);
    paintYearPage(canvas, state);
    return image;
}

// The first surface pixel of page pixel v at a scale, and the thickness of
// a line there, as the canvas documents them.
int surfacePixel(int v, qreal scale)
{
    return int(std::ceil(v * scale - 1e-9));
}
int lineThickness(qreal scale)
{
    return std::max(1, int(std::floor(scale + 1e-9)));
}

CellSize sizeOf(const YearPage &state)
{
    return {state.cellSize.w, state.cellSize.h};
}

Point blockOf(const YearPage &state, int month)
{
    return blockOrigin(sizeOf(state), (month - 1) / 4, (month - 1) % 4);
}

// Top-left corner of a cell (column, row) of a month's block.
Point cellOf(const YearPage &state, int month, Point cell)
{
    return cellOrigin(sizeOf(state), blockOf(state, month), cell);
}

Point dayCellOf(const YearPage &state, QDate date)
{
    const QPoint corner = dayCorner(sizeOf(state), state.sundayPosition, state.weekLayout, date.year(), date.month(),
                                    date.day());
    return {corner.x(), corner.y()};
}

// Inside a cell, without its grid lines.
QRect inside(const YearPage &state, Point cell)
{
    return QRect(cell.x + 1, cell.y + 1, state.cellSize.w - 1, state.cellSize.h - 1);
}

const QRgb textColours[] = {PageColor::black, PageColor::red, PageColor::fuchsia, PageColor::green, PageColor::blue};

} // namespace

class TestRendering : public QObject
{
    Q_OBJECT

private slots:
    void dayNumberColour_data();
    void dayNumberColour();
    void holiday_data();
    void holiday();
    void weekdayLabels_data();
    void weekdayLabels();
    void lastWeekOfALongMonth_data();
    void lastWeekOfALongMonth();
    void monthNameAndYearInTheFace_data();
    void monthNameAndYearInTheFace();
    void shrinkingLeavesTheRestOfTheSurface();
    void drawingsAfterForgettingTheCaches_data();
    void drawingsAfterForgettingTheCaches();
    void tinyCells();
    void arrows_data();
    void arrows();
    void arrowsWhole_data();
    void arrowsWhole();
    void boxCornersClosed_data();
    void boxCornersClosed();
    void numbersBesideAHoliday_data();
    void numbersBesideAHoliday();
    void labelsFitTheirCells_data();
    void labelsFitTheirCells();
    void pagesAtScalesBelowOne();
    void frenchNamesForTheCLocale();
    void namesFollowTheTimeCategory_data();
    void namesFollowTheTimeCategory();
};

void TestRendering::dayNumberColour_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<SundayPosition>("sunday");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QRgb>("expected");

    const auto end = SundayPosition::End, start = SundayPosition::Start;
    const QDate none;
    QTest::newRow("weekday: black") << QDate(2024, 1, 8) << end << none << none << PageColor::black;
    QTest::newRow("Sunday at the end: red") << QDate(2024, 1, 7) << end << none << none << PageColor::red;
    QTest::newRow("Sunday at the start: red") << QDate(2024, 1, 7) << start << none << none << PageColor::red;
    QTest::newRow("Saturday, Sunday at the start: black")
        << QDate(2024, 1, 6) << start << none << none << PageColor::black;
    QTest::newRow("today: fuchsia") << QDate(2024, 3, 14) << end << QDate(2024, 3, 14) << none << PageColor::fuchsia;
    QTest::newRow("today on a Sunday: fuchsia")
        << QDate(2024, 3, 17) << end << QDate(2024, 3, 17) << none << PageColor::fuchsia;
    QTest::newRow("today of another year: not marked")
        << QDate(2024, 3, 14) << end << QDate(2023, 3, 14) << none << PageColor::black;
    QTest::newRow("picked: green") << QDate(2024, 5, 21) << end << none << QDate(2024, 5, 21) << PageColor::green;
    QTest::newRow("picked Sunday: green")
        << QDate(2024, 3, 17) << end << none << QDate(2024, 3, 17) << PageColor::green;
    QTest::newRow("picked today: green") << QDate(2024, 3, 14) << end << QDate(2024, 3, 14) << QDate(2024, 3, 14)
                                         << PageColor::green;
    QTest::newRow("picked in another year: not marked")
        << QDate(2024, 5, 21) << end << none << QDate(2025, 5, 21) << PageColor::black;
}

void TestRendering::dayNumberColour()
{
    QFETCH(QDate, day);
    QFETCH(SundayPosition, sunday);
    QFETCH(QDate, today);
    QFETCH(QDate, picked);
    QFETCH(QRgb, expected);

    YearPage state = pageState(day.year(), sunday);
    if (today.isValid())
        state.today = chronoDate(today);
    if (picked.isValid())
        state.pickedDay = chronoDate(picked);
    const QImage page = draw(state);

    const QRect cell = inside(state, dayCellOf(state, day));
    QVERIFY(count(page, cell, expected) > 0);
    for (const QRgb other : textColours)
        if (other != expected)
            QCOMPARE(count(page, cell, other), 0);
    QCOMPARE(count(page, cell, PageColor::yellow), 0);
}

void TestRendering::holiday_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("14 July 2027, a Wednesday: black") << QDate(2027, 7, 14) << QDate() << PageColor::black;
    QTest::newRow("25 December 2022, a Sunday: red") << QDate(2022, 12, 25) << QDate() << PageColor::red;
    QTest::newRow("Easter Monday 2024 (1 April)") << QDate(2024, 4, 1) << QDate() << PageColor::black;
    QTest::newRow("picked Whit Monday 2024: green") << QDate(2024, 5, 20) << QDate(2024, 5, 20) << PageColor::green;
}

// A bold number on a yellow disc with a black rim; the cell's corners
// outside the disc white.
void TestRendering::holiday()
{
    QFETCH(QDate, day);
    QFETCH(QDate, picked);
    QFETCH(QRgb, expected);

    YearPage state = pageState(day.year());
    if (picked.isValid())
        state.pickedDay = chronoDate(picked);
    const QImage page = draw(state);
    const Point cell = dayCellOf(state, day);
    const int l = cell.x, t = cell.y;

    for (const QPoint corner :
         {QPoint(l + 1, t + 1), QPoint(l + W - 1, t + 1), QPoint(l + 1, t + H - 1), QPoint(l + W - 1, t + H - 1)})
        QCOMPARE(at(page, corner.x(), corner.y()), PageColor::white);
    QVERIFY(count(page, inside(state, cell), PageColor::yellow) > W * H / 4);

    // Across the middle row: white, then the black rim, then the disc; the
    // same from the right.
    const int middle = t + H / 2;
    int x = l + 1;
    while (at(page, x, middle) == PageColor::white)
        ++x;
    QCOMPARE(at(page, x, middle), PageColor::black);
    QVERIFY(x <= l + 3);
    x = l + W - 1;
    while (at(page, x, middle) == PageColor::white)
        --x;
    QCOMPARE(at(page, x, middle), PageColor::black);
    QVERIFY(x >= l + W - 3);

    // The number in its colour, in bold: more ink than the normal weight
    // drawn alone on yellow, leaving out what the rim itself paints.
    const QString number = QString::number(day.day());
    QImage rim = whiteSurface(), normal = whiteSurface();
    PageCanvas rimCanvas(rim), normalCanvas(normal);
    const Box disc = discBox({W, H}, cell);
    rimCanvas.drawArc(disc.left, disc.top, disc.right, disc.bottom);
    normalCanvas.setFontHeight(numberHeight);
    normalCanvas.setFontColor(expected);
    normalCanvas.setBrushColor(PageColor::yellow);
    normalCanvas.drawText(l, t, number);
    const QRect box = inside(state, cell);
    const int ink = count(page, box, expected) - count(rim, box, expected);
    const int normalInk = count(normal, QRect(l, t, W, H), expected);
    QVERIFY2(normalInk > 0, "the reference has ink");
    QVERIFY2(ink > normalInk, qPrintable(QStringLiteral("%1 <= %2").arg(ink).arg(normalInk)));
}

void TestRendering::weekdayLabels_data()
{
    QTest::addColumn<SundayPosition>("sunday");
    QTest::addColumn<WeekLayout>("orientation");
    QTest::addColumn<int>("sundayLabel");

    QTest::newRow("Sunday at the end, horizontal") << SundayPosition::End << WeekLayout::Rows << 6;
    QTest::newRow("Sunday at the start, horizontal") << SundayPosition::Start << WeekLayout::Rows << 0;
    QTest::newRow("Sunday at the end, vertical") << SundayPosition::End << WeekLayout::Columns << 6;
    QTest::newRow("Sunday at the start, vertical") << SundayPosition::Start << WeekLayout::Columns << 0;
}

// Blue labels with a red Sunday, along row 2 or down column 0, in every
// month; no label colour among the days.
void TestRendering::weekdayLabels()
{
    QFETCH(SundayPosition, sunday);
    QFETCH(WeekLayout, orientation);
    QFETCH(int, sundayLabel);

    const YearPage state = pageState(2024, sunday, orientation);
    const QImage page = draw(state);
    for (int month = 1; month <= 12; ++month) {
        for (int k = 0; k < 7; ++k) {
            const QRect label = inside(state, cellOf(state, month, labelCell(k, orientation)));
            const QRgb colour = k == sundayLabel ? PageColor::red : PageColor::blue;
            const QRgb notColour = k == sundayLabel ? PageColor::blue : PageColor::red;
            QVERIFY2(count(page, label, colour) > 0, qPrintable(QStringLiteral("month %1 label %2").arg(month).arg(k)));
            QCOMPARE(count(page, label, notColour), 0);
        }
        for (int slot = 0; slot < 7; ++slot)
            for (int week = 0; week < 6; ++week)
                QCOMPARE(count(page, inside(state, cellOf(state, month, dayCell(slot, week, orientation))),
                               PageColor::blue),
                         0);
    }
}

void TestRendering::lastWeekOfALongMonth_data()
{
    QTest::addColumn<WeekLayout>("orientation");
    QTest::addColumn<Point>("lastDay");
    QTest::addColumn<Point>("afterIt");

    // August 2027 starts on a Sunday, the last slot with Sunday at the end:
    // 31 reaches week row 5, slot 1.
    QTest::newRow("horizontal: row 8") << WeekLayout::Rows << Point{1, 8} << Point{2, 8};
    QTest::newRow("vertical: column 6") << WeekLayout::Columns << Point{6, 3} << Point{6, 4};
}

void TestRendering::lastWeekOfALongMonth()
{
    QFETCH(WeekLayout, orientation);
    QFETCH(Point, lastDay);
    QFETCH(Point, afterIt);

    const YearPage state = pageState(2027, SundayPosition::End, orientation);
    QCOMPARE(firstDaySlot(2027, 8, state.sundayPosition), 6);
    const QImage page = draw(state);
    QVERIFY(count(page, inside(state, cellOf(state, 8, lastDay)), PageColor::black) > 0);
    const QRect empty = inside(state, cellOf(state, 8, afterIt));
    QCOMPARE(count(page, empty, PageColor::white), empty.width() * empty.height());
}

void TestRendering::monthNameAndYearInTheFace_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("textHeight");
    QTest::newRow("default face") << QString() << W << H << 19;
    QTest::newRow("picked face") << QStringLiteral("DejaVu Serif") << W << H << 19;
    QTest::newRow("picked face, largest page: h - 6") << QStringLiteral("DejaVu Serif") << 55 << 45 << 39;
    QTest::newRow("picked face, tall cells: w - 6") << QStringLiteral("DejaVu Serif") << 30 << 40 << 24;
    QTest::newRow("cells of 6: at least 1") << QString() << 6 << 6 << 1;
    QTest::newRow("cells of 4 x 7: at least 1") << QString() << 4 << 7 << 1;
}

// Month names centred over their boxes and the year centred in the banner,
// in black on white, in the page's face at the header height.
void TestRendering::monthNameAndYearInTheFace()
{
    QFETCH(QString, face);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, textHeight);

    YearPage state = pageState(2024, SundayPosition::End, WeekLayout::Rows, w, h);
    state.fontFamily = face;
    const QImage page = draw(state);

    QImage reference = whiteSurface();
    PageCanvas canvas(reference);
    canvas.setFontName(face);
    canvas.setFontHeight(textHeight);
    auto sameText = [&](Point at, const QString &text) {
        canvas.drawText(at.x, at.y, text);
        const QRect box(at.x, at.y, canvas.textWidth(text), textHeight);
        QVERIFY2(count(reference, box, PageColor::white) < box.width() * box.height(), "the reference has ink");
        QCOMPARE(page.copy(box), reference.copy(box));
    };
    for (const int month : {1, 7, 12}) {
        const QString &name = monthName(month);
        sameText(monthNamePosition({w, h}, blockOf(state, month), canvas.textWidth(name), textHeight), name);
    }
    const QString year = QStringLiteral("2024");
    sameText(yearPosition({w, h}, canvas.textWidth(year), textHeight), year);
}

// Only the visible part is cleared: a smaller page leaves the larger one's
// drawing around it, and inside it looks as on a fresh surface.
void TestRendering::shrinkingLeavesTheRestOfTheSurface()
{
    const QImage large = draw(pageState(2024, SundayPosition::End, WeekLayout::Rows, 55, 45));
    const YearPage small = pageState(2025);
    const QImage shrunk = draw(small, large);
    const QImage fresh = draw(small);

    const QRect visible(0, 0, small.visibleSize.width(), small.visibleSize.height());
    QCOMPARE(shrunk.copy(visible), fresh.copy(visible));
    QCOMPARE(shrunk.copy(visible.width(), 0, 1600 - visible.width(), 1200),
             large.copy(visible.width(), 0, 1600 - visible.width(), 1200));
    QCOMPARE(shrunk.copy(0, visible.height(), 1600, 1200 - visible.height()),
             large.copy(0, visible.height(), 1600, 1200 - visible.height()));
    QVERIFY(count(large, QRect(visible.width(), 0, 800, 1200), PageColor::black) > 0);
}

void TestRendering::drawingsAfterForgettingTheCaches_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("page surface") << 1.0;
    QTest::newRow("screen copy at 2") << 2.0;
}

// One canvas through pages of other sizes, years, faces and picks, its
// caches trimmed to each drawing, then the first page again: every drawing
// is what a fresh canvas draws on the same surface.
void TestRendering::drawingsAfterForgettingTheCaches()
{
    QFETCH(qreal, scale);
    std::vector<YearPage> states{pageState(2024), pageState(2025, SundayPosition::End, WeekLayout::Rows, 40, 30),
                                 pageState(2024), pageState(1999), pageState(2024)};
    states[2].pickedDay = std::chrono::year{2024} / 5 / 20;
    // A face once picked stays (an empty one leaves the canvas's face as it is).
    states[3].fontFamily = states[4].fontFamily = QStringLiteral("DejaVu Serif");
    QImage kept(QSize(1600, 1200) * scale, QImage::Format_RGB32);
    kept.fill(Qt::white);
    QImage fresh = kept.copy();
    PageCanvas canvas(kept, scale);
    for (const YearPage &state : states) {
        paintYearPage(canvas, state);
        canvas.forgetUnused();
        PageCanvas once(fresh, scale);
        paintYearPage(once, state);
        QCOMPARE(kept, fresh);
    }
}

// The sanitizer build's smoke run over the degenerate pages: cells with no
// room (w and h of 0 to 6) give discs of no size, one-pixel text and fills
// from seeds on the lines, and must still draw without a fault; the banner
// frame's first corner shows that the page was drawn.
void TestRendering::tinyCells()
{
    for (const WeekLayout orientation : {WeekLayout::Rows, WeekLayout::Columns}) {
        for (int w = 0; w <= 6; ++w) {
            for (int h = 0; h <= 6; ++h) {
                // 2024 has holidays on Sundays, today and the picked day.
                YearPage state = pageState(2024, SundayPosition::End, orientation, w, h);
                state.today = std::chrono::year{2024} / 5 / 8;
                state.pickedDay = std::chrono::year{2024} / 5 / 9;
                const QImage page = draw(state);
                QCOMPARE(at(page, 4, 4), PageColor::black);
            }
        }
    }
}

void TestRendering::arrows_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");

    const auto pixel = [](Point p) { return QPoint(p.x, p.y); };
    for (const CellSize cell : {CellSize{W, H}, CellSize{55, 45}}) {
        const QByteArray size = QByteArray::number(cell.w) + "x" + QByteArray::number(cell.h) + ", ";
        const auto down = downArrow(cell);
        const auto up = upArrow(cell);
        // The outline is closed through every point, in the pen's black.
        for (int k = 0; k < 3; ++k) {
            QTest::newRow(size + "down arrow, vertex " + QByteArray::number(k))
                << cell.w << cell.h << pixel(down[k]) << PageColor::black;
            QTest::newRow(size + "up arrow, vertex " + QByteArray::number(k))
                << cell.w << cell.h << pixel(up[k]) << PageColor::black;
        }
        QTest::newRow(size + "down arrow, inside") << cell.w << cell.h << centroid(down) << PageColor::blue;
        QTest::newRow(size + "up arrow, inside") << cell.w << cell.h << centroid(up) << PageColor::red;
        QTest::newRow(size + "down arrow, past its top right")
            << cell.w << cell.h << QPoint(down[2].x + 1, 6) << PageColor::white;
        QTest::newRow(size + "up arrow, past its base's right end")
            << cell.w << cell.h << QPoint(up[2].x + 1, up[2].y) << PageColor::white;
    }
}

void TestRendering::arrows()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    const QImage page = draw(pageState(2024, SundayPosition::End, WeekLayout::Rows, w, h));
    QCOMPARE(jourmois::at(page, at.x(), at.y()), colour);
}

void TestRendering::arrowsWhole_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<qreal>("scale");
    // The smallest cells, the default window's, a few between, the largest.
    for (const CellSize size : {CellSize{0, 0}, CellSize{27, 25}, CellSize{31, 27}, CellSize{42, 35}, CellSize{56, 47}})
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("%dx%d at %g", size.w, size.h, scale) << size.w << size.h << scale;
}

// An arrow is filled with the brush and outlined with the pen: on each
// surface row through it, its pixels run unbroken from the outline's black
// to the outline's black, the fill between (no hole, no fill beyond the
// outline), and its three vertices are drawn.
void TestRendering::arrowsWhole()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(qreal, scale);
    const QImage page = drawAt(pageState(2024, SundayPosition::End, WeekLayout::Rows, w, h), scale);
    const int line = lineThickness(scale);
    const std::pair<std::array<Point, 3>, QRgb> arrows[] = {{downArrow({w, h}), PageColor::blue},
                                                            {upArrow({w, h}), PageColor::red}};
    for (const auto &[arrow, brush] : arrows) {
        const QByteArray name = brush == PageColor::blue ? "down arrow" : "up arrow";
        int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        for (const Point vertex : arrow) {
            const int x = surfacePixel(vertex.x, scale), y = surfacePixel(vertex.y, scale);
            QVERIFY2(at(page, x, y) == PageColor::black,
                     name + " vertex " + QByteArray::number(x) + "," + QByteArray::number(y) + " not drawn");
            left = std::min(left, x);
            right = std::max(right, x + line - 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + line - 1);
        }
        for (int y = top; y <= bottom; ++y) {
            const auto arrowPixel = [&](int x) {
                return at(page, x, y) == PageColor::black || at(page, x, y) == brush;
            };
            int first = left, last = right;
            while (first <= right && !arrowPixel(first))
                ++first;
            while (last >= first && !arrowPixel(last))
                --last;
            const QByteArray where = name + ", row " + QByteArray::number(y);
            QVERIFY2(first <= last, where + ": nothing drawn");
            QVERIFY2(at(page, first, y) == PageColor::black, where + ": fill beyond the outline on the left");
            QVERIFY2(at(page, last, y) == PageColor::black, where + ": fill beyond the outline on the right");
            for (int x = first; x <= last; ++x)
                QVERIFY2(arrowPixel(x), where + ": a hole at x " + QByteArray::number(x));
        }
    }
}

void TestRendering::boxCornersClosed_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<qreal>("scale");
    for (const CellSize size : {CellSize{27, 25}, CellSize{24, 24}, CellSize{31, 27}, CellSize{56, 47}})
        for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0})
            QTest::addRow("%dx%d at %g", size.w, size.h, scale) << size.w << size.h << scale;
}

// The banner frame and the twelve month boxes are closed rings of black on
// the surface, a line thick, at any scale: their lines meet at every corner,
// and none runs on past it.
void TestRendering::boxCornersClosed()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(qreal, scale);
    const YearPage state = pageState(2024, SundayPosition::End, WeekLayout::Rows, w, h);
    const QImage page = drawAt(state, scale);
    const int line = lineThickness(scale);

    std::vector<std::pair<QByteArray, Box>> boxes{{"banner", {4, 4, 28 * w + 16, h + 4}}};
    for (int month = 1; month <= 12; ++month) {
        const Point origin = blockOf(state, month);
        boxes.push_back(
            {"month " + QByteArray::number(month), {origin.x, origin.y + h, origin.x + 7 * w, origin.y + 9 * h}});
    }
    for (const auto &[name, box] : boxes) {
        // The ring's outermost surface pixels.
        const int left = surfacePixel(box.left, scale), top = surfacePixel(box.top, scale);
        const int right = surfacePixel(box.right, scale) + line - 1;
        const int bottom = surfacePixel(box.bottom, scale) + line - 1;
        const auto black = [&](int x, int y) { return at(page, x, y) == PageColor::black; };
        for (int x = left; x <= right; ++x)
            for (int k = 0; k < line; ++k)
                QVERIFY2(black(x, top + k) && black(x, bottom - k),
                         name + ": gap in a horizontal side at x " + QByteArray::number(x));
        for (int y = top; y <= bottom; ++y)
            for (int k = 0; k < line; ++k)
                QVERIFY2(black(left + k, y) && black(right - k, y),
                         name + ": gap in a vertical side at y " + QByteArray::number(y));
        for (const QPoint beyond :
             {QPoint(left - 1, top), QPoint(left, top - 1), QPoint(right + 1, top), QPoint(right, top - 1),
              QPoint(left - 1, bottom), QPoint(left, bottom + 1), QPoint(right + 1, bottom), QPoint(right, bottom + 1)})
            QVERIFY2(!black(beyond.x(), beyond.y()),
                     name + ": a line runs past its corner to " + QByteArray::number(beyond.x()) + ","
                         + QByteArray::number(beyond.y()));
    }
}

void TestRendering::numbersBesideAHoliday_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("face");
    QTest::addColumn<SundayPosition>("sunday");
    // Cells about as tall as wide or taller, where a bold two-digit number
    // in a wide face is as wide as its cell.
    for (const CellSize size : {CellSize{32, 32}, CellSize{33, 46}, CellSize{36, 40}, CellSize{44, 44}})
        for (const QString &face : {QString(), QStringLiteral("DejaVu Sans")})
            for (const SundayPosition sunday : {SundayPosition::End, SundayPosition::Start})
                QTest::addRow("%dx%d, %s, Sunday %s", size.w, size.h,
                              face.isEmpty() ? "default face" : qPrintable(face),
                              sunday == SundayPosition::End ? "last" : "first")
                    << size.w << size.h << face << sunday;
}

// Each cell's refill stays inside it: the day before a holiday in the same
// week of 2026 is drawn exactly as the same number in a cell with no holiday
// beside it, and the holiday's cell keeps its four grid lines.
void TestRendering::numbersBesideAHoliday()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, face);
    QFETCH(SundayPosition, sunday);
    const auto stateOf = [&](int year) {
        YearPage state = pageState(year, sunday, WeekLayout::Rows, w, h);
        state.fontFamily = face;
        return state;
    };
    std::map<int, QImage> pages;
    const auto pageOf = [&](int year) -> const QImage & {
        auto found = pages.find(year);
        if (found == pages.end())
            found = pages.emplace(year, draw(stateOf(year))).first;
        return found->second;
    };
    const auto interior = [&](int year, int month, int day) {
        const QPoint corner = dayCorner({w, h}, sunday, WeekLayout::Rows, year, month, day);
        return pageOf(year).copy(corner.x() + 1, corner.y() + 1, w - 1, h - 1);
    };
    const auto isSunday = [&](int year, int month, int day) {
        return (firstDaySlot(year, month, sunday) + day - 1) % 7 == sundaySlot(sunday);
    };
    const auto holiday = [](int year, int month, int day) {
        return isPublicHoliday(std::chrono::year{year} / month / day);
    };
    const auto besideNoHoliday = [&](int year, int month, int day) {
        return !holiday(year, month, day) && (day == 1 || !holiday(year, month, day - 1))
            && (day == daysInMonth(year, month) || !holiday(year, month, day + 1));
    };

    int checked = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 2; day <= daysInMonth(2026, month); ++day) {
            if (!holiday(2026, month, day) || (firstDaySlot(2026, month, sunday) + day - 1) % 7 == 0)
                continue; // no holiday, or the day before ends the week above
            const int before = day - 1;
            // The same number, as red or black, beside no holiday.
            QImage reference;
            for (int year = 2020; year <= 2040 && reference.isNull(); ++year)
                for (int m = 1; m <= 12 && reference.isNull(); ++m)
                    if (before <= daysInMonth(year, m) && besideNoHoliday(year, m, before)
                        && isSunday(year, m, before) == isSunday(2026, month, before))
                        reference = interior(year, m, before);
            QVERIFY(!reference.isNull());
            const QByteArray date = QByteArray::number(before) + "/" + QByteArray::number(month);
            QVERIFY2(interior(2026, month, before) == reference,
                     date + " differs from the same number beside no holiday");

            const QPoint corner = dayCorner({w, h}, sunday, WeekLayout::Rows, 2026, month, day);
            const QImage &page = pageOf(2026);
            for (int k = 0; k <= h; ++k)
                QVERIFY2(at(page, corner.x(), corner.y() + k) == PageColor::black
                             && at(page, corner.x() + w, corner.y() + k) == PageColor::black,
                         date + ": a vertical line of the holiday's cell is broken");
            for (int k = 0; k <= w; ++k)
                QVERIFY2(at(page, corner.x() + k, corner.y()) == PageColor::black
                             && at(page, corner.x() + k, corner.y() + h) == PageColor::black,
                         date + ": a horizontal line of the holiday's cell is broken");
            ++checked;
        }
    }
    QVERIFY(checked >= 5);
}

void TestRendering::labelsFitTheirCells_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("w");
    // From cells one pixel wide (a cell of none holds no text) to the
    // largest the surface allows.
    for (const char *lang : {"C", "fr_FR.UTF-8"})
        for (int w = 1; w <= 56; ++w)
            QTest::addRow("%s, w %d", lang, w) << QString::fromLatin1(lang) << w;
}

// In the default face, every weekday label, bold at the header height of
// any cell of that width (h up to 47), is no wider than its cell.
void TestRendering::labelsFitTheirCells()
{
    QFETCH(QString, lang);
    QFETCH(int, w);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), lang);
    const LocaleNames names = localeNames(environment);
    QImage image(1, 1, QImage::Format_RGB32);
    PageCanvas canvas(image);
    canvas.setFontBold(true);
    for (int h = 0; h <= 47; ++h) {
        const int height = std::max(h < w ? h - 6 : w - 6, 1);
        canvas.setFontHeight(height);
        for (const QString &name : names.weekdays) {
            const QString label = name.left(2);
            QVERIFY2(canvas.textWidth(label) <= w,
                     qPrintable(QStringLiteral("%1 is %2 pixels wide at height %3")
                                    .arg(label)
                                    .arg(canvas.textWidth(label))
                                    .arg(height)));
        }
    }
}

// A screen scaled below 1 (a window shrunk to a few cells, down to none)
// gives texts, lines and boxes of no surface pixel at all: the page is still
// drawn, to the end.
void TestRendering::pagesAtScalesBelowOne()
{
    for (const qreal scale : {0.5, 0.75}) {
        for (int w = 0; w <= 9; ++w) {
            for (int h = 0; h <= 9; ++h) {
                YearPage state = pageState(2024, SundayPosition::End, WeekLayout::Rows, w, h);
                state.today = std::chrono::year{2024} / 5 / 8;
                state.pickedDay = std::chrono::year{2024} / 5 / 9;
                const QImage page = drawAt(state, scale);
                QCOMPARE(at(page, surfacePixel(4, scale), surfacePixel(4, scale)), PageColor::black);
            }
        }
    }
}

void TestRendering::frenchNamesForTheCLocale()
{
    QCOMPARE(qgetenv("LANG"), QByteArray("C"));
    const QStringList weekdays = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
    for (unsigned weekday = 0; weekday < 7; ++weekday)
        QCOMPARE(weekdayShortName(std::chrono::weekday{weekday}), weekdays[weekday]);
    QCOMPARE(weekdayShortName(std::chrono::Sunday), QStringLiteral("Dim"));
    QCOMPARE(weekdayLabel(std::chrono::Monday), QStringLiteral("Lu"));
    const QStringList months = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    for (int month = 1; month <= 12; ++month)
        QCOMPARE(monthName(month), months[month - 1]);
    // In a date, the full names in lower case.
    const QStringList fullWeekdays = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
    const QStringList monthsInDate = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                      "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    for (unsigned weekday = 0; weekday < 7; ++weekday)
        QCOMPARE(processNames().fullWeekdays[weekday], fullWeekdays[weekday]); // by C number, 0 = Sunday
    for (int month = 1; month <= 12; ++month)
        QCOMPARE(processNames().monthsInDate[size_t(month - 1)], monthsInDate[month - 1]);
    QCOMPARE(yearText(42), QStringLiteral("0042"));
    QCOMPARE(yearText(2024), QStringLiteral("2024"));
    QCOMPARE(yearText(9999), QStringLiteral("9999"));
}

void TestRendering::namesFollowTheTimeCategory_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcTime");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("monday"); // first label with Sunday at the end
    QTest::addColumn<QString>("sunday");
    QTest::addColumn<QString>("january");
    QTest::addColumn<QString>("thursday");     // full, as in a date
    QTest::addColumn<QString>("augustInDate"); // "le 15 août"

    const QString unset;
    const auto standIns = [](QTestData &row) {
        row << "Lu"
            << "Di"
            << "Janvier"
            << "jeudi"
            << "août";
    };
    const auto german = [](QTestData &row) {
        row << "Mo"
            << "So"
            << "Januar"
            << "Donnerstag"
            << "August";
    };
    standIns(QTest::newRow("C: French stand-ins") << unset << unset << unset << "C");
    standIns(QTest::newRow("nothing set: French stand-ins") << unset << unset << unset << unset);
    standIns(QTest::newRow("POSIX: French stand-ins") << unset << unset << unset << "POSIX");
    standIns(QTest::newRow("C.UTF-8: French stand-ins") << unset << unset << unset << "C.UTF-8");
    standIns(QTest::newRow("unknown locale: French stand-ins") << unset << unset << unset << "xx_YY.UTF-8");
    QTest::newRow("fr_FR: the locale's own") << unset << unset << unset << "fr_FR.UTF-8"
                                             << "lu"
                                             << "di"
                                             << "janvier"
                                             << "jeudi"
                                             << "août";
    german(QTest::newRow("de_DE") << unset << unset << unset << "de_DE.UTF-8");
    QTest::newRow("en_US") << unset << unset << unset << "en_US.UTF-8"
                           << "Mo"
                           << "Su"
                           << "January"
                           << "Thursday"
                           << "August";
    QTest::newRow("ru_RU: a month in a date in the genitive") << unset << unset << unset << "ru_RU.UTF-8"
                                                              << "пн"
                                                              << "вс"
                                                              << "январь"
                                                              << "четверг"
                                                              << "августа";
    standIns(QTest::newRow("LC_TIME=C over LANG=de_DE") << unset << "C" << unset << "de_DE.UTF-8");
    german(QTest::newRow("LC_TIME=de_DE over LANG=C") << unset << "de_DE.UTF-8" << unset << "C");
    QTest::newRow("LC_TIME=fr_FR over LANG=C.UTF-8") << unset << "fr_FR.UTF-8" << unset << "C.UTF-8"
                                                     << "lu"
                                                     << "di"
                                                     << "janvier"
                                                     << "jeudi"
                                                     << "août";
    german(QTest::newRow("LC_MESSAGES=C plays no part") << unset << unset << "C"
                                                        << "de_DE.UTF-8");
    standIns(QTest::newRow("LC_MESSAGES=de_DE plays no part") << unset << unset << "de_DE.UTF-8"
                                                              << "C");
    QTest::newRow("LC_ALL over LC_TIME") << "en_US.UTF-8"
                                         << "de_DE.UTF-8" << unset << "fr_FR.UTF-8"
                                         << "Mo"
                                         << "Su"
                                         << "January"
                                         << "Thursday"
                                         << "August";
    standIns(QTest::newRow("LC_ALL=C over LC_TIME") << "C"
                                                    << "de_DE.UTF-8" << unset << unset);
}

// The labels, the month names and the names a date is read with, for each
// mix of the locale variables: one rule decides whether the locale has names
// and supplies them.
void TestRendering::namesFollowTheTimeCategory()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcTime);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, monday);
    QFETCH(QString, sunday);
    QFETCH(QString, january);
    QFETCH(QString, thursday);
    QFETCH(QString, augustInDate);

    QProcessEnvironment environment;
    const auto set = [&](const char *variable, const QString &value) {
        if (!value.isNull())
            environment.insert(QLatin1String(variable), value);
    };
    set("LC_ALL", lcAll);
    set("LC_TIME", lcTime);
    set("LC_MESSAGES", lcMessages);
    set("LANG", lang);
    const LocaleNames names = localeNames(environment);
    QCOMPARE(names.weekdays[std::chrono::Monday.c_encoding()].left(2), monday);
    QCOMPARE(names.weekdays[std::chrono::Sunday.c_encoding()].left(2), sunday);
    QCOMPARE(names.months[0], january);
    QCOMPARE(names.fullWeekdays[std::chrono::Thursday.c_encoding()], thursday);
    QCOMPARE(names.monthsInDate[7], augustInDate);
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestRendering)
#include "tst_rendering.moc"
