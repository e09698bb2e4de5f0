#!/usr/bin/env bash
# mapmerge in a real terminal: tmux gives the program a terminal of its own,
# keys are typed into it and the screen is read back.
#   tests/terminal_session.sh PATH/TO/mapmerge
# Run 1 types a whole merge, reads the Japanese banner off the screen,
# answers the end-of-run prompt and checks that the process ended with
# status 0 and that the merged file equals the one a scripted run writes.
# Run 2 names a missing file and reads the diagnostic box off the screen.
# Run 3 types a Japanese name, Backspace and x in terminals of three
# character sets, UTF-8 with and without the IUTF8 flag (raw bytes in a
# pseudo-terminal, tests/typed_in_pty.py), and checks the name of the file
# made. Run 4 ends the program by each signal whose default action ends a
# process and checks that the terminal got its own settings back first.
# Exits 77 (skipped) when tmux is missing.
set -euo pipefail
# The caller's locale counts for nothing: what runs below is in C.UTF-8
# unless it names another locale.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
binary=$(realpath "${1:?usage: terminal_session.sh PATH/TO/mapmerge}")
if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux is not installed, so the real-terminal runs cannot take place"
  exit 77
fi

work=$(mktemp -d)
socket="mapmerge-test-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- screen ---" >&2
  screen >&2 || true
  exit 1
}

# The visible screen of the session, as text.
screen() { tmux -L "$socket" capture-pane -p -t run -J; }

# Waits until the screen shows the text (at most 20 s).
wait_for() {
  for _ in $(seq 200); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $1"
}

# Waits until the program has ended and its status file is written.
wait_for_end() {
  for _ in $(seq 200); do
    [ -s "$work/status" ] && return 0
    sleep 0.1
  done
  fail "the program did not end"
}

type_line() { tmux -L "$socket" send-keys -t run -l -- "$1" && tmux -L "$socket" send-keys -t run Enter; }

# A measurement file of two records, 64 channel values each.
drive="$work/drive"
mkdir -p "$drive/data/map"
{
  printf '2\r\n'
  for record in 1 2; do
    printf '%d\r\n' $((record * 10))
    for channel in $(seq 64); do printf '%d ' $((record * 100 + channel)); done
    printf '\r\n'
  done
} >"$drive/data/map/a.txt"

# Starts the program in a new tmux session of a 200 x 50 terminal; its exit
# status goes to $work/status.
start() {
  rm -f "$work/status"
  tmux -L "$socket" -f /dev/null new-session -d -s run -x 200 -y 50 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 MAPMERGE_DRIVE_D='$drive' '$binary'; echo \$? >'$work/status'; sleep 60"
}

# Run 1: a whole merge typed at the keyboard.
start
wait_for "このプログラムは連続的に計測された60誘導点AT,STTの、"
wait_for "どのタイプですか？(1: xxx.txt, 2: xxx.stt):"
type_line 1
wait_for "統合するファイル数を入れてください。(1--30):"
type_line 1
wait_for "作成される統合後ファイル名をを入れてください。"
type_line out
wait_for "それぞれのファイル名（統合前） (xxx.txt or xxx.stt):"
type_line a
wait_for "このファイルを作成しますか？ yes or no (1/0)  :"
type_line 1
wait_for "Exit Window?"
type_line y
wait_for_end
[ "$(cat "$work/status")" = 0 ] || fail "run 1 ended with status $(cat "$work/status"), not 0"
tmux -L "$socket" kill-session -t run

# The same answers in a scripted run give the merged file to compare with.
mkdir -p "$work/scripted/data/map"
cp "$drive/data/map/a.txt" "$work/scripted/data/map/"
printf '1\r\n1\r\nout\r\na\r\n1\r\n' >"$work/answers.txt"
TIXO_ACCEPT="$work/answers.txt" TIXO_TYPE="$work/console.txt" TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 \
  MAPMERGE_DRIVE_D="$work/scripted" "$binary" </dev/null >/dev/null ||
  fail "the scripted run failed"
cmp "$drive/data/map/out.txt" "$work/scripted/data/map/out.txt" ||
  fail "the merged file differs from the scripted run's"
grep -q $'^ *2\r$' "$drive/data/map/out.txt" || fail "the merged file does not start with its count 2"

# Run 2: a missing measurement file ends with the diagnostic box.
start
wait_for "どのタイプですか？"
type_line 1
wait_for "統合するファイル数"
type_line 1
wait_for "作成される統合後ファイル名"
type_line out2
wait_for "それぞれのファイル名"
type_line nosuch
wait_for "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\nosuch.txt"
wait_for "Error"
type_line ""
wait_for "Exit Window?"
type_line y
wait_for_end
[ "$(cat "$work/status")" = 1 ] || fail "run 2 ended with status $(cat "$work/status"), not 1"

# Run 3: Backspace after a double-byte character erases the whole character,
# whatever the terminal's set: the terminal driver would erase one byte of it
# (in Shift_JIS leaving 0x95 of 表, which becomes 富 with the x). A locale of
# another set is made with localedef in a folder of the test's own.
type_name_in_pty() {  # ENCODING LOCALE [--iutf8]
  local encoding=$1 locale=$2 iutf8=${3:-}
  local drive="$work/pty-$encoding$iutf8"
  mkdir -p "$drive/data/map"
  cp "$work/drive/data/map/a.txt" "$drive/data/map/"
  python3 "$(dirname "$0")/typed_in_pty.py" "$encoding" $iutf8 \
    --step "どのタイプですか" '1\r' \
    --step "統合するファイル数" '1\r' \
    --step "作成される統合後ファイル名" '統合ソ表\x7fx\r' \
    --step "それぞれのファイル名" 'a\r' \
    --step "このファイルを作成しますか" '1\r' \
    --step "[y/N]" 'y\r' \
    -- env LOCPATH="$work/locales" LANG="$locale" LC_ALL= MAPMERGE_DRIVE_D="$drive" "$binary" ||
    fail "run 3 in $encoding ended with status $?"
  [ -f "$drive/data/map/統合ソx.txt" ] ||
    fail "run 3 in $encoding made $(cd "$drive/data/map" && ls | grep -v '^a.txt$' | tr '\n' ' ')instead of 統合ソx.txt"
}
if ! command -v python3 >/dev/null; then
  echo "SKIPPED run 3: python3 is not installed"
else
  mkdir -p "$work/locales"
  for made in ja_JP.SJIS:SHIFT_JIS ja_JP.eucJP:EUC-JP; do
    localedef --no-archive -c -i ja_JP -f "${made#*:}" "$work/locales/${made%%:*}" 2>/dev/null || true
    [ -d "$work/locales/${made%%:*}" ] || fail "localedef did not make ${made%%:*}"
  done
  type_name_in_pty shift_jis ja_JP.SJIS
  type_name_in_pty euc_jp ja_JP.eucJP
  type_name_in_pty utf-8 C.UTF-8
  type_name_in_pty utf-8 C.UTF-8 --iutf8

  # Run 4: every signal whose default action ends the process puts the
  # terminal's own line editing and echo back first and then ends the
  # process by that same signal (the shell sees 128 + its number).
  mkdir -p "$work/signalled/data/map"
  for name in QUIT ABRT USR1 USR2 ALRM XCPU VTALRM PROF PWR SYS TRAP STKFLT RTMIN RTMIN+7 RTMAX; do
    number=$(kill -l "$name")
    status=0
    python3 "$(dirname "$0")/typed_in_pty.py" utf-8 --step "どのタイプですか" '' --signal "$number" \
      -- env LANG=C.UTF-8 MAPMERGE_DRIVE_D="$work/signalled" "$binary" >/dev/null || status=$?
    [ "$status" = $((128 + number)) ] || fail "run 4 with SIG$name ended with status $status"
  done
fi
echo "PASSED: a typed merge, a diagnostic box, names typed with Backspace in real terminals, the terminal put back on every ending signal"
