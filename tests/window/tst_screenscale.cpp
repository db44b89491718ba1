// SPDX-License-Identifier: GPL-3.0-or-later
// The window moved between screens of different scales: what it shows is the
// page as last drawn, whichever surface shows it.
#include "headlessscreens.h"
#include "windowfixture.h"

#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/pageview.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

namespace jourmois {

class TestScreenScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void movedToAPlainScreenShowsTheLastDrawing();
    void movedBackDrawsTheLastPageAtTheScreensResolution();
};

void TestScreenScale::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::screens().at(0)->devicePixelRatio(), 2.0);
    QCOMPARE(QGuiApplication::screens().at(1)->devicePixelRatio(), 1.0);
}

// Year steps on a screen scaled by 2 are shown drawn at its resolution; on a
// screen of scale 1 the window shows the same last drawing, which the page
// surface must have too.
void TestScreenScale::movedToAPlainScreenShowsTheLastDrawing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QCOMPARE(calendar.devicePixelRatioF(), 2.0);
    for (int k = 0; k < 3; ++k)
        calendar.stepYear(Direction::Up);
    QCOMPARE(shownYear(calendar), 2027);

    calendar.windowHandle()->setScreen(QGuiApplication::screens().at(1));
    QTRY_COMPARE(calendar.devicePixelRatioF(), 1.0);
    QImage shown = calendar.pageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), 1.0);
    const QImage surface = calendar.surface();
    QCOMPARE(shown, surface.copy(QRect(QPoint(0, 0), shown.size())));
}

// Back on the screen scaled by 2, the last drawing is shown drawn afresh at
// its resolution, not the page surface enlarged.
void TestScreenScale::movedBackDrawsTheLastPageAtTheScreensResolution()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.windowHandle()->setScreen(QGuiApplication::screens().at(1));
    QTRY_COMPARE(calendar.devicePixelRatioF(), 1.0);
    fixture.settle();
    calendar.stepYear(Direction::Up);
    const YearPage last = stateOf(calendar);

    calendar.windowHandle()->setScreen(QGuiApplication::screens().at(0));
    QTRY_COMPARE(calendar.devicePixelRatioF(), 2.0);
    QImage shown = calendar.pageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    QImage expected(shown.size(), QImage::Format_RGB32);
    {
        PageCanvas canvas(expected, 2);
        paintYearPage(canvas, last);
    }
    QCOMPARE(shown, expected);
}

} // namespace jourmois

// Two headless screens side by side, the first scaled by 2, set up before
// the application starts.
int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    if (!jourmois::useHeadlessScreens(folder,
                                      R"({"screens": [{"name": "hidpi", "x": 0, "y": 0, "width": 3840, "height": 2400,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2},
                         {"name": "plain", "x": 3840, "y": 0, "width": 1920, "height": 1200,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"))
        return 1;
    QApplication application(argc, argv);
    jourmois::TestScreenScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenscale.moc"
