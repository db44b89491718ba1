#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the built manual pages, English and French, with man-db as a user
# does, under the C, C.UTF-8 and fr_FR.UTF-8 locales: each renders whole and
# without a warning, and man finds the page of the user's language where the
# package puts them (man1, fr/man1).
#   checkmanual.sh <work folder> <English page> <French page>
# The pages may be gzip-compressed. Where the system lacks the fr_FR.UTF-8
# locale, it is made in the work folder from the Debian package locales;
# nothing goes into the system. Needs man-db and locales.
set -uo pipefail

work=${1:?usage: checkmanual.sh <work folder> <English page> <French page>}
english=${2:?}
french=${3:?}
source "$(dirname "${BASH_SOURCE[0]}")/checkfailures.sh"

command -v man >/dev/null || stop "man is missing (Debian package man-db)"
for page in "$english" "$french"; do
    [[ -f $page ]] || stop "no manual page $page"
done
mkdir -p "$work"

# ---- The French locale -------------------------------------------------------

french_locale=()
if ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
    locales=$work/locales
    if [[ ! -f $locales/fr_FR.UTF-8/LC_CTYPE ]]; then
        command -v localedef >/dev/null || stop "localedef is missing (Debian package libc-bin)"
        [[ -f /usr/share/i18n/locales/fr_FR ]] || stop "no locale source fr_FR (Debian package locales)"
        mkdir -p "$locales"
        localedef --inputfile fr_FR --charmap UTF-8 "$locales/fr_FR.UTF-8" ||
            stop "localedef cannot make fr_FR.UTF-8"
    fi
    french_locale=(LOCPATH="$locales")
fi
charmap=$(env "${french_locale[@]}" LC_ALL=fr_FR.UTF-8 locale charmap 2>&1)
[[ $charmap == UTF-8 ]] || stop "the fr_FR.UTF-8 locale is not in force: $charmap"

# ---- Rendering ---------------------------------------------------------------

# page, locale, a line the rendering must hold (its name line, which has an
# accented letter in French, rendered as ASCII in the C locale).
cases=(
    "$english|C|jourmois - desk calendar: the whole year on one page"
    "$english|C.UTF-8|jourmois - desk calendar: the whole year on one page"
    "$english|fr_FR.UTF-8|jourmois - desk calendar: the whole year on one page"
    "$french|C|jourmois - calendrier de bureau : toute l'annee sur une page"
    "$french|C.UTF-8|jourmois - calendrier de bureau : toute l'année sur une page"
    "$french|fr_FR.UTF-8|jourmois - calendrier de bureau : toute l'année sur une page"
)
for case in "${cases[@]}"; do
    IFS='|' read -r page locale expected <<<"$case"
    name="$(basename "$(dirname "$(dirname "$page")")")/$(basename "$(dirname "$page")") page under $locale"
    output=$(env -u LANGUAGE "${french_locale[@]}" LANG="$locale" LC_ALL="$locale" MANWIDTH=80 \
        man --warnings --local-file --pager=cat "$page" 2>"$work/warnings")
    status=$?
    ((status == 0)) || fail "$name: man ended with status $status"
    [[ -s $work/warnings ]] && fail "$name: warnings: $(cat "$work/warnings")"
    # The words are filled and justified: compare with single spaces.
    grep -qF "$expected" <<<"$(tr -s ' ' <<<"$output")" ||
        fail "$name: no line '$expected' in: $(head -n 6 <<<"$output")"
    (($(wc -l <<<"$output") > 100)) || fail "$name: only $(wc -l <<<"$output") lines"
done

# ---- The page of the user's language ------------------------------------------

tree=$work/man
rm -rf "$tree"
mkdir -p "$tree/man1" "$tree/fr/man1"
cp "$english" "$tree/man1/"
cp "$french" "$tree/fr/man1/"
for case in "C|$tree/man1/" "C.UTF-8|$tree/man1/" "fr_FR.UTF-8|$tree/fr/man1/"; do
    IFS='|' read -r locale folder <<<"$case"
    # MANPATH, unlike --manpath, is searched for pages in the user's language.
    found=$(env -u LANGUAGE "${french_locale[@]}" LANG="$locale" LC_ALL="$locale" MANPATH="$tree" \
        man --where jourmois 2>&1)
    [[ $found == "$folder"* ]] || fail "under $locale, man finds '$found', not the page in $folder"
done

finish "both manual pages render without warnings in the three locales"
