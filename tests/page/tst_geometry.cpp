// SPDX-License-Identifier: GPL-3.0-or-later
// Page geometry: cell size and snapping, the outlines, cells and text
// positions for the default 27 × 25 cells, and the layout for every size.
#include "page/geometry.h"

#include <QTest>

Q_DECLARE_METATYPE(jourmois::WeekLayout)
Q_DECLARE_METATYPE(jourmois::Point)

namespace jourmois {

char *toString(const Point &p)
{
    return qstrdup(QByteArray("(" + QByteArray::number(p.x) + ", " + QByteArray::number(p.y) + ")").constData());
}

namespace {
constexpr CellSize defaultCells{27, 25}; // the default window's cell size
} // namespace

class TestGeometry : public QObject
{
    Q_OBJECT

private slots:
    void cellSizeFromClient_data();
    void cellSizeFromClient();
    void layoutForEverySize();
    void outlines();
    void cells_data();
    void cells();
    void textPositions();
    void disc();
    void arrows();
};

void TestGeometry::cellSizeFromClient_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("pageW");
    QTest::addColumn<int>("pageH");
    QTest::newRow("802 x 620") << 802 << 620 << 27 << 24 << 776 << 620;
    QTest::newRow("default 782 x 664") << 782 << 664 << 27 << 25 << 776 << 645;
    QTest::newRow("1580 x 1150") << 1580 << 1150 << 55 << 45 << 1560 << 1145;
    QTest::newRow("47 x 44, below one cell") << 47 << 44 << 0 << 0 << 20 << 20;
    QTest::newRow("48 x 45, one cell") << 48 << 45 << 1 << 1 << 48 << 45;
    QTest::newRow("empty client") << 0 << 0 << 0 << 0 << 20 << 20;
}

void TestGeometry::cellSizeFromClient()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, pageW);
    QFETCH(int, pageH);
    QCOMPARE(cellSize(clientWidth, clientHeight), (CellSize{w, h}));
    QCOMPARE(pageWidth(w), pageW);
    QCOMPARE(pageHeight(h), pageH);
}

// For every cell size up to the 1600 × 1200 surface: a snapped page keeps its
// cell size (the nested resizes find the same w and h), the banner and the
// outer boxes end 4 pixels inside the page, boxes are 4 pixels apart.
void TestGeometry::layoutForEverySize()
{
    for (int w = 0; w <= 56; ++w) {
        for (int h = 0; h <= 47; ++h) {
            const int pw = pageWidth(w), ph = pageHeight(h);
            QCOMPARE(cellSize(pw, ph), (CellSize{w, h}));
            QCOMPARE(cellSize(pw + 27, ph + 24), (CellSize{w, h}));
            const CellSize size{w, h};
            QCOMPARE(bannerFrame(size)[2], (Point{pw - 4, h + 4}));
            QCOMPARE(boxOutline(size, blockOrigin(size, 0, 0))[0], (Point{4, h + 8})); // 4 below the banner
            QCOMPARE(boxOutline(size, blockOrigin(size, 2, 3))[2], (Point{pw - 4, ph - 4}));
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 4; ++j) {
                    const auto box = boxOutline(size, blockOrigin(size, i, j));
                    if (j < 3)
                        QCOMPARE(boxOutline(size, blockOrigin(size, i, j + 1))[0].x - box[2].x, 4);
                    if (i < 2)
                        QCOMPARE(boxOutline(size, blockOrigin(size, i + 1, j))[0].y - box[2].y, 4);
                }
            }
        }
    }
    QVERIFY(pageWidth(56) <= 1600 && pageHeight(47) <= 1200);
}

void TestGeometry::outlines()
{
    QCOMPARE(bannerFrame(defaultCells), (std::array<Point, 5>{{{4, 4}, {4, 29}, {772, 29}, {772, 4}, {4, 4}}}));

    QCOMPARE(blockOrigin(defaultCells, 0, 0), (Point{4, 8}));
    QCOMPARE(blockOrigin(defaultCells, 2, 3), (Point{583, 416}));
    const Point july = blockOrigin(defaultCells, 1, 2);
    QCOMPARE(july, (Point{390, 212}));
    QCOMPARE(monthOfBlock(1, 2), 7);
    QCOMPARE(monthOfBlock(2, 3), 12);
    QCOMPARE(boxOutline(defaultCells, july),
             (std::array<Point, 5>{{{390, 237}, {390, 437}, {579, 437}, {579, 237}, {390, 237}}}));

    // Rows 2..8 across, then columns 1..6 down from row 2; row 1 is undivided.
    const auto lines = gridLines(defaultCells, july);
    QCOMPARE(lines[0], (Line{{390, 262}, {579, 262}}));
    QCOMPARE(lines[6], (Line{{390, 412}, {579, 412}}));
    QCOMPARE(lines[7], (Line{{417, 262}, {417, 437}}));
    QCOMPARE(lines[12], (Line{{552, 262}, {552, 437}}));
    QCOMPARE(cellOrigin(defaultCells, july, Point{6, 8}), (Point{552, 412}));
}

void TestGeometry::cells_data()
{
    QTest::addColumn<WeekLayout>("orientation");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("weekRow");
    QTest::addColumn<Point>("label");
    QTest::addColumn<Point>("day");
    const auto H_ = WeekLayout::Rows;
    const auto V_ = WeekLayout::Columns;
    QTest::newRow("horizontal first") << H_ << 0 << 0 << Point{0, 2} << Point{0, 3};
    QTest::newRow("horizontal middle") << H_ << 3 << 2 << Point{3, 2} << Point{3, 5};
    QTest::newRow("horizontal last") << H_ << 6 << 5 << Point{6, 2} << Point{6, 8};
    QTest::newRow("vertical first") << V_ << 0 << 0 << Point{0, 2} << Point{1, 2};
    QTest::newRow("vertical middle") << V_ << 3 << 2 << Point{0, 5} << Point{3, 5};
    QTest::newRow("vertical last") << V_ << 6 << 5 << Point{0, 8} << Point{6, 8};
    QTest::newRow("vertical slot 4 row 1") << V_ << 4 << 1 << Point{0, 6} << Point{2, 6};
}

void TestGeometry::cells()
{
    QFETCH(WeekLayout, orientation);
    QFETCH(int, index);
    QFETCH(int, weekRow);
    QFETCH(Point, label);
    QFETCH(Point, day);
    QCOMPARE(labelCell(index, orientation), label);
    QCOMPARE(dayCell(index, weekRow, orientation), day);
}

// Each halving truncates on its own: an even cell and an odd text put the text
// one pixel further right (down) than halving the difference would.
void TestGeometry::textPositions()
{
    const Point cell{100, 200};
    QCOMPARE(centredText({28, 24}, cell, 13, 15), (Point{100 + 14 - 6, 200 + 12 - 7}));
    QCOMPARE(centredText({27, 25}, cell, 13, 15), (Point{100 + 13 - 6, 200 + 12 - 7}));
    QCOMPARE(centredText({27, 25}, cell, 40, 30), (Point{100 + 13 - 20, 200 + 12 - 15})); // wider than the cell

    // (7·w) div 2, not 7·(w div 2): 94 for w = 27.
    QCOMPARE(monthNamePosition(defaultCells, Point{4, 8}, 61, 15), (Point{4 + 94 - 30, 8 + 25 + 12 - 7}));
    QCOMPARE(yearPosition(defaultCells, 41, 15), (Point{388 - 20, 12 + 4 - 7}));
    QCOMPARE(yearPosition({28, 24}, 41, 15), (Point{402 - 20, 12 + 4 - 7}));
}

void TestGeometry::disc()
{
    QCOMPARE(discBox(defaultCells, Point{100, 200}), (Box{102, 202, 126, 224}));
    QCOMPARE(refillSeed(Point{100, 200}), (Point{101, 201}));
}

void TestGeometry::arrows()
{
    QCOMPARE(downArrow(defaultCells), (std::array<Point, 3>{{{338, 27}, {335, 6}, {341, 6}}}));
    QCOMPARE(upArrow(defaultCells), (std::array<Point, 3>{{{436, 6}, {433, 27}, {439, 27}}}));
    // w = 55: q2 = 27, q4 = 13, q8 = 6.
    QCOMPARE(downArrow({55, 45}), (std::array<Point, 3>{{{681, 47}, {674, 6}, {687, 6}}}));
    QCOMPARE(upArrow({55, 45}), (std::array<Point, 3>{{{877, 6}, {870, 47}, {883, 47}}}));
}

} // namespace jourmois

QTEST_APPLESS_MAIN(jourmois::TestGeometry)
#include "tst_geometry.moc"
