#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of jourmois against a bare Qt window, side by side on a private Xvfb.

  bench/startup.py [--build DIR] [--rounds N] [--wm openbox] [--scale F] [--settle MS]

Runs three programs of the build directory (default: build-bench beside
bench/), interleaved round after round, the order rotating by one each round:

  jourmois              window/jourmois
  bare window           bench/bare_window
  bare window + label   bench/bare_window --label

Each run starts in a fresh empty folder (so jourmois reads no settings
file) under bench/startup_probe, which times it from outside: exec to the X
MapNotify that makes its window viewable (the quartiles show the spread of
the runs), the processor time its threads had used by then, exec to the
first drawing into the window, and its peak RSS (VmHWM) read --settle
milliseconds after that first drawing.
One round before the counted ones warms the disk cache and is not counted.

Prints the medians, then jourmois ÷ bare window, and as the last line
jourmois ÷ bare window with one label, for time (to the map) and memory.
Builds nothing: build the targets jourmois, bare_window and startup_probe
first. Runs the programs on their own session bus (dbus-daemon), with
LANG=C.UTF-8 and TZ=Europe/Paris. Needs the packages xvfb and dbus-daemon,
and for --wm openbox, openbox and x11-utils (xprop).
"""

import argparse
import os
import pathlib
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
SCREEN = "3840x2160x24"  # room for the window at QT_SCALE_FACTOR=2
TIME_ZONE = "Europe/Paris"


def fail(message):
    sys.exit(f"startup.py: {message}")


def scale_factor(text):
    try:
        valid = float(text) > 0
    except ValueError:
        valid = False
    if not valid:
        raise argparse.ArgumentTypeError(f"not a positive scale factor: {text}")
    return text


def options():
    parser = argparse.ArgumentParser(description="Start-up of jourmois against a bare Qt window.")
    parser.add_argument("--build", type=pathlib.Path, default=SOURCE / "build-bench",
                        help="build directory (default: %(default)s)")
    parser.add_argument("--rounds", type=int, default=11, help="counted rounds (default: %(default)s)")
    parser.add_argument("--wm", choices=["openbox"], help="run under this window manager")
    parser.add_argument("--scale", type=scale_factor, help="QT_SCALE_FACTOR for the three programs")
    parser.add_argument("--settle", type=int, default=600,
                        help="milliseconds from the first paint to the RSS reading (default: %(default)s, "
                             "past jourmois's redraw 500 ms after its first showing)")
    parsed = parser.parse_args()
    if parsed.rounds < 1:
        parser.error("--rounds must be at least 1")
    return parsed


def start_xvfb():
    """Xvfb on the first free display, which the server picks and reports."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0", SCREEN],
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


def measure(probe, command, settle, environment):
    """One run in a fresh start-up folder: (map ms, CPU ms to the map, paint ms, peak RSS MiB)."""
    folder = tempfile.mkdtemp(prefix="jourmois-startup-")
    try:
        answer = subprocess.run([str(probe), "--settle", str(settle), "--", *command], cwd=folder,
                                env=environment, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if answer.returncode != 0:
        fail(f"{' '.join(command)}: {answer.stderr.strip()}")
    values = dict(field.split("=") for field in answer.stdout.split())
    return (float(values["map_ms"]), float(values["map_cpu_ms"]), float(values["paint_ms"]),
            int(values["peak_rss_kib"]) / 1024)


def quartiles(values):
    """The first and third quartiles, "q1–q3": how much the runs spread."""
    first, _, third = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return f"{first:.1f}–{third:.1f}"


def main():
    parsed = options()
    build = parsed.build.resolve()
    programs = [
        ("jourmois", [str(build / "window" / "jourmois")]),
        ("bare window", [str(build / "bench" / "bare_window")]),
        ("bare window + label", [str(build / "bench" / "bare_window"), "--label"]),
    ]
    probe = build / "bench" / "startup_probe"
    for path in [probe, *(pathlib.Path(command[0]) for _, command in programs)]:
        if not os.access(path, os.X_OK):
            fail(f"{path} is missing: build the targets jourmois, bare_window and startup_probe in {build}")

    runtime = tempfile.mkdtemp(prefix="jourmois-startup-runtime-")
    server = bus = manager = None
    try:
        server, display = start_xvfb()
        bus, bus_address = start_session_bus()
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("LC_", "QT_", "WAYLAND_")) and key not in ("LANGUAGE", "TZ")}
        environment.update(DISPLAY=display, LANG="C.UTF-8", TZ=TIME_ZONE, QT_QPA_PLATFORM="xcb",
                           XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS=bus_address)
        if parsed.scale:
            environment["QT_SCALE_FACTOR"] = parsed.scale
        if parsed.wm:
            manager = start_window_manager(parsed.wm, environment)

        results = {name: [] for name, _ in programs}
        for round_number in range(-1, parsed.rounds):  # round -1 warms up
            shift = round_number % len(programs)
            for name, command in programs[shift:] + programs[:shift]:
                run = measure(probe, command, parsed.settle, environment)
                if round_number >= 0:
                    results[name].append(run)
    finally:
        stop(manager)
        stop(bus)
        stop(server)
        shutil.rmtree(runtime, ignore_errors=True)

    medians = {name: [statistics.median(run[i] for run in runs) for i in range(4)]
               for name, runs in results.items()}
    print(f"Medians of {parsed.rounds} interleaved rounds on Xvfb {SCREEN}, "
          f"{parsed.wm or 'no window manager'}, QT_SCALE_FACTOR={parsed.scale or 1}")
    print(f"{'program':<22}{'exec→map ms':>13}{'(quartiles)':>16}{'CPU ms':>8}{'exec→paint ms':>15}"
          f"{'peak RSS MiB':>14}")
    for name, (mapped, processor, painted, peak) in medians.items():
        print(f"{name:<22}{mapped:>13.1f}{quartiles([run[0] for run in results[name]]):>16}{processor:>8.1f}"
              f"{painted:>15.1f}{peak:>14.1f}")
    jourmois = medians["jourmois"]
    for floor, label in (("bare window", "bare window"), ("bare window + label", "bare window with one label")):
        print(f"jourmois ÷ {label}: time {jourmois[0] / medians[floor][0]:.2f}, "
              f"memory {jourmois[3] / medians[floor][3]:.2f}")


if __name__ == "__main__":
    main()
