// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window: start-up, snapping to whole cells, the shared timer,
// the application title and the error box. The timer's transitions and the
// year step are tests/interaction/tst_yearrepeat.
#include "dialogtesting.h"

#include "files/errors.h"
#include "window/errorbox.h"
#include "window/pageview.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

namespace jourmois {

// Exercises the calendar window from the outside, through a WindowFixture that owns the window,
// and checks a few helpers directly. A resize snaps the window to whole cells and puts the shared
// timer into RedrawPending; the page is drawn, and the drawn signal sent, once onRepeatTimeout()
// runs. The window tests call that handler themselves instead of waiting for the period to pass.
// Spies are created just before the step being measured, so their counts leave out earlier
// drawings. The remaining tests cover the title derived from a path, the punctuation of error
// texts, a throwing handler and the end of the event loop.
class TestCalendarWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsWithDefaults();
    // Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills the
    // table, then the test runs once per row. Renaming one without the other breaks the pair.
    void snapsToWholeCells_data();
    void snapsToWholeCells();
    void firstShowingDrawsTheCurrentYear();
    void delayedRedrawArmedOncePerBurst();
    void samePeriodKeepsTheRunningCount();
    void applicationTitleFromExecutable_data();
    void applicationTitleFromExecutable();
    void errorBoxFullStop_data();
    void errorBoxFullStop();
    void failingHandlerShowsTheBoxAndGoesOn();
    void closingTheWindowEndsTheProgram();
};

void TestCalendarWindow::startsWithDefaults()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QCOMPARE(calendar.windowTitle(), QStringLiteral("Jourmois"));
    QCOMPARE(calendar.outerGeometry().topLeft(), QPoint(53, 32));
    // The size already fits whole cells: 20 + 28 * 27 = 776 and 20 + 25 * 25 = 645.
    QCOMPARE(calendar.size(), QSize(776, 645));
    QCOMPARE(calendar.cellSize().w, 27);
    QCOMPARE(calendar.cellSize().h, 25);
    QCOMPARE(calendar.pageView()->size(), calendar.size());
    QVERIFY(menuAction(calendar, QStringLiteral("&Fin"))->isChecked());
    QVERIFY(!menuAction(calendar, QStringLiteral("&Début"))->isChecked());
    QVERIFY(menuAction(calendar, QStringLiteral("&Horizontal"))->isChecked());
    QVERIFY(!menuAction(calendar, QStringLiteral("&Vertical"))->isChecked());
    QVERIFY(!calendar.pickedDay().has_value());
    QCOMPARE(calendar.shownYear(), yearOf(fixtureToday));
    QCOMPARE(calendar.today(), std::chrono::year{2024} / 3 / 15);
    QCOMPARE(calendar.fontFamily(), QString());
    // The surface has a fixed size larger than the window, so resizing changes how much of it is
    // used, not its dimensions.
    QCOMPARE(calendar.surface().size(), QSize(1600, 1200));
    // None of the three title bar buttons is requested, yet the window can still be closed by
    // calling close(), as the last test does.
    QVERIFY(!calendar.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!calendar.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!calendar.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!calendar.windowIcon().pixmap(32, 32).isNull());
}

// Cells are w = (width - 20) / 28 and h = (height - 20) / 25 in whole numbers, and the snapped
// size is 20 + 28w by 20 + 25h. For 802 x 620: 782 / 28 gives 27 and 600 / 25 gives 24, hence 776
// x 620.
void TestCalendarWindow::snapsToWholeCells_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("snapped");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("wider than whole cells") << QSize(802, 620) << QSize(776, 620) << 27 << 24;
    QTest::newRow("large page") << QSize(1580, 1150) << QSize(1560, 1145) << 55 << 45;
    // 56 x 47 cells are the most that stay within 1600 x 1200: one more column would need 1616
    // pixels, one more row 1220.
    QTest::newRow("over the largest size is capped") << QSize(3000, 2500) << QSize(1588, 1195) << 56 << 47;
    // Both divisions give 0 (20 / 28 and 10 / 25), which leaves just the fixed 20 pixels each way.
    QTest::newRow("below 48 x 45 has no cells") << QSize(40, 30) << QSize(20, 20) << 0 << 0;
    QTest::newRow("one cell") << QSize(48, 45) << QSize(48, 45) << 1 << 1;
}

void TestCalendarWindow::snapsToWholeCells()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, snapped);
    QFETCH(int, w);
    QFETCH(int, h);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.resize(requested);
    QCOMPARE(calendar.size(), snapped);
    QCOMPARE(calendar.cellSize().w, w);
    QCOMPARE(calendar.cellSize().h, h);
    // The limit applies to the outer geometry, window frame included, not just to the snapped
    // inner size.
    QVERIFY(calendar.outerGeometry().width() <= 1600 && calendar.outerGeometry().height() <= 1200);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    // Created after the resize, so the count of 1 belongs to the timeout alone. It holds for the
    // row without cells too: an empty grid still counts as a drawing.
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    calendar.onRepeatTimeout();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
}

void TestCalendarWindow::firstShowingDrawsTheCurrentYear()
{
    // With false the window is not yet on screen, so the spy can be connected before show() and
    // catch the very first drawing.
    WindowFixture fixture(nullptr, false);
    CalendarWindow &calendar = *fixture.calendar;
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(shownYear(calendar), 2024);
    // Drawn with the snapped cells: the banner frame's right end is at 28·w + 16.
    QCOMPARE(at(calendar.surface(), 28 * 27 + 15, 4), 0xFF000000u);
    // Activating the window again does not redraw.
    calendar.activateWindow();
    // Lets the events caused by the activation be handled first; otherwise the unchanged count
    // would prove nothing.
    QCoreApplication::processEvents();
    QCOMPARE(drawn.count(), 1);
}

// Several resizes in a row must end in a single drawing. The first arms the timer for 500 ms, the
// later ones leave it pending, and the timeout draws once and returns the timer to Idle with
// interval 0.
void TestCalendarWindow::delayedRedrawArmedOncePerBurst()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    calendar.resize(900, 700);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QCOMPARE(calendar.repeatTimer().interval(), 500);
    calendar.resize(1000, 800);
    calendar.resize(1100, 900);
    QCOMPARE(drawn.count(), 0);
    calendar.onRepeatTimeout();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QCOMPARE(calendar.repeatTimer().interval(), 0);
    // The redraw uses the cells of the last size.
    QCOMPARE(calendar.cellSize().w, (1100 - 20) / 28);
    // With 1100 x 900 requested last, the cells are 1080 / 28 = 38 by 880 / 25 = 35.
    QCOMPARE(calendar.cellSize().h, (900 - 20) / 25);
    // The next resize after that redraw arms it again.
    calendar.resize(800, 700);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
}

// Setting the interval also starts the timer. Repeating the current period must not restart the
// count, a different period starts a new one, and 0 stops it.
void TestCalendarWindow::samePeriodKeepsTheRunningCount()
{
    YearRepeatTimer timer;
    timer.setInterval(500);
    QTest::qWait(150);
    // About 350 ms should be left here; a restart would put the value back near 500, above this
    // one.
    const int before = timer.remainingTime();
    timer.setInterval(500);
    QVERIFY2(timer.remainingTime() <= before, "setting the same period restarted the count");
    timer.setInterval(250);
    QCOMPARE(timer.interval(), 250);
    QVERIFY(timer.remainingTime() <= 250 && timer.remainingTime() >= 0);
    timer.setInterval(0);
    // -1 is what a stopped timer reports, as with QTimer.
    QCOMPARE(timer.remainingTime(), -1);
}

// The title is the file name after the last slash, cut at its first dot, with the first character
// untouched and the rest in lower case. So JOURMOIS.EXE gives Jourmois, jOURMOIS gives jourmois,
// and .cal gives an empty title because the dot comes first.
void TestCalendarWindow::applicationTitleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "/usr/bin/jourmois"
                                << "jourmois";
    QTest::newRow("upper case, extension") << "C:/Programmes/JOURMOIS.EXE"
                                           << "Jourmois";
    QTest::newRow("cut at the first dot") << "/opt/Jour.Mois.bin"
                                          << "Jour";
    QTest::newRow("first character kept") << "/tmp/jOURMOIS"
                                          << "jourmois";
    QTest::newRow("one character") << "x"
                                   << "x";
    QTest::newRow("starts with a dot") << "/home/u/.cal"
                                       << "";
}

void TestCalendarWindow::applicationTitleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

// A full stop is added when the last character's code is above that of the dot (0x2E). Letters,
// digits and the slash (0x2F) get one; the hyphen (0x2D), the exclamation mark (0x21) and the dot
// itself do not. An empty message stays empty.
void TestCalendarWindow::errorBoxFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter: full stop added") << "Disque plein"
                                             << "Disque plein.";
    QTest::newRow("digit: full stop added") << "Erreur E/S 5"
                                            << "Erreur E/S 5.";
    QTest::newRow("quote: full stop added") << "'' n'est pas une valeur entière correcte"
                                            << "'' n'est pas une valeur entière correcte.";
    QTest::newRow("slash sorts after the dot") << "a/"
                                               << "a/.";
    QTest::newRow("already a full stop") << "Fin."
                                         << "Fin.";
    QTest::newRow("exclamation sorts before the dot") << "Attention !"
                                                      << "Attention !";
    QTest::newRow("hyphen sorts before the dot") << "a-"
                                                 << "a-";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCalendarWindow::errorBoxFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

void TestCalendarWindow::failingHandlerShowsTheBoxAndGoesOn()
{
    WindowFixture fixture;
    ShownBox box;
    // Has to come before guarded(), which does not return until the box has been answered; box is
    // filled in meanwhile.
    answerMessageBox(box);
    const bool ok = guarded(fixture.calendar.get(), [] { throw ProgramError(QStringLiteral("Disque plein")); });
    QVERIFY(!ok);
    QVERIFY(box.shown);
    QCOMPARE(box.caption, applicationTitle());
    // Without an argument the title comes from the running executable, so renaming the test
    // program means changing this text.
    QCOMPARE(box.caption, QStringLiteral("tst_calendarwindow"));
    QCOMPARE(box.text, QStringLiteral("Disque plein."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    // The program goes on: the next handler runs normally.
    QVERIFY(guarded(fixture.calendar.get(), [] {}));
}

void TestCalendarWindow::closingTheWindowEndsTheProgram()
{
    WindowFixture fixture;
    CalendarWindow *calendar = fixture.calendar.get();
    // The close is queued first because exec() below blocks; it fires once the event loop is
    // running.
    QTimer::singleShot(100, calendar, [calendar] { calendar->close(); });
    // Should the program not end with its window, fail instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // 99 differs from the 0 expected of a normal end, so a timeout shows up as a failed
    // comparison.
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    // The fixture still owns the window, so the pointer stays valid after closing. By the time
    // exec() returns, the settings file must have been written.
    QVERIFY(!calendar->isVisible());
    QVERIFY(QFile::exists(fixture.path(QStringLiteral("jourmois.ini"))));
}

} // namespace jourmois

// Provides main() with the application object the widgets need. The .moc include below is required
// because a Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(jourmois::TestCalendarWindow)
#include "tst_calendarwindow.moc"
