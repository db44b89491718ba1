// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen scaled by 2: what it shows is the page drawn at the
// screen's resolution, while the page surface, saved and printed, is drawn
// at scale 1 only when asked for, with every drawing that left a mark on it.
#include "windowfixture.h"

#include "page/yearpage.h"
#include "page/pagecanvas.h"
#include "window/pageview.h"

#include <QTest>

namespace jourmois {

namespace {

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
    void surfaceGetsEveryDrawingThatShows();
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

// Drawings at two sizes, the larger first, and changes between them: the
// surface asked for afterwards holds what the larger one left beyond the
// smaller, and the last page over it; drawings wiped out by later ones at
// the same size change nothing.
void TestHiDpi::surfaceGetsEveryDrawingThatShows()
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
    // Asked for again after one more drawing: the same as drawing them all.
    calendar.setSundayPosition(SundayPosition::Start);
    drawn.push_back(stateOf(calendar));
    QCOMPARE(calendar.surface(), surfaceAfter(drawn));
    // Drawn again for a printer at scale 1: the same surface, from the
    // drawings that show on it.
    QCOMPARE(calendar.surfaceAtScale(QSize(1600, 1200), 1), calendar.surface());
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
