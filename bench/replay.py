#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Replays a short sequence of driver commands through the drivers that a
run of pixelharness.py left in its --work folder, in the same fixed
surroundings, and prints each build's answer to the last command. Given a
differing state's own commands from a fresh start, it tells which build's
screen depends on what came before:

    bench/pixelharness.py A B --scales 3 --states 16 --show --work /tmp/w
    bench/replay.py /tmp/w 3 "resize 1242 826" settle "key PgUp" \\
        "key Ctrl+D" "key PgUp"
"""
import argparse
import importlib.util
import pathlib
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("work", help="the --work folder of a pixelharness.py run")
    parser.add_argument("scale", help="QT_SCALE_FACTOR")
    parser.add_argument("commands", nargs="+", help="driver commands, one an argument")
    args = parser.parse_args()
    spec = importlib.util.spec_from_file_location("pixelharness", pathlib.Path(__file__).with_name("pixelharness.py"))
    harness = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(harness)
    work = pathlib.Path(args.work)
    for name in ("a", "b"):
        run = work / f"run-{name}"
        result = subprocess.run([str(work / f"driver-{name}" / "pixel_driver")], input="\n".join(args.commands) + "\n",
                                capture_output=True, text=True, env=harness.environment(run, args.scale), cwd=run)
        answers = result.stdout.splitlines()
        if result.returncode or len(answers) != len(args.commands):
            sys.exit(f"driver {name} failed: {result.stderr.strip()}")
        print(name.upper(), answers[-1])


if __name__ == "__main__":
    main()
