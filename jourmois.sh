#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build and run of Jourmois on Debian.
#   ./jourmois.sh run    install what is missing, build the program, start it
#                        in the folder this script was called from, where it
#                        keeps its jourmois.ini, as an installed one does
#   ./jourmois.sh test   install what is missing, build everything, run the
#                        whole suite
# JOURMOIS_BUILD_DIR names the build folder (default: build, in the checkout);
# JOURMOIS_WERROR=ON makes compiler warnings errors, as CI does;
# JOURMOIS_BENCH=ON also builds the benchmarks, as CI does.
set -euo pipefail
start=$PWD
cd "$(dirname "$0")"

mode=${1:-run}
case $mode in
run | test) ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
build=${JOURMOIS_BUILD_DIR:-build}

missing=()
while read -r package; do
    [[ -z $package || $package == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done < debian-packages.txt
if ((${#missing[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DJOURMOIS_WERROR=${JOURMOIS_WERROR:-OFF}" \
    "-DJOURMOIS_BENCH=${JOURMOIS_BENCH:-OFF}"

if [[ $mode == run ]]; then
    cmake --build "$build" --target jourmois
    program=$(realpath "$build/window/jourmois")
    cd "$start"
    exec "$program"
fi
cmake --build "$build"
cd "$build"
ctest --output-on-failure
