#!/usr/bin/env bash
# `make windows-package`: the zip and the installer of the Windows build, then
# the installer tried under Wine: a silent install, a scripted run of the
# installed program, a silent uninstall, and nothing left behind.
#
#     packaging/windows/package.sh WINDOWS_BUILD LINUX_BUILD
set -euo pipefail
WINDOWS_BUILD=${1:-build-windows}
cd "$(dirname "$0")/../.."
VERSION=$(sed -n 's/^project(mapmerge VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
NAME="mapmerge-$VERSION-windows-x64"

# The zip: the program, the Japanese catalog beside it where the program
# looks for it, the READMEs and the licence, in a folder of the package's name.
staging="$WINDOWS_BUILD/$NAME"
rm -rf "$staging" "$WINDOWS_BUILD/$NAME.zip"
mkdir -p "$staging/locale/ja/LC_MESSAGES"
cp "$WINDOWS_BUILD/mapmerge.exe" README.md README.ja.md LICENSE "$staging/"
cp "$WINDOWS_BUILD/locale/ja/LC_MESSAGES/mapmerge.mo" "$staging/locale/ja/LC_MESSAGES/"
(cd "$WINDOWS_BUILD" && zip -q -r -X "$NAME.zip" "$NAME")
echo "package: $WINDOWS_BUILD/$NAME.zip"

# The installer.
makensis -V2 -DVERSION="$VERSION" -DBUILD="$(realpath "$WINDOWS_BUILD")" -DSOURCE="$PWD" \
  -NOCD packaging/windows/mapmerge.nsi
installer="$WINDOWS_BUILD/mapmerge-$VERSION-setup.exe"
echo "package: $installer"

# Tried under Wine, in the build's own prefix.
source tests/windows/wine_env.sh
program_files="$WINEPREFIX/drive_c/Program Files/mapmerge"
rm -rf "$program_files"
"$WINE" "$installer" /S
for file in mapmerge.exe README.md README.ja.md LICENSE uninstall.exe locale/ja/LC_MESSAGES/mapmerge.mo; do
  [ -f "$program_files/$file" ] || { echo "package: $file was not installed" >&2; exit 1; }
done
start_menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/mapmerge/mapmerge.lnk' | head -n 1)
[ -n "$start_menu" ] || { echo "package: no Start-menu entry" >&2; exit 1; }

# A scripted run of the installed program: two demo files merged.
work="$WINDOWS_BUILD/package-run"
rm -rf "$work"
mkdir -p "$work/drive/data/map"
cp demo/d/data/map/run01.txt demo/d/data/map/run02.txt "$work/drive/data/map/"
printf '1\r\n2\r\nout\r\nrun01\r\nrun02\r\n1\r\n' >"$work/answers.txt"
env TIXO_ACCEPT="$(windows_path "$work/answers.txt")" TIXO_TYPE="$(windows_path "$work/console.txt")" \
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE="$(windows_path "$work/diag.log")" \
  MAPMERGE_DRIVE_D="$(windows_path "$work/drive")" \
  "$WINE" 'C:\Program Files\mapmerge\mapmerge.exe' </dev/null >/dev/null
[ -s "$work/drive/data/map/out.txt" ] || { echo "package: the installed program merged nothing" >&2; exit 1; }
echo "package: the installed program merged run01 and run02 ($(head -c 13 "$work/drive/data/map/out.txt" | tr -d ' \r\n') records)"

"$WINE" "$program_files/uninstall.exe" /S
# The uninstaller copies itself away and runs from there: wait for it.
for _ in $(seq 1 60); do
  [ -e "$program_files" ] || break
  sleep 0.5
done
if [ -e "$program_files" ] || [ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/mapmerge*' | head -n 1)" ]; then
  echo "package: the uninstaller left something behind" >&2
  find "$program_files" "$WINEPREFIX/drive_c" -path '*mapmerge*' 2>/dev/null | head >&2
  exit 1
fi
echo "package: installed, ran and uninstalled silently under Wine; nothing left"
ls -l "$WINDOWS_BUILD/mapmerge.exe" "$WINDOWS_BUILD/$NAME.zip" "$installer"
