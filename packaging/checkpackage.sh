#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack and checks it without installing it:
# a second build giving the same bytes, the control fields and the
# dependencies computed from the program, the exact list of files, the
# hardening of the program, the extracted program showing its window on a
# private Xvfb, ending a launcher's startup notification and writing its
# settings in its start-up folder, and lintian.
#
# Everything happens under JOURMOIS_PACKAGE_WORK; nothing goes into the
# system. Inputs, from the test's environment:
#   JOURMOIS_CPACK          the cpack program
#   JOURMOIS_CPACK_CONFIG   the build's CPackConfig.cmake
#   JOURMOIS_PACKAGE_WORK   a folder of the build tree, emptied first
#   JOURMOIS_VERSION        the project's version
#   JOURMOIS_HOME_URL       the home page the build was configured with
#   JOURMOIS_APP_ID         the desktop entry's and metainfo's id
#   JOURMOIS_ICON_SIZES     the icon's sizes, separated by spaces
set -uo pipefail

work=${JOURMOIS_PACKAGE_WORK:?}
rm -rf "$work"
mkdir -p "$work/home" "$work/start"
# Tools that keep caches or settings in the home folder keep them here.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
    XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

source "$(dirname "${BASH_SOURCE[0]}")/checkfailures.sh"

for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev file:file lintian:lintian \
    readelf:binutils Xvfb:xvfb xdotool:xdotool xev:x11-utils; do
    command -v "${tool%%:*}" >/dev/null || stop "${tool%%:*} is missing (Debian package ${tool#*:})"
done

# ---- Building ----------------------------------------------------------------

arch=$(dpkg --print-architecture)
name=jourmois_${JOURMOIS_VERSION}_${arch}.deb
# The package as users get it: SOURCE_DATE_EPOCH left to the build, which
# takes the changelog's date.
build_package() {
    local folder=$1
    mkdir -p "$folder"
    if ! env -u SOURCE_DATE_EPOCH "$JOURMOIS_CPACK" -G DEB --config "$JOURMOIS_CPACK_CONFIG" -B "$folder" \
        >"$folder/cpack.log" 2>&1; then
        cat "$folder/cpack.log" >&2
        stop "cpack -G DEB failed"
    fi
    [[ -f $folder/$name ]] || stop "cpack did not write $name; the folder holds: $(ls "$folder")"
}
build_package "$work/first"
deb=$work/first/$name
echo "built $deb"

# Reproducible: a second build, a second later, is the same bytes.
sleep 1
build_package "$work/second"
cmp "$deb" "$work/second/$name" || fail "two builds of the package differ"

# ---- Control fields --------------------------------------------------------

info=$(dpkg-deb --info "$deb") || stop "dpkg-deb --info cannot read the package"
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }

expect_field() {
    local value
    value=$(field "$1")
    [[ $value == "$2" ]] || fail "$1 is '$value', expected '$2'"
}
expect_field Package jourmois
expect_field Version "$JOURMOIS_VERSION"
expect_field Architecture "$arch"
expect_field Section utils
expect_field Priority optional
expect_field Homepage "$JOURMOIS_HOME_URL"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'name <address>'"
# A synopsis line and an extended description.
(($(field Description | wc -l) > 2)) || fail "the description has no extended part"
# The control archive lists the files' checksums, which dpkg --verify uses.
grep -Eq '^ +[0-9]+ bytes, +[0-9]+ lines +md5sums' <<<"$info" || fail "no md5sums in the control archive"

# The names in a relationship field, without versions or alternatives.
names() { field "$1" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:.*//; s/^ +//; s/ +$//' | grep -v '^$'; }
depends=$(names Depends)
# dpkg-shlibdeps names the package of each library the program links;
# packages renamed for 64-bit time keep their name with a "t64" suffix.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    grep -Eqx "${library//+/\\+}(t64)?" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
recommends=$(names Recommends)
for package in qt6-translations-l10n fonts-dejavu-core qt6-wayland; do
    grep -qx "$package" <<<"$recommends" || fail "Recommends lacks $package: $(field Recommends)"
done

# ---- Files -----------------------------------------------------------------

contents=$(dpkg-deb --contents "$deb") || stop "dpkg-deb --contents cannot read the package"
expected=(
    ./usr/bin/jourmois
    "./usr/share/applications/$JOURMOIS_APP_ID.desktop"
    "./usr/share/metainfo/$JOURMOIS_APP_ID.metainfo.xml"
    ./usr/share/man/man1/jourmois.1.gz
    ./usr/share/man/fr/man1/jourmois.1.gz
    ./usr/share/icons/hicolor/scalable/apps/jourmois.svg
    ./usr/share/doc/jourmois/copyright
    ./usr/share/doc/jourmois/changelog.gz
)
for size in $JOURMOIS_ICON_SIZES; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/jourmois.png")
done
# Exactly these regular files: none missing, none slipped in.
actual=$(awk '$1 ~ /^-/ { print $6 }' <<<"$contents" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $actual != "$wanted" ]]; then
    fail "the package's files differ from the expected ones (< expected, > packaged):"
    diff <(echo "$wanted") <(echo "$actual") >&2
fi
awk '$2 != "root/root" { print }' <<<"$contents" | grep -q . && fail "entries not owned by root: $(awk '$2 != "root/root"' <<<"$contents")"
grep -Eq '^-rwxr-xr-x .* \./usr/bin/jourmois$' <<<"$contents" || fail "the program is not mode 0755"
awk '$1 ~ /^-/ && $6 != "./usr/bin/jourmois" && $1 != "-rw-r--r--"' <<<"$contents" | grep -q . &&
    fail "data files not mode 0644: $(awk '$1 ~ /^-/ && $6 != "./usr/bin/jourmois" && $1 != "-rw-r--r--"' <<<"$contents")"

root=$work/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
# The manual pages and the copyright file carry the build's settings.
manuals=()
for page in man1 fr/man1; do
    manual=$(gzip -dc "$root/usr/share/man/$page/jourmois.1.gz") || fail "the $page manual page is not gzip data"
    grep -q "^\.TH JOURMOIS 1 .*\"Jourmois $JOURMOIS_VERSION\"" <<<"$manual" ||
        fail "the $page manual page's title line lacks the version"
    manuals+=("$manual")
done
copyright=$root/usr/share/doc/jourmois/copyright
[[ $(head -n1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file is not in the machine-readable format"
grep -q '@[A-Z_]*@' "$copyright" <(printf '%s\n' "${manuals[@]}") && fail "a build setting was left unreplaced"

# ---- Hardening -----------------------------------------------------------------

# As dpkg-buildflags builds Debian's programs: relocations resolved at start
# and then read-only (BIND_NOW, GNU_RELRO), position-independent, the stack
# protector and the checked C library functions linked, and no compiler notes.
program=$root/usr/bin/jourmois
dynamic=$(readelf --wide --dynamic "$program") || stop "readelf cannot read the program"
grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags: .*\bNOW\b' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -Eq '\(FLAGS_1\) +Flags: .*\bPIE\b' <<<"$dynamic" || fail "the program is not position-independent"
readelf --wide --program-headers "$program" | grep -q GNU_RELRO || fail "the program is not linked with -z relro"
symbols=$(readelf --wide --dyn-syms "$program")
grep -q ' __stack_chk_fail\b' <<<"$symbols" || fail "the program does not use the stack protector"
grep -Eq ' __[a-z_]+_chk\b' <<<"$symbols" ||
    fail "the program calls none of the checked (_FORTIFY_SOURCE) C library functions"
readelf --wide --section-headers "$program" | grep -Eq ' \.comment ' && fail "the program keeps its .comment section"

# ---- The extracted program on its own X server -------------------------------

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT

# Xvfb takes the first free display and writes its number once it listens.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
pids+=($!)
for ((i = 0; i < 600; i++)); do
    (($(wc -l <"$work/display") == 1)) && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
(($(wc -l <"$work/display") == 1)) || stop "Xvfb did not report a display: $(cat "$work/xvfb.log")"
export DISPLAY=:$(tr -d '\n' <"$work/display")
echo "Xvfb on $DISPLAY"

# A launcher that shows the start (the desktop entry's StartupNotify) hands
# the program an id, which it must end when its window maps, by a message
# on the root window; xev reports those messages.
xev -root -event property >"$work/xev.log" 2>&1 &
pids+=($!)
sleep 0.5

# The program links system libraries only: no LD_LIBRARY_PATH. Its start-up
# folder is a fresh one, where it keeps its settings file.
(cd "$work/start" && exec env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=xcb DESKTOP_STARTUP_ID=jourmois-check-$$_TIME0 \
    "$program") &
jourmois=$!
pids+=("$jourmois")

window=$(timeout 60 xdotool search --sync --onlyvisible --all --pid "$jourmois" --name '^Jourmois$' | head -n1)
[[ -n $window ]] || stop "the extracted program showed no window \"Jourmois\" within 60 s"
echo "the extracted program shows its window $window"
for ((i = 0; i < 100; i++)); do
    grep -q '_NET_STARTUP_INFO_BEGIN' "$work/xev.log" && break
    sleep 0.1
done
grep -q '_NET_STARTUP_INFO_BEGIN' "$work/xev.log" || fail "the program did not end the startup notification"

# « Quitter » from the context menu: a right click at (251, 249) of the default
# page, on the name row of June where it picks no day, then the item's access
# key once the menu is on screen.
visible() { xdotool search --onlyvisible --pid "$jourmois" 2>/dev/null | wc -l; }
before=$(visible)
xdotool mousemove --window "$window" 251 249 click 3
for ((i = 0; i < 300 && $(visible) <= before; i++)); do sleep 0.1; done
(($(visible) > before)) || stop "no context menu after a right click"
xdotool key q
for ((i = 0; i < 300; i++)); do
    kill -0 "$jourmois" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$jourmois" 2>/dev/null && stop "the program still runs 30 s after « Quitter »"
wait "$jourmois"
status=$?
((status == 0)) || fail "the program ended with status $status"

# On closing it wrote its five settings lines, CR LF ended, in its start-up
# folder: the default week settings and four integers.
settings=$work/start/jourmois.ini
if [[ -f $settings ]]; then
    mapfile -t lines <"$settings"
    patterns=('00' '-?[0-9]+' '-?[0-9]+' '[0-9]+' '[0-9]+')
    good=$(((${#lines[@]} == 5) && $(tr -cd '\n' <"$settings" | wc -c) == 5))
    for i in "${!patterns[@]}"; do
        [[ ${lines[i]-} =~ ^${patterns[i]}$'\r'$ ]] || good=0
    done
    ((good)) || fail "jourmois.ini is not five CR LF lines of settings: $(od -c "$settings" | head -n 8)"
else
    fail "no jourmois.ini in the start-up folder: $(ls -A "$work/start")"
fi

# ---- lintian -----------------------------------------------------------------

# No error and no warning; informational and pedantic tags are shown, not
# failed, but for those of a binary built without Debian's hardening or with
# its compiler notes.
echo "lintian:"
lintian --no-cfg --display-info --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian reports errors or warnings"
cat "$work/lintian.log"
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-pie hardening-no-relro \
    binary-has-unneeded-section; do
    grep -q ": $tag" "$work/lintian.log" && fail "lintian reports $tag"
done

finish "the package is complete, its program runs, lintian is satisfied"
