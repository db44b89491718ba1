#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long jourmois's event loop stays busy after each kind of input, and a
window resized as a window manager does while its frame is dragged, against
Qt's floor, on a private Xvfb.

  bench/busy.py [--build DIR] [--jourmois PATH] [--wm openbox] [--scale F]
                [--hold SECONDS] [--drag SECONDS] [--rate N]

The busy time is measured from outside: while it runs, bench/press_probe
pings the window (_NET_WM_PING, which Qt answers from its event loop) a
millisecond after each answer, and reports the longest a ping waited: the
longest stretch the event loop did not take an event. For the default page
(776 × 645) and the largest (a jourmois.ini asking for 1600 × 1200), each in
a fresh jourmois:

  1. Page Down held --hold seconds (default 10), as the X server repeats a
     held key: 30 presses a second, each released just before the next;
  2. a save through the real « Enregistrer » dialog (Ctrl+S, a file name
     typed, Enter), then, once the file is written and the dialog gone, a
     press on the red arrow: press to screen, and the busy time from just
     before it to 500 ms after;
  3. the same after a print through the real « Imprimer » dialog (Ctrl+P,
     Enter) into the PDF file it proposes;
  4. a resize burst: --rate sizes a second (default 60) for --drag seconds
     (default 5), whole-cell sizes from the largest page, a cell less (or
     more) each way at every step, bouncing between three cells and the
     largest page, each asked of the X server as a window manager asks it
     of the window in its frame: the sizes shown (a drawing reaching
     the size's right and bottom edges), the worst gap between two shown
     sizes, and the busy time.

The floor is bench/bare_window --press of each page's size (its busy time
after a press that fills the whole window, and the same burst), and for the
burst also bench/calendar_window (Qt's QCalendarWidget), each run alone at
the same place. Prints one table; builds nothing: build
the targets jourmois, bare_window, calendar_window and press_probe first.
Needs xdotool for the dialogs' keys. Run it pinned to cores nobody else
uses (taskset -c ...).
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

from xsession import Page, PressProbe, Program, Session, add_session_options, fail, programs_built

SCREEN = "3840x2560x24"
LARGEST_SETTINGS = "00\r\n32\r\n53\r\n1600\r\n1200\r\n"
# Seconds for the calendar's redraw 500 ms after it is shown.
STARTED = 1.2
KEYSYM = {"Page_Down": 0xFF56, "Control_L": 0xFFE3, "s": 0x73, "p": 0x70, "Return": 0xFF0D}
# Whole cells: the page is 28·w + 20 by 25·h + 20, w 3..56 and h 3..47 at
# most (1588 × 1195, the largest whole-cell page within 1600 × 1200).
CELLS_W = (3, 56)
CELLS_H = (3, 47)


def options():
    parser = argparse.ArgumentParser(description="Event loop busy times and a dragged window's sizes.")
    add_session_options(parser)
    parser.add_argument("--hold", type=float, default=10, help="seconds Page Down is held (default: %(default)s)")
    parser.add_argument("--drag", type=float, default=5, help="seconds of the resize burst (default: %(default)s)")
    parser.add_argument("--rate", type=int, default=60, help="sizes a second in the burst (default: %(default)s)")
    return parser.parse_args()


def sweep(count, scale):
    """Whole-cell client sizes in screen pixels, from the largest page, one
    cell less or more each way at every step, each way turning back at the
    end of its range: no size is the one before it, and a size comes back
    only after a second or more."""
    def bounce(low, high, step):
        span = high - low
        phase = step % (2 * span)
        return high - (phase if phase <= span else 2 * span - phase)
    return [(round((28 * bounce(*CELLS_W, k) + 20) * scale), round((25 * bounce(*CELLS_H, k) + 20) * scale))
            for k in range(count)]


def xdotool(environment, *words):
    subprocess.run(["xdotool", *words], env=environment, check=True, capture_output=True, timeout=30)


def dialog_of(environment, pid, name):
    """The X id of the program's visible window with that title, waited for."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", name],
                               env=environment, capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[-1]
        time.sleep(0.05)
    fail(f"no window « {name} » appeared")


def gone(environment, window):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=environment,
                               capture_output=True, text=True).stdout.split()
        if window not in shown:
            return
        time.sleep(0.02)
    fail("a dialog stayed open")


def complete(path):
    """Whether the file is written to its end: a PDF file's last line, a
    BMP file's size as its header gives it."""
    data = path.read_bytes()
    if path.suffix == ".pdf":
        return data.rstrip().endswith(b"%%EOF")
    return len(data) >= 6 and int.from_bytes(data[2:6], "little") == len(data)


def settled_press(probe, window, point, target):
    """Press to screen, and the busy time from just before the press to
    500 ms after it."""
    probe.ask("watch", window.id)
    milliseconds = probe.press(window, point, target)
    probe.ask("wait", 500)
    return milliseconds, float(probe.ask("busy")[2])


def busy_while(probe, window, *command):
    probe.ask("watch", window.id)
    answer = probe.ask(*command)
    probe.ask("wait", 500)
    return answer, float(probe.ask("busy")[2])


def calendar_runs(session, probe, paths, scale, settings, hold, drag_sizes, rate):
    """The four measures on one page of a fresh jourmois."""
    # A home of its own: the print dialog proposes $HOME/print.pdf.
    home = pathlib.Path(tempfile.mkdtemp(prefix="jourmois-bench-home-"))
    environment = dict(session.environment, HOME=str(home))
    results = {}
    with Program([str(paths["jourmois"])], environment, settings) as calendar:
        probe.window(calendar)
        time.sleep(STARTED)
        window = probe.window(calendar)
        page = Page(window, scale)
        results["page"] = f"{page.width} × {page.height}"
        probe.focus(window)
        arrow = (page.red_arrow(), window.whole())

        _, results["key held"] = busy_while(probe, window, "key", window.id, f"{KEYSYM['Page_Down']:x}",
                                            int(hold * 30), 33)
        time.sleep(0.5)

        for name, letter, title, confirm in (("save", "s", "Enregistrer", True), ("print", "p", "Imprimer", False)):
            probe.focus(window, settle=0.3)
            probe.ask("key", window.id, f"{KEYSYM[letter]:x}", 1, 0, f"{KEYSYM['Control_L']:x}")
            dialog = dialog_of(environment, calendar.pid, title)
            time.sleep(0.3)  # the dialog's first paint and focus
            xdotool(environment, "windowfocus", "--sync", dialog)
            if confirm:
                xdotool(environment, "type", "--delay", "5", "page.bmp")
            xdotool(environment, "key", "Return")
            gone(environment, dialog)
            def written_files():
                return [path for folder in (calendar.folder, home) for path in folder.iterdir()
                        if path.suffix in (".bmp", ".pdf")]
            written = written_files()
            deadline = time.monotonic() + 20
            while not written and time.monotonic() < deadline:
                time.sleep(0.02)
                written = written_files()
            if not written:
                fail(f"the {name} wrote nothing in {calendar.folder}")
            while not all(complete(path) for path in written) and time.monotonic() < deadline:
                time.sleep(0.02)
            for path in written:
                path.unlink()
            probe.focus(window, settle=0)
            probe.focused = None
            results[f"after {name}"] = settled_press(probe, window, *arrow)
            time.sleep(0.3)

        answer, busy = busy_while(probe, window, "drag", window.id, rate, *(n for size in drag_sizes for n in size))
        results["drag"] = (int(answer[1]), float(answer[2]), busy)
    shutil.rmtree(home, ignore_errors=True)
    return results


def floor_runs(session, probe, command, drag_sizes, rate):
    """The floor's busy time after a press, and its burst."""
    with Program(command, session.environment) as floor:
        probe.window(floor)
        time.sleep(STARTED)
        window = probe.window(floor)
        probe.focus(window)
        press = settled_press(probe, window, window.centre(), window.whole())
        answer, busy = busy_while(probe, window, "drag", window.id, rate, *(n for size in drag_sizes for n in size))
        return press, (int(answer[1]), float(answer[2]), busy)


def main():
    parsed = options()
    build = parsed.build.resolve()
    paths = programs_built(build, ["jourmois", "bare_window", "calendar_window", "press_probe"], parsed.jourmois)
    scale = float(parsed.scale or 1)
    drag_sizes = sweep(int(parsed.drag * parsed.rate), scale)

    with Session(SCREEN, parsed.wm, parsed.scale) as session, \
            PressProbe(paths["press_probe"], session.environment) as probe:
        pages = [calendar_runs(session, probe, paths, scale, settings, parsed.hold, drag_sizes, parsed.rate)
                 for settings in (None, LARGEST_SETTINGS)]
        bare = [floor_runs(session, probe, [str(paths["bare_window"]), "--press", "--size", size], drag_sizes,
                           parsed.rate)
                for size in ("776x645", "1588x1195")]
        widget = floor_runs(session, probe, [str(paths["calendar_window"])], drag_sizes, parsed.rate)

    print(f"Event loop busy (the longest a ping waited, ms) on {session.describe()}; "
          f"jourmois {paths['jourmois']}; cores {os.sched_getaffinity(0)}")
    print(f"{'page':>12}{'key held':>10}{'after save':>12}{'(press ms)':>11}{'after print':>13}{'(press ms)':>11}"
          f"{'burst':>8}")
    for result in pages:
        print(f"{result['page']:>12}{result['key held']:>10.1f}{result['after save'][1]:>12.1f}"
              f"{result['after save'][0] or float('nan'):>11.2f}{result['after print'][1]:>13.1f}"
              f"{result['after print'][0] or float('nan'):>11.2f}{result['drag'][2]:>8.1f}")
    for result, floor in zip(pages, bare):
        print(f"{'bare window':>12}{'':>10}{floor[0][1]:>12.1f}{floor[0][0] or float('nan'):>11.2f}{'':>24}"
              f"{floor[1][2]:>8.1f}   (after a press; {result['page']} first)")
    print(f"\nA window resized {parsed.rate} times a second for {parsed.drag:g} s, {len(drag_sizes)} whole-cell sizes "
          f"from {drag_sizes[0][0]} × {drag_sizes[0][1]} across the range")
    print(f"{'program':<34}{'sizes shown':>12}{'worst gap ms':>14}{'busy ms':>9}")
    rows = [(f"jourmois, {result['page']} first", result["drag"]) for result in pages]
    rows += [(f"bare window, {result['page']} first", floor[1]) for result, floor in zip(pages, bare)]
    rows += [("QCalendarWidget window", widget[1])]
    for name, (shown, gap, busy) in rows:
        print(f"{name:<34}{shown:>8} of {len(drag_sizes):<3}{gap:>12.1f}{busy:>9.1f}")


if __name__ == "__main__":
    main()
