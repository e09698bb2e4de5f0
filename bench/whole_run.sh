#!/usr/bin/env bash
# Times the largest job mapmerge takes: five measurement files of 200 records
# each (1000 in all, the most one merge holds) merged in one scripted run,
# repeated REPS times (default 21). Beside it runs bench/floor.c, a minimal C
# program that does the same I/O; its median is the floor.
#
# Prints the median wall time of each, their ratio (goal: at most 1.5) and
# the tool's peak resident set (goal: under 8 MB). The merged file of every
# run is checked: exit status 0 and the expected size; the floor's merged file
# must equal the tool's byte for byte.
#
#     bench/whole_run.sh [path/to/mapmerge]     (default build/mapmerge)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/mapmerge}")
reps=${REPS:-21}
files=5
records=200

[ -x "$program" ] || { echo "whole_run: no program at $program (run make first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mapmerge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/floor" "$here/floor.c"
cc -O2 -o "$work/measure" "$here/measure.c"

# The input: count line, then per record a time line and 64 values of a few
# thousand on 8 lines of 8, CR LF line ends, as a recorder writes them.
tool_drive=$work/tool-drive
floor_drive=$work/floor-drive
mkdir -p "$tool_drive/data/map" "$floor_drive/data/map"
for m in $(seq 1 "$files"); do
  awk -v records="$records" -v seed="$m" 'BEGIN {
    state = seed * 7919
    printf "%6d\r\n", records
    for (r = 0; r < records; r++) {
      printf "%8d\r\n", r * 4
      for (c = 0; c < 64; c++) {
        state = (state * 16807) % 2147483647   # Park-Miller: exact in doubles
        v = int(3000 * sin(r / 30 + c / 9 + seed) * cos(c / 13)) + state % 61 - 30
        printf "%7d%s", v, (c % 8 == 7) ? "\r\n" : ""
      }
    }
  }' >"$tool_drive/data/map/m$m.txt"
  cp "$tool_drive/data/map/m$m.txt" "$floor_drive/data/map/"
done

# The operator's answers: kind 1 (.txt), the file count, the merged file's
# name, the five names, consent.
{
  printf '1\r\n%d\r\nmerged\r\n' "$files"
  for m in $(seq 1 "$files"); do printf 'm%d\r\n' "$m"; done
  printf '1\r\n'
} >"$work/answers.txt"

run_tool() {
  TIXO_ACCEPT="$work/answers.txt" TIXO_TYPE="$work/console.txt" \
    TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE="$work/diag.log" \
    MAPMERGE_DRIVE_D="$tool_drive" "$work/measure" "$work/tool.times" "$program" \
    </dev/null >"$work/screen.txt"
}
run_floor() {
  "$work/measure" "$work/floor.times" "$work/floor" \
    "$work/answers.txt" "$floor_drive" "$work/floor-console.txt" </dev/null >/dev/null
}

# One run of each to warm the caches and to check the results.
run_tool
run_floor
expected_size=$((14 + 804 * files * records))
check_run() {
  local status size
  status=$(tail -n 1 "$work/tool.times" | cut -d' ' -f3)
  size=$(wc -c <"$tool_drive/data/map/merged.txt")
  if [ "$status" != 0 ] || [ "$size" != "$expected_size" ]; then
    echo "whole_run: the run failed (exit status $status, merged file $size bytes," \
      "expected $expected_size)" >&2
    [ -s "$work/diag.log" ] && cat "$work/diag.log" >&2
    exit 1
  fi
}
check_run
if ! cmp -s "$tool_drive/data/map/merged.txt" "$floor_drive/data/map/merged.txt"; then
  echo "whole_run: the floor's merged file differs from the tool's" >&2
  exit 1
fi
: >"$work/tool.times"
: >"$work/floor.times"

# Alternate the two so that both see the same machine.
for _ in $(seq 1 "$reps"); do
  run_tool
  check_run
  run_floor
done

median_ms() { cut -d' ' -f1 "$1" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1e6 }'; }
tool_ms=$(median_ms "$work/tool.times")
floor_ms=$(median_ms "$work/floor.times")
peak_kb=$(cut -d' ' -f2 "$work/tool.times" | sort -n | tail -n 1)

awk -v tool="$tool_ms" -v floor="$floor_ms" -v peak="$peak_kb" -v reps="$reps" \
  -v files="$files" -v records="$records" 'BEGIN {
  ratio = tool / floor
  printf "whole run: %d files x %d records -> %d records, %d runs each\n", files, records, files * records, reps
  printf "  mapmerge median wall time  %8.2f ms\n", tool
  printf "  floor    median wall time  %8.2f ms\n", floor
  printf "  ratio                      %8.2f    (goal <= 1.50: %s)\n", ratio, ratio <= 1.5 ? "met" : "MISSED"
  printf "  mapmerge peak RSS          %8.2f MB (%d KB; goal < 8 MB: %s)\n", peak / 1024, peak, peak < 8192 ? "met" : "MISSED"
}'
