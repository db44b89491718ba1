#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Press to screen, auto-repeat and idle of jourmois against Qt's floor, side by
side on a private Xvfb.

  bench/latency.py [--build DIR] [--wm openbox] [--scale F] [--rounds N]
                   [--hold SECONDS] [--idle SECONDS]

Runs jourmois and, beside it, the floor: bench/bare_window --press, a bare
Qt window of the same client size that on a press fills an image of the
whole window and shows it (held, again 500 ms later and then every 250 ms on
a precise timer, as the year arrows repeat). bench/press_probe presses the
left button through XTest and times each press to the X DAMAGE report that
completes the drawing of the area the press changes: the whole page for an
arrow, the clicked day's cell for a day, the whole window for the floor.

  1. The default page (776 × 645, no jourmois.ini): the red arrow and a click
     on a day (two days of January in turn), and the floor, interleaved
     round after round, the order swapping each round, after one uncounted
     round. Each window is given the focus before its press (so that the
     press does not also activate it), and every press is released before
     the next.
  2. The largest page (a jourmois.ini asking for 1600 × 1200): the red arrow
     and the floor the same way; then again with both cores loaded by two
     busy loops that the script starts and ends.
  3. A new pair, the default page, both cores loaded: the red arrow held
     --hold seconds (default 30), then the floor's window the same: the
     number of drawings, the first repeat, the mean interval and the worst
     gap between the repeats.
  4. Then, the loads ended, --idle seconds (default 60) without input: the
     wake-ups of each program, counted as the context switches of all its
     threads (/proc/PID/task/*/status, voluntary and not): a thread that
     sleeps in poll() and wakes for nothing still counts one.

Prints the medians, quartiles and 95th percentiles of each press, with
jourmois ÷ floor (medians), the auto-repeat and the idle figures. Builds
nothing: build the targets jourmois, bare_window and press_probe first.
Needs the packages of startup.py, and libxcb-xtest0-dev to build the probe.
"""

import argparse
import statistics
import time

from xsession import (BusyLoops, Page, PressProbe, Program, Session, add_session_options, fail,
                      programs_built)

# Room for both windows side by side at their largest at scale 2.
SCREEN = "6720x2560x24"
# The floor's frame, in page pixels: right of the calendar at its largest.
FLOOR_PLACE = (53 + 1600 + 40, 32)
# A jourmois.ini (top 32, left 53) asking for the largest window.
LARGEST_SETTINGS = "00\r\n32\r\n53\r\n1600\r\n1200\r\n"
# Seconds for the calendar's redraw 500 ms after it is shown, and the
# floor's first paint.
STARTED = 1.2
# Seconds without input before each press.
BEFORE_PRESS = 0.1


def options():
    parser = argparse.ArgumentParser(description="Press to screen, auto-repeat and idle of jourmois "
                                                 "against a bare Qt window.")
    add_session_options(parser)
    parser.add_argument("--rounds", type=int, default=41, help="counted rounds of presses (default: %(default)s)")
    parser.add_argument("--hold", type=float, default=30,
                        help="seconds the red arrow is held, 0 for none (default: %(default)s)")
    parser.add_argument("--idle", type=float, default=60,
                        help="seconds of idle counted, 0 for none (default: %(default)s)")
    parsed = parser.parse_args()
    if parsed.rounds < 1:
        parser.error("--rounds must be at least 1")
    if parsed.hold and parsed.hold < 2:
        parser.error("--hold must be 0 or at least 2 seconds")
    return parsed


class Pair:
    """jourmois and the floor of the same client size beside it, each in a
    fresh folder; jourmois with that jourmois.ini if any."""

    def __init__(self, session, probe, paths, scale, settings=None):
        self.session, self.probe, self.paths, self.scale = session, probe, paths, scale
        self.settings = settings

    def __enter__(self):
        environment = self.session.environment
        self.calendar = Program([str(self.paths["jourmois"])], environment, self.settings)
        self.probe.window(self.calendar)
        time.sleep(STARTED)
        self.calendar_window = self.probe.window(self.calendar)  # as it has settled
        self.page = Page(self.calendar_window, self.scale)
        self.floor = Program([str(self.paths["bare_window"]), "--press", "--size",
                              f"{self.page.width}x{self.page.height}", "--at", "{},{}".format(*FLOOR_PLACE)],
                             environment)
        self.probe.window(self.floor)
        time.sleep(STARTED)
        self.floor_window = self.probe.window(self.floor)
        if self.calendar_window.x + self.calendar_window.width >= self.floor_window.x:
            fail("the floor's window overlaps the calendar's: is the screen large enough?")
        return self

    def __exit__(self, *_):
        self.floor.__exit__()
        self.calendar.__exit__()

    def describe(self):
        return f"{self.page.width} × {self.page.height}"


def press(probe, window, point, target):
    probe.focus(window)
    time.sleep(BEFORE_PRESS)
    return probe.press(window, point, target)


def press_rounds(pair, cases, rounds):
    """Each case's presses on jourmois and on the floor, interleaved: for each
    round and case, one of each, the order swapping each round. `cases`
    maps a name to a function of the round giving jourmois's (point, target).
    Returns {name: {"jourmois": [ms...], "floor": [ms...], "missed": n}}."""
    probe = pair.probe
    floor = (pair.floor_window.centre(), pair.floor_window.whole())
    results = {name: {"jourmois": [], "floor": [], "missed": 0} for name in cases}
    for round_number in range(-1, rounds):  # round -1 warms up
        for name, calendar in cases.items():
            turns = [("jourmois", pair.calendar_window, *calendar(round_number)),
                     ("floor", pair.floor_window, *floor)]
            if round_number % 2:
                turns.reverse()
            for program, window, point, target in turns:
                milliseconds = press(probe, window, point, target)
                if round_number < 0:
                    continue
                if milliseconds is None:
                    results[name]["missed"] += 1
                else:
                    results[name][program].append(milliseconds)
    return results


def spread(values):
    """median, first quartile, third quartile, 95th percentile (interpolated
    between the values, never beyond them)."""
    if len(values) < 2:
        return (values * 4)[:4] if values else [float("nan")] * 4
    quartiles = statistics.quantiles(values, n=4, method="inclusive")
    percentiles = statistics.quantiles(values, n=20, method="inclusive")
    return statistics.median(values), quartiles[0], quartiles[2], percentiles[18]


def hold(pair, seconds):
    """The red arrow held on jourmois, then the floor held: for each, the
    times of the drawings from the press."""
    probe = pair.probe
    held = {}
    for program, window, point in (("jourmois", pair.calendar_window, pair.page.red_arrow()),
                                   ("floor", pair.floor_window, pair.floor_window.centre())):
        probe.focus(window)
        time.sleep(BEFORE_PRESS)
        held[program] = probe.hold(window, point, window.whole(), seconds)
    return held


def idle(pair, seconds):
    """Each program's wake-ups over that many seconds without input."""
    time.sleep(2)  # the last drawing and the focus settled
    programs = {"jourmois": pair.calendar, "floor": pair.floor}
    before = {name: program.context_switches() for name, program in programs.items()}
    time.sleep(seconds)
    return {name: program.context_switches() - before[name] for name, program in programs.items()}


def report_presses(title, results, pages):
    print(title)
    print(f"{'':<34}{'jourmois':^30}{'floor':^30}".rstrip())
    print(f"{'press':<22}{'page':>12}" + f"{'median':>9}{'(quartiles)':>14}{'p95':>7}" * 2 + f"{'ratio':>8}")
    ratios = {}
    for name, result in results.items():
        calendar, floor = spread(result["jourmois"]), spread(result["floor"])
        ratios[name] = calendar[0] / floor[0]
        cells = "".join(f"{median:>9.2f}{f'{first:.2f}–{third:.2f}':>14}{p95:>7.2f}"
                        for median, first, third, p95 in (calendar, floor))
        missed = f"  ({result['missed']} without a drawing in 5 s)" if result["missed"] else ""
        print(f"{name:<22}{pages[name]:>12}{cells}{ratios[name]:>8.2f}{missed}")
    return ratios


def report_hold(held, seconds):
    print(f"\nAuto-repeat: the red arrow held {seconds:g} s, both cores loaded (ms)")
    print(f"{'program':<12}{'drawings':>9}{'first repeat':>14}{'mean interval':>15}{'worst gap':>11}")
    worst = {}
    for program, frames in held.items():
        gaps = [later - earlier for earlier, later in zip(frames, frames[1:])]
        repeats = gaps[1:]  # after the first repeat, 500 ms after the press
        if not repeats:
            print(f"{program:<12}{len(frames):>9}  (no repeat)")
            continue
        worst[program] = max(repeats)
        print(f"{program:<12}{len(frames):>9}{gaps[0]:>14.1f}{statistics.mean(repeats):>15.1f}"
              f"{worst[program]:>11.1f}")
    if len(worst) == 2:
        print(f"worst gap jourmois ÷ floor: {worst['jourmois'] / worst['floor']:.2f}")


def main():
    parsed = options()
    build = parsed.build.resolve()
    paths = programs_built(build, ["jourmois", "bare_window", "press_probe"], parsed.jourmois)
    scale = float(parsed.scale or 1)

    with Session(SCREEN, parsed.wm, parsed.scale) as session, \
            PressProbe(paths["press_probe"], session.environment) as probe:
        with Pair(session, probe, paths, scale) as pair:
            page = pair.page
            days = [page.day(2), page.day(4)]
            cases = {"red arrow": lambda _: (page.red_arrow(), pair.calendar_window.whole()),
                     "day click": lambda round_number: days[round_number % 2]}
            default = press_rounds(pair, cases, parsed.rounds)
            pages = dict.fromkeys(cases, pair.describe())
        with Pair(session, probe, paths, scale, LARGEST_SETTINGS) as pair:
            arrow = {"red arrow, largest": lambda _: (pair.page.red_arrow(), pair.calendar_window.whole())}
            largest = press_rounds(pair, arrow, parsed.rounds)
            with BusyLoops(2):
                loaded = press_rounds(pair, {"  both cores loaded": arrow["red arrow, largest"]}, parsed.rounds)
            pages["red arrow, largest"] = pages["  both cores loaded"] = pair.describe()
        held = woken = None
        if parsed.hold or parsed.idle:
            with Pair(session, probe, paths, scale) as pair:
                if parsed.hold:
                    with BusyLoops(2):
                        held = hold(pair, parsed.hold)
                if parsed.idle:
                    woken = idle(pair, parsed.idle)

    ratios = report_presses(
        f"Press to screen on {session.describe()}: {parsed.rounds} interleaved rounds, ms from the XTest "
        "press to the DAMAGE report that completes the drawing", default | largest | loaded, pages)
    if held:
        report_hold(held, parsed.hold)
    if woken:
        print(f"\nIdle wake-ups in {parsed.idle:g} s (context switches of all threads): "
              + ", ".join(f"{program} {count}" for program, count in woken.items()))
    print("\njourmois ÷ floor, medians: " + ", ".join(f"{name.strip()} {ratio:.2f}" for name, ratio in ratios.items()))


if __name__ == "__main__":
    main()
