# SPDX-License-Identifier: GPL-3.0-or-later
# Failure reporting for the package's check scripts, which source this file:
# fail records a failed check and lets the others run; stop ends the script
# at a failure after which the remaining checks cannot run; finish ends it
# with the count of failures, or with its success message.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
stop() {
    echo "FAIL: $*" >&2
    exit 1
}
finish() {
    if ((failures)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$*"
}
