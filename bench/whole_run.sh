#!/usr/bin/env bash
# Times whole scripted runs of mapmerge beside bench/floor.c, a minimal C
# program that does the same I/O, over four shapes of job (files x records):
# 1x1 (almost only the fixed cost), 1x200, 5x200 (the largest merge) and
# 20x50 (many files). The runs of all shapes and of both programs alternate,
# REPS rounds of them (default 21), so that every median sees the same
# machine.
#
# Prints one table row per shape: the median wall time of the floor and of
# mapmerge, their ratio (goal: at most 1.1), the same ratio of processor time
# (user + system; steadier on a busy machine), and the peak resident set of
# each (goal for mapmerge: at most 2.5 MB). With a reader_bench program it
# also prints the reader's throughput against the bare std::from_chars loop
# (goal: at least 0.9).
#
# Every run of mapmerge must end with exit status 0 and write the same merged
# file as the floor, byte for byte; otherwise the script fails.
#
# Every run of both programs is held to one processor (BENCH_CPU, by default
# the first this script may use): on a virtual machine the processors can
# differ by a quarter in work that is mostly system calls, and a run left
# free lands on either, so that the ratio would measure the placement.
#
#     bench/whole_run.sh [path/to/mapmerge [path/to/reader_bench]]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/mapmerge}")
reader_bench=${2:-}
reps=${REPS:-21}
cpu=${BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)}
shapes=${SHAPES:-"1x1 1x200 5x200 20x50"}

[ -x "$program" ] || { echo "whole_run: no program at $program (run make first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mapmerge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/floor" "$here/floor.c"
cc -O2 -o "$work/measure" "$here/measure.c"

# make_file RECORDS SEED: one measurement file on standard output.
. "$here/make_file.sh"
# table_head, table_row: the table of the results.
. "$here/run_table.sh"

# Per shape a folder with a drive for each program and the operator's
# answers: kind 1 (.txt), the file count, the merged file's name, the names,
# consent.
for shape in $shapes; do
  files=${shape%x*}
  records=${shape#*x}
  dir=$work/$shape
  mkdir -p "$dir/tool/data/map" "$dir/floor/data/map"
  for m in $(seq 1 "$files"); do
    make_file "$records" "$m" >"$dir/tool/data/map/m$m.txt"
    cp "$dir/tool/data/map/m$m.txt" "$dir/floor/data/map/"
  done
  {
    printf '1\r\n%d\r\nmerged\r\n' "$files"
    for m in $(seq 1 "$files"); do printf 'm%d\r\n' "$m"; done
    printf '1\r\n'
  } >"$dir/answers.txt"
done

run_tool() { # shape
  local dir=$work/$1
  TIXO_ACCEPT="$dir/answers.txt" TIXO_TYPE="$dir/console.txt" \
    TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE="$dir/diag.log" \
    MAPMERGE_DRIVE_D="$dir/tool" "$work/measure" -c "$cpu" "$dir/tool.times" "$program" \
    </dev/null >"$dir/screen.txt"
}
run_floor() { # shape
  local dir=$work/$1
  "$work/measure" -c "$cpu" "$dir/floor.times" "$work/floor" \
    "$dir/answers.txt" "$dir/floor" "$dir/floor-console.txt" </dev/null >/dev/null
}
check_run() { # shape
  local dir=$work/$1 status
  status=$(tail -n 1 "$dir/tool.times" | cut -d' ' -f3)
  if [ "$status" != 0 ]; then
    echo "whole_run: $1: mapmerge ended with exit status $status" >&2
    [ -s "$dir/diag.log" ] && cat "$dir/diag.log" >&2
    exit 1
  fi
  if ! cmp -s "$dir/tool/data/map/merged.txt" "$dir/floor/data/map/merged.txt"; then
    echo "whole_run: $1: mapmerge's merged file differs from the floor's" >&2
    exit 1
  fi
}

# One run of each to warm the caches and to check the results.
for shape in $shapes; do
  run_floor "$shape"
  run_tool "$shape"
  check_run "$shape"
  : >"$work/$shape/tool.times"
  : >"$work/$shape/floor.times"
done

for _ in $(seq 1 "$reps"); do
  for shape in $shapes; do
    run_tool "$shape"
    check_run "$shape"
    run_floor "$shape"
  done
done

echo "whole runs on processor $cpu, $reps rounds; wall and processor (cpu) times are medians, RSS the peak"
table_head tool
for shape in $shapes; do
  table_row "$shape" "$work/$shape/floor.times" "$work/$shape/tool.times"
done
echo "goals: ratio <= 1.10 at 1x200 and 5x200; mapmerge RSS <= 2.50 MB"

if [ -n "$reader_bench" ]; then
  # Both benchmarks alternate in random order; the medians of their
  # processor times are compared.
  "$reader_bench" --benchmark_repetitions="${READER_REPS:-15}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json 2>/dev/null >"$work/reader.json"
  awk -F'"' '
    $2 == "name" { name = $4 }
    $2 == "cpu_time" {
      split($3, value, /[:, ]+/)
      if (name == "BM_FreeReaderMeasurementFile_median") reader = value[2]
      if (name == "BM_FromCharsFloor_median") floor = value[2]
    }
    END {
      if (reader == "" || floor == "") { print "reader: no result" > "/dev/stderr"; exit 1 }
      printf "reader: %.2f ms per pass, from_chars loop %.2f ms (processor time): ratio %.2f (goal >= 0.90)\n",
        reader, floor, floor / reader
    }' "$work/reader.json"
fi
