// SPDX-License-Identifier: GPL-3.0-or-later
// The window's bounds without a window system: which frame readings are
// believed, outer sizes set before the frame is known, positions on a
// window system that keeps them to itself, 32-bit extremes, when the
// snapping asks and when it stops, and what window states do to sizes.
#include "window/windowgeometry.h"

#include <QTest>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

Q_DECLARE_METATYPE(jourmois::FrameMargins)
Q_DECLARE_METATYPE(jourmois::ClientSize)
Q_DECLARE_METATYPE(std::optional<jourmois::ClientSize>)
Q_DECLARE_METATYPE(jourmois::Area)

namespace QTest {
// Sizes named in failures as 1000x795.
template<>
inline char *toString(const jourmois::ClientSize &size)
{
    return qstrdup(QByteArray::number(size.width).append('x').append(QByteArray::number(size.height)).constData());
}

// Areas as 498x295+14+0.
template<>
inline char *toString(const jourmois::Area &area)
{
    return qstrdup(QStringLiteral("%1x%2%3%4%5%6")
                       .arg(area.width)
                       .arg(area.height)
                       .arg(area.left < 0 ? "" : "+")
                       .arg(area.left)
                       .arg(area.top < 0 ? "" : "+")
                       .arg(area.top)
                       .toLatin1()
                       .constData());
}
} // namespace QTest

namespace jourmois {

namespace {

constexpr FrameMargins openbox{1, 20, 1, 5}; // 2 × 25 around the client area

} // namespace

class TestWindowGeometry : public QObject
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
    void answers_data();
    void answers();
    void windowStates_data();
    void windowStates();
    void roundedSizeAskedExactlyOnce();
    void placedOnScreens_data();
    void placedOnScreens();
    void placedAgainWithTheFrame();
};

void TestWindowGeometry::frameReadings_data()
{
    QTest::addColumn<FrameMargins>("reading");
    QTest::addColumn<FrameMargins>("believed");    // the frame afterwards
    QTest::addColumn<ClientSize>("largestClient"); // for 1600 × 1200 outer

    const FrameMargins none;
    QTest::newRow("a window manager's frame") << openbox << openbox << ClientSize{1598, 1175};
    QTest::newRow("no frame (no window manager)") << none << none << ClientSize{1600, 1200};
    // A frame window still 1 × 1 around a client area of 776 × 645.
    QTest::newRow("frame window still 1 x 1: ignored")
        << FrameMargins{0, 0, 1 - 776, 1 - 645} << none << ClientSize{1600, 1200};
    QTest::newRow("one negative margin: ignored") << FrameMargins{1, 20, -1, 5} << none << ClientSize{1600, 1200};
    QTest::newRow("an absurd margin: ignored") << FrameMargins{1, 20, 1, 5000} << none << ClientSize{1600, 1200};
    QTest::newRow("the largest margins believed")
        << FrameMargins{256, 256, 256, 256} << FrameMargins{256, 256, 256, 256} << ClientSize{1088, 688};
}

// A reading is believed or ignored as a whole; an ignored one changes
// neither the frame nor the largest size (never negative, never zero).
void TestWindowGeometry::frameReadings()
{
    QFETCH(FrameMargins, reading);
    QFETCH(FrameMargins, believed);
    QFETCH(ClientSize, largestClient);
    WindowGeometry bounds;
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

void TestWindowGeometry::outerSizeWaitsForTheFrame_data()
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
void TestWindowGeometry::outerSizeWaitsForTheFrame()
{
    QFETCH(QList<int>, readings);
    QFETCH(bool, imposedMeanwhile);
    QFETCH(std::optional<ClientSize>, applied);
    WindowGeometry bounds;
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
void TestWindowGeometry::positionKeptWhereTheSystemKeepsIt()
{
    WindowGeometry bounds(false);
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

void TestWindowGeometry::extremes_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("asked");       // the position handed to the window system
    QTest::addColumn<int>("outerTop");    // top() of a client area at `value` with openbox's frame
    QTest::addColumn<int>("clientWidth"); // setWidth(value) with that frame
    QTest::newRow("INT_MAX") << INT_MAX << WindowGeometry::positionLimit << INT_MAX - 20 << INT_MAX - 2;
    QTest::newRow("INT_MIN") << INT_MIN << -WindowGeometry::positionLimit << INT_MIN << 1;
    QTest::newRow("zero") << 0 << 0 << -20 << 1;
    QTest::newRow("off every screen") << 90000 << 90000 << 89980 << 89998;
}

// Bounds from the settings file are used without a range check, so every
// 32-bit value must go through without overflow: positions handed to the
// window system stay where its arithmetic holds, outer bounds are clamped
// to the 32-bit range, a client size is at least 1.
void TestWindowGeometry::extremes()
{
    QFETCH(int, value);
    QFETCH(int, asked);
    QFETCH(int, outerTop);
    QFETCH(int, clientWidth);
    WindowGeometry bounds;
    bounds.frameReported(openbox, {776, 645});
    QCOMPARE(bounds.setTop(value), asked);
    QCOMPARE(bounds.setLeft(value), asked);
    QCOMPARE(bounds.top(value), outerTop);
    QCOMPARE(bounds.setWidth(value), clientWidth);
    QCOMPARE(bounds.width(INT_MAX), INT_MAX);
    QCOMPARE(bounds.height(INT_MAX - 1), INT_MAX);
}

// ---- A window system for the bounds ---------------------------------------

namespace {

// The snapped client size for a client area, as the window snaps it: whole
// cells, the largest page at most (no frame: 1600 × 1200).
ClientSize snappedSize(ClientSize client)
{
    const int w = (std::min(client.width, 1600) - 20) / 28;
    const int h = (std::min(client.height, 1200) - 20) / 25;
    return {28 * w + 20, 25 * h + 20};
}

// A window system and the window on it, driven as the program drives
// WindowGeometry. The window system either grants every request, or, as a
// tiling window manager does, answers every one with the size it imposes.
// The window asks for the snapped size in two steps, the width and then the
// height, each step's handler running inside the request; a size that is
// the window system's is snapped only once the window system is quiet.
class Desktop
{
public:
    explicit Desktop(std::optional<ClientSize> imposed = std::nullopt)
        : m_imposed(imposed)
    {
    }

    // The program sets a size of its own (the settings file's): granted or
    // not, the window then snaps at once, as for any size it sets.
    void programSets(ClientSize size)
    {
        ask(size);
        answer();
        snapNow();
    }

    // A size set from outside (the user, another program, the window
    // manager): reported, then settled.
    void outsideSets(ClientSize size)
    {
        m_size = size;
        report(size);
        settle();
    }

    // The window manager changes the window's state, with a size reported
    // just before (from) or after (to) the change; then it is quiet.
    void stateChange(WindowGeometry::State state, std::optional<ClientSize> before, std::optional<ClientSize> after)
    {
        if (before) {
            m_size = *before;
            report(*before);
        }
        bounds.stateChanged(state);
        if (after) {
            m_size = *after;
            report(*after);
        }
        settle();
    }

    WindowGeometry bounds;
    ClientSize size() const { return m_size; }
    QList<ClientSize> asked; // every request, in order

private:
    // A request, unless the window has that size already.
    void ask(ClientSize size)
    {
        if (size == m_size)
            return;
        asked << size;
        bounds.sizeAsked(size);
        m_pending << size;
        m_size = size; // Qt takes a size asked for as granted
    }

    // The answers, one report for each request, and the window taking the
    // last one reported.
    void answer()
    {
        for (const ClientSize asked : std::exchange(m_pending, {})) {
            const ClientSize reported = m_imposed ? *m_imposed : asked;
            m_windowSystem = reported;
            bounds.sizeReported(reported);
        }
        m_size = m_windowSystem;
    }

    void report(ClientSize size)
    {
        m_windowSystem = size;
        bounds.sizeReported(size);
    }

    // The window's own snapping, at once: the width, and inside it the
    // height.
    void snapNow()
    {
        const ClientSize snapped = snappedSize(m_size);
        if (!bounds.askForSnap(m_size, snapped))
            return;
        ask({snapped.width, m_size.height});
        if (bounds.askForSnap(m_size, snapped))
            ask(snapped);
        answer();
    }

    // Quiet: the window asks for what settled() gives, the window system
    // answers, and what it answers settles in turn; at most ten rounds.
    void settle()
    {
        for (int round = 0; round < 10; ++round) {
            const ClientSize before = m_size;
            const std::optional<ClientSize> wanted = bounds.settled(m_size, snappedSize(m_size));
            if (!wanted)
                return;
            if (*wanted == snappedSize(m_size)) {
                ask({wanted->width, m_size.height});
                if (bounds.askForSnap(m_size, snappedSize(m_size)))
                    ask(*wanted);
            } else {
                ask(*wanted);
            }
            answer();
            if (m_size == before)
                return;
        }
    }

    std::optional<ClientSize> m_imposed;
    ClientSize m_size{776, 645};
    ClientSize m_windowSystem{776, 645};
    QList<ClientSize> m_pending;
};

} // namespace

void TestWindowGeometry::snapping_data()
{
    QTest::addColumn<std::optional<ClientSize>>("imposed"); // none: every request granted
    QTest::addColumn<std::optional<ClientSize>>("file");    // set by the program first
    QTest::addColumn<QList<ClientSize>>("outside");         // sizes set from outside, in turn
    QTest::addColumn<ClientSize>("final");
    QTest::addColumn<int>("requests");

    using Size = std::optional<ClientSize>;
    const ClientSize big{1000, 800};
    // A window system that grants every request: each size set from
    // outside is snapped, the same one again as well.
    QTest::newRow("granted: 1000x800 four times")
        << Size() << Size() << QList<ClientSize>{big, big, big, big} << ClientSize{1000, 795} << 4;
    QTest::newRow("granted: 1010x795 three times")
        << Size() << Size() << QList<ClientSize>{{1010, 795}, {1010, 795}, {1010, 795}} << ClientSize{1000, 795} << 3;
    QTest::newRow("granted: 1010x800 three times, in two steps")
        << Size() << Size() << QList<ClientSize>{{1010, 800}, {1010, 800}, {1010, 800}} << ClientSize{1000, 795} << 6;
    QTest::newRow("granted: a file of 1000x800, then 1000x800 twice from outside")
        << Size() << Size(big) << QList<ClientSize>{big, big} << ClientSize{1000, 795} << 4;
    QTest::newRow("granted: a snapped size from outside asks nothing")
        << Size() << Size() << QList<ClientSize>{{1000, 795}} << ClientSize{1000, 795} << 0;
    // A window manager that answers every request with the size it
    // imposes: asked once in two steps, refused, and never again.
    QTest::newRow("imposed 956x1180 (half tile)")
        << Size(ClientSize{956, 1180}) << Size() << QList<ClientSize>{{956, 1180}} << ClientSize{956, 1180} << 2;
    QTest::newRow("imposed 1916x1180 (full tile)")
        << Size(ClientSize{1916, 1180}) << Size() << QList<ClientSize>{{1916, 1180}} << ClientSize{1916, 1180} << 2;
    QTest::newRow("imposed: the same size reported again asks nothing")
        << Size(ClientSize{956, 1180}) << Size() << QList<ClientSize>{{956, 1180}, {956, 1180}, {956, 1180}}
        << ClientSize{956, 1180} << 2;
    QTest::newRow("imposed: a file's size refused, the tile kept")
        << Size(ClientSize{956, 1180}) << Size(big) << QList<ClientSize>{} << ClientSize{956, 1180} << 1;
}

// Where each request ends, and how many the window makes.
void TestWindowGeometry::snapping()
{
    QFETCH(std::optional<ClientSize>, imposed);
    QFETCH(std::optional<ClientSize>, file);
    QFETCH(QList<ClientSize>, outside);
    QFETCH(ClientSize, final);
    QFETCH(int, requests);
    Desktop desktop(imposed);
    if (file)
        desktop.programSets(*file);
    for (const ClientSize size : outside)
        desktop.outsideSets(size);
    QCOMPARE(desktop.size(), final);
    QCOMPARE(desktop.asked.size(), requests);
}

void TestWindowGeometry::answers_data()
{
    QTest::addColumn<QList<ClientSize>>("asked");
    QTest::addColumn<QList<ClientSize>>("reported");
    QTest::addColumn<QList<int>>("answers"); // WindowGeometry::Answer of each report
    QTest::addColumn<bool>("managed");

    using A = WindowGeometry::Answer;
    const ClientSize width{1000, 800}, both{1000, 795}, tile{956, 1180}, small{384, 370};
    QTest::newRow("nothing asked: from outside")
        << QList<ClientSize>{} << QList<ClientSize>{both} << QList<int>{int(A::Outside)} << true;
    QTest::newRow("two steps granted one by one") << QList<ClientSize>{width, both} << QList<ClientSize>{width, both}
                                                  << QList<int>{int(A::OnTheWay), int(A::Granted)} << true;
    QTest::newRow("two steps, the last answer only") << QList<ClientSize>{width, both} << QList<ClientSize>{both, both}
                                                     << QList<int>{int(A::Granted), int(A::Outside)} << true;
    QTest::newRow("two steps answered with a size of its own")
        << QList<ClientSize>{width, both} << QList<ClientSize>{tile, tile}
        << QList<int>{int(A::Imposed), int(A::Outside)} << true;
    // Without a window manager a request's report may be merged into a
    // later one, or never come for a request that changed nothing: a size
    // not asked for is still set from outside, and snapped.
    QTest::newRow("no window manager: requests never answered, then a size from outside")
        << QList<ClientSize>{small, both} << QList<ClientSize>{width, width}
        << QList<int>{int(A::Outside), int(A::Outside)} << false;
    QTest::newRow("no window manager: the last answer only")
        << QList<ClientSize>{width, both} << QList<ClientSize>{both} << QList<int>{int(A::Granted)} << false;
    QTest::newRow("no window manager: steps answered in turn")
        << QList<ClientSize>{width, both} << QList<ClientSize>{width, both}
        << QList<int>{int(A::OnTheWay), int(A::Granted)} << false;
}

// How each report stands to the requests before it.
void TestWindowGeometry::answers()
{
    QFETCH(QList<ClientSize>, asked);
    QFETCH(QList<ClientSize>, reported);
    QFETCH(QList<int>, answers);
    QFETCH(bool, managed);
    WindowGeometry bounds;
    for (const ClientSize size : asked)
        bounds.sizeAsked(size);
    QList<int> got;
    for (const ClientSize size : reported)
        got << int(bounds.sizeReported(size, 0, managed));
    QCOMPARE(got, answers);
}

void TestWindowGeometry::windowStates_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<QList<ClientSize>>("asked");
    QTest::addColumn<ClientSize>("final");

    const ClientSize normal{776, 645};
    QTest::newRow("maximised and restored by the window manager")
        << "maximise restore" << QList<ClientSize>{} << normal;
    QTest::newRow("restored, the maximised size reported with the normal state")
        << "maximise restore-late" << QList<ClientSize>{normal} << normal;
    QTest::newRow("full screen: the size comes just before the state, then back")
        << "fullscreen-early restore" << QList<ClientSize>{} << normal;
    QTest::newRow("full screen left without the size given back")
        << "fullscreen-early restore-never" << QList<ClientSize>{normal} << normal;
    QTest::newRow("five times maximised and restored")
        << "maximise restore maximise restore-late maximise restore maximise restore-late maximise restore"
        << QList<ClientSize>{normal, normal} << normal;
    QTest::newRow("the size before is the one last settled")
        << "drag maximise restore-late" << QList<ClientSize>{{832, 670}} << ClientSize{832, 670};
}

// Maximised or full screen, no size is asked for, and a size the window
// manager set just before the state changed is never taken for the user's;
// back in the normal state, the window has the size it had before, given
// back by the window manager or else asked for.
void TestWindowGeometry::windowStates()
{
    QFETCH(QString, manager);
    QFETCH(QList<ClientSize>, asked);
    QFETCH(ClientSize, final);
    using State = WindowGeometry::State;
    const ClientSize maximised{1598, 1175};
    const ClientSize screen{1920, 1200};
    Desktop desktop;
    desktop.outsideSets({776, 645});
    for (const QString &step : manager.split(u' ')) {
        if (step == QLatin1String("maximise"))
            desktop.stateChange(State::Maximised, std::nullopt, maximised);
        else if (step == QLatin1String("fullscreen-early"))
            desktop.stateChange(State::FullScreen, screen, std::nullopt);
        else if (step == QLatin1String("restore"))
            desktop.stateChange(State::Normal, std::nullopt, ClientSize{776, 645});
        else if (step == QLatin1String("restore-late"))
            desktop.stateChange(State::Normal, std::nullopt, maximised);
        else if (step == QLatin1String("restore-never"))
            desktop.stateChange(State::Normal, std::nullopt, std::nullopt);
        else if (step == QLatin1String("drag"))
            desktop.outsideSets({832, 670});
        else
            QFAIL(qPrintable(step));
        QVERIFY2(desktop.bounds.state() != State::Normal || desktop.size() == final || step == QLatin1String("drag"),
                 qPrintable(step));
    }
    QCOMPARE(desktop.size(), final);
    QCOMPARE(desktop.asked, asked);
}

// At a fractional scale a size within a pixel of the snapped one counts as
// snapped; a window left a pixel short (a window manager rounding it as it
// maps it) is asked once for the exact size, and never again if it stays.
void TestWindowGeometry::roundedSizeAskedExactlyOnce()
{
    const ClientSize snapped{888, 670};
    const ClientSize short_{888, 669};
    WindowGeometry bounds;
    QVERIFY(!bounds.askForSnap(short_, snapped, 1));
    QCOMPARE(bounds.settled(short_, snapped, 1), std::optional<ClientSize>(snapped));
    bounds.sizeAsked(snapped);
    QCOMPARE(bounds.sizeReported(short_, 1), WindowGeometry::Answer::Granted);
    QCOMPARE(bounds.settled(short_, snapped, 1), std::optional<ClientSize>());
    QCOMPARE(bounds.settled(snapped, snapped, 1), std::optional<ClientSize>());
    // Without the rounding's tolerance, a pixel short is a size to snap.
    WindowGeometry whole;
    QCOMPARE(whole.settled(short_, {888, 645}), std::optional<ClientSize>(ClientSize{888, 645}));
}

void TestWindowGeometry::placedOnScreens_data()
{
    QTest::addColumn<bool>("knowsPosition");
    QTest::addColumn<FrameMargins>("frame");
    QTest::addColumn<QList<Area>>("screens"); // their available areas
    QTest::addColumn<Area>("outer");
    QTest::addColumn<Area>("placed");

    const FrameMargins none;
    const Area wide{0, 0, 1920, 1200};
    const QList<Area> one{wide};
    const QList<Area> two{wide, {1920, 0, 1280, 1024}};
    const Area window{53, 32, 782, 664};
    // Fits: kept exactly, wherever on a screen.
    QTest::newRow("fits") << true << openbox << one << Area{100, 200, 900, 700} << Area{100, 200, 900, 700};
    QTest::newRow("fits, partly off the right, a title bar's height left")
        << true << openbox << one << Area{1896, 1176, 782, 664} << Area{1896, 1176, 782, 664};
    QTest::newRow("fits the second screen")
        << true << openbox << two << Area{2400, 300, 782, 664} << Area{2400, 300, 782, 664};
    QTest::newRow("smaller than a title bar, on the screen")
        << true << none << one << Area{0, 0, 20, 20} << Area{0, 0, 20, 20};
    // Off every screen: the default place.
    QTest::newRow("right of every screen") << true << openbox << one << Area{5000, 100, 782, 664} << window;
    QTest::newRow("above and left of every screen") << true << openbox << one << Area{-3000, -3000, 782, 664} << window;
    QTest::newRow("the right half of a former 3840-pixel screen")
        << true << openbox << one << Area{2400, 100, 782, 664} << window;
    QTest::newRow("a sliver less than a title bar") << true << openbox << one << Area{1910, 100, 782, 664} << window;
    QTest::newRow("only the title bar's row below the top")
        << true << openbox << one << Area{100, -650, 782, 664} << window;
    // Larger than its screen: the largest whole cells that fit, moved in.
    // 1024 x 600 at a scale of 2: 512 x 300 (client 496 x 270 in a frame of
    // 2 x 25).
    QTest::newRow("larger than its screen")
        << true << openbox << QList<Area>{{0, 0, 512, 300}} << window << Area{14, 5, 498, 295};
    QTest::newRow("larger than its screen, no frame")
        << true << none << QList<Area>{{0, 0, 512, 300}} << window << Area{16, 5, 496, 295};
    QTest::newRow("higher only: the width kept")
        << true << openbox << QList<Area>{{0, 0, 1366, 600}} << window << Area{53, 5, 782, 595};
    QTest::newRow("on the smaller of two screens") << true << openbox << QList<Area>{wide, {1920, 200, 683, 384}}
                                                   << Area{1950, 250, 782, 664} << Area{1937, 214, 666, 370};
    QTest::newRow("off every screen and larger than the first")
        << true << openbox << QList<Area>{{0, 0, 512, 300}} << Area{5000, 0, 782, 664} << Area{14, 5, 498, 295};
    // Without positions only the size counts.
    QTest::newRow("no positions: fits, left as it is")
        << false << openbox << one << Area{5000, 100, 782, 664} << Area{5000, 100, 782, 664};
    QTest::newRow("no positions: larger than its screen")
        << false << openbox << QList<Area>{{0, 0, 512, 300}} << window << Area{53, 32, 498, 295};
}

void TestWindowGeometry::placedOnScreens()
{
    QFETCH(bool, knowsPosition);
    QFETCH(FrameMargins, frame);
    QFETCH(QList<Area>, screens);
    QFETCH(Area, outer);
    QFETCH(Area, placed);
    WindowGeometry bounds(knowsPosition);
    bounds.frameReported(frame, {776, 645});
    const std::vector<Area> areas(screens.begin(), screens.end());
    const Area got = bounds.placed(outer, areas, 24, {53, 32, 0, 0});
    QCOMPARE(got, placed);
    // Placed again, it stays.
    QCOMPARE(bounds.placed(got, areas, 24, {53, 32, 0, 0}), got);
}

// A window brought in before its frame was known, placed again with its
// frame, is kept whole on the screen; one that fitted at first is left
// where it was.
void TestWindowGeometry::placedAgainWithTheFrame()
{
    const std::vector<Area> netbook{{0, 0, 512, 300}};
    WindowGeometry brought;
    const Area first = brought.placed({53, 32, 782, 664}, netbook, 24, {53, 32, 0, 0});
    QCOMPARE(first, (Area{16, 5, 496, 295}));
    brought.frameReported(FrameMargins{1, 1, 1, 1}, {496, 295});
    QCOMPARE(brought.placed({16, 5, 498, 297}, netbook, 24, {53, 32, 0, 0}), (Area{14, 3, 498, 297}));

    WindowGeometry fitted;
    QCOMPARE(fitted.placed({100, 100, 300, 200}, netbook, 24, {53, 32, 0, 0}), (Area{100, 100, 300, 200}));
    fitted.frameReported(openbox, {300, 200});
    QCOMPARE(fitted.placed({100, 100, 302, 225}, netbook, 24, {53, 32, 0, 0}), (Area{100, 100, 302, 225}));
}

} // namespace jourmois

QTEST_APPLESS_MAIN(jourmois::TestWindowGeometry)
#include "tst_windowgeometry.moc"
