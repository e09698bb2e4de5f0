#!/usr/bin/env bash
# Compares builds of mapmerge directly: the programs take turns, each round
# in another order, every run held to one processor (BENCH_CPU, default 0),
# over the shapes of job bench/whole_run.sh uses (SHAPES, default 1x1 1x200
# 5x200), ROUNDS rounds (default 41). Prints per shape and program the
# median wall and processor time and the peak resident set. For judging one
# change: differences of a percent are below what whole_run.sh's ratios
# against the floor can show.
#
#     bench/head_to_head.sh NAME=PROGRAM NAME=PROGRAM...
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: head_to_head.sh NAME=PROGRAM..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-41}
shapes=${SHAPES:-"1x1 1x200 5x200"}
cpu=${BENCH_CPU:-0}
work=$(mktemp -d "${TMPDIR:-/tmp}/mapmerge-h2h.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/measure" "$here/measure.c"

# make_file RECORDS SEED: one measurement file on standard output.
. "$here/make_file.sh"
for shape in $shapes; do
  files=${shape%x*}
  records=${shape#*x}
  mkdir -p "$work/$shape/data/map"
  for m in $(seq 1 "$files"); do make_file "$records" "$m" >"$work/$shape/data/map/m$m.txt"; done
  {
    printf '1\r\n%d\r\nmerged\r\n' "$files"
    for m in $(seq 1 "$files"); do printf 'm%d\r\n' "$m"; done
    printf '1\r\n'
  } >"$work/$shape/answers.txt"
done

programs=("$@")
run() { # named shape
  local name=${1%%=*} program=${1#*=}
  TIXO_ACCEPT="$work/$2/answers.txt" TIXO_TYPE="$work/$2/console.txt" \
    TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 MAPMERGE_DRIVE_D="$work/$2" \
    "$work/measure" -c "$cpu" "$work/$2.$name.times" "$program" </dev/null >/dev/null
}
# One run of each to warm the caches, not counted.
for named in "${programs[@]}"; do
  for shape in $shapes; do
    run "$named" "$shape"
    : >"$work/$shape.${named%%=*}.times"
  done
done
for round in $(seq 1 "$rounds"); do
  for i in $(seq 0 $((${#programs[@]} - 1))); do
    named=${programs[$(((i + round) % ${#programs[@]}))]}
    for shape in $shapes; do run "$named" "$shape"; done
  done
done

median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "$rounds rounds on processor $cpu; times are medians, RSS the peak"
printf '%-7s %-12s %9s %9s %9s\n' shape program "wall ms" "cpu ms" "RSS KB"
for shape in $shapes; do
  for named in "${programs[@]}"; do
    file=$work/$shape.${named%%=*}.times
    if [ "$(cut -d' ' -f3 "$file" | sort -u)" != 0 ]; then
      echo "head_to_head: ${named%%=*} did not end with exit status 0 at $shape" >&2
      exit 1
    fi
    awk -v shape="$shape" -v name="${named%%=*}" -v wall="$(median "$file" 1)" \
      -v cpu="$(median "$file" 4)" -v rss="$(cut -d' ' -f2 "$file" | sort -n | tail -n 1)" \
      'BEGIN { printf "%-7s %-12s %9.3f %9.3f %9d\n", shape, name, wall / 1e6, cpu / 1e6, rss }'
  done
done
