// SPDX-License-Identifier: GPL-3.0-or-later
// The shared timer's rule: every mode against every event, and a held
// arrow's ticks across the arrows' band and at its limits.
#include "interaction/yearrepeat.h"

#include <QTest>

namespace jourmois {

namespace {

// Checks the state machine behind a held year arrow and a delayed redraw. A state, made of a mode
// and a period, meets an event, and repeatTransition answers with the next state and the action to
// carry out. For a step, repeatStep first gives the direction, then arrowStep gives the year and
// whether a limit stopped it, and that flag goes into repeatTransition. The first table tries the
// transitions alone, the second one tick from a given year, and the last test carries year and
// state through a whole press. No real timer runs: events are handed over directly.
RepeatEvent eventNamed(const QString &name)
{
    if (name == QLatin1String("press down"))
        return RepeatEvent::PressDown;
    if (name == QLatin1String("press up"))
        return RepeatEvent::PressUp;
    if (name == QLatin1String("release"))
        return RepeatEvent::Release;
    if (name == QLatin1String("tick"))
        return RepeatEvent::Tick;
    if (name == QLatin1String("resize"))
        return RepeatEvent::Resize;
    // A misspelt event in a table ends the whole program here instead of passing as some other
    // event. qFatal does not return, so no value is needed after it.
    qFatal("no event named %s", qPrintable(name));
}

} // namespace

// Each slot starts from values of its own, and the object holds no state, so the tests can run
// alone or in any order.
class TestYearRepeat : public QObject
{
    Q_OBJECT

private slots:
    void timerTransitions_data();
    void timerTransitions();
    void heldArrowTicks_data();
    void heldArrowTicks();
    void heldArrowAtALimit();
};

// Intervals are written out as numbers, 500 and 250, so a change to the delays shows up in this
// table. An interval of 0 goes with an idle timer that has stopped.
void TestYearRepeat::timerTransitions_data()
{
    QTest::addColumn<RepeatMode>("mode");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("event");
    QTest::addColumn<RepeatMode>("expectedMode");
    QTest::addColumn<int>("expectedInterval");
    QTest::addColumn<RepeatAction>("expectedAction");
    QTest::newRow("idle, press down: step, repeat down")
        << RepeatMode::Idle << 0 << "press down" << RepeatMode::StepDown << 500 << RepeatAction::StepDown;
    QTest::newRow("idle, press up: step, repeat up")
        << RepeatMode::Idle << 0 << "press up" << RepeatMode::StepUp << 500 << RepeatAction::StepUp;
    // The press takes over the timer from the waiting redraw: the mode becomes StepUp and the
    // action is the step, not a redraw.
    QTest::newRow("pending redraw, press up: count goes on")
        << RepeatMode::RedrawPending << 500 << "press up" << RepeatMode::StepUp << 500 << RepeatAction::StepUp;
    QTest::newRow("repeating down, release")
        << RepeatMode::StepDown << 250 << "release" << RepeatMode::Idle << 0 << RepeatAction::Nothing;
    QTest::newRow("repeating up, release")
        << RepeatMode::StepUp << 500 << "release" << RepeatMode::Idle << 0 << RepeatAction::Nothing;
    // A release ends a repeat and nothing else, so a redraw that waits for its tick is not lost
    // when a button comes up.
    QTest::newRow("pending redraw, release: left alone")
        << RepeatMode::RedrawPending << 500 << "release" << RepeatMode::RedrawPending << 500 << RepeatAction::Nothing;
    // The first tick shortens the wait from 500 to 250; the next row, which starts at 250, shows
    // that later ticks keep it there.
    QTest::newRow("repeating down, tick: step, 250 ms")
        << RepeatMode::StepDown << 500 << "tick" << RepeatMode::StepDown << 250 << RepeatAction::StepDown;
    QTest::newRow("repeating up, tick: step, 250 ms")
        << RepeatMode::StepUp << 250 << "tick" << RepeatMode::StepUp << 250 << RepeatAction::StepUp;
    QTest::newRow("idle, resize: redraw pending")
        << RepeatMode::Idle << 0 << "resize" << RepeatMode::RedrawPending << 500 << RepeatAction::Nothing;
    // The resize wins over the held arrow: no further step is taken and the interval goes back
    // from 250 to 500 for the redraw.
    QTest::newRow("repeating, resize: repeat ends")
        << RepeatMode::StepUp << 250 << "resize" << RepeatMode::RedrawPending << 500 << RepeatAction::Nothing;
    QTest::newRow("pending redraw, resize: nothing")
        << RepeatMode::RedrawPending << 500 << "resize" << RepeatMode::RedrawPending << 500 << RepeatAction::Nothing;
    QTest::newRow("pending redraw, tick: redraw, idle")
        << RepeatMode::RedrawPending << 500 << "tick" << RepeatMode::Idle << 0 << RepeatAction::Redraw;
    // Idle with an interval still set is the state a repeat leaves behind when it ends at a limit;
    // this tick brings the interval to 0.
    QTest::newRow("idle, tick: stops") << RepeatMode::Idle << 250 << "tick" << RepeatMode::Idle << 0
                                       << RepeatAction::Nothing;
}

// Away from the band's limits: no step meets one.
void TestYearRepeat::timerTransitions()
{
    QFETCH(RepeatMode, mode);
    QFETCH(int, interval);
    QFETCH(QString, event);
    QFETCH(RepeatMode, expectedMode);
    QFETCH(int, expectedInterval);
    QFETCH(RepeatAction, expectedAction);
    // The last argument says whether the step met a limit. With false, a tick in a stepping mode
    // keeps the repeat going.
    const RepeatTransition transition = repeatTransition({mode, interval}, eventNamed(event), false);
    QCOMPARE(transition.next.mode, expectedMode);
    QCOMPARE(transition.next.period, expectedInterval);
    QCOMPARE(transition.action, expectedAction);
}

// The band runs from 1900 to 2199. A step away from it, taken from outside, jumps to its nearer
// end and ends the repeat; a step towards it moves one year and goes on.
void TestYearRepeat::heldArrowTicks_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<RepeatMode>("mode");
    QTest::addColumn<int>("expectedYear");
    QTest::addColumn<RepeatMode>("expectedMode");
    QTest::newRow("down one year") << 2024 << RepeatMode::StepDown << 2023 << RepeatMode::StepDown;
    QTest::newRow("up one year") << 2024 << RepeatMode::StepUp << 2025 << RepeatMode::StepUp;
    // Arriving at 2199 does not count as being stopped. The repeat goes on, and the next tick, in
    // the row below, finds no year to move to.
    QTest::newRow("up to the last year") << 2198 << RepeatMode::StepUp << 2199 << RepeatMode::StepUp;
    QTest::newRow("up at the last year stays, repeat ends") << 2199 << RepeatMode::StepUp << 2199 << RepeatMode::Idle;
    QTest::newRow("down at the first year stays, repeat ends")
        << 1900 << RepeatMode::StepDown << 1900 << RepeatMode::Idle;
    // The arrow points down but the year rises, from 1800 to 1900, as there is no band below to
    // move into.
    QTest::newRow("down below the band jumps to 1900") << 1800 << RepeatMode::StepDown << 1900 << RepeatMode::Idle;
    QTest::newRow("up below the band moves one year") << 1800 << RepeatMode::StepUp << 1801 << RepeatMode::StepUp;
    QTest::newRow("up above the band jumps to 2199") << 2500 << RepeatMode::StepUp << 2199 << RepeatMode::Idle;
    QTest::newRow("down above the band moves one year") << 2500 << RepeatMode::StepDown << 2499 << RepeatMode::StepDown;
    QTest::newRow("down from year 1") << 1 << RepeatMode::StepDown << 1900 << RepeatMode::Idle;
    QTest::newRow("up from year 9999") << 9999 << RepeatMode::StepUp << 2199 << RepeatMode::Idle;
}

// A held arrow's tick from a year: arrowStep gives the next year, and the
// repeat goes on unless that step met a limit.
void TestYearRepeat::heldArrowTicks()
{
    QFETCH(int, year);
    QFETCH(RepeatMode, mode);
    QFETCH(int, expectedYear);
    QFETCH(RepeatMode, expectedMode);
    const std::optional<Direction> direction = repeatStep(mode, RepeatEvent::Tick);
    // QVERIFY leaves the function on failure, so the direction is not dereferenced when it is
    // empty.
    QVERIFY(direction.has_value());
    QCOMPARE(*direction, mode == RepeatMode::StepDown ? Direction::Down : Direction::Up);
    const YearStep step = arrowStep(year, *direction);
    QCOMPARE(step.year, expectedYear);
    const RepeatTransition transition = repeatTransition({mode, repeatPeriod}, RepeatEvent::Tick, step.stopped);
    QCOMPARE(transition.next.mode, expectedMode);
    // The action is a step even when the limit was met: up from 2199, the action is StepUp, the
    // year stays 2199 and the mode turns Idle. The jump from 1800 to 1900 relies on this, since
    // its step must still be shown.
    QCOMPARE(transition.action, mode == RepeatMode::StepDown ? RepeatAction::StepDown : RepeatAction::StepUp);
}

// A press steps and repeats even where its step meets a limit; the first
// tick finds the limit, ends the repeat and leaves the timer to tick once
// more, idle, which stops it. Held from 2198 up: 2199 at once, and no more.
void TestYearRepeat::heldArrowAtALimit()
{
    int year = 2198;
    RepeatState state;
    // Plays one event as a caller would. The direction must be asked with the mode from before the
    // event, because the transition replaces it; with no direction, the year stands still and no
    // limit is reported.
    const auto apply = [&](RepeatEvent event) {
        const std::optional<Direction> direction = repeatStep(state.mode, event);
        const YearStep step = direction ? arrowStep(year, *direction) : YearStep{year, false};
        const RepeatTransition transition = repeatTransition(state, event, step.stopped);
        // The year changes on a step action alone, so an event that answers Nothing cannot move
        // it.
        if (transition.action == RepeatAction::StepDown || transition.action == RepeatAction::StepUp)
            year = step.year;
        state = transition.next;
        return transition.action;
    };
    QCOMPARE(apply(RepeatEvent::PressUp), RepeatAction::StepUp);
    QCOMPARE(year, 2199);
    // The parentheses keep the macro from splitting the braced values at their comma.
    QCOMPARE(state, (RepeatState{RepeatMode::StepUp, firstRepeatDelay}));
    QCOMPARE(apply(RepeatEvent::PressUp), RepeatAction::StepUp); // a second press at the limit
    QCOMPARE(state, (RepeatState{RepeatMode::StepUp, firstRepeatDelay}));
    // This step starts from 2199 and is stopped, so taking its year changes nothing, and the
    // repeat ends with its period still set.
    QCOMPARE(apply(RepeatEvent::Tick), RepeatAction::StepUp);
    QCOMPARE(year, 2199);
    QCOMPARE(state, (RepeatState{RepeatMode::Idle, repeatPeriod}));
    QCOMPARE(apply(RepeatEvent::Tick), RepeatAction::Nothing);
    QCOMPARE(state, (RepeatState{RepeatMode::Idle, 0}));
    // The button comes up after the repeat has already ended; the late release must leave the
    // stopped state as it is.
    QCOMPARE(apply(RepeatEvent::Release), RepeatAction::Nothing);
    QCOMPARE(state, (RepeatState{RepeatMode::Idle, 0}));
}

} // namespace jourmois

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(jourmois::TestYearRepeat)
#include "tst_yearrepeat.moc"
