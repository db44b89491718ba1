#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test after checking that the programs it drives are installed:
#   withtools.sh fail|skip <program>:<Debian package>... -- <command> [<argument>...]
# A missing program fails the test, naming its package; with "skip" (a
# package build, whose chroot may leave out what only the tests need), the
# test is skipped with the same reason instead: exit status 77, which ctest
# reports as skipped.
mode=${1:?usage: withtools.sh fail|skip <program>:<package>... -- <command>...}
shift
missing=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    command -v "${1%%:*}" >/dev/null 2>&1 || missing="$missing ${1%%:*} (Debian package ${1#*:})"
    shift
done
[ "${1-}" = -- ] || { echo "withtools.sh: no -- before the command" >&2; exit 2; }
shift
if [ -n "$missing" ]; then
    if [ "$mode" = skip ]; then
        echo "SKIP: missing:$missing"
        exit 77
    fi
    echo "FAIL: missing:$missing" >&2
    exit 1
fi
exec "$@"
