#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages of a commit with the Debian
# tools, twice, and checks them:
# - each build from the commit alone: the upstream tarball made from it with
#   git archive, the debian/ folder beside it, dpkg-buildpackage -us -uc in a
#   folder of its own; the first runs the test suite, the second, under
#   DEB_BUILD_OPTIONS=nocheck, skips it (the tests change no file of the
#   package);
# - reproducible: the two builds, in two different folders and under umask
#   022 and 002, give the same .deb bytes; diffoscope shows where they differ;
# - the package's control fields, dependencies and files, the program's
#   hardening, the -dbgsym companion;
# - lintian on the .changes: no error, no warning;
# - with --autopkgtest, the package's own tests (debian/tests) through
#   autopkgtest's null runner, which installs the package on this machine and
#   purges it afterwards unless it was installed before.
#   packaging/checkdebian.sh [--autopkgtest] [--quick] [<work folder>] [<commit>]
# --quick builds both without the test suite. The work folder (default:
# build-debian in the checkout) is emptied first; the commit defaults to
# HEAD, the working tree's changes left out. Needs git, dpkg-dev,
# debhelper, lintian, binutils, and diffoscope (diffoscope-minimal) where the
# builds differ; autopkgtest for --autopkgtest.
set -uo pipefail

autopkgtest=0
quick=0
while [[ ${1-} == --* ]]; do
    case $1 in
    --autopkgtest) autopkgtest=1 ;;
    --quick) quick=1 ;;
    *)
        echo "usage: $0 [--autopkgtest] [--quick] [<work folder>] [<commit>]" >&2
        exit 2
        ;;
    esac
    shift
done
checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$checkout/packaging/checkfailures.sh"
work=$(realpath -m "${1:-$checkout/build-debian}")
commit=${2:-HEAD}

for tool in git:git dpkg-buildpackage:dpkg-dev dpkg-parsechangelog:dpkg-dev dh:debhelper \
    lintian:lintian readelf:binutils; do
    command -v "${tool%%:*}" >/dev/null || stop "${tool%%:*} is missing (Debian package ${tool#*:})"
done
((autopkgtest)) && { command -v autopkgtest >/dev/null || stop "autopkgtest is missing (Debian package autopkgtest)"; }

rm -rf "$work"
mkdir -p "$work"
# Both builds take the same commit, whatever the branch does meanwhile.
commit=$(git -C "$checkout" rev-parse --verify --quiet "$commit^{commit}") || stop "no commit $commit"
changelog=$(git -C "$checkout" show "$commit:debian/changelog") || stop "$commit has no debian/changelog"
source_name=$(dpkg-parsechangelog --file - --show-field Source <<<"$changelog")
full_version=$(dpkg-parsechangelog --file - --show-field Version <<<"$changelog")
upstream_version=${full_version%-*}
arch=$(dpkg --print-architecture)

# ---- Two builds --------------------------------------------------------------

# The upstream tarball, as a release's: the commit's tree without debian/.
orig=$work/${source_name}_$upstream_version.orig.tar.xz
git -C "$checkout" archive --format=tar --prefix="$source_name-$upstream_version/" "$commit" -- . ':!debian' |
    xz -9 >"$orig" || stop "git archive cannot make the upstream tarball"

# build <folder> <umask> [nocheck]
build() {
    local folder=$1 mask=$2 options=${3-}
    local tree=$folder/$source_name-$upstream_version
    mkdir -p "$folder"
    cp "$orig" "$folder/"
    tar -xJf "$orig" -C "$folder" || stop "cannot unpack the upstream tarball"
    git -C "$checkout" archive --format=tar "$commit" debian | tar -x -C "$tree" || stop "cannot add debian/"
    echo "building in $folder (umask $mask${options:+, $options})"
    if ! (umask "$mask" && cd "$tree" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS-} $options" dpkg-buildpackage -us -uc) \
        >"$folder/build.log" 2>&1; then
        tail -n 100 "$folder/build.log" >&2
        stop "dpkg-buildpackage failed in $folder (its log: $folder/build.log)"
    fi
}
first_options=
((quick)) && first_options=nocheck
build "$work/first" 022 "$first_options"
build "$work/second-folder" 002 nocheck

debs=("${source_name}_${full_version}_$arch.deb" "${source_name}-dbgsym_${full_version}_$arch.deb")
for deb in "${debs[@]}"; do
    [[ -f $work/first/$deb ]] || stop "the build wrote no $deb: $(ls "$work/first")"
    if ! cmp -s "$work/first/$deb" "$work/second-folder/$deb"; then
        fail "$deb differs between the two builds"
        if command -v diffoscope >/dev/null; then
            diffoscope --text "$work/$deb.diffoscope.txt" "$work/first/$deb" "$work/second-folder/$deb" >/dev/null
            head -n 60 "$work/$deb.diffoscope.txt" >&2
        else
            echo "diffoscope is missing (Debian package diffoscope-minimal): no report of the differences" >&2
        fi
    fi
done
if ((!quick)); then
    grep -Eq '^100% tests passed|tests passed, 0 tests failed' "$work/first/build.log" ||
        fail "the first build's log shows no passing test suite"
    grep -E '\(Skipped\)|SKIP: ' "$work/first/build.log" | sed 's/^/skipped: /'
fi
deb=$work/first/${debs[0]}

# ---- Control fields --------------------------------------------------------

field() { dpkg-deb --field "$deb" "$1"; }
expect_field() {
    local value
    value=$(field "$1")
    [[ $value == "$2" ]] || fail "$1 is '$value', expected '$2'"
}
dpkg-deb --info "$deb" || stop "dpkg-deb --info cannot read the package"
expect_field Package "$source_name"
expect_field Version "$full_version"
expect_field Architecture "$arch"
expect_field Section utils
expect_field Priority optional
expect_field Homepage https://jourmois.example.org/
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'name <address>'"
(($(field Description | wc -l) > 2)) || fail "the description has no extended part"

# The names in a relationship field, without versions or alternatives.
names() { field "$1" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:.*//; s/^ +//; s/ +$//' | grep -v '^$'; }
depends=$(names Depends)
# dpkg-shlibdeps names the package of each library the program links;
# packages renamed for 64-bit time keep their name with a "t64" suffix.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libxcb1; do
    grep -Eqx "${library//+/\\+}(t64)?" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
recommends=$(names Recommends)
for package in qt6-translations-l10n fonts-dejavu-core fonts-liberation qt6-wayland; do
    grep -qx "$package" <<<"$recommends" || fail "Recommends lacks $package: $(field Recommends)"
done

# ---- Files -----------------------------------------------------------------

contents=$(dpkg-deb --contents "$deb") || stop "dpkg-deb --contents cannot read the package"
app_id=io.github.jourmois.Jourmois
expected=(
    ./usr/bin/jourmois
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    ./usr/share/man/man1/jourmois.1.gz
    ./usr/share/man/fr/man1/jourmois.1.gz
    ./usr/share/icons/hicolor/scalable/apps/jourmois.svg
    ./usr/share/doc/jourmois/copyright
    ./usr/share/doc/jourmois/changelog.gz
    ./usr/share/doc/jourmois/changelog.Debian.gz
    ./usr/share/lintian/overrides/jourmois
)
for size in 16 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/jourmois.png")
done
# Exactly these regular files: none missing, none slipped in.
actual=$(awk '$1 ~ /^-/ { print $6 }' <<<"$contents" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $actual != "$wanted" ]]; then
    fail "the package's files differ from the expected ones (< expected, > packaged):"
    diff <(echo "$wanted") <(echo "$actual") >&2
fi
awk '$2 != "root/root"' <<<"$contents" | grep -q . && fail "entries not owned by root: $(awk '$2 != "root/root"' <<<"$contents")"
grep -Eq '^-rwxr-xr-x .* \./usr/bin/jourmois$' <<<"$contents" || fail "the program is not mode 0755"
awk '$1 ~ /^-/ && $6 != "./usr/bin/jourmois" && $1 != "-rw-r--r--"' <<<"$contents" | grep -q . &&
    fail "data files not mode 0644: $(awk '$1 ~ /^-/ && $6 != "./usr/bin/jourmois" && $1 != "-rw-r--r--"' <<<"$contents")"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$contents" | grep -q . &&
    fail "folders not mode 0755: $(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$contents")"

root=$work/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
for page in man1 fr/man1; do
    gzip -dc "$root/usr/share/man/$page/jourmois.1.gz" |
        grep -q "^\.TH JOURMOIS 1 .*\"Jourmois $upstream_version\"" ||
        fail "the $page manual page's title line lacks the version"
done
[[ $(gzip -dc "$root/usr/share/doc/jourmois/changelog.gz" | head -n1) == "# Changes" ]] ||
    fail "changelog.gz is not the upstream changelog"
[[ $(head -n1 "$root/usr/share/doc/jourmois/copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file is not in the machine-readable format"

# ---- Hardening and debugging symbols -----------------------------------------

# As dpkg-buildflags builds Debian's programs: relocations resolved at start
# and then read-only (BIND_NOW, GNU_RELRO), position-independent, the stack
# protector and the checked C library functions linked, stripped of its
# symbols and compiler notes, its debugging symbols in the -dbgsym package
# under its build id.
program=$root/usr/bin/jourmois
dynamic=$(readelf --wide --dynamic "$program") || stop "readelf cannot read the program"
grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags: .*\bNOW\b' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -Eq '\(FLAGS_1\) +Flags: .*\bPIE\b' <<<"$dynamic" || fail "the program is not position-independent"
readelf --wide --program-headers "$program" | grep -q GNU_RELRO || fail "the program is not linked with -z relro"
symbols=$(readelf --wide --dyn-syms "$program")
grep -q ' __stack_chk_fail\b' <<<"$symbols" || fail "the program does not use the stack protector"
grep -Eq ' __[a-z_]+_chk\b' <<<"$symbols" || fail "the program calls none of the checked (_FORTIFY_SOURCE) functions"
sections=$(readelf --wide --section-headers "$program")
grep -Eq ' \.(comment|symtab|debug_info) ' <<<"$sections" && fail "the program keeps symbols, debugging data or compiler notes"
build_id=$(readelf --wide --notes "$program" | sed -n 's/.*Build ID: *//p')
[[ -n $build_id ]] || fail "the program has no build id"
debug_contents=$(dpkg-deb --contents "$work/first/${debs[1]}")
grep -q "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" <<<"$debug_contents" ||
    fail "the -dbgsym package lacks the program's debugging symbols (build id $build_id)"
if [[ ! $(grep -m1 -- '-D_FORTIFY_SOURCE' "$work/first/build.log") ]]; then
    fail "the build log shows no _FORTIFY_SOURCE"
elif grep -- '-D_FORTIFY_SOURCE=[0-9]' "$work/first/build.log" | grep -q -- '-U_FORTIFY_SOURCE'; then
    fail "the build lowers the distribution's _FORTIFY_SOURCE: $(grep -m1 -o -- '-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=[0-9]' "$work/first/build.log")"
fi

# ---- lintian -----------------------------------------------------------------

changes=$work/first/${source_name}_${full_version}_$arch.changes
echo "lintian:"
lintian --no-cfg --display-info --pedantic --fail-on error,warning "$changes" >"$work/lintian.log" 2>&1 ||
    fail "lintian reports errors or warnings"
cat "$work/lintian.log"

# ---- autopkgtest ---------------------------------------------------------------

if ((autopkgtest)); then
    # What was installed before stays; what autopkgtest installs goes.
    installed=()
    for package in "$source_name" "$source_name-dbgsym"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' && installed+=("$package")
    done
    # apt waits for another user of the package database rather than fail.
    printf 'DPkg::Lock::Timeout "900";\n' >"$work/apt.conf"
    echo "autopkgtest (null runner):"
    APT_CONFIG=$work/apt.conf autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null \
        >"$work/autopkgtest.log" 2>&1
    status=$?
    grep -E '^[a-z-]+ +(PASS|FAIL|SKIP)|badpkg' "$work/autopkgtest.log"
    ((status == 0)) || fail "autopkgtest failed with status $status (its log: $work/autopkgtest.log)"
    purge=()
    for package in "$source_name" "$source_name-dbgsym"; do
        [[ " ${installed[*]} " == *" $package "* ]] && continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' && purge+=("$package")
    done
    if ((${#purge[@]})); then
        apt-get -o DPkg::Lock::Timeout=900 purge -y "${purge[@]}" >"$work/purge.log" 2>&1 ||
            fail "cannot purge ${purge[*]}, which autopkgtest installed (its log: $work/purge.log)"
    fi
fi

finish "the packages are built from the commit alone, reproducible, complete, hardened and lintian-clean"
