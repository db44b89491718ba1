#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry with desktop-file-validate: no error and no
# warning.
#   checkdesktopentry.sh <entry.desktop>
set -uo pipefail

entry=${1:?usage: checkdesktopentry.sh <entry.desktop>}
command -v desktop-file-validate >/dev/null ||
    { echo "FAIL: desktop-file-validate is missing (Debian package desktop-file-utils)" >&2; exit 1; }
report=$(desktop-file-validate "$entry" 2>&1)
echo "$report"
# desktop-file-validate before 0.27 (Debian 12 has 0.26) predates version 1.5
# of the desktop entry format and takes its SingleMainWindow key for an
# unknown extension; that complaint alone is let through.
outdated='key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"'
if grep -E ': (error|warning): ' <<<"$report" | grep -qvF "$outdated"; then
    echo "FAIL: the desktop entry is not valid" >&2
    exit 1
fi
echo "the desktop entry is valid"
