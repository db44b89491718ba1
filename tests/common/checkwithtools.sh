#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# withtools.sh, which runs the tests that drive other programs: a missing
# program fails the test (status 1) or, in a package build, skips it (77),
# naming the program and its package, and the test does not run; with every
# program there, the test runs with its arguments and its status is kept.
#   checkwithtools.sh <withtools.sh>
set -u
withtools=${1:?usage: checkwithtools.sh <withtools.sh>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
missing='jourmois-no-such-program (Debian package jourmois-no-such-package)'
for case in fail:1 skip:77; do
    mode=${case%:*}
    expected=${case#*:}
    output=$(sh "$withtools" "$mode" sh:dash jourmois-no-such-program:jourmois-no-such-package \
        -- touch "$work/ran" 2>&1)
    status=$?
    [ "$status" = "$expected" ] || fail "$mode: status $status, expected $expected"
    case $output in
    *"$missing"*) ;;
    *) fail "$mode: '$output' does not name $missing" ;;
    esac
    [ -e "$work/ran" ] && fail "$mode: the test ran without its program"
    rm -f "$work/ran"
done
sh "$withtools" skip sh:dash -- sh -c 'touch "$1" && exit 3' - "$work/ran"
status=$?
[ "$status" = 3 ] || fail "with its programs: status $status, expected the test's 3"
[ -e "$work/ran" ] || fail "with its programs: the test did not run"
[ "$failures" = 0 ] || exit 1
echo "a test without its programs fails or is skipped, naming them; with them it runs"
