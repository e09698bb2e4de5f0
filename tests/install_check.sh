#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what arrived: the
# program runs and finds its helper and its message catalog, both manual
# pages render without a warning, the desktop entry is valid and its icon
# there, the shell's completion is where bash-completion looks, the licence
# and both READMEs are there; then uninstalls and checks nothing is left, no
# folder the install made either.
# Usage: install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
# The caller's locale counts for nothing: what runs below is in C.UTF-8
# unless it names another locale.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
build=$1
source=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=/usr/local
root=$dest$prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A folder the system had before the install, empty: the uninstall leaves it.
mkdir -p "$root/share/man/man1"
DESTDIR=$dest "$source/tools/install" "$build" "$prefix" >/dev/null

for file in bin/mapmerge libexec/mapmerge/mapmerge-plot share/locale/ja/LC_MESSAGES/mapmerge.mo \
  share/man/man1/mapmerge.1 \
  share/man/ja/man1/mapmerge.1 share/applications/mapmerge.desktop \
  share/icons/hicolor/scalable/apps/mapmerge.svg share/bash-completion/completions/mapmerge \
  share/doc/mapmerge/LICENSE share/doc/mapmerge/README.md share/doc/mapmerge/README.ja.md; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done

version=$("$root/bin/mapmerge" --version)
grep -q '^mapmerge [0-9]' <<<"$version" || fail "--version: $version"
grep -q '^Copyright (C) [0-9]* the mapmerge developers$' <<<"$version" || fail "no copyright line"
grep -q '^License MIT' <<<"$version" || fail "no licence line"

# The installed program finds its helper for --plot.
{
  printf '1\r\n0\r\n'
  for c in $(seq 64); do printf '%d ' "$c"; done
  printf '\r\n'
} >"$dest/one.txt"
# The installed program and its helper find their message catalog: a
# Japanese locale's name (installed here or not) gives Japanese messages.
plotted=$(LANG=ja_JP.UTF-8 "$root/bin/mapmerge" --plot -o "$dest/one.png" "$dest/one.txt" 2>&1) ||
  fail "--plot: $plotted"
grep -q "^$dest/one.png: 書きました (" <<<"$plotted" || fail "--plot is not Japanese: $plotted"
rm -f "$dest/one.txt" "$dest/one.png"
usage=$(LANG=ja_JP.UTF-8 "$root/bin/mapmerge" --bogus 2>&1) || true
grep -q "^mapmerge: 予期しない引数 '--bogus'。" <<<"$usage" || fail "not Japanese: $usage"

# Rendering, every warning on; any output on standard error is a failure.
check_render() {
  local what=$1
  shift
  local warnings
  warnings=$("$@" 2>&1 >/dev/null) || fail "$what: groff failed"
  [ -z "$warnings" ] || fail "$what: $warnings"
}
check_render "English manual page" groff -man -z -ww "$root/share/man/man1/mapmerge.1"
check_render "English manual page (UTF-8)" groff -man -z -ww -Tutf8 "$root/share/man/man1/mapmerge.1"
check_render "Japanese manual page" groff -Dutf8 -Kutf8 -man -z -ww -Tutf8 \
  "$root/share/man/ja/man1/mapmerge.1"
iconv -f UTF-8 -t UTF-8 "$root/share/man/ja/man1/mapmerge.1" >/dev/null ||
  fail "the Japanese manual page is not UTF-8"

# Each page names every environment variable, every exit status and every
# diagnostic of the table.
for page in "$root/share/man/man1/mapmerge.1" "$root/share/man/ja/man1/mapmerge.1"; do
  for word in MAPMERGE_DRIVE_D 'MAPMERGE_DRIVE_ L' TIXO_ACCEPT TIXO_TYPE \
    TIXO_DIAGNOSTIC_LOG_FILE TIXO_DISABLE_DIAGNOSTIC_DISPLAY TIXO_DISABLE_STACK_TRACE \
    TIXO_FULL_SRC_FILE_SPEC TIXO_ENABLE_VERBOSE_STACK_TRACE TIXO_RUN_FLAWED_PENTIUM \
    TIXO_NOERROR_DIALOGS LC_MESSAGES COLUMNS XDG_DATA_HOME iconv; do
    grep -qF -- "$word" "$page" || fail "$page does not mention $word"
  done
  for number in 0 1 2 9 10 22 24 28 29 30 38 41 43 47 59 64 161 201; do
    grep -qx "\.B $number" "$page" || fail "$page has no entry $number"
  done
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/mapmerge.desktop" ||
    fail "desktop entry not valid"
fi
grep -qx 'Terminal=true' "$root/share/applications/mapmerge.desktop" ||
  fail "the desktop entry does not start a terminal"
icon=$(sed -n 's/^Icon=//p' "$root/share/applications/mapmerge.desktop")
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's icon '$icon' is not installed"
bash -c '. "$1" && complete -p mapmerge' _ "$root/share/bash-completion/completions/mapmerge" \
  >/dev/null || fail "the installed completion does not complete mapmerge"
# The READMEs lie side by side, as each links to the other.
for readme in README.md README.ja.md; do
  cmp -s "$source/$readme" "$root/share/doc/mapmerge/$readme" || fail "$readme is not the source's"
done
grep -qF '[README.ja.md](README.ja.md)' "$root/share/doc/mapmerge/README.md" ||
  fail "README.md does not link to README.ja.md"
grep -qF '[README.md](README.md)' "$root/share/doc/mapmerge/README.ja.md" ||
  fail "README.ja.md does not link to README.md"
grep -q '^MIT License$' "$root/share/doc/mapmerge/LICENSE" || fail "LICENSE is not the MIT licence"
grep -q 'the mapmerge developers' "$root/share/doc/mapmerge/LICENSE" || fail "LICENSE names no holder"

DESTDIR=$dest "$source/tools/uninstall" "$build" "$prefix" >/dev/null
# Nothing stays but the folder that was there before: no file, and no
# folder the install made, empty or not.
left=$(find "$dest" -mindepth 1 ! -path "$dest/usr" ! -path "$dest/usr/local" \
  ! -path "$root/share" ! -path "$root/share/man" ! -path "$root/share/man/man1")
[ -z "$left" ] || fail "left after uninstall: $left"
[ -d "$root/share/man/man1" ] || fail "the uninstall removed a folder it did not make"

[ "$failures" -eq 0 ] && echo "install check: all passed"
exit $((failures > 0))
