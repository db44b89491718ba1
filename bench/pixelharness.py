#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The pixel harness: two builds of jourmois driven through the same states,
every screen, saved picture and print compared.

  bench/pixelharness.py BUILD_A BUILD_B [--scales 1,1.5,2,3] [--states N]
                        [--seed S] [--details N] [--work DIR] [--show]

For each build folder (a configured and built tree: its window library and
its jourmois link line are used), the script compiles bench/pixeldriver.cpp
of this checkout against that build, then runs the driver at each scale
(QT_SCALE_FACTOR) on Qt's offscreen platform, with the same seeded sequence
of commands: resizes waited for (the delayed redraw let happen) and not,
grows and shrinks with a save right after, keys (Page Up and Down, the
arrows, Home, Ctrl+D, Ctrl+E), clicks anywhere on the page, faces through
the real « Police » dialog, years through the real « Année » dialog, saves
through the real « Enregistrer » dialog and prints into PDF files through
the real « Imprimer » dialog. Each state gives the hash of the screen (the
window's backing store, in device pixels), of the saved picture and of the
print, the drawings it caused, the year and the client size.

Everything that could vary between runs is fixed: today (15 March 2024,
the program's test clock), LANG=C, TZ=Europe/Paris, the fonts (DejaVu and
Liberation alone, through a fontconfig file of its own), a screen of
7680 × 5760, and fresh home, settings and start-up folders.

Prints, per scale, the states where the builds differ and what differs, then
the totals; for the first --details differing states of each scale, both
builds are run again keeping those images and the pixels that differ are
counted. It also reports, for each build and scale, whether a page shown
twice after the same sizes (776 × 645, then 1400 × 1100, twice) is the same
screen both times. The exit status is 1 when anything differs, 2 on an error.

Give the same build twice to see whether two runs of one build agree.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import random
import shlex
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent
DRIVER = SOURCE / "bench" / "pixeldriver.cpp"
FONT_FOLDERS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"]
FACES = ["DejaVu Serif", "Liberation Sans", "Liberation Serif", "DejaVu Sans Mono", "DejaVu Sans"]
KEYS = ["PgUp", "PgDown", "Left", "Right", "Up", "Down", "Home", "Ctrl+D", "Ctrl+E"]
# Client sizes asked for, in window pixels: from below the smallest page to
# beyond the largest (1600 × 1200).
WIDTHS = (200, 1700)
HEIGHTS = (150, 1300)
# A page shown twice after the same sizes: the second showing of each must
# be the same screen as the first.
HISTORY = ["resize 776 645", "settle", "resize 1400 1100", "settle",
           "resize 776 645", "settle", "resize 1400 1100", "settle"]
HISTORY_PAIRS = [(1, 5), (3, 7)]
# The clock stands still at this instant (libfaketime, package faketime):
# no timer of the window fires on its own, so that the delayed redraw
# happens where the sequence says "settle" and nowhere else, however long
# a dialog takes to open.
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
FROZEN_AT = "2024-03-15 12:00:00"


def fail(message):
    print(f"pixelharness.py: {message}", file=sys.stderr)
    sys.exit(2)


def options():
    parser = argparse.ArgumentParser(description="Compare the screens, saved pictures and prints of two builds.")
    parser.add_argument("builds", nargs=2, type=pathlib.Path, metavar="BUILD", help="build folders A and B")
    parser.add_argument("--scales", default="1,1.5,2,3", help="QT_SCALE_FACTORs, by commas (default: %(default)s)")
    parser.add_argument("--states", type=int, default=160, help="states per scale (default: %(default)s)")
    parser.add_argument("--seed", type=int, default=32, help="seed of the sequence (default: %(default)s)")
    parser.add_argument("--details", type=int, default=3,
                        help="differing states per scale whose pixels are counted (default: %(default)s)")
    parser.add_argument("--work", type=pathlib.Path, help="folder for the drivers (default: a temporary one)")
    parser.add_argument("--show", action="store_true", help="print every state, not only those that differ")
    parsed = parser.parse_args()
    parsed.scales = parsed.scales.split(",")
    for scale in parsed.scales:
        try:
            if float(scale) <= 0:
                raise ValueError
        except ValueError:
            parser.error(f"not a positive scale: {scale}")
    if parsed.states < len(HISTORY):
        parser.error(f"--states must be at least {len(HISTORY)}")
    return parsed


def sequence(seed, count):
    """The commands, the same for every build: the history check first, then
    a seeded mix."""
    pick = random.Random(seed)
    commands = list(HISTORY)
    width, height = 776, 645
    while len(commands) < count:
        roll = pick.random()
        if roll < 0.30:
            width, height = pick.randint(*WIDTHS), pick.randint(*HEIGHTS)
            commands.append(f"resize {width} {height}")
            if pick.random() < 0.6:
                commands.append("settle")
        elif roll < 0.36:
            # A grow or a shrink, saved at once, the redraw still pending.
            grow = pick.random() < 0.5
            width = pick.randint(width, WIDTHS[1]) if grow else pick.randint(WIDTHS[0], width)
            height = pick.randint(height, HEIGHTS[1]) if grow else pick.randint(HEIGHTS[0], height)
            commands += [f"resize {width} {height}", "save"]
        elif roll < 0.56:
            commands.append("key " + pick.choice(KEYS))
        elif roll < 0.76:
            commands.append(f"click {pick.randrange(width)} {pick.randrange(height)}")
        elif roll < 0.82:
            year = pick.choice([pick.randint(1, 9999), pick.randint(1900, 2100)])
            commands.append(f"year {year}")
        elif roll < 0.87:
            commands.append("font " + pick.choice(FACES))
        elif roll < 0.95:
            commands.append("save")
        else:
            commands.append("print " + str(pick.choice([150, 300, 600])))
    return commands[:count]


def ninja_commands(build):
    result = subprocess.run(["ninja", "-C", str(build), "-t", "commands", "window/jourmois"],
                            capture_output=True, text=True)
    if result.returncode:
        fail(f"{build} is not a Ninja build folder with the target jourmois: {result.stderr.strip()}")
    return result.stdout.splitlines()


def build_driver(build, work):
    """bench/pixeldriver.cpp compiled with the flags of that build's main.cpp
    and linked as its jourmois is, main.cpp's object replaced."""
    lines = ninja_commands(build)
    compile_line = next((line for line in lines if line.rstrip().endswith("/window/main.cpp")), None)
    link_line = next((line for line in lines if " -o window/jourmois " in line), None)
    if not compile_line or not link_line:
        fail(f"no compile and link commands of jourmois in {build}")
    work.mkdir(parents=True, exist_ok=True)
    objectfile, program = work / "pixeldriver.o", work / "pixel_driver"
    words = shlex.split(compile_line)
    flags = []
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
        elif word in ("-MT", "-MF", "-o"):
            skip = True
        elif word not in ("-MD", "-c") and not word.endswith("/window/main.cpp"):
            flags.append(word)
    qt_includes = next((word for word in words if word.endswith("/qt6/QtWidgets")), None)
    if qt_includes:
        flags += ["-isystem", qt_includes.replace("/QtWidgets", "/QtTest")]
    run([words[0], *flags, "-o", str(objectfile), "-c", str(DRIVER)], build, "compiling the driver")
    link = link_line.removeprefix(": && ").removesuffix(" && :")
    words = shlex.split(link)
    words = [str(objectfile) if word.endswith("/main.cpp.o") else word for word in words]
    words[words.index("-o") + 1] = str(program)
    words.append("-lQt6Test")
    run(words, build, "linking the driver")
    return program


def run(command, folder, what):
    result = subprocess.run(command, cwd=folder, capture_output=True, text=True)
    if result.returncode:
        fail(f"{what} failed:\n{result.stderr[-4000:]}")


def environment(work, scale):
    """The driver's fixed surroundings, nothing of the caller's locale, Qt,
    fonts or desktop settings."""
    home = work / "home"
    for folder in (home, home / "config", home / "cache", home / "runtime"):
        folder.mkdir(parents=True, exist_ok=True)
    (home / "runtime").chmod(0o700)
    fonts = work / "fonts.conf"
    fonts.write_text("<?xml version='1.0'?>\n<!DOCTYPE fontconfig SYSTEM 'fonts.dtd'>\n<fontconfig>\n"
                     + "".join(f"  <dir>{folder}</dir>\n" for folder in FONT_FOLDERS)
                     + f"  <cachedir>{home / 'cache' / 'fontconfig'}</cachedir>\n"
                     + "  <include ignore_missing='yes'>/etc/fonts/conf.d</include>\n</fontconfig>\n")
    screens = work / "screens.json"
    screens.write_text(json.dumps({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 7680, "height": 5760,
                                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}))
    keep = {key: value for key, value in os.environ.items() if key in ("PATH", "USER", "LOGNAME")}
    keep.update(LANG="C", LC_ALL="C", TZ="Europe/Paris", HOME=str(home),
                XDG_CONFIG_HOME=str(home / "config"), XDG_CACHE_HOME=str(home / "cache"),
                XDG_RUNTIME_DIR=str(home / "runtime"), FONTCONFIG_FILE=str(fonts),
                QT_QPA_PLATFORM=f"offscreen:configfile={screens}", QT_SCALE_FACTOR=scale,
                QT_QPA_PLATFORMTHEME="", QT_ENABLE_HIGHDPI_SCALING="1",
                LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME=FROZEN_AT, FAKETIME_DONT_RESET="1")
    return keep


def drive(program, commands, work, scale, keep=None):
    """The driver's answer to each command."""
    arguments = [str(program)]
    if keep:
        arguments += ["--keep", ",".join(map(str, sorted(keep[0]))), "--keep-dir", str(keep[1])]
    result = subprocess.run(arguments, input="\n".join(commands) + "\n", capture_output=True, text=True,
                            env=environment(work, scale), cwd=work)
    answers = result.stdout.splitlines()
    if result.returncode or len(answers) != len(commands):
        fail(f"{program} at scale {scale} ended after {len(answers)} of {len(commands)} commands "
             f"(status {result.returncode}):\n{result.stderr[-4000:]}")
    return [dict(field.split("=", 1) for field in answer.split()) for answer in answers]


def history(program, answers, work, scale):
    """The history check's verdict for one run: for each page shown twice
    whose second screen differs, the pixels that differ."""
    verdicts = []
    for first, second in HISTORY_PAIRS:
        if answers[first]["screen"] == answers[second]["screen"]:
            continue
        folder = work / f"history-{scale}"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        drive(program, HISTORY[:second + 1], work, scale, ([first, second], folder))
        counted = subprocess.run([str(program), "--diff", str(folder / f"{first}-screen.png"),
                                  str(folder / f"{second}-screen.png")],
                                 capture_output=True, text=True, env=environment(work, scale)).stdout.strip()
        verdicts.append(f"{answers[first]['client']} DIFFERS ({counted})")
    return "; ".join(verdicts) or "same"


def pixel_details(programs, commands, work, scale, indices):
    """For those states, the pixels that differ between the two builds'
    images, by kind."""
    folders = []
    for side, program in zip("ab", programs):
        folder = work / f"keep-{side}-{scale}"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        drive(program, commands[:max(indices) + 1], work / f"run-{side}", scale, (indices, folder))
        folders.append(folder)
    details = {}
    for index in indices:
        for kind in ("screen", "save", "print"):
            first, second = (folder / f"{index}-{kind}.png" for folder in folders)
            if first.exists() and second.exists():
                result = subprocess.run([str(programs[0]), "--diff", str(first), str(second)],
                                        capture_output=True, text=True, env=environment(work / "run-a", scale))
                details.setdefault(index, []).append(f"{kind}: {result.stdout.strip()}")
    return details


def main():
    parsed = options()
    builds = [build.resolve() for build in parsed.builds]
    work = parsed.work.resolve() if parsed.work else pathlib.Path(tempfile.mkdtemp(prefix="jourmois-pixels-"))
    programs = [build_driver(build, work / f"driver-{side}") for side, build in zip("ab", builds)]
    commands = sequence(parsed.seed, parsed.states)
    digest = hashlib.sha256("\n".join(commands).encode()).hexdigest()[:12]
    print(f"A: {builds[0]}\nB: {builds[1]}\n{parsed.states} states a scale, seed {parsed.seed} "
          f"(sequence {digest}), offscreen, scales {', '.join(parsed.scales)}")
    kinds = ["screen", "bmp", "print", "drawings", "year", "client"]
    totals = dict.fromkeys(kinds, 0)
    counted = dict.fromkeys(["screen", "bmp", "print"], 0)
    differing_states = 0
    for scale in parsed.scales:
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            runs = list(pool.map(lambda side, program: drive(program, commands, work / f"run-{side}", scale),
                                 "ab", programs))
        print(f"\nscale {scale}: a page shown twice after the same sizes: "
              f"A {history(programs[0], runs[0], work / 'run-a', scale)}; "
              f"B {history(programs[1], runs[1], work / 'run-b', scale)}")
        differing = []
        for index, (command, a, b) in enumerate(zip(commands, *runs)):
            for kind in counted:
                counted[kind] += kind in a
            different = [kind for kind in kinds if a.get(kind) != b.get(kind)]
            if different or parsed.show:
                mark = "DIFF " + ",".join(different) if different else "same"
                print(f"  {index:4} {command:<24} {mark}  A {' '.join(f'{k}={a.get(k)}' for k in different or ['screen'])}"
                      + (f"  B {' '.join(f'{k}={b.get(k)}' for k in different)}" if different else ""))
            if different:
                differing.append(index)
                for kind in different:
                    totals[kind] += 1
        differing_states += len(differing)
        print(f"  scale {scale}: {len(differing)} of {len(commands)} states differ")
        if differing and parsed.details:
            details = pixel_details(programs, commands, work, scale, differing[:parsed.details])
            for index, lines in details.items():
                for line in lines:
                    print(f"    state {index} {line}")
    print(f"\nTotal: {differing_states} of {len(commands) * len(parsed.scales)} states differ; "
          + ", ".join(f"{kind} {totals[kind]}" for kind in kinds)
          + f" (compared: {counted['screen']} screens, {counted['bmp']} saved pictures, {counted['print']} prints)")
    if not parsed.work:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if differing_states else 0)


if __name__ == "__main__":
    main()
