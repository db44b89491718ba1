// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen scaled by 2: what it shows is the page drawn at the
// screen's resolution, while the page surface, saved and printed, gets every
// drawing at scale 1. The backing store, the toolkit's image of the window,
// is what the page is painted into.
#include "windowfixture.h"

#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/pageview.h"

#include <QBackingStore>
#include <QPainter>
#include <QTest>

namespace jourmois {

namespace {

// The window's backing store as it is now, in device pixels.
QImage backingStoreOf(CalendarWindow &calendar)
{
    QPaintDevice *device = calendar.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return QImage();
    QImage image = static_cast<QImage *>(device)->convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// The page surface as drawing these states one after the other, from white,
// makes it.
QImage surfaceAfter(const std::vector<YearPage> &states, qreal scale = 1)
{
    QImage surface(QSize(1600, 1200) * scale, QImage::Format_RGB32);
    surface.fill(Qt::white);
    PageCanvas canvas(surface, scale);
    for (const YearPage &state : states)
        paintYearPage(canvas, state);
    return surface;
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenShowsThePageAtItsResolution();
    void backingStoreHoldsTheLastDrawing();
    void grownViewShowsWhatEarlierDrawingsLeft();
    void sameStateSameScreenWhateverCameBefore();
    void surfaceGetsEveryDrawing();
    void pictureTakenKeepsItsPixels();
};

void TestHiDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

// The window's pixels are the page drawn at scale 2, not the scale-1 page
// enlarged.
void TestHiDpi::screenShowsThePageAtItsResolution()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QImage shown = calendar.pageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    QCOMPARE(shown.size(), QSize(1552, 1290));
    const QImage expected = surfaceAfter({stateOf(calendar)}, 2).copy(QRect(QPoint(0, 0), shown.size()));
    QCOMPARE(shown, expected);
    const QImage enlarged = surfaceAfter({stateOf(calendar)}).copy(0, 0, 776, 645).scaled(shown.size());
    QVERIFY(shown != enlarged);
}

// What the window's backing store holds after a year step: the new page at
// the screen's resolution, painted straight into it.
void TestHiDpi::backingStoreHoldsTheLastDrawing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    calendar.stepYear(Direction::Up);
    calendar.pageView()->repaint();
    const QImage screen = backingStoreOf(calendar);
    QCOMPARE(screen.size(), QSize(1552, 1290));
    QCOMPARE(screen, surfaceAfter({stateOf(calendar)}, 2).copy(QRect(QPoint(0, 0), screen.size())));
}

// Grown, before the page is drawn at the new size, the view shows the last
// drawing at the screen's resolution, and beyond it the page surface
// enlarged, with what an earlier, larger drawing left there.
void TestHiDpi::grownViewShowsWhatEarlierDrawingsLeft()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    std::vector<YearPage> drawn{stateOf(calendar)};
    calendar.resize(1200, 900);
    fixture.settle();
    calendar.setWeekLayout(WeekLayout::Columns);
    drawn.push_back(stateOf(calendar));
    calendar.resize(776, 645);
    fixture.settle();
    drawn.push_back(stateOf(calendar));
    calendar.resize(1400, 1000);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);

    QImage shown = calendar.pageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    QCOMPARE(shown.size(), calendar.pageView()->size() * 2);
    QImage expected = surfaceAfter(drawn).copy(QRect(QPoint(0, 0), calendar.pageView()->size())).scaled(shown.size());
    const QImage last = surfaceAfter({drawn.back()}, 2).copy(0, 0, 1552, 1290);
    QPainter(&expected).drawImage(0, 0, last);
    QCOMPARE(shown, expected);
    // What the larger drawing left shows beyond the last one.
    QVERIFY(count(shown, QRect(1552, 0, shown.width() - 1552, 1800), PageColor::black) > 1000);
    // The window's own pixels show the same.
    calendar.pageView()->repaint();
    QCOMPARE(backingStoreOf(calendar), expected);
}

// A large page's screen, shown again after a smaller one, is the page drawn
// afresh at the screen's resolution, as the first time: texts whose glyphs
// are too large for the toolkit's glyph cache (over 64 screen pixels) too.
void TestHiDpi::sameStateSameScreenWhateverCameBefore()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    // Each size shown before its page is drawn, then drawn.
    const auto screenAt = [&](QSize size) {
        calendar.resize(size);
        calendar.pageView()->repaint();
        fixture.settle();
        calendar.pageView()->repaint();
        return backingStoreOf(calendar);
    };
    const QImage first = screenAt(QSize(1400, 1100));
    QVERIFY(calendar.cellSize().w >= 49 && calendar.cellSize().h >= 43);
    QCOMPARE(first, surfaceAfter({stateOf(calendar)}, 2).copy(QRect(QPoint(0, 0), first.size())));
    for (int k = 0; k < 2; ++k) {
        screenAt(QSize(776, 645));
        QCOMPARE(screenAt(QSize(1400, 1100)), first);
    }
}

// Drawings at two sizes, the larger first, and changes between them: the
// surface holds what the larger one left beyond the smaller, and the last
// page over it, as drawing them all in turn at scale 1 makes it.
void TestHiDpi::surfaceGetsEveryDrawing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    std::vector<YearPage> drawn;
    calendar.resize(1200, 900);
    fixture.settle();
    drawn.push_back(stateOf(calendar));
    calendar.setWeekLayout(WeekLayout::Columns);
    drawn.push_back(stateOf(calendar));
    calendar.resize(776, 645);
    fixture.settle();
    drawn.push_back(stateOf(calendar));
    for (int k = 0; k < 40; ++k) {
        calendar.stepYear(Direction::Up);
        drawn.push_back(stateOf(calendar));
    }
    calendar.pickDay(std::chrono::year{2064} / 3 / 15);
    drawn.push_back(stateOf(calendar));

    QCOMPARE(calendar.surface(), surfaceAfter(drawn));
    calendar.setSundayPosition(SundayPosition::Start);
    drawn.push_back(stateOf(calendar));
    QCOMPARE(calendar.surface(), surfaceAfter(drawn));
    // For a printer at scale 1: the surface itself.
    QCOMPARE(calendar.surfaceAtScale(QSize(1600, 1200), 1), calendar.surface());
}

// A picture of the surface taken (as a save takes it) shares its pixels
// until the next drawing, made on another thread: that drawing goes to the
// surface alone, and the picture outlives the window.
void TestHiDpi::pictureTakenKeepsItsPixels()
{
    QImage taken;
    std::vector<YearPage> drawn;
    {
        WindowFixture fixture;
        CalendarWindow &calendar = *fixture.calendar;
        fixture.settle();
        drawn.push_back(stateOf(calendar));
        taken = calendar.surface();
        calendar.stepYear(Direction::Up);
        QCOMPARE(calendar.surface(), surfaceAfter({drawn.back(), stateOf(calendar)}));
    }
    QCOMPARE(taken, surfaceAfter(drawn));
}

} // namespace jourmois

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    jourmois::TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
