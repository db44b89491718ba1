#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page as a screen reader gets it: through the real AT-SPI bus.

    dbus-run-session -- /usr/bin/python3 tst_atspi.py <built jourmois>

Run inside a private session bus, which starts the accessibility bus and its
registry when asked. The test starts its own Xvfb and openbox, then the
program with Qt's AT-SPI bridge on, its clock set to 15 June 2026 (a
Monday) by libfaketime, so that nothing depends on the day it runs. It reads
the tree and the focus events from outside with pyatspi, as Orca does, and
sends real keys with xdotool.

Nothing is skipped: without dbus-run-session, at-spi2-core, python3-pyatspi,
faketime, Xvfb, openbox or xdotool the test fails.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 20  # seconds for anything to appear
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

failures = []


def check(condition, what):
    print(("PASS   : " if condition else "FAIL!  : ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def start_display(workdir):
    """Xvfb on a display of its own choosing, and openbox on it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    if not number:
        sys.exit("Xvfb gave no display")
    os.environ["DISPLAY"] = ":" + number
    # A window mapped while openbox is still starting is neither framed nor
    # shown, even after openbox has claimed the root window: the program
    # starts once openbox runs its start-up command, at the end of its start.
    ready = os.path.join(workdir, "openbox-ready")
    manager = subprocess.Popen(["openbox", "--startup", "touch " + ready],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + TIMEOUT
    while not os.path.exists(ready):
        if time.monotonic() > deadline or manager.poll() is not None:
            manager.kill()
            server.kill()
            sys.exit("openbox did not start")
        time.sleep(0.05)
    return [server, manager]


def wait_for(find, what):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        pump(0.1)
    sys.exit(what + " did not appear")


def pump(seconds):
    """Lets the bus's events reach the listeners."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


QUIET = 0.5  # seconds with no new event before a list is taken as whole


def settle(*lists):
    """Waits until none of the lists has grown for QUIET seconds. Events are
    read as they come: those of a slow program may still trickle in after the
    first one, and one left over from a key would be taken for the next's."""
    deadline = time.monotonic() + TIMEOUT
    sizes = None
    while time.monotonic() < deadline:
        before = [len(events) for events in lists]
        if before == sizes:
            return
        sizes = before
        pump(QUIET)


def until(condition):
    """Lets the bus's events in until the condition holds, or TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    while not condition() and time.monotonic() < deadline:
        pump(0.05)
    return condition()


def press(key, heard, *cleared):
    """Sends a key once what came before it has settled and the lists of
    events are emptied, and waits until `heard` has one."""
    settle(heard, *cleared)
    for events in (heard,) + cleared:
        del events[:]
    subprocess.run(["xdotool", "key", key], timeout=TIMEOUT)
    until(lambda: heard)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tst_atspi.py <jourmois>")
    program = sys.argv[1]
    for tool in ["Xvfb", "openbox", "xdotool"]:
        if not shutil.which(tool):
            sys.exit(tool + " is missing (Debian packages xvfb, openbox, xdotool)")
    if not os.path.exists(FAKETIME_LIBRARY):
        sys.exit("libfaketime is missing (Debian package faketime)")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("no session bus: run under dbus-run-session")

    workdir = tempfile.TemporaryDirectory()
    children = start_display(workdir.name)
    try:
        # After DISPLAY: the accessibility bus is found through the session
        # bus and the display.
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi

        environment = dict(os.environ)
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LD_PRELOAD": FAKETIME_LIBRARY,
            "FAKETIME": "@2026-06-15 12:00:00",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            # A sanitized build lets the clock's library load first.
            "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"])),
        })
        jourmois = subprocess.Popen([program], cwd=workdir.name, env=environment)
        children.append(jourmois)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for k in range(desktop.childCount):
                app = desktop.getChildAtIndex(k)
                if app is not None and app.get_process_id() == jourmois.pid:
                    return app
            return None

        def find_page(node, depth=0):
            if node is None or depth > 6:
                return None
            if node.name.startswith("Calendrier "):
                return node
            for k in range(node.childCount):
                found = find_page(node.getChildAtIndex(k), depth + 1)
                if found:
                    return found
            return None

        app = wait_for(application, "jourmois on the accessibility bus")
        page = wait_for(lambda: find_page(app), "the page")

        # ---- The tree ----------------------------------------------------
        check(page.name == "Calendrier 2026", "the page is named by the faked year: " + page.name)
        children_names = [page.getChildAtIndex(k).name for k in range(page.childCount)]
        check(children_names[:2] == ["Année précédente", "Année suivante"], "the arrows come first: %s" % children_names[:2])
        months = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
                  "octobre", "novembre", "décembre"]
        check(children_names[2:14] == [m + " 2026" for m in months], "then the twelve months: %s" % children_names[2:14])
        check(children_names[14:] == ["Calendrier 2026", ""],
              "then the year in the banner and the notice, silent yet: %s" % children_names[14:])
        lengths = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

        def cells_of(month):
            return [month.getChildAtIndex(k) for k in range(month.childCount)
                    if month.getChildAtIndex(k).getRole() == pyatspi.ROLE_TABLE_CELL]

        counted = [len(cells_of(page.getChildAtIndex(2 + k))) for k in range(12)]
        check(counted == lengths, "each month's cells count its days: %s" % counted)
        january = page.getChildAtIndex(2)
        # Orca reads the whole row of a table on entering it; a month is a
        # group whose table interface gives its cells' places and headers.
        check(january.getRole() == pyatspi.ROLE_PANEL, "a month is a group: " + january.getRoleName())
        check("Table" in pyatspi.listInterfaces(january), "with a table's interface")
        new_year = january.getChildAtIndex(0)
        check(new_year.getRole() == pyatspi.ROLE_TABLE_CELL, "a day is a table cell: " + new_year.getRoleName())
        check(new_year.name == "jeudi 1 janvier 2026, jour de l'an, férié", "a holiday's cell names it: " + new_year.name)
        easter_monday = page.getChildAtIndex(2 + 3).getChildAtIndex(5)
        check(easter_monday.name == "lundi 6 avril 2026, lundi de Pâques, férié",
              "a movable holiday's cell names it: " + easter_monday.name)
        check(easter_monday.description == "semaine 15", "a cell's description is its week: " + easter_monday.description)
        table = january.queryTable()
        check((table.nRows, table.nColumns) == (7, 7), "the labels' row and six weeks: %d × %d" % (table.nRows, table.nColumns))
        # 1 January 2026 is a Thursday: slot 3 of the first week (Monday first),
        # found as Orca finds a cell's place, from its index.
        index = new_year.getIndexInParent()
        check((table.getRowAtIndex(index), table.getColumnAtIndex(index)) == (1, 3),
              "1 January is at row 1, column 3: %d, %d" % (table.getRowAtIndex(index), table.getColumnAtIndex(index)))
        check(table.getAccessibleAt(1, 3).name == new_year.name, "the cell at row 1, column 3 is 1 January")
        # Every column has its weekday's label for header, those with no day
        # in the first week too.
        weekdays = ["lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"]
        headers = [table.getColumnHeader(c) for c in range(7)]
        header_names = [h.name if h else None for h in headers]
        check(header_names == weekdays, "the columns' headers: %s" % header_names)
        check(headers[0] is not None and headers[0].getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER,
              "a label is a column header")
        june = page.getChildAtIndex(2 + 5)
        check(june.getChildAtIndex(14).name == "lundi 15 juin 2026, aujourd'hui", "today's cell says so")
        arrow = page.getChildAtIndex(1)
        action = arrow.queryAction()
        check(action.nActions == 1 and action.getName(0) == "Appuyer", "an arrow has its press action, in French: "
              + action.getName(0))

        # ---- Focus follows the keys --------------------------------------
        focused = []
        roles = []  # of what was focused, for a failure's message

        gone = []  # focus events of objects already gone when read

        def on_focus(event):
            if event.detail1 != 1:
                return
            # The cells and the year are made again for each year and layout:
            # an event can reach us after its object was dropped, when it can
            # be neither read nor spoken. The role is asked first since a
            # gone object still answers an empty name and state.
            try:
                role = event.source.getRoleName()
            except Exception:
                gone.append(event.source.path)
                print("NOTE   : a focus event of an object gone: " + event.source.path, flush=True)
                return
            focused.append((event.source.name, event.source.getState().contains(pyatspi.STATE_SELECTED)))
            roles.append(role)

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(jourmois.pid)],
                                capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], timeout=TIMEOUT)
        subprocess.run(["xdotool", "mousemove", "--window", window, "400", "300"], timeout=TIMEOUT)
        pump(1)

        # Each move focuses one day (or the year), which a reader speaks
        # alone. After Ctrl+G and Escape the dialog's field had the focus,
        # then the day again; Ctrl+D and Ctrl+E leave the focus where it is.
        table_of_keys = [
            ("Page_Down", "Calendrier 2027", False),
            ("Right", "vendredi 1 janvier 2027, jour de l'an, férié", True),
            ("Down", "vendredi 8 janvier 2027", True),
            ("Page_Up", "jeudi 8 janvier 2026", True),
            ("Left", "mercredi 7 janvier 2026", True),
            ("ctrl+g", None, None),
            ("Escape", "mercredi 7 janvier 2026", True),
            ("Page_Up", "mardi 7 janvier 2025", True),
            ("Home", "Calendrier 2026", False),
            ("Right", "lundi 15 juin 2026, aujourd'hui", True),
        ]
        for key, name, selected in table_of_keys:
            press(key, focused, roles)
            if name is None:
                # The dialog's field has the focus before Escape is sent.
                check(until(lambda: any(role in ("text", "entry") for role in roles)),
                      "%s moves the focus to the dialog's field: %s" % (key, list(zip(focused, roles))))
                continue
            # The last of a few: the window's focus (the page) comes first on a
            # return, the day after it; nothing may follow the day.
            until(lambda: focused and focused[-1] == (name, selected))
            settle(focused)
            got = focused[-1] if focused else ("nothing", False)
            check(got == (name, selected), "%s focuses « %s »%s: got « %s » (%s)" % (
                key, name, " (selected)" if selected else "", got[0], list(zip(focused, roles))))
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

        # ---- A new layout is said once, the focus left on the day -------
        shown = []

        def on_showing(event):
            if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                shown.append(event.source.name)

        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        for key, notice in [("ctrl+d", "Dimanche : début"), ("ctrl+e", "Semaine : verticale"),
                            ("ctrl+e", "Semaine : horizontale"), ("ctrl+d", "Dimanche : fin")]:
            press(key, shown, focused)
            settle(shown, focused)
            check(shown == [notice] and not focused, "%s says « %s » once, and nothing else: %s, focus %s" % (
                key, notice, shown, focused))
        pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")

        # ---- Weeks in columns: the labels head the rows ------------------
        subprocess.run(["xdotool", "key", "ctrl+e"], timeout=TIMEOUT)
        press("Down", focused)
        until(lambda: ("mardi 16 juin 2026", True) in focused)
        settle(focused)
        check(focused == [("mardi 16 juin 2026", True)], "weeks in columns, Down focuses the next day alone: %s" % focused)
        june_table = page.getChildAtIndex(2 + 5).queryTable()  # made again for 2026
        row_headers = [june_table.getRowHeader(r) for r in range(7)]
        row_names = [h.name if h else None for h in row_headers]
        check(row_names == weekdays, "the rows' headers: %s" % row_names)
        check(row_headers[0] is not None and row_headers[0].getRole() == pyatspi.ROLE_TABLE_ROW_HEADER,
              "a label is a row header")
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    finally:
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
        workdir.cleanup()

    print("Totals: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
