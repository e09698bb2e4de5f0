#!/usr/bin/env bash
# Times `mapmerge --merge` beside bench/merge_floor.c, a plain C program that
# does the same work (read, shift, lay out, one write to a temporary file,
# flush to the disk, rename), over the shapes of job (files x records) 1x200
# and 5x200. The runs of all shapes and of both programs alternate, REPS
# rounds of them (default 21), each held to one processor (BENCH_CPU, as in
# bench/whole_run.sh), so that every median sees the same machine; the
# file system is synced before each run.
#
# Prints one table row per shape: the median wall time of the floor and of
# --merge, their ratio (goal: at most 1.1), the same ratio of processor
# time, and the peak resident set of each. Then the median wall time of
# --merge --format=csv of the 1000 records of 5x200 (goal: well under 50 ms).
#
# Every run of mapmerge must end with exit status 0; its merged file must
# equal the floor's byte for byte, and its CSV hold a header and 1000 lines;
# otherwise the script fails.
#
#     bench/merge_run.sh [path/to/mapmerge]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/mapmerge}")
reps=${REPS:-21}
cpu=${BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)}
shapes=${SHAPES:-"1x200 5x200"}
csv_shape=5x200

[ -x "$program" ] || { echo "merge_run: no program at $program (run make first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mapmerge-merge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/merge_floor" "$here/merge_floor.c"
cc -O2 -o "$work/measure" "$here/measure.c"

# make_file RECORDS SEED: one measurement file on standard output.
. "$here/make_file.sh"
# median, table_head, table_row: the table of the results.
. "$here/run_table.sh"

for shape in $shapes $csv_shape; do
  files=${shape%x*}
  records=${shape#*x}
  mkdir -p "$work/$shape"
  for m in $(seq 1 "$files"); do
    [ -e "$work/$shape/m$m.txt" ] || make_file "$records" "$m" >"$work/$shape/m$m.txt"
  done
done

inputs() { # shape
  local files=${1%x*}
  for m in $(seq 1 "$files"); do printf '%s\n' "$work/$1/m$m.txt"; done
}
run_merge() { # shape
  local dir=$work/$1
  mapfile -t files < <(inputs "$1")
  "$work/measure" -c "$cpu" "$dir/merge.times" "$program" --merge --force -o "$dir/merged.txt" \
    "${files[@]}" </dev/null 2>"$dir/report.txt"
}
run_floor() { # shape
  local dir=$work/$1
  mapfile -t files < <(inputs "$1")
  "$work/measure" -c "$cpu" "$dir/floor.times" "$work/merge_floor" "$dir/floor.txt" "${files[@]}"
}
run_csv() {
  local dir=$work/$csv_shape
  mapfile -t files < <(inputs "$csv_shape")
  "$work/measure" -c "$cpu" "$dir/csv.times" "$program" --merge --force --format=csv \
    -o "$dir/merged.csv" "${files[@]}" </dev/null 2>"$dir/report.txt"
}
status_of() { tail -n 1 "$1" | cut -d' ' -f3; }
check_runs() { # shape
  local dir=$work/$1
  if [ "$(status_of "$dir/merge.times")" != 0 ]; then
    echo "merge_run: $1: mapmerge --merge ended with exit status $(status_of "$dir/merge.times")" >&2
    cat "$dir/report.txt" >&2
    exit 1
  fi
  if ! cmp -s "$dir/merged.txt" "$dir/floor.txt"; then
    echo "merge_run: $1: mapmerge's merged file differs from the floor's" >&2
    exit 1
  fi
}
check_csv() {
  local dir=$work/$csv_shape
  if [ "$(status_of "$dir/csv.times")" != 0 ] || [ "$(wc -l <"$dir/merged.csv")" != 1001 ]; then
    echo "merge_run: mapmerge --merge --format=csv did not write 1000 records" >&2
    exit 1
  fi
}

# One run of each to warm the caches and to check the results.
for shape in $shapes; do
  run_floor "$shape"
  run_merge "$shape"
  check_runs "$shape"
  : >"$work/$shape/merge.times"
  : >"$work/$shape/floor.times"
done
run_csv
check_csv
: >"$work/$csv_shape/csv.times"

# Each run flushes its output to the disk, and with it whatever the run
# before left in the file system's journal: the file system is synced
# before every run, so that a run pays for its own flush only. The two
# programs take turns at going first.
settle() { sync -f "$work"; }
for round in $(seq 1 "$reps"); do
  for shape in $shapes; do
    if [ $((round % 2)) = 0 ]; then
      settle; run_merge "$shape"
      settle; run_floor "$shape"
    else
      settle; run_floor "$shape"
      settle; run_merge "$shape"
    fi
    check_runs "$shape"
  done
  settle; run_csv
  check_csv
done

echo "--merge runs on processor $cpu, $reps rounds; wall and processor (cpu) times are medians, RSS the peak"
table_head merge
for shape in $shapes; do
  table_row "$shape" "$work/$shape/floor.times" "$work/$shape/merge.times"
done
echo "goal: ratio <= 1.10"
awk -v shape="$csv_shape" -v wall="$(median "$work/$csv_shape/csv.times" 1)" \
  -v cpu="$(median "$work/$csv_shape/csv.times" 4)" 'BEGIN {
  printf "--format=csv of 1000 records (%s): %.2f ms wall, %.2f ms cpu (goal: well under 50 ms)\n",
    shape, wall / 1e6, cpu / 1e6
}'
