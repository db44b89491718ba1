#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory of jourmois over a day's use, against Qt's floor, side by side on a
private Xvfb.

  bench/soak.py [--build DIR] [--wm openbox] [--scale F] [--sizes N]
                [--resizes N] [--steps N] [--every N] [--seed N]

Runs jourmois (no jourmois.ini) and, beside it, the floor: bench/bare_window
--label --press, the window with one label that startup.py measures (the
floor for any program that draws text), which also shows an image of the
whole window, filled anew at each press. bench/press_probe gives both the
same sizes (a request to the window system, as a window manager's frame
makes when dragged) and presses (XTest), each time waiting for the window's
first drawing after it.

  1. Sizes: --sizes (default 40) client sizes spread over the range below,
     in a shuffled order, each held until jourmois has redrawn its page at
     it (it does 500 ms after a size change), then the default size again
     (776 × 645). The resident size (VmRSS) at the start and back at the
     default size, each time after a step there (so that the floor's image
     is of that size).
  2. Soak: --resizes (default 1000) sizes drawn at random from the same
     range and --steps (default 600) year steps (jourmois's arrows, 50 years
     up then 50 down; a press on the floor), spread evenly among them. The
     resident size every --every (default 200) operations, then back at the
     default size once more.

The range is 20 + 28·3 = 104 by 20 + 25·3 = 95 page pixels (three cells each
way) to the largest window, 1600 × 1200. Prints the resident sizes in MiB,
with the start's and the end's parts: anonymous (the heap and the images),
file (the code), shared (Qt's backing store, in memory shared with the X
server). Builds nothing: build the targets jourmois, bare_window and
press_probe first. Needs the packages of startup.py, and libxcb-xtest0-dev
to build the probe.
"""

import argparse
import random
import time

from xsession import Page, PressProbe, Program, Session, add_session_options, programs_built

# Room for both windows side by side at their largest at scale 2.
SCREEN = "6720x2560x24"
# The floor's frame, in page pixels: right of the calendar at its largest.
FLOOR_PLACE = (53 + 1600 + 40, 32)
DEFAULT_SIZE = (776, 645)
SMALLEST = (20 + 28 * 3, 20 + 25 * 3)
LARGEST = (1600, 1200)
# Seconds for the calendar's redraw 500 ms after a size change.
REDRAWN = 0.7
KIB_PER_MIB = 1024


def options():
    parser = argparse.ArgumentParser(description="Memory of jourmois over a day's use against a bare Qt window.")
    add_session_options(parser)
    parser.add_argument("--sizes", type=int, default=40, help="sizes before the first return (default: %(default)s)")
    parser.add_argument("--resizes", type=int, default=1000, help="sizes of the soak (default: %(default)s)")
    parser.add_argument("--steps", type=int, default=600, help="year steps of the soak (default: %(default)s)")
    parser.add_argument("--every", type=int, default=200,
                        help="operations between two readings (default: %(default)s)")
    parser.add_argument("--seed", type=int, default=27, help="of the sizes' order and draws (default: %(default)s)")
    parsed = parser.parse_args()
    if min(parsed.sizes, parsed.resizes, parsed.steps) < 0 or parsed.every < 1:
        parser.error("counts must not be negative, --every at least 1")
    return parsed


class Soak:
    """The two programs, their windows and what is done to both."""

    def __init__(self, session, probe, paths, scale):
        self.probe, self.scale = probe, scale
        environment = session.environment
        self.programs = {
            "jourmois": Program([str(paths["jourmois"])], environment),
            "floor": Program([str(paths["bare_window"]), "--label", "--press",
                              "--at", "{},{}".format(*FLOOR_PLACE)], environment),
        }
        for program in self.programs.values():
            probe.window(program)
        time.sleep(REDRAWN + 0.5)
        self.windows = {name: probe.window(program) for name, program in self.programs.items()}
        self.steps = 0

    def close(self):
        for program in self.programs.values():
            program.__exit__()

    def resize(self, size):
        for name, window in self.windows.items():
            self.probe.size(window, round(size[0] * self.scale), round(size[1] * self.scale))

    def step(self):
        """A year step on jourmois, up or down by runs of 50, and a press on
        the floor."""
        calendar = self.probe.geometry(self.windows["jourmois"])
        page = Page(calendar, self.scale)
        arrow = page.red_arrow() if self.steps // 50 % 2 == 0 else page.blue_arrow()
        self.probe.press(calendar, arrow, calendar.whole())
        floor = self.probe.geometry(self.windows["floor"])
        self.probe.press(floor, floor.centre(), floor.whole())
        self.steps += 1

    def return_to_default(self):
        """The default size, jourmois's redraw there, and one step, after
        which the floor's image is of that size too."""
        self.resize(DEFAULT_SIZE)
        time.sleep(REDRAWN)
        self.step()
        time.sleep(0.3)

    def resident(self, field="VmRSS"):
        return {name: program.status(field) / KIB_PER_MIB for name, program in self.programs.items()}

    def parts(self):
        """"VmRSS (anonymous + file + shared)" of each, in MiB."""
        fields = {field: self.resident(field) for field in ("VmRSS", "RssAnon", "RssFile", "RssShmem")}
        return {name: "{:.1f} ({:.1f} + {:.1f} + {:.1f})".format(*(fields[field][name] for field in fields))
                for name in self.programs}


def sizes_between(count, rng):
    """`count` client sizes from the smallest to the largest, shuffled."""
    if count < 2:
        return [LARGEST] * count
    spread = [tuple(round(small + (large - small) * k / (count - 1)) for small, large in zip(SMALLEST, LARGEST))
              for k in range(count)]
    rng.shuffle(spread)
    return spread


def main():
    parsed = options()
    build = parsed.build.resolve()
    paths = programs_built(build, ["jourmois", "bare_window", "press_probe"], parsed.jourmois)
    scale = float(parsed.scale or 1)
    rng = random.Random(parsed.seed)
    total = parsed.resizes + parsed.steps

    with Session(SCREEN, parsed.wm, parsed.scale) as session, \
            PressProbe(paths["press_probe"], session.environment) as probe:
        soak = Soak(session, probe, paths, scale)
        try:
            print(f"Resident memory (MiB) on {session.describe()}")
            soak.step()
            start, start_parts = soak.resident(), soak.parts()
            for size in sizes_between(parsed.sizes, rng):
                soak.resize(size)
                time.sleep(REDRAWN)
            soak.return_to_default()
            back = soak.resident()

            print(f"{'operations':>10}{'resizes':>9}{'steps':>7}{'jourmois':>10}{'floor':>8}")
            resizes = 0
            print(f"{0:>10}{0:>9}{0:>7}{back['jourmois']:>10.1f}{back['floor']:>8.1f}")
            began = time.monotonic()
            for operation in range(1, total + 1):
                if operation * parsed.steps // total > (operation - 1) * parsed.steps // total:
                    soak.step()
                else:
                    soak.resize((rng.randint(SMALLEST[0], LARGEST[0]), rng.randint(SMALLEST[1], LARGEST[1])))
                    resizes += 1
                if operation % parsed.every == 0 or operation == total:
                    now = soak.resident()
                    print(f"{operation:>10}{resizes:>9}{soak.steps:>7}{now['jourmois']:>10.1f}{now['floor']:>8.1f}",
                          flush=True)
            seconds = time.monotonic() - began
            soak.return_to_default()
            end, end_parts, peak = soak.resident(), soak.parts(), soak.resident("VmHWM")
        finally:
            soak.close()

    print(f"({total} operations in {seconds:.0f} s)")
    print(f"\n{'at the default size':<34}{'jourmois':>12}{'floor':>12}{'jourmois ÷ floor':>18}")
    for label, values in (("start", start), (f"after {parsed.sizes} sizes", back),
                          ("after the soak", end), ("peak (VmHWM)", peak)):
        print(f"{label:<34}{values['jourmois']:>12.1f}{values['floor']:>12.1f}"
              f"{values['jourmois'] / values['floor']:>18.2f}")
    for label, values in ((f"after {parsed.sizes} sizes", back), ("after the soak", end)):
        print(f"{label} ÷ start: jourmois {values['jourmois'] / start['jourmois']:.2f}, "
              f"floor {values['floor'] / start['floor']:.2f}")
    print("\nVmRSS (anonymous + file + shared), MiB")
    for label, parts in (("start", start_parts), ("after the soak", end_parts)):
        print(f"{label:<16}" + "   ".join(f"{name} {text}" for name, text in parts.items()))


if __name__ == "__main__":
    main()
