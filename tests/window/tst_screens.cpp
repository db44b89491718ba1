// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a small desktop: one screen of 1024 x 600 at a scale of 2,
// 512 x 300 in page pixels, as a netbook shows it. A window from the
// settings file that no screen would show, or one larger than the screen,
// is brought where it can be seen and reached whole; one that fits is left
// exactly as the file has it.
#include "headlessscreens.h"
#include "windowfixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace jourmois {

namespace {

const QRect desktop(0, 0, 512, 300);

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void broughtOnTheScreen_data();
    void broughtOnTheScreen();
    void fitsAndIsLeftAlone();
};

void TestScreens::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), desktop);
}

void TestScreens::broughtOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: none
    QTest::newRow("no settings file: the default window") << QByteArray();
    QTest::newRow("off every screen") << QByteArray("00\r\n5000\r\n90000\r\n782\r\n664\r\n");
    QTest::newRow("above and left of the screen, larger") << QByteArray("01\r\n-900\r\n-2000\r\n1600\r\n1200\r\n");
    QTest::newRow("on the screen, larger") << QByteArray("00\r\n100\r\n200\r\n900\r\n700\r\n");
}

// The whole frame lies on the screen, the client area is whole cells, and
// it is the largest that fits: a cell more across or down would not.
void TestScreens::broughtOnTheScreen()
{
    QFETCH(QByteArray, file);
    WindowFixture fixture(file.isEmpty() ? nullptr : &file);
    CalendarWindow &calendar = *fixture.calendar;
    const QRect outer = calendar.outerGeometry();
    QVERIFY2(desktop.contains(outer),
             qPrintable(
                 QStringLiteral("%1,%2 %3 x %4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
    QCOMPARE((calendar.width() - 20) % 28, 0);
    QCOMPARE((calendar.height() - 20) % 25, 0);
    QVERIFY(outer.width() + 28 > desktop.width());
    QVERIFY(outer.height() + 25 > desktop.height());
    QCOMPARE(calendar.cellSize().w, (calendar.width() - 20) / 28);
    QCOMPARE(calendar.cellSize().h, (calendar.height() - 20) / 25);
}

// A window that fits the screen opens where and as large as the file says.
void TestScreens::fitsAndIsLeftAlone()
{
    const QByteArray file("10\r\n10\r\n20\r\n300\r\n200\r\n");
    WindowFixture fixture(&file);
    CalendarWindow &calendar = *fixture.calendar;
    QCOMPARE(calendar.outerGeometry().topLeft(), QPoint(20, 10));
    const QSize frame(calendar.outerGeometry().width() - calendar.width(),
                      calendar.outerGeometry().height() - calendar.height());
    QCOMPARE(calendar.size(),
             QSize((300 - frame.width() - 20) / 28 * 28 + 20, (200 - frame.height() - 20) / 25 * 25 + 20));
    QVERIFY(menuAction(calendar, QStringLiteral("&Début"))->isChecked());
}

} // namespace jourmois

// The headless window system with one small screen, set up before the
// application starts.
int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    if (!jourmois::useHeadlessScreens(folder,
                                      R"({"screens": [{"name": "netbook", "x": 0, "y": 0, "width": 1024, "height": 600,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"))
        return 1;
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    jourmois::TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
