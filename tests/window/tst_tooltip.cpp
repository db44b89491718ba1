// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip over the page, through the real view and the toolkit's own
// tooltip: what it says over each kind of place, in both week layouts, how it
// follows the pointer and when it goes. Run at a screen scale of 1 and again
// of 2 (tst_tooltip_scale2), where the page's pixels are the same.
#include "windowfixture.h"

#include "window/pageview.h"
#include "window/translations.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

Q_DECLARE_METATYPE(jourmois::WeekLayout)
Q_DECLARE_METATYPE(jourmois::SundayPosition)

namespace jourmois {

namespace {

// The pointer moved to a place of the page, maybe between page pixels, as
// the window system reports it to the window. (QTest's move of a widget
// sets the cursor instead, which the headless platform places wrongly on a
// scaled screen.)
void movePointer(PageView &view, QPointF at)
{
    QWindow *window = view.window()->windowHandle();
    const QPointF local = at + QPointF(view.mapTo(view.window(), QPoint(0, 0)));
    QTest::lastMouseTimestamp += 20;
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                        Qt::NoModifier, QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
}

// Asks the view for its tooltip with the pointer at a place of the page, as
// the toolkit does after its delay (at the widget's whole pixel nearest the
// pointer); true when the view took the request.
bool askForToolTip(PageView &view, QPointF at)
{
    movePointer(view, at);
    QHelpEvent event(QEvent::ToolTip, at.toPoint(), view.mapToGlobal(at.toPoint()));
    QApplication::sendEvent(&view, &event);
    return event.isAccepted();
}

} // namespace

class TestToolTip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saysWhatIsUnderThePointer_data();
    void saysWhatIsUnderThePointer();
    void followsThePointerAfterTheUsualDelay();
    void goesWhenAKeyOrAClickChangesThePage();
};

void TestToolTip::initTestCase()
{
    // The keys are named as the menu names them, in French.
    QVERIFY(installFrenchTranslations());
}

// No tooltip left over from the test before.
void TestToolTip::init()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestToolTip::saysWhatIsUnderThePointer_data()
{
    QTest::addColumn<WeekLayout>("layout");
    QTest::addColumn<SundayPosition>("sunday");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("text");

    // The default page of 2024 (cells 27 × 25); today is 15 March 2024. A
    // month's box starts at its block's origin: January (4, 8), March
    // (390, 8), May (4, 212), December (583, 416). 3 January, a Wednesday, is
    // the cell (58, 83)-(84, 107) with the weeks in rows.
    const QPointF third(thirdOfJanuary);
    const WeekLayout rows = WeekLayout::Rows, columns = WeekLayout::Columns;
    const SundayPosition last = SundayPosition::End, first = SundayPosition::Start;
    QTest::newRow("a day: weeks in rows") << rows << last << third << "mercredi 3 janvier 2024 — semaine 1";
    QTest::newRow("a day: its cell's last pixel")
        << rows << last << QPointF(84, 107) << "mercredi 3 janvier 2024 — semaine 1";
    QTest::newRow("a day: the next pixel is the next day's")
        << rows << last << QPointF(85, 107) << "jeudi 4 janvier 2024 — semaine 1";
    QTest::newRow("a day: a pointer between pixels is in the pixel it lies in, not the nearest")
        << rows << last << QPointF(84.75, 107.75) << "mercredi 3 janvier 2024 — semaine 1";
    QTest::newRow("a holiday: weeks in columns, week 0 in column 1, Wednesday in row 4")
        << columns << last << QPointF(44, 324) << "mercredi 1 mai 2024 — Fête du Travail — semaine 18";
    QTest::newRow("a holiday: weeks in rows with Sunday first, Monday in slot 1")
        << rows << first << QPointF(40, 90) << "lundi 1 janvier 2024 — Jour de l'an — semaine 1";
    QTest::newRow("today") << rows << last << QPointF(511, 145) << "vendredi 15 mars 2024, aujourd'hui — semaine 11";
    QTest::newRow("a day in week 1 of the next year")
        << rows << last << QPointF(620, 630) << "mardi 31 décembre 2024 — semaine 1";
    QTest::newRow("the blue arrow, with its key")
        << rows << last << QPointF(downArrowZone) << "Année précédente (Page préc)";
    QTest::newRow("the red arrow, with its key")
        << rows << last << QPointF(upArrowZone) << "Année suivante (Page suiv)";
    QTest::newRow("nothing over a weekday label") << rows << last << QPointF(15, 70) << "";
    QTest::newRow("nothing over a weekday label: weeks in columns") << columns << last << QPointF(15, 95) << "";
    QTest::newRow("nothing over a month name") << rows << last << QPointF(100, 45) << "";
    QTest::newRow("nothing over the year") << rows << last << QPointF(388, 15) << "";
    QTest::newRow("nothing over a cell after the month's last day") << rows << last << QPointF(15, 220) << "";
    QTest::newRow("nothing in the margin") << rows << last << QPointF(2, 2) << "";
}

// The text the toolkit's tooltip shows over a place of the page; nothing
// shows where the page has nothing to say, and the request is left to the
// toolkit.
void TestToolTip::saysWhatIsUnderThePointer()
{
    QFETCH(WeekLayout, layout);
    QFETCH(SundayPosition, sunday);
    QFETCH(QPointF, at);
    QFETCH(QString, text);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    calendar.setWeekLayout(layout);
    calendar.setSundayPosition(sunday);

    const bool taken = askForToolTip(*calendar.pageView(), at);

    QCOMPARE(taken, !text.isEmpty());
    QCOMPARE(QToolTip::isVisible(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(QToolTip::text(), text);
}

// With the pointer resting on a day, the tooltip comes after the toolkit's
// delay; moved to the next cell, it says that day; moved onto a label, it
// goes. The page, on the screen and on the surface, stays as it was.
void TestToolTip::followsThePointerAfterTheUsualDelay()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    PageView &view = *calendar.pageView();
    const QImage surface = calendar.surface();
    const QImage screen = view.grab().toImage();

    movePointer(view, thirdOfJanuary);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("mercredi 3 janvier 2024 — semaine 1"));

    movePointer(view, thirdOfJanuary + QPointF(27, 0));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("jeudi 4 janvier 2024 — semaine 1"));

    movePointer(view, QPointF(15, 70));
    QTRY_VERIFY(!QToolTip::isVisible());

    QCOMPARE(calendar.surface(), surface);
    QCOMPARE(view.grab().toImage(), screen);
}

// A key or a click that changes the page takes the tooltip of what was
// there away.
void TestToolTip::goesWhenAKeyOrAClickChangesThePage()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    PageView &view = *calendar.pageView();

    QVERIFY(askForToolTip(view, thirdOfJanuary));
    QVERIFY(QToolTip::isVisible());
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(calendar.shownYear(), 2025);
    QTRY_VERIFY(!QToolTip::isVisible());

    QVERIFY(askForToolTip(view, thirdOfJanuary));
    QCOMPARE(QToolTip::text(), QStringLiteral("mercredi 1 janvier 2025 — Jour de l'an — semaine 1"));
    QTest::mouseClick(&view, Qt::LeftButton, {}, thirdOfJanuary);
    QCOMPARE(calendar.pickedDay(), std::chrono::year{2025} / 1 / 1);
    QTRY_VERIFY(!QToolTip::isVisible());
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestToolTip)
#include "tst_tooltip.moc"
