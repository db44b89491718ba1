// SPDX-License-Identifier: GPL-3.0-or-later
// The QImage canvas: which pixels each drawing operation lights, the flood
// fill's border and connectivity rules, text boxes and font heights, and
// clipping at the surface's edges.
#include "surfacepixels.h"

#include "page/pagecanvas.h"
#include "page/yearpage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace jourmois {

namespace {

using Drawing = std::function<void(PageCanvas &)>;

} // namespace

} // namespace jourmois

// The macro has to stand at global scope, so the namespace is closed after the alias and opened
// again below. Without the declaration QTest could not carry a drawing function as a column of a
// data row.
Q_DECLARE_METATYPE(jourmois::Drawing)

namespace jourmois {

// Slots ending in _data supply the rows for the test of the same name. Each test paints on
// surfaces of its own, so none depends on what another has drawn and they may run alone or in any
// order.
class TestPageCanvas : public QObject
{
    Q_OBJECT

private slots:
    void pixelRules_data();
    void pixelRules();
    void floodFillLeavesBorderSeedAlone();
    void floodFillGoesThroughItsOwnColour();
    void floodFillMatchesAPixelByPixelFill();
    void textOnOpaqueBox_data();
    void textOnOpaqueBox();
    void textInteriorHasTheExactColour();
    void textDrawnAgainAsOnAFreshCanvas_data();
    void textDrawnAgainAsOnAFreshCanvas();
    void textBoxesOfAnySizeAtAScale_data();
    void textBoxesOfAnySizeAtAScale();
    void fontHeightIsTheCharacterCell_data();
    void fontHeightIsTheCharacterCell();
    void emptyNameKeepsTheFace();
    void defaultFont();
    void clipsAtTheEdges();
    void ellipsesAsQtDrawsThem();
};

// Each row draws on a white surface with a black pen and a yellow brush, then
// checks one pixel.
void TestPageCanvas::pixelRules_data()
{
    // A row carries the drawing as a function, not a finished picture: pixelRules makes a new
    // surface for it, so rows that share a drawing still start from white.
    QTest::addColumn<Drawing>("draw");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("expected");

    // The box is half-open: columns 10 to 19 and rows 10 to 14, with the outline on its outermost
    // pixels inside.
    const Drawing rectangle = [](PageCanvas &c) { c.drawRect(10, 10, 20, 15); };
    QTest::newRow("rectangle: top-left corner is outlined") << rectangle << QPoint(10, 10) << PageColor::black;
    QTest::newRow("rectangle: last column inside is outlined") << rectangle << QPoint(19, 12) << PageColor::black;
    QTest::newRow("rectangle: last row inside is outlined") << rectangle << QPoint(15, 14) << PageColor::black;
    QTest::newRow("rectangle: right edge is outside") << rectangle << QPoint(20, 12) << PageColor::white;
    QTest::newRow("rectangle: bottom edge is outside") << rectangle << QPoint(15, 15) << PageColor::white;
    QTest::newRow("rectangle: inside is the brush") << rectangle << QPoint(15, 12) << PageColor::yellow;
    QTest::newRow("rectangle: reversed corners give the same box")
        << Drawing([](PageCanvas &c) { c.drawRect(20, 15, 10, 10); }) << QPoint(19, 14) << PageColor::black;

    // The five lines lie apart, so each pixel checked can come from one line only. The pixel left
    // out is the one at the end of the movement, not the one at a given side: rightward covers 10
    // to 19, leftward 40 down to 31.
    const Drawing lines = [](PageCanvas &c) {
        c.moveTo(10, 30);
        c.lineTo(20, 30); // rightward
        c.moveTo(40, 20);
        c.lineTo(30, 20); // leftward
        c.moveTo(50, 10);
        c.lineTo(50, 20); // downward
        c.moveTo(60, 20);
        c.lineTo(60, 10); // upward
        c.moveTo(70, 10);
        c.lineTo(80, 15); // slanted
    };
    QTest::newRow("line right: start drawn") << lines << QPoint(10, 30) << PageColor::black;
    QTest::newRow("line right: before the end drawn") << lines << QPoint(19, 30) << PageColor::black;
    QTest::newRow("line right: end left out") << lines << QPoint(20, 30) << PageColor::white;
    QTest::newRow("line left: start drawn") << lines << QPoint(40, 20) << PageColor::black;
    QTest::newRow("line left: end left out") << lines << QPoint(30, 20) << PageColor::white;
    QTest::newRow("line down: before the end drawn") << lines << QPoint(50, 19) << PageColor::black;
    QTest::newRow("line down: end left out") << lines << QPoint(50, 20) << PageColor::white;
    QTest::newRow("line up: start drawn") << lines << QPoint(60, 20) << PageColor::black;
    QTest::newRow("line up: end left out") << lines << QPoint(60, 10) << PageColor::white;
    QTest::newRow("slanted line: start drawn") << lines << QPoint(70, 10) << PageColor::black;
    QTest::newRow("slanted line: end left out") << lines << QPoint(80, 15) << PageColor::white;
    // The first line leaves (20, 40) blank. It turns black only if the second line starts there;
    // from an unchanged current point at (10, 40) that line would slant past it.
    QTest::newRow("line: the end becomes the current point") << Drawing([](PageCanvas &c) {
        c.moveTo(10, 40);
        c.lineTo(20, 40);
        c.lineTo(20, 50);
    }) << QPoint(20, 40) << PageColor::black;

    // The box is 21 by 17 pixels, columns 100 to 120 and rows 100 to 116. Both sides are odd, so
    // (110, 108) is the exact centre and the middles of the four sides fall on whole pixels.
    const Drawing ellipse = [](PageCanvas &c) { c.drawEllipse(100, 100, 121, 117); };
    QTest::newRow("ellipse: centre is the brush") << ellipse << QPoint(110, 108) << PageColor::yellow;
    QTest::newRow("ellipse: leftmost column is outline") << ellipse << QPoint(100, 108) << PageColor::black;
    QTest::newRow("ellipse: rightmost column inside the box is outline")
        << ellipse << QPoint(120, 108) << PageColor::black;
    QTest::newRow("ellipse: right edge is outside") << ellipse << QPoint(121, 108) << PageColor::white;
    QTest::newRow("ellipse: top row is outline") << ellipse << QPoint(110, 100) << PageColor::black;
    QTest::newRow("ellipse: bottom row inside the box is outline") << ellipse << QPoint(110, 116) << PageColor::black;
    QTest::newRow("ellipse: corner of the box is untouched") << ellipse << QPoint(100, 100) << PageColor::white;
    QTest::newRow("arc: outline without fill")
        << Drawing([](PageCanvas &c) { c.drawArc(100, 100, 121, 117); }) << QPoint(110, 108) << PageColor::white;
    QTest::newRow("arc: same outline as the ellipse")
        << Drawing([](PageCanvas &c) { c.drawArc(100, 100, 121, 117); }) << QPoint(100, 108) << PageColor::black;

    // The sides spread half a pixel per row from the apex: row 130 spans about 185 to 215, so
    // (200, 130) is inside, while row 105 reaches only about 3 pixels from the middle. (185, 105)
    // is thus outside the triangle though within its bounding box.
    const Drawing triangle = [](PageCanvas &c) {
        const Point points[] = {{200, 100}, {220, 140}, {180, 140}};
        c.drawPolygon(points);
    };
    QTest::newRow("polygon: inside is the brush") << triangle << QPoint(200, 130) << PageColor::yellow;
    QTest::newRow("polygon: vertex is outlined") << triangle << QPoint(200, 100) << PageColor::black;
    QTest::newRow("polygon: outside untouched") << triangle << QPoint(185, 105) << PageColor::white;

    // A closed box split by a diagonal of black pixels: only 8-connected
    // across the diagonal, so a 4-connected fill stays on its side.
    const auto splitBox = [](PageCanvas &c, QRgb diagonal) {
        // The inside has to be white before the fill, to tell filled from unfilled. It covers 301
        // to 318 both ways, and since lineTo leaves out (319, 319), the diagonal runs exactly from
        // one inner corner to the other. Yellow, set last, is the colour the fill will use.
        c.setBrushColor(PageColor::white);
        c.drawRect(300, 300, 320, 320);
        c.setPenColor(diagonal);
        c.moveTo(301, 301);
        c.lineTo(319, 319);
        c.setPenColor(PageColor::black);
        c.setBrushColor(PageColor::yellow);
    };
    // The seed (303, 315) lies below the diagonal, as does (302, 317); (315, 303) is its mirror
    // image above.
    const Drawing fillBelow = [splitBox](PageCanvas &c) {
        splitBox(c, PageColor::black);
        c.floodFill(303, 315, PageColor::black);
    };
    QTest::newRow("flood fill: fills the seed's region") << fillBelow << QPoint(302, 317) << PageColor::yellow;
    QTest::newRow("flood fill: 4-connected, no way through a diagonal")
        << fillBelow << QPoint(315, 303) << PageColor::white;
    QTest::newRow("flood fill: border kept") << fillBelow << QPoint(310, 310) << PageColor::black;
    QTest::newRow("flood fill: stops at the box outline") << fillBelow << QPoint(303, 321) << PageColor::white;
    // One step off black in each channel is no border, so the fill paints over the diagonal and
    // goes on to the other side.
    const Drawing nearBlack = [splitBox](PageCanvas &c) {
        splitBox(c, qRgb(1, 1, 1));
        c.floodFill(303, 315, PageColor::black);
    };
    QTest::newRow("flood fill: only exact black stops it") << nearBlack << QPoint(315, 303) << PageColor::yellow;
    QTest::newRow("flood fill: near-black is filled over") << nearBlack << QPoint(310, 310) << PageColor::yellow;
    // Black plays no part here: outline and border colour are both red. The pixel checked is just
    // left of the outline column 300 and would turn green if the fill leaked.
    QTest::newRow("flood fill: bounded by another colour") << Drawing([](PageCanvas &c) {
        c.setPenColor(PageColor::red);
        c.setBrushColor(PageColor::white);
        c.drawRect(300, 300, 320, 320);
        c.setBrushColor(PageColor::green);
        c.floodFill(310, 310, PageColor::red);
    }) << QPoint(299, 310) << PageColor::white;
}

// Pen and brush are set before the drawing is called, so a drawing may count on black and yellow
// and needs to set only what differs. The canvas paints into the image itself, which can be read
// while the canvas still exists.
void TestPageCanvas::pixelRules()
{
    QFETCH(Drawing, draw);
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, expected);

    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.setPenColor(PageColor::black);
    canvas.setBrushColor(PageColor::yellow);
    draw(canvas);
    QCOMPARE(at(image, pixel.x(), pixel.y()), expected);
}

// The first seed is on the outline's left column, the other two are just off the 1600 × 1200
// surface, whose last pixel is (1599, 1199). The outline uses the canvas's initial pen, so the
// test also needs that to be black: otherwise the first fill would start.
void TestPageCanvas::floodFillLeavesBorderSeedAlone()
{
    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.drawRect(10, 10, 30, 30);
    // copy() takes the pixels as they are now; the fills that follow cannot reach this image.
    const QImage before = image.copy();
    canvas.setBrushColor(PageColor::yellow);
    canvas.floodFill(10, 20, PageColor::black);
    canvas.floodFill(-1, 20, PageColor::black);
    canvas.floodFill(1600, 1200, PageColor::black);
    QCOMPARE(image, before);
}

// A region already in the brush colour is still one region: the fill ends,
// and reaches what lies beyond the pixels of its own colour.
void TestPageCanvas::floodFillGoesThroughItsOwnColour()
{
    // The region is white and is filled with white, so a pixel's colour cannot tell whether the
    // fill has been there. A fill that judged by colour alone would stop at the seed or go round
    // without end. The yellow square, 4 pixels wide, has to be crossed and painted over.
    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.drawRect(10, 10, 30, 30);
    canvas.setPenColor(PageColor::yellow);
    canvas.setBrushColor(PageColor::yellow);
    canvas.drawRect(18, 18, 22, 22);
    canvas.setBrushColor(PageColor::white);
    canvas.floodFill(12, 12, PageColor::black);
    // The outline takes columns and rows 10 and 29, which leaves 11 to 28, that is 18 each way, or
    // 324 pixels.
    QCOMPARE(count(image, QRect(11, 11, 18, 18), PageColor::white), 18 * 18);
    QCOMPARE(at(image, 10, 20), PageColor::black);

    // The whole surface as one region: the fill runs to every edge.
    QImage open = whiteSurface();
    PageCanvas openCanvas(open);
    openCanvas.setBrushColor(PageColor::green);
    openCanvas.floodFill(800, 600, PageColor::black);
    QCOMPARE(count(open, open.rect(), PageColor::green), 1600 * 1200);
}

// Random mazes, where runs turn back on themselves, branch and join: the
// fill must reach exactly what a pixel-by-pixel search of 4-neighbours
// reaches, and change nothing else.
void TestPageCanvas::floodFillMatchesAPixelByPixelFill()
{
    // Covers columns 40 to 109 and rows 30 to 79. Qt's right() and bottom() are the last pixels
    // inside, hence the inclusive loops.
    const QRect area(40, 30, 70, 50);
    const QRgb palette[] = {PageColor::black, PageColor::white, PageColor::yellow, PageColor::red};
    for (quint32 maze = 1; maze <= 40; ++maze) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(PageColor::white);
        // The sequence depends on the maze number alone, so a maze named in a failure message
        // comes out the same in the next run. The arithmetic is unsigned and wraps at 32 bits by
        // definition.
        quint32 state = maze * 2654435761u;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                state = state * 1664525u + 1013904223u;
                // The upper bits are used because the low bits of such a generator repeat after
                // short periods. A roll of 20 gives a border pixel; 39, 40 and 41 give white,
                // yellow and red, so the open paths have several colours and the fill cannot
                // follow just one.
                const quint32 roll = (state >> 16) % 100;
                // About 38 % border: open paths just above the share that
                // connects across the maze, so with long detours.
                image.setPixel(x, y, roll < 38 ? palette[0] : palette[1 + roll % 3]);
            }
        }
        // A black frame keeps the fill in the maze; the seed is not border.
        const QRect frame = area.adjusted(-1, -1, 1, 1);
        // The frame lies one pixel outside the maze, on columns 39 and 110 and rows 29 and 80.
        // Beyond it the image stays white, so a fill that escaped would show in the comparison.
        for (int x = frame.left(); x <= frame.right(); ++x) {
            image.setPixel(x, frame.top(), PageColor::black);
            image.setPixel(x, frame.bottom(), PageColor::black);
        }
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            image.setPixel(frame.left(), y, PageColor::black);
            image.setPixel(frame.right(), y, PageColor::black);
        }
        // The centre is (74, 54). It may have been rolled black, and a fill from a border pixel
        // does nothing, so it is made white.
        const QPoint seed = area.center();
        image.setPixel(seed, PageColor::white);
        // The reference reads colours from this unchanged picture and paints into another copy, so
        // green already laid down cannot influence where it goes next.
        const QImage start = image.copy();
        // The reference fill, on a copy.
        QImage expected = start.copy();
        const QRgb brush = PageColor::green;
        {
            std::vector<QPoint> todo{seed};
            // One mark per pixel, all zero at first. A pixel is marked when it is put on the list,
            // not when it is taken off, so it is listed once at most and the search ends.
            std::vector<char> seen(size_t(start.width() * start.height()));
            seen[size_t(seed.y() * start.width() + seed.x())] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                expected.setPixel(p, brush);
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    // The mask drops the top byte, which pixel() returns as 0xFF for this format;
                    // black is then 0. The bounds test has to come first, as pixel() needs a
                    // position inside the image.
                    if (!start.rect().contains(n) || (start.pixel(n) & 0xFFFFFF) == 0)
                        continue;
                    // exchange sets the mark and returns the earlier one, so only the first visit
                    // adds the neighbour.
                    if (!std::exchange(seen[size_t(n.y() * start.width() + n.x())], 1))
                        todo.push_back(n);
                }
            }
        }
        PageCanvas canvas(image);
        canvas.setBrushColor(brush);
        canvas.floodFill(seed.x(), seed.y(), PageColor::black);
        // Compares the whole image, so a pixel missed and a pixel wrongly painted both count.
        if (image != expected)
            QFAIL(qPrintable(QStringLiteral("maze %1 filled differently").arg(maze)));
    }
}

void TestPageCanvas::textOnOpaqueBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("narrowest"); // the range the box's width lies in
    QTest::addColumn<int>("widest");
    // The width depends on the fonts installed, so each row states the range it is meant to cover,
    // and the test checks that range before it draws.
    QTest::newRow("box under 4 pixels wide") << QStringLiteral("1") << 5 << 1 << 3;
    QTest::newRow("box of 4 to 31 pixels") << QStringLiteral("Mai") << 20 << 4 << 31;
    QTest::newRow("box of 32 pixels or more") << QStringLiteral("Septembre") << 20 << 32 << 400;
}

// Every pixel of the box is written, and none beside it.
void TestPageCanvas::textOnOpaqueBox()
{
    QFETCH(QString, text);
    QFETCH(int, height);
    QFETCH(int, narrowest);
    QFETCH(int, widest);
    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.setFontHeight(height);
    canvas.setBrushColor(PageColor::yellow);
    canvas.setFontColor(PageColor::blue);
    const int width = canvas.textWidth(text);
    // Fails when a font takes the text out of the row's range, since the row would then no longer
    // test the width it names.
    QVERIFY2(width >= narrowest && width <= widest, qPrintable(QString::number(width)));
    canvas.drawText(10, 10, text);

    const QRect box(10, 10, width, height);
    // Neither the yellow box nor the blue text is white, so a white pixel in the box is one that
    // was never written.
    QCOMPARE(count(image, box, PageColor::white), 0);
    QVERIFY(count(image, box, PageColor::yellow) > 0);
    QCOMPARE(count(image, QRect(0, 0, 1600, 10), PageColor::white), 1600 * 10);               // above the box
    QCOMPARE(count(image, QRect(0, 10 + height, 1600, 10), PageColor::white), 1600 * 10);     // below it
    QCOMPARE(count(image, QRect(10 + width, 10, 10, height), PageColor::white), 10 * height); // right of it
    // A character in a box of 1 to 3 pixels need not hold a single pixel of the full font colour,
    // so only wider boxes are asked for one.
    if (width >= 4)
        QVERIFY(count(image, box, PageColor::blue) > 0);
}

void TestPageCanvas::textInteriorHasTheExactColour()
{
    // Asks for at least 5 pixels of pure green in each weight: strokes made up only of blends
    // between font and box colour would fail.
    for (const bool bold : {false, true}) {
        QImage image = whiteSurface();
        PageCanvas canvas(image);
        canvas.setFontHeight(19); // the number height of the default page
        canvas.setFontBold(bold);
        canvas.setFontColor(PageColor::green);
        canvas.drawText(10, 10, QStringLiteral("28"));
        QVERIFY2(count(image, QRect(10, 10, 40, 19), PageColor::green) >= 5, bold ? "bold" : "normal");
    }
}

void TestPageCanvas::textDrawnAgainAsOnAFreshCanvas_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<Drawing>("change");
    QTest::addColumn<int>("y"); // page row of the second drawing
    // Leaves the canvas as it is, for the row where only the position of the second drawing
    // differs.
    const Drawing nothing = [](PageCanvas &) {};
    // The first box covers rows 10 to 30, so a second one at row 40 does not touch it.
    QTest::newRow("another brush colour")
        << 1.0 << Drawing([](PageCanvas &c) { c.setBrushColor(PageColor::white); }) << 40;
    QTest::newRow("another font colour") << 1.0 << Drawing([](PageCanvas &c) { c.setFontColor(PageColor::red); }) << 40;
    // A box 21 page pixels high covers 32 surface rows from page row 10, and
    // 31 from page row 41.
    QTest::newRow("a box one surface row lower, at a scale of 1.5") << 1.5 << nothing << 41;
}

// A text is rendered once and copied afterwards: drawn again after a change
// of colour, or where its box takes another number of surface pixels, it
// comes out as on a canvas that only ever drew it the second way. The box
// starts yellow, so that each of its pixels shows on the white surface.
void TestPageCanvas::textDrawnAgainAsOnAFreshCanvas()
{
    QFETCH(qreal, scale);
    QFETCH(Drawing, change);
    QFETCH(int, y);
    QImage image = whiteSurface(), fresh = whiteSurface();
    PageCanvas canvas(image, scale), freshCanvas(fresh, scale);
    // Both canvases get the same height, brush and later change; they differ only in that the
    // first has drawn the text before.
    for (PageCanvas *c : {&canvas, &freshCanvas}) {
        c->setFontHeight(21);
        c->setBrushColor(PageColor::yellow);
    }
    const QString text = QStringLiteral("Mai");
    canvas.drawText(10, 10, text);
    change(canvas);
    change(freshCanvas);
    canvas.drawText(10, y, text);
    freshCanvas.drawText(10, y, text);
    // At a scale of 1.5 this is ceil(52.5) = 53: the first box ends above surface row 47 and the
    // second starts at row 62, so the cut falls between them.
    const int below = int(std::ceil(35 * scale)); // the first drawing ends above page row 35
    // Makes sure the second drawing left something in the part compared; otherwise two blank areas
    // would pass as equal.
    QVERIFY(count(fresh, QRect(0, below, 400, 100), PageColor::white) < 400 * 100);
    // Only the part below the cut is compared, because the first text stands on one image alone.
    QCOMPARE(image.copy(0, below, 1600, 1200 - below), fresh.copy(0, below, 1600, 1200 - below));
}

void TestPageCanvas::textBoxesOfAnySizeAtAScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("x");
    // Boxes this small, at positions that fall between surface pixels, are the ones that can
    // shrink to no pixel in one direction or both.
    for (const qreal scale : {0.5, 0.75, 1.25})
        for (int height = 1; height <= 3; ++height)
            for (int x = 0; x <= 3; ++x)
                QTest::addRow("scale %g, height %d, x %d", scale, height, x) << scale << height << x;
}

// At a scale, a text's box covers the surface pixels of the page pixels it
// covers, which below a scale of 1 may be none at all: the text then draws
// nothing. Either way the drawing ends.
void TestPageCanvas::textBoxesOfAnySizeAtAScale()
{
    QFETCH(qreal, scale);
    QFETCH(int, height);
    QFETCH(int, x);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    PageCanvas canvas(image, scale);
    canvas.setFontHeight(height);
    canvas.setBrushColor(PageColor::yellow);
    const QString text = QStringLiteral("1");
    const int width = canvas.textWidth(text);
    canvas.drawText(x, 5, text);

    // A box runs from the rounded-up start to just before the rounded-up end. At a scale of 0.5,
    // page rows 5 to 6 give ceil(2.5) = 3 and ceil(3) = 3, hence no row; with a height of 2 the
    // end is ceil(3.5) = 4 and row 3 is covered. The small subtraction keeps a product a hair
    // above a whole number from moving up a pixel.
    const auto device = [scale](int v) { return int(std::ceil(v * scale - 1e-9)); };
    // This QRect constructor takes the last pixel inside, hence the - 1; equal start and end then
    // give an empty rectangle.
    const QRect box(QPoint(device(x), device(5)), QPoint(device(x + width) - 1, device(5 + height) - 1));
    if (box.isEmpty())
        QCOMPARE(count(image, image.rect(), PageColor::white), 40 * 40);
    else
        QCOMPARE(count(image, box, PageColor::white), 0);
}

void TestPageCanvas::fontHeightIsTheCharacterCell_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    // Rows without a face name test the font the canvas starts with, as setting an empty name
    // changes nothing (see emptyNameKeepsTheFace).
    for (const int height : {8, 19, 20, 39}) {
        for (const bool bold : {false, true}) {
            QTest::addRow("default face %d %s", height, bold ? "bold" : "normal") << QString() << height << bold;
            QTest::addRow("DejaVu Serif %d %s", height, bold ? "bold" : "normal")
                << QStringLiteral("DejaVu Serif") << height << bold;
        }
    }
}

// The largest font whose ascent plus descent fits in the height asked for.
void TestPageCanvas::fontHeightIsTheCharacterCell()
{
    QFETCH(QString, face);
    QFETCH(int, height);
    QFETCH(bool, bold);

    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.setFontName(face);
    canvas.setFontBold(bold);
    canvas.setFontHeight(height);
    QCOMPARE(canvas.fontHeight(), height);
    QFont font = canvas.font();
    // Not an equality: font sizes go in whole pixels, and the metrics of the best one may fall
    // short of the height asked for.
    QVERIFY(QFontMetrics(font).height() <= height);
    QCOMPARE(QFontMetrics(font).ascent() + QFontMetrics(font).descent(), QFontMetrics(font).height());
    // One pixel more has to be too high, which shows that the size chosen is the largest. This
    // relies on the canvas having set the font in pixels, since pixelSize() is -1 for a font sized
    // in points. Only the local copy is changed.
    font.setPixelSize(font.pixelSize() + 1);
    QVERIFY(QFontMetrics(font).height() > height);
}

void TestPageCanvas::emptyNameKeepsTheFace()
{
    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.setFontName(QStringLiteral("DejaVu Serif"));
    canvas.setFontName(QString());
    // family() returns the name asked for, not the font found for it, so this holds even where
    // that face is not installed.
    QCOMPARE(canvas.font().family(), QStringLiteral("DejaVu Serif"));
}

void TestPageCanvas::defaultFont()
{
    QImage image = whiteSurface();
    PageCanvas canvas(image);
    // The initial font is sized in points, unlike one set through setFontHeight; pointSize() would
    // be -1 for a size in pixels.
    QCOMPARE(canvas.font().pointSize(), 8);
    QCOMPARE(canvas.font().family(), PageCanvas::defaultFontName());
    QVERIFY(!canvas.font().bold());
    // A height has to be available before any call to setFontHeight.
    QVERIFY(canvas.fontHeight() > 0);
}

// Shapes that reach past the surface are drawn where they meet it; those
// entirely off it draw nothing.
void TestPageCanvas::clipsAtTheEdges()
{
    QImage image = whiteSurface();
    PageCanvas canvas(image);
    canvas.setBrushColor(PageColor::yellow);

    // Of this box only columns and rows 0 to 4 are on the surface: (0, 0) is inside it and (4, 4)
    // is its outlined corner.
    canvas.drawRect(-10, -10, 5, 5);
    QCOMPARE(at(image, 0, 0), PageColor::yellow);
    QCOMPARE(at(image, 4, 4), PageColor::black);
    canvas.drawRect(1590, 1190, 1700, 1300);
    QCOMPARE(at(image, 1590, 1190), PageColor::black);
    QCOMPARE(at(image, 1599, 1199), PageColor::yellow);

    canvas.moveTo(-100, 7);
    canvas.lineTo(2000, 7);
    QCOMPARE(at(image, 0, 7), PageColor::black);
    QCOMPARE(at(image, 1599, 7), PageColor::black);
    canvas.moveTo(9, 5000);
    canvas.lineTo(9, -5000);
    QCOMPARE(at(image, 9, 1199), PageColor::black);
    QCOMPARE(at(image, 9, 0), PageColor::black);
    // Falls one row per column along y = x + 200 and so passes through (200, 400). Cutting the
    // line at the edge must not shift or tilt it.
    canvas.moveTo(-300, -100);
    canvas.lineTo(1900, 2100);
    QCOMPARE(at(image, 200, 400), PageColor::black);

    canvas.setFontHeight(20);
    canvas.drawText(1590, 1190, QStringLiteral("Septembre"));
    QVERIFY(at(image, 1599, 1199) != PageColor::white);
    canvas.drawText(-30, -10, QStringLiteral("Juillet"));
    // The radius is 5000 around (0, 0) and the farthest corner of the surface is 2000 away, so the
    // brush covers the whole surface. The large triangle below does so too, which leaves (800,
    // 600) yellow.
    canvas.drawEllipse(-5000, -5000, 5000, 5000);
    canvas.drawArc(1500, 1100, 1800, 1400);
    const Point far[] = {{-10000, -10000}, {10000, 500}, {500, 10000}};
    canvas.drawPolygon(far);
    QCOMPARE(at(image, 800, 600), PageColor::yellow);

    // Far away, or without area: nothing.
    const QImage before = image.copy();
    canvas.drawRect(5000, 5000, 5100, 5100);
    // Left and right are equal, so the half-open box holds no column and not even an outline is
    // drawn; the ellipse at x = 300 is the same case.
    canvas.drawRect(100, 100, 100, 200);
    canvas.drawEllipse(-500, -500, -400, -400);
    canvas.drawEllipse(300, 300, 300, 400);
    canvas.drawText(-1000, 300, QStringLiteral("Août"));
    canvas.drawText(300, 300, QString());
    canvas.moveTo(3000, 3000);
    canvas.lineTo(4000, 3000);
    QCOMPARE(image, before);
}

// An ellipse is Qt's own aliased ellipse in its box, right and bottom edges
// outside, for every size the page may use, filled or not, across the
// surface's edges.
void TestPageCanvas::ellipsesAsQtDrawsThem()
{
    // Odd and even sizes, because an ellipse's centre falls on a pixel for the one and between two
    // for the other, down to a single pixel.
    const int sizes[] = {1, 2, 3, 4, 5, 8, 13, 20, 21, 27, 34, 45, 55, 60};
    // The last two places cross the surface's top-left and bottom-right edges. Larger ellipses
    // overlap, which does no harm as both images are drawn in the same order.
    const QPoint places[] = {{3, 5}, {101, 37}, {-7, -3}, {185, 140}};
    for (const bool fill : {true, false})
        for (const int w : sizes)
            for (const int h : sizes) {
                QImage drawn(200, 150, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                QImage expected = drawn.copy();
                PageCanvas canvas(drawn);
                canvas.setBrushColor(PageColor::yellow);
                QPainter painter(&expected);
                QPen pen(QColor::fromRgb(PageColor::black));
                // A cosmetic pen stays one pixel wide whatever the painter's transformation.
                // Antialiasing is off in a new painter, so the reference is the aliased shape.
                pen.setCosmetic(true);
                painter.setPen(pen);
                painter.setBrush(fill ? QBrush(QColor::fromRgb(PageColor::yellow)) : QBrush(Qt::NoBrush));
                for (const QPoint at : places) {
                    if (fill)
                        canvas.drawEllipse(at.x(), at.y(), at.x() + w, at.y() + h);
                    else
                        canvas.drawArc(at.x(), at.y(), at.x() + w, at.y() + h);
                    // With a pen one pixel wide, Qt's outline reaches one column and one row
                    // further than the rectangle's size. The size less 1 therefore fills the same
                    // half-open box: w = 21 gives 21 columns.
                    painter.drawEllipse(QRect(at.x(), at.y(), w - 1, h - 1));
                }
                // Ends the painting on the image before it is compared.
                painter.end();
                if (drawn != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 x %2, %3").arg(w).arg(h).arg(fill ? "filled" : "outline")));
            }
}

} // namespace jourmois

// Fonts and their metrics need a GUI application object, which this macro creates before the tests
// run.
QTEST_MAIN(jourmois::TestPageCanvas)
#include "tst_pagecanvas.moc"
