#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of jourmois against a bare Qt window, side by side on a private Xvfb.

  bench/startup.py [--build DIR] [--jourmois PATH] [--rounds N] [--wm openbox]
                   [--scale F] [--settle MS] [--others] [--largest]

Runs three programs of the build directory (default: build-bench beside
bench/), interleaved round after round, the order rotating by one each round:

  jourmois              window/jourmois
  bare window           bench/bare_window
  bare window + label   bench/bare_window --label

and with --others the window calendars a user could pick instead, those
installed: Qt's own QCalendarWidget in a window (bench/calendar_window),
yad --calendar, zenity --calendar and GNOME Calendar. With --largest,
jourmois starts on its largest page (a jourmois.ini asking for 1600 × 1200),
and beside it runs the floor at that size for a program that shows its
window from an image of its own:

  image window, largest bench/bare_window --label --image --size 1588x1195

Each run starts in a fresh empty folder (so jourmois reads no settings
file) under bench/startup_probe, which times it from outside: exec to the X
MapNotify that makes its window viewable (the quartiles show the spread of
the runs), the processor time its threads had used by then, exec to the
first drawing into the window and the processor time used by then (a
program may draw its content only once mapped: this is the start-up CPU
compared), and its peak RSS (VmHWM) read --settle
milliseconds after that first drawing (on a busy machine the probe may
miss that drawing: the run's paint is then left out, and the RSS read 3 s
after the map).
One round before the counted ones warms the disk cache and is not counted.

Prints the medians, then jourmois ÷ bare window, and as the last line
jourmois ÷ bare window with one label, for time (to the map), CPU (to the
first paint) and memory.
Builds nothing: build the targets jourmois, bare_window and startup_probe
first. Runs the programs on their own session bus (dbus-daemon), with
LANG=C.UTF-8 and TZ=Europe/Paris. Needs the packages xvfb and dbus-daemon,
and for --wm openbox, openbox and x11-utils (xprop).
"""

import argparse
import math
import os
import pathlib
import shutil
import statistics
import subprocess
import tempfile

from xsession import Session, add_session_options, fail, programs_built

SCREEN = "3840x2560x24"  # room for the largest window at QT_SCALE_FACTOR=2
# A jourmois.ini (top 32, left 53) asking for the largest window.
LARGEST_SETTINGS = "00\r\n32\r\n53\r\n1600\r\n1200\r\n"
LARGEST_PAGE = "1588x1195"  # the largest whole-cell page within 1600 × 1200


def other_calendars(build):
    """The window calendars a user could run instead, those installed, as
    (name, command)."""
    candidates = [("QCalendarWidget window", [str(build / "bench" / "calendar_window")]),
                  ("yad --calendar", ["yad", "--calendar"]),
                  ("zenity --calendar", ["zenity", "--calendar"]),
                  ("GNOME Calendar", ["gnome-calendar"])]
    found = []
    for name, command in candidates:
        if shutil.which(command[0]) or os.access(command[0], os.X_OK):
            found.append((name, command))
        else:
            print(f"({name} is not installed: left out)")
    return found


def options():
    parser = argparse.ArgumentParser(description="Start-up of jourmois against a bare Qt window.")
    add_session_options(parser)
    parser.add_argument("--rounds", type=int, default=11, help="counted rounds (default: %(default)s)")
    parser.add_argument("--others", action="store_true",
                        help="also time the window calendars a user could pick instead: Qt's QCalendarWidget "
                             "in a window (bench/calendar_window), yad --calendar, zenity --calendar and "
                             "GNOME Calendar, those installed")
    parser.add_argument("--largest", action="store_true",
                        help="jourmois on its largest page (a jourmois.ini asking for 1600 × 1200)")
    parser.add_argument("--settle", type=int, default=600,
                        help="milliseconds from the first paint to the RSS reading (default: %(default)s, "
                             "past jourmois's redraw 500 ms after its first showing)")
    parsed = parser.parse_args()
    if parsed.rounds < 1:
        parser.error("--rounds must be at least 1")
    return parsed


def measure(probe, command, settle, environment, settings=None):
    """One run in a fresh start-up folder, holding that jourmois.ini if any: (map ms, CPU ms to the map,
    paint ms, CPU ms to the paint, peak RSS MiB)."""
    folder = tempfile.mkdtemp(prefix="jourmois-startup-")
    if settings:
        pathlib.Path(folder, "jourmois.ini").write_bytes(settings.encode("ascii"))
    try:
        answer = subprocess.run([str(probe), "--settle", str(settle), "--", *command], cwd=folder,
                                env=environment, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if answer.returncode != 0:
        fail(f"{' '.join(command)}: {answer.stderr.strip()}")
    values = dict(field.split("=") for field in answer.stdout.split())
    return (float(values["map_ms"]), float(values["map_cpu_ms"]), float(values["paint_ms"]),
            float(values["paint_cpu_ms"]), int(values["peak_rss_kib"]) / 1024)


def quartiles(values):
    """The first and third quartiles, "q1–q3": how much the runs spread."""
    first, _, third = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return f"{first:.1f}–{third:.1f}"


def main():
    parsed = options()
    build = parsed.build.resolve()
    paths = programs_built(build, ["jourmois", "bare_window", "startup_probe"], parsed.jourmois)
    programs = [
        ("jourmois", [str(paths["jourmois"])]),
        ("bare window", [str(paths["bare_window"])]),
        ("bare window + label", [str(paths["bare_window"]), "--label"]),
    ]
    if parsed.largest:
        programs.append(("image window, largest",
                         [str(paths["bare_window"]), "--label", "--image", "--size", LARGEST_PAGE]))
    if parsed.others:
        programs += [(name, command) for name, command in other_calendars(build)]
    settings = LARGEST_SETTINGS if parsed.largest else None

    results = {name: [] for name, _ in programs}
    with Session(SCREEN, parsed.wm, parsed.scale) as session:
        for round_number in range(-1, parsed.rounds):  # round -1 warms up
            shift = round_number % len(programs)
            for name, command in programs[shift:] + programs[:shift]:
                run = measure(paths["startup_probe"], command, parsed.settle, session.environment,
                              settings if name == "jourmois" else None)
                if round_number >= 0:
                    results[name].append(run)

    # A paint the probe missed (nan) is left out of its median.
    medians = {name: [statistics.median([run[i] for run in runs if not math.isnan(run[i])] or [math.nan])
                      for i in range(5)]
               for name, runs in results.items()}
    page = ", jourmois on its largest page" if parsed.largest else ""
    print(f"Medians of {parsed.rounds} interleaved rounds on {session.describe()}{page}")
    print(f"{'program':<22}{'exec→map ms':>13}{'(quartiles)':>16}{'CPU ms':>8}{'exec→paint ms':>15}"
          f"{'CPU ms':>8}{'(quartiles)':>14}{'peak RSS MiB':>14}")
    for name, (mapped, processor, painted, paint_processor, peak) in medians.items():
        paint_cpus = [run[3] for run in results[name] if not math.isnan(run[3])]
        print(f"{name:<22}{mapped:>13.1f}{quartiles([run[0] for run in results[name]]):>16}{processor:>8.1f}"
              f"{painted:>15.1f}{paint_processor:>8.1f}{quartiles(paint_cpus) if paint_cpus else 'nan':>14}"
              f"{peak:>14.1f}")
    missed = sum(math.isnan(run[2]) for runs in results.values() for run in runs)
    if missed:
        print(f"({missed} first paints missed by the probe, left out of exec→paint)")
    jourmois = medians["jourmois"]
    for floor, label in (("bare window", "bare window"), ("bare window + label", "bare window with one label")):
        print(f"jourmois ÷ {label}: time {jourmois[0] / medians[floor][0]:.2f}, "
              f"CPU {jourmois[3] / medians[floor][3]:.2f}, memory {jourmois[4] / medians[floor][4]:.2f}")


if __name__ == "__main__":
    main()
