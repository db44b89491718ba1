# SPDX-License-Identifier: GPL-3.0-or-later
"""What the benchmark scripts share: a private X session to run the measured
programs in (Xvfb on a free display, a session bus of its own, optionally a
window manager), the programs' environment, and the checks of the build.

Needs the packages xvfb and dbus-daemon, and for a window manager, openbox
and x11-utils (xprop).
"""

import argparse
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


def programs_built(build, targets):
    """The paths of the build's executables, by target name; ends the script
    with a note when one is missing."""
    places = {"jourmois": build / "window" / "jourmois"}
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
    """The window manager, once it has taken the screen (_NET_SUPPORTING_WM_CHECK)."""
    manager = subprocess.Popen([name, "--sm-disable"], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=environment,
                                capture_output=True, text=True)
        if "window id" in answer.stdout:
            return manager
        if manager.poll() is not None:
            break
        time.sleep(0.05)
    manager.kill()
    manager.wait()
    fail(f"{name} did not take the screen")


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
