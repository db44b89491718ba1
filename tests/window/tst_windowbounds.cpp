// SPDX-License-Identifier: GPL-3.0-or-later
// The window's bounds without a window system: which frame readings are
// believed, outer sizes set before the frame is known, positions on a
// window system that keeps them to itself, 32-bit extremes, and when the
// snapping stops asking.
#include "window/windowbounds.h"

#include <QTest>

#include <climits>
#include <optional>

Q_DECLARE_METATYPE(jourmois::FrameMargins)
Q_DECLARE_METATYPE(jourmois::ClientSize)
Q_DECLARE_METATYPE(std::optional<jourmois::ClientSize>)

namespace jourmois {

namespace {

constexpr FrameMargins openbox{1, 20, 1, 5}; // 2 × 25 around the client area

} // namespace

class TestWindowBounds : public QObject
{
    Q_OBJECT

private slots:
    void frameReadings_data();
    void frameReadings();
    void outerSizeWaitsForTheFrame_data();
    void outerSizeWaitsForTheFrame();
    void positionKeptWhereTheSystemKeepsIt();
    void extremes_data();
    void extremes();
    void snapping_data();
    void snapping();
};

void TestWindowBounds::frameReadings_data()
{
    QTest::addColumn<FrameMargins>("reading");
    QTest::addColumn<FrameMargins>("believed");   // the frame afterwards
    QTest::addColumn<ClientSize>("largestClient"); // for 1600 × 1200 outer

    const FrameMargins none;
    QTest::newRow("a window manager's frame") << openbox << openbox << ClientSize{1598, 1175};
    QTest::newRow("no frame (no window manager)") << none << none << ClientSize{1600, 1200};
    // A frame window still 1 × 1 around a client area of 776 × 645.
    QTest::newRow("frame window still 1 x 1: ignored") << FrameMargins{0, 0, 1 - 776, 1 - 645} << none
                                                       << ClientSize{1600, 1200};
    QTest::newRow("one negative margin: ignored") << FrameMargins{1, 20, -1, 5} << none << ClientSize{1600, 1200};
    QTest::newRow("an absurd margin: ignored") << FrameMargins{1, 20, 1, 5000} << none << ClientSize{1600, 1200};
    QTest::newRow("the largest margins believed") << FrameMargins{256, 256, 256, 256}
                                                  << FrameMargins{256, 256, 256, 256} << ClientSize{1088, 688};
}

// A reading is believed or ignored as a whole; an ignored one changes
// neither the frame nor the largest size (never negative, never zero).
void TestWindowBounds::frameReadings()
{
    QFETCH(FrameMargins, reading);
    QFETCH(FrameMargins, believed);
    QFETCH(ClientSize, largestClient);
    WindowBounds bounds;
    bounds.frameReported(reading, {776, 645});
    QCOMPARE(bounds.frame(), believed);
    QCOMPARE(bounds.largestClient(), largestClient);
    QCOMPARE(bounds.width(776), 776 + believed.width());
    QCOMPARE(bounds.top(52), 52 - believed.top);

    // A false reading after a good one leaves the good one.
    bounds.frameReported(openbox, {776, 645});
    bounds.frameReported(FrameMargins{0, 0, 1 - 776, 1 - 645}, {776, 645});
    QCOMPARE(bounds.frame(), openbox);
}

void TestWindowBounds::outerSizeWaitsForTheFrame_data()
{
    QTest::addColumn<QList<int>>("readings"); // top margins of frames 1, top, 1, 5 (0: no frame)
    QTest::addColumn<bool>("imposedMeanwhile");
    QTest::addColumn<std::optional<ClientSize>>("applied");

    using Applied = std::optional<ClientSize>;
    // The settings file's 900 × 700 went in as a client size of 900 × 700.
    QTest::newRow("frame reported 0 x 0, then 2 x 25") << QList<int>{0, 20} << false << Applied(ClientSize{898, 675});
    QTest::newRow("frame known at once") << QList<int>{20} << false << Applied(ClientSize{898, 675});
    QTest::newRow("a false reading first") << QList<int>{-700, 20} << false << Applied(ClientSize{898, 675});
    QTest::newRow("never a frame (no window manager)") << QList<int>{0, 0, 0} << false << Applied();
    QTest::newRow("a size imposed before the frame") << QList<int>{0, 20} << true << Applied();
}

// An outer size set before the frame is known is applied again once it is,
// as a client size: once, and not after the window system has imposed a
// size of its own.
void TestWindowBounds::outerSizeWaitsForTheFrame()
{
    QFETCH(QList<int>, readings);
    QFETCH(bool, imposedMeanwhile);
    QFETCH(std::optional<ClientSize>, applied);
    WindowBounds bounds;
    QCOMPARE(bounds.setWidth(900), 900);
    QCOMPARE(bounds.setHeight(700), 700);
    if (imposedMeanwhile)
        bounds.sizeImposed();

    std::optional<ClientSize> result;
    for (const int top : readings) {
        const FrameMargins reading = top == 0 ? FrameMargins{} : FrameMargins{1, top, 1, 5};
        const std::optional<ClientSize> now = bounds.frameReported(reading, {888, 695});
        QVERIFY(!(now && result)); // never twice
        if (now)
            result = now;
    }
    QCOMPARE(result, applied);
    // Once the frame is known, outer sizes go straight to client sizes.
    if (bounds.frame() == openbox) {
        QCOMPARE(bounds.setWidth(890), 888);
        QCOMPARE(bounds.frameReported(openbox, {888, 670}), std::optional<ClientSize>());
    }
}

// On Wayland no window knows or sets its global position: the window keeps
// the place it was given (the settings file's, or the default), whatever
// the decorations; sizes still count the frame.
void TestWindowBounds::positionKeptWhereTheSystemKeepsIt()
{
    WindowBounds bounds(false);
    bounds.setLeft(53);
    bounds.setTop(32);
    bounds.frameReported(FrameMargins{3, 30, 3, 3}, {776, 645});
    QCOMPARE(bounds.top(0), 32);
    QCOMPARE(bounds.left(0), 53);
    QCOMPARE(bounds.width(776), 782);
    QCOMPARE(bounds.height(645), 678);
    bounds.setTop(100);
    bounds.setLeft(-200);
    QCOMPARE(bounds.top(-30), 100);
    QCOMPARE(bounds.left(-3), -200);
}

void TestWindowBounds::extremes_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("asked"); // the position handed to the window system
    QTest::addColumn<int>("outerTop"); // top() of a client area at `value` with openbox's frame
    QTest::addColumn<int>("clientWidth"); // setWidth(value) with that frame
    QTest::newRow("INT_MAX") << INT_MAX << WindowBounds::positionLimit << INT_MAX - 20 << INT_MAX - 2;
    QTest::newRow("INT_MIN") << INT_MIN << -WindowBounds::positionLimit << INT_MIN << 1;
    QTest::newRow("zero") << 0 << 0 << -20 << 1;
    QTest::newRow("off every screen") << 90000 << 90000 << 89980 << 89998;
}

// Bounds from the settings file are used without a range check, so every
// 32-bit value must go through without overflow: positions handed to the
// window system stay where its arithmetic holds, outer bounds are clamped
// to the 32-bit range, a client size is at least 1.
void TestWindowBounds::extremes()
{
    QFETCH(int, value);
    QFETCH(int, asked);
    QFETCH(int, outerTop);
    QFETCH(int, clientWidth);
    WindowBounds bounds;
    bounds.frameReported(openbox, {776, 645});
    QCOMPARE(bounds.setTop(value), asked);
    QCOMPARE(bounds.setLeft(value), asked);
    QCOMPARE(bounds.top(value), outerTop);
    QCOMPARE(bounds.setWidth(value), clientWidth);
    QCOMPARE(bounds.width(INT_MAX), INT_MAX);
    QCOMPARE(bounds.height(INT_MAX - 1), INT_MAX);
}

void TestWindowBounds::snapping_data()
{
    QTest::addColumn<QList<ClientSize>>("reports"); // one after the other
    QTest::addColumn<QList<bool>>("asks");           // whether each asks for the snap

    const ClientSize user{826, 675};
    const ClientSize snapped{804, 670};
    const ClientSize other{500, 400};
    const ClientSize otherSnapped{496, 395};
    QTest::newRow("a new size: asked once, then granted") << QList<ClientSize>{user, snapped}
                                                          << QList<bool>{true, false};
    QTest::newRow("refused twice in a row: the size is taken")
        << QList<ClientSize>{user, snapped, user, snapped, user, user} << QList<bool>{true, false, true, false, false, false};
    QTest::newRow("another size between: asked again")
        << QList<ClientSize>{user, other, user, other, user} << QList<bool>{true, true, true, true, true};
    QTest::newRow("after a refused size, a new one snaps")
        << QList<ClientSize>{user, user, user, other, otherSnapped} << QList<bool>{true, true, false, true, false};
}

// The snapped size is asked for each new size, and no longer once the
// window system has gone back to its own size twice in a row.
void TestWindowBounds::snapping()
{
    QFETCH(QList<ClientSize>, reports);
    QFETCH(QList<bool>, asks);
    WindowBounds bounds;
    QList<bool> asked;
    for (const ClientSize report : reports) {
        const ClientSize snapped{(report.width - 20) / 28 * 28 + 20, (report.height - 20) / 25 * 25 + 20};
        asked << bounds.askForSnap(report, snapped);
    }
    QCOMPARE(asked, asks);
}

} // namespace jourmois

QTEST_APPLESS_MAIN(jourmois::TestWindowBounds)
#include "tst_windowbounds.moc"
