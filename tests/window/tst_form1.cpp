// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window: start-up, snapping to whole cells, the shared timer,
// the year step, the application title and the error box.
#include "dialogtesting.h"

#include "files/errors.h"
#include "window/errorbox.h"
#include "window/imagecontrol.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

namespace jourmois {

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void startsWithDefaults();
    void snapsToWholeCells_data();
    void snapsToWholeCells();
    void firstShowingDrawsTheCurrentYear();
    void timerTransitions_data();
    void timerTransitions();
    void delayedRedrawArmedOncePerBurst();
    void samePeriodKeepsTheRunningCount();
    void incdecSteps_data();
    void incdecSteps();
    void applicationTitleFromExecutable_data();
    void applicationTitleFromExecutable();
    void errorBoxFullStop_data();
    void errorBoxFullStop();
    void failingHandlerShowsTheBoxAndGoesOn();
    void closingTheWindowEndsTheProgram();
};

void TestForm1::startsWithDefaults()
{
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Jourmois"));
    QCOMPARE(QPoint(form.Left(), form.Top()), QPoint(53, 32));
    QCOMPARE(form.size(), QSize(776, 645));
    QCOMPARE(form.largeur, 27);
    QCOMPARE(form.hauteur, 25);
    QCOMPARE(form.Image1->size(), form.size());
    QVERIFY(form.Fin1->isChecked());
    QVERIFY(!form.Debut1->isChecked());
    QVERIFY(form.Horizontal1->isChecked());
    QVERIFY(!form.Vertical1->isChecked());
    QVERIFY(!form.datechoisie.has_value());
    QCOMPARE(form.datecourante, fixtureNow);
    QCOMPARE(form.datedujour, EncodeDate(2024, 3, 15));
    QCOMPARE(form.police, QString());
    QCOMPARE(form.surface().size(), QSize(1600, 1200));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!form.windowIcon().pixmap(32, 32).isNull());
}

void TestForm1::snapsToWholeCells_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("snapped");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("wider than whole cells") << QSize(802, 620) << QSize(776, 620) << 27 << 24;
    QTest::newRow("large page") << QSize(1580, 1150) << QSize(1560, 1145) << 55 << 45;
    QTest::newRow("over the largest size is capped") << QSize(3000, 2500) << QSize(1588, 1195) << 56 << 47;
    QTest::newRow("below 48 x 45 has no cells") << QSize(40, 30) << QSize(20, 20) << 0 << 0;
    QTest::newRow("one cell") << QSize(48, 45) << QSize(48, 45) << 1 << 1;
}

void TestForm1::snapsToWholeCells()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, snapped);
    QFETCH(int, w);
    QFETCH(int, h);
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    form.resize(requested);
    QCOMPARE(form.size(), snapped);
    QCOMPARE(form.largeur, w);
    QCOMPARE(form.hauteur, h);
    QVERIFY(form.Width() <= 1600 && form.Height() <= 1200);
    QCOMPARE(form.Timer1->Tag, WindowTimer::redrawPending);
    QSignalSpy drawn(&form, &TForm1::drawn);
    form.Timer1Timer();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(form.Timer1->Tag, WindowTimer::idle);
}

void TestForm1::firstShowingDrawsTheCurrentYear()
{
    FormFixture fixture(nullptr, false);
    TForm1 &form = *fixture.form;
    QSignalSpy drawn(&form, &TForm1::drawn);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(shownYear(form), 2024);
    // Drawn with the snapped cells: the banner frame's right end is at 28·w + 16.
    QCOMPARE(at(form.surface(), 28 * 27 + 15, 4), 0xFF000000u);
    // Activating the window again does not redraw.
    form.activateWindow();
    QCoreApplication::processEvents();
    QCOMPARE(drawn.count(), 1);
}

void TestForm1::timerTransitions_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("expectedTag");
    QTest::addColumn<int>("expectedInterval");
    QTest::addColumn<int>("yearStep");
    QTest::newRow("idle, press down: step, repeat down")
        << WindowTimer::idle << 0 << "press down" << WindowTimer::yearDown << 500 << -1;
    QTest::newRow("idle, press up: step, repeat up")
        << WindowTimer::idle << 0 << "press up" << WindowTimer::yearUp << 500 << 1;
    QTest::newRow("pending redraw, press up: count goes on")
        << WindowTimer::redrawPending << 500 << "press up" << WindowTimer::yearUp << 500 << 1;
    QTest::newRow("repeating down, release")
        << WindowTimer::yearDown << 250 << "release" << WindowTimer::idle << 0 << 0;
    QTest::newRow("repeating up, release")
        << WindowTimer::yearUp << 500 << "release" << WindowTimer::idle << 0 << 0;
    QTest::newRow("pending redraw, release: left alone")
        << WindowTimer::redrawPending << 500 << "release" << WindowTimer::redrawPending << 500 << 0;
    QTest::newRow("repeating down, tick: step, 250 ms")
        << WindowTimer::yearDown << 500 << "tick" << WindowTimer::yearDown << 250 << -1;
    QTest::newRow("repeating up, tick: step, 250 ms")
        << WindowTimer::yearUp << 250 << "tick" << WindowTimer::yearUp << 250 << 1;
    QTest::newRow("idle, resize: redraw pending")
        << WindowTimer::idle << 0 << "resize" << WindowTimer::redrawPending << 500 << 0;
    QTest::newRow("repeating, resize: repeat ends")
        << WindowTimer::yearUp << 250 << "resize" << WindowTimer::redrawPending << 500 << 0;
    QTest::newRow("pending redraw, resize: nothing")
        << WindowTimer::redrawPending << 500 << "resize" << WindowTimer::redrawPending << 500 << 0;
    QTest::newRow("pending redraw, tick: redraw, idle")
        << WindowTimer::redrawPending << 500 << "tick" << WindowTimer::idle << 0 << 0;
    QTest::newRow("idle, tick: stops") << WindowTimer::idle << 250 << "tick" << WindowTimer::idle << 0 << 0;
}

void TestForm1::timerTransitions()
{
    QFETCH(int, tag);
    QFETCH(int, interval);
    QFETCH(QString, event);
    QFETCH(int, expectedTag);
    QFETCH(int, expectedInterval);
    QFETCH(int, yearStep);
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    form.Timer1->setInterval(interval);
    form.Timer1->Tag = tag;
    QSignalSpy drawn(&form, &TForm1::drawn);
    if (event == QLatin1String("press down"))
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, downArrowZone);
    else if (event == QLatin1String("press up"))
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, upArrowZone);
    else if (event == QLatin1String("release"))
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, QPoint(300, 300));
    else if (event == QLatin1String("tick"))
        form.Timer1Timer();
    else
        form.FormResize();
    QCOMPARE(form.Timer1->Tag, expectedTag);
    QCOMPARE(form.Timer1->Interval(), expectedInterval);
    QCOMPARE(shownYear(form), 2024 + yearStep);
    const bool redraws = yearStep != 0 || (tag == WindowTimer::redrawPending && event == QLatin1String("tick"));
    QCOMPARE(drawn.count(), redraws ? 1 : 0);
}

void TestForm1::delayedRedrawArmedOncePerBurst()
{
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    fixture.settle();
    QSignalSpy drawn(&form, &TForm1::drawn);
    form.resize(900, 700);
    QCOMPARE(form.Timer1->Tag, WindowTimer::redrawPending);
    QCOMPARE(form.Timer1->Interval(), 500);
    form.resize(1000, 800);
    form.resize(1100, 900);
    QCOMPARE(drawn.count(), 0);
    form.Timer1Timer();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(form.Timer1->Tag, WindowTimer::idle);
    QCOMPARE(form.Timer1->Interval(), 0);
    // The redraw uses the cells of the last size.
    QCOMPARE(form.largeur, (1100 - 20) / 28);
    QCOMPARE(form.hauteur, (900 - 20) / 25);
    // The next resize after that redraw arms it again.
    form.resize(800, 700);
    QCOMPARE(form.Timer1->Tag, WindowTimer::redrawPending);
}

void TestForm1::samePeriodKeepsTheRunningCount()
{
    WindowTimer timer;
    timer.setInterval(500);
    QTest::qWait(150);
    const int before = timer.remainingTime();
    timer.setInterval(500);
    QVERIFY2(timer.remainingTime() <= before, "setting the same period restarted the count");
    timer.setInterval(250);
    QCOMPARE(timer.Interval(), 250);
    QVERIFY(timer.remainingTime() <= 250 && timer.remainingTime() >= 0);
    timer.setInterval(0);
    QCOMPARE(timer.remainingTime(), -1);
}

void TestForm1::incdecSteps_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expectedYear");
    QTest::addColumn<int>("expectedTag");
    QTest::newRow("down one year") << 2024 << WindowTimer::yearDown << 2023 << WindowTimer::yearDown;
    QTest::newRow("up one year") << 2024 << WindowTimer::yearUp << 2025 << WindowTimer::yearUp;
    QTest::newRow("up to the last year") << 2198 << WindowTimer::yearUp << 2199 << WindowTimer::yearUp;
    QTest::newRow("up at the last year stays, repeat ends") << 2199 << WindowTimer::yearUp << 2199 << WindowTimer::idle;
    QTest::newRow("down at the first year stays, repeat ends")
        << 1900 << WindowTimer::yearDown << 1900 << WindowTimer::idle;
    QTest::newRow("down below the band jumps to 1900") << 1800 << WindowTimer::yearDown << 1900 << WindowTimer::idle;
    QTest::newRow("up below the band moves one year") << 1800 << WindowTimer::yearUp << 1801 << WindowTimer::yearUp;
    QTest::newRow("up above the band jumps to 2199") << 2500 << WindowTimer::yearUp << 2199 << WindowTimer::idle;
    QTest::newRow("down above the band moves one year")
        << 2500 << WindowTimer::yearDown << 2499 << WindowTimer::yearDown;
    QTest::newRow("down from year 1") << 1 << WindowTimer::yearDown << 1900 << WindowTimer::idle;
    QTest::newRow("up from year 9999") << 9999 << WindowTimer::yearUp << 2199 << WindowTimer::idle;
}

void TestForm1::incdecSteps()
{
    QFETCH(int, year);
    QFETCH(int, code);
    QFETCH(int, expectedYear);
    QFETCH(int, expectedTag);
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    form.datecourante = EncodeDate(year, 8, 31);
    form.Timer1->Tag = code;
    QSignalSpy drawn(&form, &TForm1::drawn);
    form.incdec(code);
    QCOMPARE(form.datecourante, EncodeDate(expectedYear, 8, 1));
    QCOMPARE(form.Timer1->Tag, expectedTag);
    QCOMPARE(drawn.count(), 1);
}

void TestForm1::applicationTitleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "/usr/bin/jourmois" << "jourmois";
    QTest::newRow("upper case, extension") << "C:/Programmes/JOURMOIS.EXE" << "Jourmois";
    QTest::newRow("cut at the first dot") << "/opt/Jour.Mois.bin" << "Jour";
    QTest::newRow("first character kept") << "/tmp/jOURMOIS" << "jourmois";
    QTest::newRow("one character") << "x" << "x";
    QTest::newRow("starts with a dot") << "/home/u/.cal" << "";
}

void TestForm1::applicationTitleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

void TestForm1::errorBoxFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter: full stop added") << "Disque plein" << "Disque plein.";
    QTest::newRow("digit: full stop added") << "Erreur E/S 5" << "Erreur E/S 5.";
    QTest::newRow("quote: full stop added")
        << "'' n'est pas une valeur entière correcte" << "'' n'est pas une valeur entière correcte.";
    QTest::newRow("slash sorts after the dot") << "a/" << "a/.";
    QTest::newRow("already a full stop") << "Fin." << "Fin.";
    QTest::newRow("exclamation sorts before the dot") << "Attention !" << "Attention !";
    QTest::newRow("hyphen sorts before the dot") << "a-" << "a-";
    QTest::newRow("empty") << "" << "";
}

void TestForm1::errorBoxFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

void TestForm1::failingHandlerShowsTheBoxAndGoesOn()
{
    FormFixture fixture;
    ShownBox box;
    answerMessageBox(box);
    const bool ok = guarded(fixture.form.get(), [] { throw ProgramError(QStringLiteral("Disque plein")); });
    QVERIFY(!ok);
    QVERIFY(box.shown);
    QCOMPARE(box.caption, applicationTitle());
    QCOMPARE(box.caption, QStringLiteral("tst_form1"));
    QCOMPARE(box.text, QStringLiteral("Disque plein."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    // The program goes on: the next handler runs normally.
    QVERIFY(guarded(fixture.form.get(), [] {}));
}

void TestForm1::closingTheWindowEndsTheProgram()
{
    FormFixture fixture;
    TForm1 *form = fixture.form.get();
    QTimer::singleShot(100, form, [form] { form->close(); });
    // Should the program not end with its window, fail instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->isVisible());
    QVERIFY(QFile::exists(fixture.path(QStringLiteral("jourmois.ini"))));
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestForm1)
#include "tst_form1.moc"
