# SPDX-License-Identifier: GPL-3.0-or-later
"""What the benchmark scripts share: a private X session to run the measured
programs in (Xvfb on a free display, a session bus of its own, optionally a
window manager), the programs' environment, and the checks of the build.

Needs the packages xvfb and dbus-daemon, and for a window manager, openbox
and x11-utils (xprop).
"""

import argparse
import math
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
TIME_ZONE = "Europe/Paris"


def fail(message):
    sys.exit(f"{pathlib.Path(sys.argv[0]).name}: {message}")


def scale_factor(text):
    """An argparse type: a positive QT_SCALE_FACTOR, kept as written."""
    try:
        valid = float(text) > 0
    except ValueError:
        valid = False
    if not valid:
        raise argparse.ArgumentTypeError(f"not a positive scale factor: {text}")
    return text


def add_session_options(parser):
    """--build, --wm and --scale, as every script takes them."""
    parser.add_argument("--build", type=pathlib.Path, default=SOURCE / "build-bench",
                        help="build directory (default: %(default)s)")
    parser.add_argument("--wm", choices=["openbox"], help="run under this window manager")
    parser.add_argument("--scale", type=scale_factor, help="QT_SCALE_FACTOR for the programs")
    parser.add_argument("--jourmois", type=pathlib.Path,
                        help="the jourmois measured, if not the build's (another build's, to compare)")


def programs_built(build, targets, jourmois=None):
    """The paths of the build's executables, by target name (jourmois: that
    one if given); ends the script with a note when one is missing."""
    places = {"jourmois": jourmois.resolve() if jourmois else build / "window" / "jourmois"}
    paths = {target: places.get(target, build / "bench" / target) for target in targets}
    for path in paths.values():
        if not os.access(path, os.X_OK):
            fail(f"{path} is missing: build the targets {' '.join(targets)} in {build}")
    return paths


def start_xvfb(screen):
    """Xvfb on the first free display, which the server picks and reports."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0", screen],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            server.wait()
            fail("Xvfb did not report a display (is the xvfb package installed?)")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def start_session_bus():
    """A session bus of its own, as a desktop session has one: without it libdbus
    starts dbus-launch for each program that asks for the bus."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        bus.wait()
        fail("dbus-daemon did not report its address (is the dbus-daemon package installed?)")
    return bus, address


def start_window_manager(name, environment):
    """The window manager, once it has run its start-up command.

    A window mapped while the manager is still starting can be left unframed
    and unshown, even once the manager has claimed the root window
    (_NET_SUPPORTING_WM_CHECK); the start-up command runs at the end of its
    start."""
    with tempfile.TemporaryDirectory() as folder:
        ready = os.path.join(folder, "ready")
        manager = subprocess.Popen([name, "--sm-disable", "--startup", "touch " + ready], env=environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if os.path.exists(ready):
                return manager
            if manager.poll() is not None:
                break
            time.sleep(0.05)
    manager.kill()
    manager.wait()
    fail(f"{name} did not start")


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Session:
    """Xvfb with a screen of that size, a session bus and the window manager
    if one is named; `environment` is what the programs run with: LANG=C.UTF-8,
    TZ=Europe/Paris, Qt on X, QT_SCALE_FACTOR if a scale is given, nothing of
    the caller's locale, Qt or Wayland settings. A context manager: leaving it
    ends them all."""

    def __init__(self, screen, window_manager=None, scale=None):
        self.screen = screen
        self.window_manager = window_manager
        self.scale = scale
        self.environment = None
        self._processes = []
        self._runtime = None

    def __enter__(self):
        self._runtime = tempfile.mkdtemp(prefix="jourmois-bench-runtime-")
        try:
            server, display = start_xvfb(self.screen)
            self._processes.append(server)
            bus, bus_address = start_session_bus()
            self._processes.append(bus)
            environment = {key: value for key, value in os.environ.items()
                           if not key.startswith(("LC_", "QT_", "WAYLAND_")) and key not in ("LANGUAGE", "TZ")}
            environment.update(DISPLAY=display, LANG="C.UTF-8", TZ=TIME_ZONE, QT_QPA_PLATFORM="xcb",
                               XDG_RUNTIME_DIR=self._runtime, DBUS_SESSION_BUS_ADDRESS=bus_address)
            if self.scale:
                environment["QT_SCALE_FACTOR"] = self.scale
            self.environment = environment
            if self.window_manager:
                self._processes.append(start_window_manager(self.window_manager, environment))
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        for process in reversed(self._processes):
            stop(process)
        self._processes.clear()
        shutil.rmtree(self._runtime, ignore_errors=True)

    def describe(self):
        return (f"Xvfb {self.screen}, {self.window_manager or 'no window manager'}, "
                f"QT_SCALE_FACTOR={self.scale or 1}")


class Program:
    """A program started in a fresh empty folder, its start-up directory,
    which holds the jourmois.ini given if any. A context manager: leaving it
    ends the program and removes the folder."""

    def __init__(self, command, environment, settings=None):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="jourmois-bench-"))
        if settings:
            (self.folder / "jourmois.ini").write_bytes(settings.encode("ascii"))
        self.process = subprocess.Popen(command, cwd=self.folder, env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)

    def status(self, field):
        """A field of /proc/PID/status in KiB (VmRSS, VmHWM, RssAnon, ...)."""
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        fail(f"no {field} in /proc/{self.pid}/status")

    def context_switches(self):
        """Times the program's threads have given up the processor or been
        made to, all together so far: each wake-up from a wait is one."""
        total = 0
        for task in pathlib.Path(f"/proc/{self.pid}/task").iterdir():
            try:
                for line in (task / "status").read_text().splitlines():
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
            except FileNotFoundError:
                pass  # a thread that has just ended
        return total


class Window:
    """A top-level window as the probe reports it: its X id and its client
    area in root coordinates, in the screen's pixels."""

    def __init__(self, words):
        self.id, self.x, self.y, self.width, self.height = (int(word) for word in words)

    def whole(self):
        return (0, 0, self.width, self.height)

    def centre(self):
        return (self.width // 2, self.height // 2)


class PressProbe:
    """bench/press_probe, driven one command at a time (see its source)."""

    def __init__(self, path, environment):
        self.process = subprocess.Popen([str(path)], env=environment, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.focused = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
        stop(self.process)

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(word) for word in words) + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().split()
        if not answer or answer[0] == "error":
            fail(f"press_probe: {' '.join(answer[1:]) or 'ended'} (after: {' '.join(map(str, words))})")
        return answer

    def window(self, program):
        return Window(self.ask("window", program.pid)[1:])

    def geometry(self, window):
        return Window(self.ask("geometry", window.id)[1:])

    def focus(self, window, settle=0.2):
        """Gives the window the input focus, unless it has it from the last
        call, and lets the program take it in (settle seconds)."""
        if self.focused != window.id:
            self.ask("focus", window.id)
            self.focused = window.id
            time.sleep(settle)

    def press(self, window, point, target):
        """Milliseconds from the press at that point to the drawing that
        covers the target rectangle, or None after 5 s without it."""
        answer = self.ask("press", window.id, *point, *target)
        return None if answer[1] == "timeout" else float(answer[1])

    def hold(self, window, point, target, seconds):
        """The times from the press of each drawing that covers the target
        while the button is held that long, in milliseconds."""
        return [float(word) for word in self.ask("press", window.id, *point, *target, int(seconds * 1000))[1:]]

    def size(self, window, width, height):
        """Asks for that client size; the size the window has once it has
        drawn (or 2 s later)."""
        answer = self.ask("size", window.id, width, height)
        return int(answer[-2]), int(answer[-1])


class BusyLoops:
    """Processes that spin without end, one a core, while the context lasts."""

    def __init__(self, count):
        self.count = count
        self.processes = []

    def __enter__(self):
        self.processes = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(self.count)]
        return self

    def __exit__(self, *_):
        for process in self.processes:
            process.kill()
            process.wait()


class Page:
    """Where things are on the calendar's page in a window of that client
    area (screen pixels) at that scale: the page is 28·w + 20 by 25·h + 20
    page pixels, in cells of w × h; the points and rectangles given are in
    the window's screen pixels."""

    def __init__(self, window, scale):
        self.scale = scale
        self.width = round(window.width / scale)
        self.height = round(window.height / scale)
        self.w = (self.width - 20) // 28
        self.h = (self.height - 20) // 25

    def point(self, x, y):
        """The screen pixel at the middle of a page pixel."""
        return (int((x + 0.5) * self.scale), int((y + 0.5) * self.scale))

    def rect(self, left, top, right, bottom):
        return (math.floor(left * self.scale), math.floor(top * self.scale),
                math.ceil(right * self.scale), math.ceil(bottom * self.scale))

    def red_arrow(self):
        """The year-up arrow's triangle, in its press zone."""
        return self.point(15 * self.w + 12 + self.w // 2 + self.w // 4, 4 + self.h // 2)

    def blue_arrow(self):
        """The year-down arrow's triangle, in its press zone."""
        return self.point(12 * self.w + 8 + self.w // 4, 4 + self.h // 2)

    def day(self, column):
        """January's second week (always full), weeks along rows: the cell
        in that column, as (point at its middle, its rectangle)."""
        left, top = 4 + column * self.w, 8 + 4 * self.h
        return (self.point(left + self.w // 2, top + self.h // 2),
                self.rect(left, top, left + self.w, top + self.h))
