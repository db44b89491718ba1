// SPDX-License-Identifier: GPL-3.0-or-later
// Presses and releases on the page: picking a day, stepping the year, the
// held-arrow repeat.
#include "windowfixture.h"

#include "window/pageview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDate>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace jourmois {

class TestPointer : public QObject
{
    Q_OBJECT

private slots:
    void leftPress_data();
    void leftPress();
    void otherButtonsNeverPickOrStep_data();
    void otherButtonsNeverPickOrStep();
    void anyReleaseEndsTheRepeat_data();
    void anyReleaseEndsTheRepeat();
    void releaseLeavesPendingRedrawAlone();
    void heldArrowRepeats();
    void heldArrowStopsAtTheLastYear();
    void heldArrowInRealTime();
    void doubleClickStepsTwice();
    void doubleClickOnADayPicksItTwice();
    void pressWithoutCellsDoesNothing();
    void menuKeyOpensNothing();
};

void TestPointer::leftPress_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("sundayFirst");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<int>("yearStep");

    // Default window: w 27, h 25, page of 2024 (1 January is a Monday).
    // Which pixel is which is the hit test's (tests/page); here, what a press
    // does to the window: the pick, the redraw, the year repeat's timer.
    // The day's cell is where the menu's marks put it.
    QTest::newRow("day: vertical weeks with Sunday first, week column 1, slot 2")
        << QPoint(36, 113) << true << true << QDate(2024, 1, 2) << 0;
    QTest::newRow("nothing: banner between the arrows") << QPoint(388, 15) << false << false << QDate() << 0;
    QTest::newRow("down arrow") << downArrowZone << false << false << QDate() << -1;
    QTest::newRow("up arrow") << upArrowZone << false << false << QDate() << 1;
}

void TestPointer::leftPress()
{
    QFETCH(QPoint, at);
    QFETCH(bool, sundayFirst);
    QFETCH(bool, vertical);
    QFETCH(QDate, picked);
    QFETCH(int, yearStep);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    if (sundayFirst)
        calendar.setSundayPosition(SundayPosition::Start);
    if (vertical)
        calendar.setWeekLayout(WeekLayout::Columns);
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, at);

    QCOMPARE(shownYear(calendar), 2024 + yearStep);
    if (picked.isValid())
        QCOMPARE(calendar.pickedDay(), dateValue(picked));
    else
        QVERIFY(!calendar.pickedDay().has_value());
    QCOMPARE(drawn.count(), picked.isValid() || yearStep ? 1 : 0);
    QCOMPARE(calendar.repeatTimer().mode(),
             yearStep < 0       ? YearRepeatTimer::Mode::StepDown
                 : yearStep > 0 ? YearRepeatTimer::Mode::StepUp
                                : YearRepeatTimer::Mode::Idle);
    QCOMPARE(calendar.repeatTimer().interval(), yearStep ? 500 : 0);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, at);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
}

void TestPointer::otherButtonsNeverPickOrStep_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("right on a day") << Qt::RightButton << thirdOfJanuary;
    QTest::newRow("right on the up arrow") << Qt::RightButton << upArrowZone;
    QTest::newRow("middle on the down arrow") << Qt::MiddleButton << downArrowZone;
}

void TestPointer::otherButtonsNeverPickOrStep()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    QTest::mousePress(calendar.pageView(), button, {}, at);
    QCOMPARE(shownYear(calendar), 2024);
    QVERIFY(!calendar.pickedDay().has_value());
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QVERIFY(!calendar.contextMenu()->isVisible());
}

void TestPointer::anyReleaseEndsTheRepeat_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("left release far from the arrow") << Qt::LeftButton << QPoint(600, 500);
    QTest::newRow("right release, which also opens the menu") << Qt::RightButton << QPoint(300, 300);
    QTest::newRow("middle release") << Qt::MiddleButton << upArrowZone;
}

void TestPointer::anyReleaseEndsTheRepeat()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::StepUp);
    QTest::mouseRelease(calendar.pageView(), button, {}, at);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QCOMPARE(calendar.repeatTimer().interval(), 0);
    QCOMPARE(shownYear(calendar), 2025);
    QCOMPARE(calendar.contextMenu()->isVisible(), button == Qt::RightButton);
    calendar.contextMenu()->hide();
}

void TestPointer::releaseLeavesPendingRedrawAlone()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.resize(900, 700);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QCOMPARE(calendar.repeatTimer().interval(), 500);
}

void TestPointer::heldArrowRepeats()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(calendar), 2025);
    QCOMPARE(calendar.repeatTimer().interval(), 500);
    calendar.onRepeatTimeout();
    QCOMPARE(shownYear(calendar), 2026);
    QCOMPARE(calendar.repeatTimer().interval(), 250);
    calendar.onRepeatTimeout();
    QCOMPARE(shownYear(calendar), 2027);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(calendar.repeatTimer().interval(), 0);
    calendar.onRepeatTimeout(); // a tick already queued changes nothing
    QCOMPARE(shownYear(calendar), 2027);
}

void TestPointer::heldArrowStopsAtTheLastYear()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    showYear(calendar, 2198);
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(calendar), 2199);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::StepUp);
    calendar.onRepeatTimeout();
    QCOMPARE(shownYear(calendar), 2199);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QCOMPARE(calendar.repeatTimer().interval(), 250);
    calendar.onRepeatTimeout();
    QCOMPARE(calendar.repeatTimer().interval(), 0);
    QCOMPARE(drawn.count(), 2);
}

void TestPointer::heldArrowInRealTime()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(calendar), 2025);
    // Steps due at 0, 500, 750 and 1000 ms; a busy machine may deliver fewer.
    QTest::qWait(1100);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    const int reached = shownYear(calendar);
    QVERIFY2(reached >= 2026 && reached <= 2028, qPrintable(QString::number(reached)));
    QTest::qWait(600);
    QCOMPARE(shownYear(calendar), reached);
}

void TestPointer::doubleClickStepsTwice()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    // A double click arrives as press, release, double-click press, release.
    QTest::mouseClick(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QTest::mouseDClick(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(calendar), 2026);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
}

void TestPointer::doubleClickOnADayPicksItTwice()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    QTest::mouseClick(calendar.pageView(), Qt::LeftButton, {}, thirdOfJanuary);
    QTest::mouseDClick(calendar.pageView(), Qt::LeftButton, {}, thirdOfJanuary);
    QCOMPARE(drawn.count(), 2);
    QCOMPARE(calendar.pickedDay(), std::optional<std::chrono::year_month_day>(std::chrono::year{2024} / 1 / 3));
}

void TestPointer::pressWithoutCellsDoesNothing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.resize(40, 30);
    QCOMPARE(calendar.cellSize().w, 0);
    QCOMPARE(calendar.cellSize().h, 0);
    fixture.settle();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    for (int y = 0; y < calendar.height(); ++y)
        for (int x = 0; x < calendar.width(); ++x)
            QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, QPoint(x, y));
    QVERIFY(!calendar.pickedDay().has_value());
    QCOMPARE(drawn.count(), 0);
}

void TestPointer::menuKeyOpensNothing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.activateWindow();
    calendar.pageView()->setFocus();
    QTest::keyClick(calendar.pageView(), Qt::Key_Menu);
    QTest::keyClick(calendar.pageView(), Qt::Key_F10, Qt::ShiftModifier);
    QContextMenuEvent keyboardRequest(QContextMenuEvent::Keyboard, QPoint(100, 100),
                                      calendar.pageView()->mapToGlobal(QPoint(100, 100)));
    QCoreApplication::sendEvent(calendar.pageView(), &keyboardRequest);
    QCoreApplication::processEvents();
    QVERIFY(!calendar.contextMenu()->isVisible());
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestPointer)
#include "tst_pointer.moc"
