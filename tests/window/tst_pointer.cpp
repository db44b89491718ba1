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
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    if (sundayFirst)
        form.setSundayPosition(SundayPosition::Start);
    if (vertical)
        form.setWeekLayout(WeekLayout::Columns);
    QSignalSpy drawn(&form, &CalendarWindow::drawn);

    QTest::mousePress(form.pageView(), Qt::LeftButton, {}, at);

    QCOMPARE(shownYear(form), 2024 + yearStep);
    if (picked.isValid())
        QCOMPARE(form.pickedDay(), dateValue(picked));
    else
        QVERIFY(!form.pickedDay().has_value());
    QCOMPARE(drawn.count(), picked.isValid() || yearStep ? 1 : 0);
    QCOMPARE(form.repeatTimer().mode(),
             yearStep < 0 ? YearRepeatTimer::Mode::StepDown : yearStep > 0 ? YearRepeatTimer::Mode::StepUp : YearRepeatTimer::Mode::Idle);
    QCOMPARE(form.repeatTimer().interval(), yearStep ? 500 : 0);
    QTest::mouseRelease(form.pageView(), Qt::LeftButton, {}, at);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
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
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    QSignalSpy drawn(&form, &CalendarWindow::drawn);
    QTest::mousePress(form.pageView(), button, {}, at);
    QCOMPARE(shownYear(form), 2024);
    QVERIFY(!form.pickedDay().has_value());
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QVERIFY(!form.contextMenu()->isVisible());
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
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    QTest::mousePress(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::StepUp);
    QTest::mouseRelease(form.pageView(), button, {}, at);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QCOMPARE(form.repeatTimer().interval(), 0);
    QCOMPARE(shownYear(form), 2025);
    QCOMPARE(form.contextMenu()->isVisible(), button == Qt::RightButton);
    form.contextMenu()->hide();
}

void TestPointer::releaseLeavesPendingRedrawAlone()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    form.resize(900, 700);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QTest::mouseRelease(form.pageView(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QCOMPARE(form.repeatTimer().interval(), 500);
}

void TestPointer::heldArrowRepeats()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    QTest::mousePress(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(form), 2025);
    QCOMPARE(form.repeatTimer().interval(), 500);
    form.onRepeatTimeout();
    QCOMPARE(shownYear(form), 2026);
    QCOMPARE(form.repeatTimer().interval(), 250);
    form.onRepeatTimeout();
    QCOMPARE(shownYear(form), 2027);
    QTest::mouseRelease(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(form.repeatTimer().interval(), 0);
    form.onRepeatTimeout(); // a tick already queued changes nothing
    QCOMPARE(shownYear(form), 2027);
}

void TestPointer::heldArrowStopsAtTheLastYear()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    showYear(form, 2198);
    QSignalSpy drawn(&form, &CalendarWindow::drawn);
    QTest::mousePress(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(form), 2199);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::StepUp);
    form.onRepeatTimeout();
    QCOMPARE(shownYear(form), 2199);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
    QCOMPARE(form.repeatTimer().interval(), 250);
    form.onRepeatTimeout();
    QCOMPARE(form.repeatTimer().interval(), 0);
    QCOMPARE(drawn.count(), 2);
}

void TestPointer::heldArrowInRealTime()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    QTest::mousePress(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(form), 2025);
    // Steps due at 0, 500, 750 and 1000 ms; a busy machine may deliver fewer.
    QTest::qWait(1100);
    QTest::mouseRelease(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    const int reached = shownYear(form);
    QVERIFY2(reached >= 2026 && reached <= 2028, qPrintable(QString::number(reached)));
    QTest::qWait(600);
    QCOMPARE(shownYear(form), reached);
}

void TestPointer::doubleClickStepsTwice()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    // A double click arrives as press, release, double-click press, release.
    QTest::mouseClick(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QTest::mouseDClick(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QTest::mouseRelease(form.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(form), 2026);
    QCOMPARE(form.repeatTimer().mode(), YearRepeatTimer::Mode::Idle);
}

void TestPointer::doubleClickOnADayPicksItTwice()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    fixture.settle();
    QSignalSpy drawn(&form, &CalendarWindow::drawn);
    QTest::mouseClick(form.pageView(), Qt::LeftButton, {}, thirdOfJanuary);
    QTest::mouseDClick(form.pageView(), Qt::LeftButton, {}, thirdOfJanuary);
    QCOMPARE(drawn.count(), 2);
    QCOMPARE(form.pickedDay(), std::optional<std::chrono::year_month_day>(std::chrono::year{2024} / 1 / 3));
}

void TestPointer::pressWithoutCellsDoesNothing()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    form.resize(40, 30);
    QCOMPARE(form.cellSize().w, 0);
    QCOMPARE(form.cellSize().h, 0);
    fixture.settle();
    QSignalSpy drawn(&form, &CalendarWindow::drawn);
    for (int y = 0; y < form.height(); ++y)
        for (int x = 0; x < form.width(); ++x)
            QTest::mousePress(form.pageView(), Qt::LeftButton, {}, QPoint(x, y));
    QVERIFY(!form.pickedDay().has_value());
    QCOMPARE(drawn.count(), 0);
}

void TestPointer::menuKeyOpensNothing()
{
    WindowFixture fixture;
    CalendarWindow &form = *fixture.form;
    form.activateWindow();
    form.pageView()->setFocus();
    QTest::keyClick(form.pageView(), Qt::Key_Menu);
    QTest::keyClick(form.pageView(), Qt::Key_F10, Qt::ShiftModifier);
    QContextMenuEvent keyboardRequest(QContextMenuEvent::Keyboard, QPoint(100, 100), form.pageView()->mapToGlobal(QPoint(100, 100)));
    QCoreApplication::sendEvent(form.pageView(), &keyboardRequest);
    QCoreApplication::processEvents();
    QVERIFY(!form.contextMenu()->isVisible());
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestPointer)
#include "tst_pointer.moc"
