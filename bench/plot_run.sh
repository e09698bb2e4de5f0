#!/usr/bin/env bash
# Times `mapmerge --plot` on the largest merge, 5 files of 200 records (1000
# records, 64 channels), in each format: whole runs from start to exit,
# picture written, REPS rounds (default 21) in which the formats alternate,
# each run held to one processor (BENCH_CPU) as in bench/whole_run.sh.
#
# Prints per format the median wall and processor times, the peak resident
# set and the picture's size. Goal: well under 100 ms for PNG and SVG. Then
# two PNG pictures whose texts are far longer than their room, so that the
# heading and the names at the seams are cut to fit: 1000 files of one
# record each with names of 200 bytes (the default heading alone is 200 KB),
# and a --title of 100,000 characters; LONG_REPS runs each (default 5).
# Goal: under 1 s each. Fails when a run does not end with exit status 0.
#
#     bench/plot_run.sh [path/to/mapmerge]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/mapmerge}")
reps=${REPS:-21}
cpu=${BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)}
formats="png svg pdf"

[ -x "$program" ] || { echo "plot_run: no program at $program (run make first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mapmerge-plot-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/measure" "$here/measure.c"
. "$here/make_file.sh"
for m in 1 2 3 4 5; do make_file 200 "$m" >"$work/m$m.txt"; done
mkdir "$work/long"
make_file 1 1 >"$work/one.txt"
padding=$(printf '%0190d' 0)
for f in $(seq -w 1 1000); do cp "$work/one.txt" "$work/long/f${f}_$padding.txt"; done
mapfile -t long_files < <(cd "$work/long" && ls)
long_title=$(head -c 100000 /dev/zero | tr '\0' 'T')

measured() { # row folder mapmerge-arguments...
  local row=$1 folder=$2
  shift 2
  (cd "$folder" && "$work/measure" -c "$cpu" "$work/$row.times" "$program" --plot "$@" \
    2>"$work/$row.errors")
  local status
  status=$(tail -n 1 "$work/$row.times" | cut -d' ' -f3)
  if [ "$status" != 0 ]; then
    echo "plot_run: $row: mapmerge ended with exit status $status" >&2
    cat "$work/$row.errors" >&2
    exit 1
  fi
}
run_plot() { # format
  measured "$1" "$work" --force -o "merge.$1" m1.txt m2.txt m3.txt m4.txt m5.txt
}
run_long() {
  measured names "$work/long" --force -o "$work/names.png" -- "${long_files[@]}"
  measured title "$work" --force -o "$work/title.png" --title="$long_title" m1.txt
}

for format in $formats; do
  run_plot "$format"
  : >"$work/$format.times"
done
for _ in $(seq 1 "$reps"); do
  for format in $formats; do run_plot "$format"; done
done

median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak() { cut -d' ' -f2 "$1" | sort -n | tail -n 1; }

echo "--plot of 5x200 records on processor $cpu, $reps rounds; times are medians, RSS the peak"
printf '%-6s %10s %10s %10s %10s\n' format "wall ms" "cpu ms" RSS picture
for format in $formats; do
  awk -v format="$format" -v wall="$(median "$work/$format.times" 1)" \
    -v cpu_ns="$(median "$work/$format.times" 4)" -v rss="$(peak "$work/$format.times")" \
    -v size="$(stat -c %s "$work/merge.$format")" 'BEGIN {
    printf "%-6s %10.1f %10.1f %7.1f MB %7.0f KB\n", format, wall / 1e6, cpu_ns / 1e6, rss / 1024, size / 1024
  }'
done
echo "goal: PNG and SVG well under 100 ms"

run_long
: >"$work/names.times"
: >"$work/title.times"
for _ in $(seq 1 "${LONG_REPS:-5}"); do run_long; done
echo
echo "texts cut to fit, PNG, ${LONG_REPS:-5} runs each"
printf '%-44s %10s %10s\n' picture "wall ms" "cpu ms"
for row in names title; do
  case $row in
    names) what="1000 files, names of 200 bytes" ;;
    title) what="--title of 100,000 characters" ;;
  esac
  awk -v what="$what" -v wall="$(median "$work/$row.times" 1)" \
    -v cpu_ns="$(median "$work/$row.times" 4)" 'BEGIN {
    printf "%-44s %10.1f %10.1f\n", what, wall / 1e6, cpu_ns / 1e6
  }'
done
echo "goal: each under 1 s"
