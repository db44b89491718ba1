// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as the window uses it: read at start-up from the
// start-up directory, written when the window closes.
#include "dialogtesting.h"
#include "filesizelimit.h"
#include "testfiles.h"

#include "files/atomicfile.h"
#include "window/errorbox.h"

#include <QAction>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

namespace jourmois {

class TestWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpApplies_data();
    void startUpApplies();
    void badLineReportedAtStartUp_data();
    void badLineReportedAtStartUp();
    void positionKeptAfterStartUpBox_data();
    void positionKeptAfterStartUpBox();
    void roundTrip();
    void writtenInTheStartUpDirectory();
    void renamedStartUpDirectory();
    void missingStartUpDirectoryClosesSilently();
    void failedWriteKeepsWindowOpenAndOldFile();
};

// The process ignores a file size limit's signal as main() has it do.
void TestWindowSettings::initTestCase()
{
    ignoreFileSizeSignal();
}

void TestWindowSettings::startUpApplies_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sundayFirst");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("client");

    QTest::newRow("all five lines") << QByteArray("11\r\n100\r\n200\r\n900\r\n700\r\n") << true << true
                                    << QPoint(200, 100) << QSize(888, 695);
    QTest::newRow("Sunday first only, LF lines")
        << QByteArray("10\n32\n53\n782\n664\n") << true << false << QPoint(53, 32) << QSize(776, 645);
    QTest::newRow("first line 1 alone changes nothing")
        << QByteArray("1\r\n100\r\n200\r\n900\r\n700\r\n") << false << false << QPoint(200, 100) << QSize(888, 695);
    QTest::newRow("hexadecimal and leading spaces")
        << QByteArray("01\r\n$64\r\n  200\r\n0x384\r\n700\r\n") << false << true << QPoint(200, 100) << QSize(888, 695);
    QTest::newRow("width over the largest is capped")
        << QByteArray("00\r\n0\r\n0\r\n5000\r\n700\r\n") << false << false << QPoint(0, 0) << QSize(1588, 695);
    // Where no screen would show it, the window opens at its default place
    // (the headless screen: 3840 x 2400 at 0, 0).
    QTest::newRow("off every screen: the default place")
        << QByteArray("00\r\n5000\r\n90000\r\n782\r\n664\r\n") << false << false << QPoint(53, 32) << QSize(776, 645);
    QTest::newRow("above and left of the screen: the default place")
        << QByteArray("00\r\n-3000\r\n-3000\r\n900\r\n700\r\n") << false << false << QPoint(53, 32) << QSize(888, 695);
    QTest::newRow("a title bar's height on the screen: left there")
        << QByteArray("00\r\n2350\r\n3790\r\n782\r\n664\r\n") << false << false << QPoint(3790, 2350)
        << QSize(776, 645);
    // No overflow anywhere on the way.
    QTest::newRow("top and left at the 32-bit maximum")
        << QByteArray("00\r\n2147483647\r\n2147483647\r\n782\r\n664\r\n") << false << false << QPoint(53, 32)
        << QSize(776, 645);
    QTest::newRow("top and left at the 32-bit minimum")
        << QByteArray("00\r\n-2147483648\r\n-2147483648\r\n782\r\n664\r\n") << false << false << QPoint(53, 32)
        << QSize(776, 645);
    QTest::newRow("sizes at the 32-bit extremes") << QByteArray("00\r\n0\r\n0\r\n2147483647\r\n-2147483648\r\n")
                                                  << false << false << QPoint(0, 0) << QSize(1588, 20);
}

void TestWindowSettings::startUpApplies()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, sundayFirst);
    QFETCH(bool, vertical);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, client);
    WindowFixture fixture(&file);
    CalendarWindow &calendar = *fixture.calendar;
    QCOMPARE(menuAction(calendar, QStringLiteral("&Début"))->isChecked(), sundayFirst);
    QCOMPARE(menuAction(calendar, QStringLiteral("&Fin"))->isChecked(), !sundayFirst);
    QCOMPARE(menuAction(calendar, QStringLiteral("&Vertical"))->isChecked(), vertical);
    QCOMPARE(menuAction(calendar, QStringLiteral("&Horizontal"))->isChecked(), !vertical);
    QCOMPARE(calendar.outerGeometry().topLeft(), topLeft);
    QCOMPARE(calendar.size(), client);
    QVERIFY(calendar.outerGeometry().width() <= 1600);
    QCOMPARE(calendar.cellSize().w, (client.width() - 20) / 28);
}

void TestWindowSettings::badLineReportedAtStartUp_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("client");
    QTest::newRow("trailing space on the top")
        << QByteArray("11\r\n100 \r\n200\r\n900\r\n700\r\n") << "'100 ' n'est pas une valeur entière correcte."
        << QPoint(53, 32) << QSize(776, 645);
    QTest::newRow("three lines: top and left kept")
        << QByteArray("00\r\n100\r\n200\r\n") << "'' n'est pas une valeur entière correcte." << QPoint(200, 100)
        << QSize(776, 645);
    QTest::newRow("bad height: width kept")
        << QByteArray("00\r\n100\r\n200\r\n900\r\nhaut\r\n") << "'haut' n'est pas une valeur entière correcte."
        << QPoint(200, 100) << QSize(888, 645);
    // A box quoting five million characters takes many seconds to lay out;
    // the line is read no further than 64 KiB.
    const QByteArray huge = "1" + QByteArray(5 * 1000 * 1000, 'a') + "2";
    QTest::newRow("a 5 MB line: quoted by its start and where the reading stopped")
        << QByteArray("00\r\n" + huge + "\r\n200\r\n")
        << "'1" + QString(98, u'a') + QChar(0x2026) + QString(100, u'a') + "' n'est pas une valeur entière correcte."
        << QPoint(53, 32) << QSize(776, 645);
}

void TestWindowSettings::badLineReportedAtStartUp()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, client);
    ShownBox shown;
    answerMessageBox(shown);
    WindowFixture fixture(&file);
    CalendarWindow &calendar = *fixture.calendar;
    QCOMPARE(shown.text, message);
    // The window is still created and shown, with what was applied.
    QVERIFY(calendar.isVisible());
    QCOMPARE(calendar.outerGeometry().topLeft(), topLeft);
    QCOMPARE(calendar.size(), client);
    QCOMPARE(calendar.shownYear(), 2024);
}

void TestWindowSettings::positionKeptAfterStartUpBox_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written"); // lines 2 and 3: top and left
    QTest::newRow("bad top: the defaults") << QByteArray("00\r\nhaut\r\n200\r\n") << QByteArray("32\r\n53\r\n");
    QTest::newRow("NUL in the height: top and left read") << QByteArray("00\r\n100\r\n80\r\n900\r\n7\0"
                                                                        "00\r\n",
                                                                        24)
                                                          << QByteArray("100\r\n80\r\n");
    QTest::newRow("bad width: top and left read")
        << QByteArray("00\r\n100\r\n80\r\nlarge\r\n700\r\n") << QByteArray("100\r\n80\r\n");
}

// The window stays where the file put it (or at the defaults) after a box
// at start-up: closing without a move writes the top and left read. The
// window is made in the window system only at its first showing, which
// places the frame at that position; made earlier, for the box's sake, it
// would have its client area placed there instead, a title bar lower.
void TestWindowSettings::positionKeptAfterStartUpBox()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);
    ShownBox shown;
    answerMessageBox(shown);
    WindowFixture fixture(&file, false);
    QVERIFY(shown.shown);
    QVERIFY(!fixture.calendar->testAttribute(Qt::WA_WState_Created));
    fixture.calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.calendar.get()));
    QVERIFY(fixture.calendar->close());
    const QByteArray text = contents(fixture.path(QStringLiteral("jourmois.ini")));
    QCOMPARE(text.mid(text.indexOf('\n') + 1).left(written.size()), written);
}

void TestWindowSettings::roundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        CalendarWindow calendar;
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        calendar.setSundayPosition(SundayPosition::Start);
        calendar.setWeekLayout(WeekLayout::Columns);
        calendar.move(120, 80);
        calendar.resize(1000, 800);
        QVERIFY(calendar.close());
    }
    const QString path = dir.filePath(QStringLiteral("jourmois.ini"));
    // Outer bounds: the client area and the window system's frame.
    const QSize frame = QSize(4, 4);
    QCOMPARE(contents(path), QByteArray("11\r\n80\r\n120\r\n1004\r\n799\r\n"));
    {
        CalendarWindow calendar;
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QVERIFY(menuAction(calendar, QStringLiteral("&Début"))->isChecked());
        QVERIFY(menuAction(calendar, QStringLiteral("&Vertical"))->isChecked());
        QCOMPARE(calendar.frameGeometry(), QRect(120, 80, 1004, 799));
        QCOMPARE(calendar.size(), QSize(1004, 799) - frame);
        calendar.setSundayPosition(SundayPosition::End);
        calendar.setWeekLayout(WeekLayout::Rows);
        QVERIFY(calendar.close());
    }
    QCOMPARE(contents(path), QByteArray("00\r\n80\r\n120\r\n1004\r\n799\r\n"));
    // Written atomically: no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("jourmois.ini")});
}

void TestWindowSettings::writtenInTheStartUpDirectory()
{
    WindowFixture fixture;
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path()); // as a file dialog may do
    fixture.calendar->setSundayPosition(SundayPosition::Start);
    QVERIFY(fixture.calendar->close());
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("jourmois.ini"))));
    QCOMPARE(contents(fixture.path(QStringLiteral("jourmois.ini"))).left(4), QByteArray("10\r\n"));
}

// The start-up directory is the folder, not its name: renamed while the
// program runs, it still takes the settings file, and the new folder that
// took its name gets nothing.
void TestWindowSettings::renamedStartUpDirectory()
{
    WindowFixture fixture;
    const QString started = fixture.dirPath();
    const QString moved = started + QStringLiteral("-moved");
    QVERIFY(QDir().rename(started, moved));
    // Back where the fixture removes it, whatever the test's end.
    const auto restore = qScopeGuard([&] {
        QDir().rmdir(started);
        QDir().rename(moved, started);
    });
    QVERIFY(QDir().mkdir(started));
    fixture.calendar->setSundayPosition(SundayPosition::Start);
    QVERIFY(fixture.calendar->close());
    QCOMPARE(contents(moved + QStringLiteral("/jourmois.ini")).left(4), QByteArray("10\r\n"));
    QCOMPARE(entries(started), QStringList());
}

void TestWindowSettings::missingStartUpDirectoryClosesSilently()
{
    WindowFixture fixture;
    QVERIFY(QDir(fixture.dirPath()).removeRecursively());
    // No box may appear: one would block close() until answered.
    QTimer failIfModal;
    bool boxShown = false;
    connect(&failIfModal, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            boxShown = true;
            modal->close();
        }
    });
    failIfModal.start(10);
    QVERIFY(fixture.calendar->close());
    QVERIFY(!boxShown);
    QVERIFY(!QFile::exists(fixture.path(QStringLiteral("jourmois.ini"))));
}

void TestWindowSettings::failedWriteKeepsWindowOpenAndOldFile()
{
    const QByteArray old("10\r\n32\r\n53\r\n782\r\n664\r\n");
    WindowFixture fixture(&old);
    ShownBox shown;
    answerMessageBox(shown);
    bool closed;
    {
        FileSizeLimit limit(8);
        closed = fixture.calendar->close();
    }
    QVERIFY(!closed);
    QVERIFY(fixture.calendar->isVisible());
    QCOMPARE(shown.text, QStringLiteral("Disque plein."));
    QCOMPARE(contents(fixture.path(QStringLiteral("jourmois.ini"))), old);
    // The program goes on: the next close writes the file.
    QVERIFY(fixture.calendar->close());
    QCOMPARE(contents(fixture.path(QStringLiteral("jourmois.ini"))), QByteArray("10\r\n32\r\n53\r\n780\r\n649\r\n"));
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestWindowSettings)
#include "tst_windowsettings.moc"
