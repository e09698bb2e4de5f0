#!/usr/bin/env bash
# The cases only Windows has, under Wine (sourced environment: wine_env.sh):
# two processes sharing a file, the read-only attribute, a missing drive d:,
# processor exceptions, Ctrl-C, and a name the code page cannot convert.
#
#     tests/windows/windows_cases.sh WINDOWS_BUILD LINUX_BUILD
set -uo pipefail
WINDOWS_BUILD=${1:-build-windows}
LINUX_BUILD=${2:-build}
cd "$(dirname "$0")/../.."
source tests/windows/wine_env.sh
# Absolute, as the cases run the programs from other folders; the build
# folders may be given either way.
LINUX_PROGRAM=$(realpath -m "$LINUX_BUILD/mapmerge")
PROGRAM=$(realpath -m "$WINDOWS_BUILD/mapmerge.exe")
WORK=$(realpath -m "$WINDOWS_BUILD/windows-cases")
rm -rf "$WORK"
mkdir -p "$WORK"
failures=0
passes=0

pass() {
  passes=$((passes + 1))
  echo "ok: $1"
}
fail() {
  failures=$((failures + 1))
  echo "FAILED: $1"
}

# A measurement file of two records, CR LF line ends.
measurement() {
  printf '     2\r\n       0\r\n'
  for _ in 1 2 3 4 5 6 7 8; do printf '      1      2      3      4      5      6      7      8\r\n'; done
  printf '       4\r\n'
  for _ in 1 2 3 4 5 6 7 8; do printf '      9      8      7      6      5      4      3      2\r\n'; done
}

# A scripted dialog run in folder $1 (answers.txt there), drive d: as the
# prefix maps it; the exit status is returned, the log is $1/diag.log.
dialog_run() {
  local folder=$1
  shift
  env TIXO_ACCEPT="$(windows_path "$folder/answers.txt")" \
    TIXO_TYPE="$(windows_path "$folder/console.txt")" TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 \
    TIXO_DIAGNOSTIC_LOG_FILE="$(windows_path "$folder/diag.log")" "$@" \
    timeout 60 "$WINE" "$PROGRAM" </dev/null >"$folder/stdout.txt" 2>"$folder/stderr.txt"
}

first_line() {
  head -n 1 "$1" 2>/dev/null | iconv -f cp932 -t utf-8 | tr -d '\r'
}

reset_drive() {
  rm -rf "$SCRATCH_D"
  mkdir -p "$SCRATCH_D/data/map"
  ln -sfn "$SCRATCH_D" "$WINEPREFIX/dosdevices/d:"
}

# 1. A merge while another process holds the merged file: 30, the sharing
# violation; the holder shares reading only, as a dialog does.
reset_drive
measurement >"$SCRATCH_D/data/map/a.txt"
case_folder="$WORK/sharing"
mkdir -p "$case_folder"
printf '1\r\n1\r\nout\r\na\r\n1\r\n' >"$case_folder/answers.txt"
mkfifo "$case_folder/hold-input"
"$WINE" "$WINDOWS_BUILD/hold_file.exe" 'D:\data\map\out.txt' <"$case_folder/hold-input" \
  >"$case_folder/holder.txt" 2>&1 &
holder=$!
exec 3>"$case_folder/hold-input"
for _ in $(seq 1 120); do
  grep -q held "$case_folder/holder.txt" 2>/dev/null && break
  sleep 0.5
done
dialog_run "$case_folder"
status=$?
line=$(first_line "$case_folder/diag.log")
if [ "$status" = 1 ] && [[ "$line" == *"(30)"* ]]; then
  pass "a merge into a file another process holds: status 1, $line"
else
  fail "sharing: status $status, diagnostic '$line'"
fi
# The check shares everything: it reads the held file all the same.
(cd "$SCRATCH_D/data/map" && timeout 60 "$WINE" "$PROGRAM" --check out.txt \
  >/dev/null 2>&1) || true
exec 3>&-
wait "$holder"

# 2. The read-only attribute (set by Windows' own attrib): the merged file
# cannot be written, access denied, as on Linux for a file without write bits.
reset_drive
measurement >"$SCRATCH_D/data/map/a.txt"
printf 'old\r\n' >"$SCRATCH_D/data/map/out.txt"
"$WINE" attrib +r 'D:\data\map\out.txt' >/dev/null 2>&1
case_folder="$WORK/read-only"
mkdir -p "$case_folder"
printf '1\r\n1\r\nout\r\na\r\n1\r\n' >"$case_folder/answers.txt"
dialog_run "$case_folder"
status=$?
line=$(first_line "$case_folder/diag.log")
linux_folder="$WORK/read-only-linux"
mkdir -p "$linux_folder/drive/data/map"
measurement >"$linux_folder/drive/data/map/a.txt"
printf 'old\r\n' >"$linux_folder/drive/data/map/out.txt"
chmod 444 "$linux_folder/drive/data/map/out.txt"
cp "$case_folder/answers.txt" "$linux_folder/"
(cd "$linux_folder" && TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \
  MAPMERGE_DRIVE_D="$linux_folder/drive" "$LINUX_PROGRAM" </dev/null >/dev/null 2>&1)
linux_line=$(first_line "$linux_folder/diag.log")
if [ "$status" = 1 ] && [ "$line" = "$linux_line" ] && [ "$(cat "$SCRATCH_D/data/map/out.txt")" = $'old\r' ]; then
  pass "the read-only attribute: status 1, $line (as on Linux)"
else
  fail "read-only: status $status, diagnostic '$line', Linux '$linux_line'"
fi

# 3. No drive d: at all: one clear message, status 1, no hang.
rm -f "$WINEPREFIX/dosdevices/d:"
case_folder="$WORK/missing-drive"
mkdir -p "$case_folder"
printf '1\r\n1\r\nout\r\na\r\n1\r\n' >"$case_folder/answers.txt"
dialog_run "$case_folder"
status=$?
line=$(first_line "$case_folder/diag.log")
if [ "$status" = 1 ] && [ -n "$line" ]; then
  pass "no drive d:: status 1, $line"
else
  fail "missing drive: status $status, diagnostic '$line'"
fi
reset_drive

# 4. Processor exceptions on the dialog thread: diagnostics 150 to 154 with
# the traceback from the faulting routine (the first row) outward; all but
# the stack overflow, whose rows are its own recursion, reach the thread's
# entry routine. A dialog thread ended from outside (as Wine ends one it
# cannot deliver an exception to) ends the run with a line, never a hang.
for mode in access-violation:150:fault divide-by-zero:152:fault illegal-instruction:154:fault \
  stack-overflow:151:recurse thread-ended::; do
  IFS=: read -r name number routine <<<"$mode"
  case_folder="$WORK/fault-$name"
  mkdir -p "$case_folder"
  env TIXO_TYPE="$(windows_path "$case_folder/console.txt")" TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 \
    TIXO_DIAGNOSTIC_LOG_FILE="$(windows_path "$case_folder/diag.log")" \
    timeout 60 "$WINE" "$WINDOWS_BUILD/windows_fault_program.exe" "$name" </dev/null \
    >"$case_folder/stdout.txt" 2>"$case_folder/stderr.txt"
  status=$?
  line=$(first_line "$case_folder/diag.log")
  first_routine=$(sed -n 3p "$case_folder/diag.log" 2>/dev/null | cut -c30-47 | tr -d ' ')
  if [ -z "$number" ]; then
    if [ "$status" = 1 ] && grep -q 'dialog thread ended' "$case_folder/stderr.txt"; then
      pass "$name: status 1 and a line, no hang"
    else
      fail "$name: status $status, $(head -c 200 "$case_folder/stderr.txt")"
    fi
  elif [ "$status" = 1 ] && [[ "$line" == *"($number)"* ]] && [ "$first_routine" = "$routine" ] &&
    { [ "$name" = stack-overflow ] || grep -q 'run_fault_thread' "$case_folder/diag.log"; }; then
    pass "$name: status 1, $line, traceback from $routine"
  else
    fail "$name: status $status, diagnostic '$line', first routine '$first_routine'"
    head -8 "$case_folder/diag.log" 2>/dev/null
  fi
done

# 5. Ctrl-C while the dialog waits for a typed line: the window closes,
# status 1.
case_folder="$WORK/ctrl-c"
mkdir -p "$case_folder"
mkfifo "$case_folder/input"
env TIXO_TYPE="$(windows_path "$case_folder/console.txt")" TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 \
  TIXO_DIAGNOSTIC_LOG_FILE="$(windows_path "$case_folder/diag.log")" \
  timeout 60 "$WINE" "$PROGRAM" <"$case_folder/input" >"$case_folder/stdout.txt" 2>&1 &
runner=$!
exec 4>"$case_folder/input"
for _ in $(seq 1 120); do
  [ -s "$case_folder/console.txt" ] && break
  sleep 0.5
done
sleep 1
pkill -INT -f 'mapmerge.exe$' -P "$runner" 2>/dev/null || kill -INT "$(pgrep -n -f "$PROGRAM")" 2>/dev/null
wait "$runner"
status=$?
exec 4>&-
if [ "$status" = 1 ]; then
  pass "Ctrl-C while the dialog waits: status 1"
else
  fail "Ctrl-C: status $status"
fi

# 6. A name that code page 932 cannot show: --check reads it, whether it
# finds it in a folder or is given it on its command line, and, writing in
# code page 932, shows it as its code point, as Linux does under a locale
# whose set lacks it.
reset_drive
measurement >"$SCRATCH_D/data/map/a.txt"
measurement >"$SCRATCH_D/data/map/€uro.txt"
for operands in . "€uro.txt a.txt"; do
  # shellcheck disable=SC2086 # the operands are split on purpose
  windows_check=$(cd "$SCRATCH_D/data/map" &&
    timeout 60 "$WINE" "$PROGRAM" --check $operands 2>&1 |
    iconv -f CP932 -t UTF-8 | tr -d '\r')
  # shellcheck disable=SC2086
  linux_check=$(cd "$SCRATCH_D/data/map" &&
    "$LINUX_PROGRAM" --check $operands 2>&1 | sed 's/€/\\u{20AC}/g')
  if [ "$windows_check" = "$linux_check" ] && [ -n "$linux_check" ]; then
    pass "a name code page 932 lacks: --check $operands shows it as Linux does"
  else
    fail "unconvertible name, --check $operands: Windows '$windows_check', Linux '$linux_check'"
  fi
done

# 7. Environment values with characters code page 932 lacks (€) or whose
# second byte is 0x5C in it (表): the drive folder and the transcript are
# found as named, the values being read in UTF-16.
case_folder="$WORK/wide-environment"
wide_drive="$case_folder/ドライブ€表"
mkdir -p "$wide_drive/data/map"
measurement >"$wide_drive/data/map/a.txt"
printf '1\r\n1\r\nout\r\na\r\n1\r\n' >"$case_folder/answers.txt"
env TIXO_ACCEPT="$(windows_path "$case_folder/answers.txt")" \
  TIXO_TYPE="$(windows_path "$case_folder/画面€.txt")" TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 \
  TIXO_DIAGNOSTIC_LOG_FILE="$(windows_path "$case_folder/diag.log")" \
  MAPMERGE_DRIVE_D="$(windows_path "$wide_drive")" \
  timeout 60 "$WINE" "$PROGRAM" </dev/null >"$case_folder/stdout.txt" 2>&1
status=$?
if [ "$status" = 0 ] && [ -s "$wide_drive/data/map/out.txt" ] && [ -s "$case_folder/画面€.txt" ]; then
  pass "environment values in UTF-16: drive d: and the transcript at names code page 932 lacks"
else
  fail "wide environment: status $status, diagnostic '$(first_line "$case_folder/diag.log")'"
fi

echo "windows cases: $passes passed, $failures failed"
[ "$failures" = 0 ]
