#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What Orca says, by hand: Orca's speech, as its debug log records it, for
# a list of keys and clicks sent to the built jourmois.
#
#   dbus-run-session -- tests/e2e/orca_transcript.sh <jourmois> <log> STEP...
#
# A step is an xdotool key name (Down, ctrl+e, Escape), click:X,Y or
# rclick:X,Y (left or right button at a point of the window), or sleep:S.
# It starts its own Xvfb and openbox, Orca with preferences of its own (its
# default settings) and French messages, then the program with its clock
# at 15 June 2026 (libfaketime), and prints the lines Orca spoke. Needs the
# Debian packages orca, xvfb, openbox, xdotool and faketime. Not part of
# the suite: Orca's speech is no interface to test against.
set -u
program=$(realpath "$1")
log=$2
shift 2
work=$(mktemp -d)
pids=()
cleanup() {
    for ((k = ${#pids[@]} - 1; k >= 0; --k)); do
        kill "${pids[k]}" 2>/dev/null
        wait "${pids[k]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
while [[ ! -s $work/display ]]; do sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
openbox --startup "touch $work/ready" >/dev/null 2>&1 &
pids+=($!)
while [[ ! -e $work/ready ]]; do sleep 0.05; done

export LANG=C.UTF-8 LANGUAGE=fr TZ=Europe/Paris
mkdir "$work/prefs"
orca -u "$work/prefs" --debug-file "$log" >/dev/null 2>&1 &
pids+=($!)
sleep 4
(cd "$work" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="@2026-06-15 12:00:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 exec "$program") &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --pid "${pids[-1]}" | head -1)
xdotool windowactivate --sync "$window"
sleep 3
for step in "$@"; do
    case $step in
    sleep:*) sleep "${step#sleep:}" ;;
    click:*) point=${step#click:} && xdotool mousemove --window "$window" "${point%,*}" "${point#*,}" click 1 ;;
    rclick:*) point=${step#rclick:} && xdotool mousemove --window "$window" "${point%,*}" "${point#*,}" click 3 ;;
    *) xdotool key "$step" ;;
    esac
    sleep 1.5
done
# Orca writes its log in blocks: a last pause lets it finish the last step.
sleep 5
cleanup
trap - EXIT
grep "SPEECH OUTPUT" "$log"
