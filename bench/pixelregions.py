#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where two builds' screens or prints differ, against the last drawing.

  bench/pixelregions.py BUILD_A BUILD_B [--kind screen|print] [--scales 1.5,2,3]
                        [--states N] [--seed S] [--work DIR]

Drives both builds through bench/pixelharness.py's sequence and, for each
state whose screen (or print) differs, counts the differing pixels inside
the area of the last drawing of the page (its client size at the scale, from
the top-left corner) and outside it. After a grow, before the page is drawn
at the new size, the view may show the page surface enlarged beyond the last
drawing: a difference there alone is "beyond"; any pixel inside is "INSIDE".
Prints of two sizes are compared over their common part. Exit status 1 when
any difference lies inside the last drawing.
"""

import argparse
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pixelharness  # noqa: E402

REGIONDIFF = pathlib.Path(__file__).resolve().parent / "regiondiff.cpp"


def build_regiondiff(work):
    program = work / "regiondiff"
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Gui"], capture_output=True, text=True,
                           check=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-O2", "-fPIC", str(REGIONDIFF), *flags, "-o", str(program)], check=True)
    return program


def main():
    parser = argparse.ArgumentParser(description="Where two builds' screens or prints differ.")
    parser.add_argument("builds", nargs=2, type=pathlib.Path, metavar="BUILD")
    parser.add_argument("--kind", choices=["screen", "print"], default="screen")
    parser.add_argument("--scales", default="1.5,2,3")
    parser.add_argument("--states", type=int, default=160)
    parser.add_argument("--seed", type=int, default=32)
    parser.add_argument("--work", type=pathlib.Path)
    parsed = parser.parse_args()
    work = parsed.work.resolve() if parsed.work else pathlib.Path(tempfile.mkdtemp(prefix="jourmois-regions-"))
    programs = [pixelharness.build_driver(build.resolve(), work / f"driver-{side}")
                for side, build in zip("ab", parsed.builds)]
    regiondiff = build_regiondiff(work)
    commands = pixelharness.sequence(parsed.seed, parsed.states)
    inside_total = 0
    for scale in parsed.scales.split(","):
        runs = [pixelharness.drive(program, commands, work / f"run-{side}", scale)
                for side, program in zip("ab", programs)]
        differing = [index for index, (a, b) in enumerate(zip(*runs)) if a.get(parsed.kind) != b.get(parsed.kind)]
        print(f"scale {scale}: {len(differing)} of {len(commands)} {parsed.kind}s differ")
        if not differing:
            continue
        folders = []
        for side, program in zip("ab", programs):
            folder = work / f"keep-{side}-{scale}"
            shutil.rmtree(folder, ignore_errors=True)
            folder.mkdir(parents=True)
            pixelharness.drive(program, commands[:max(differing) + 1], work / f"run-{side}", scale,
                               (differing, folder))
            folders.append(folder)
        # The window starts with the default page drawn.
        last, drawn = "776x645", []
        for answer in runs[1]:
            if int(answer.get("drawings", 0)) > 0:
                last = answer["client"]
            drawn.append(last)
        for index in differing:
            width, height = (math.ceil(int(v) * float(scale)) for v in drawn[index].split("x"))
            kind = "print" if parsed.kind == "print" else "screen"
            counted = subprocess.run([str(regiondiff), *(str(folder / f"{index}-{kind}.png") for folder in folders),
                                      str(width), str(height)], capture_output=True, text=True,
                                     env=pixelharness.environment(work / "run-a", scale)).stdout.strip()
            inside = int(counted.split("inside ")[1].split()[0])
            inside_total += inside
            verdict = "INSIDE" if inside else "beyond"
            print(f"  {index:4} {commands[index]:<24} client {runs[1][index]['client']:>9}  "
                  f"last drawn {drawn[index]:>9}  {verdict}  {counted}")
    if not parsed.work:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if inside_total else 0)


if __name__ == "__main__":
    main()
