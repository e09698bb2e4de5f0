#!/usr/bin/env bash
# A whole scripted merge of the demo data under valgrind: any memory error
# or definitely lost block fails it.
#   tests/valgrind_run.sh PATH/TO/mapmerge
set -euo pipefail
# The caller's locale counts for nothing: what runs below is in C.UTF-8
# unless it names another locale.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
binary=$(realpath "${1:?usage: valgrind_run.sh PATH/TO/mapmerge}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/drive/data"
cp -r "$source_dir/demo/d/data/map" "$work/drive/data/"
# Three files in a cycle that is declined, then two of them in a cycle that
# is written.
printf '1\r\n3\r\nfirst\r\nrun01\r\nrun02\r\nrun03\r\n0\r\n2\r\nout\r\nrun03\r\nrun01\r\n1\r\n' \
  >"$work/answers.txt"
TIXO_ACCEPT="$work/answers.txt" TIXO_TYPE="$work/console.txt" \
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE="$work/diag.log" \
  MAPMERGE_DRIVE_D="$work/drive" \
  valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite \
  "$binary" </dev/null >"$work/window.txt"
[ ! -s "$work/diag.log" ] || { cat "$work/diag.log" >&2; exit 1; }
[ -s "$work/drive/data/map/out.txt" ] || { echo "no merged file" >&2; exit 1; }
echo "valgrind: a whole scripted merge, no errors"
