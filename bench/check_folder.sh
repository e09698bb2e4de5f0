#!/usr/bin/env bash
# Times `mapmerge --check DIR` on a folder of FILES small measurement files
# (default 100,000; one record each), REPS runs (default 3) on one processor
# (BENCH_CPU), and prints the median wall and processor times and the peak
# resident set. Each file is compared with the files before it by identity
# (the same file named twice is a warning): the time should grow with the
# number of files, not with its square. Fails when a run ends with a status
# other than 0 or 1 (1: not all of them would merge).
#
#     bench/check_folder.sh [path/to/mapmerge]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/mapmerge}")
files=${FILES:-100000}
reps=${REPS:-3}
cpu=${BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)}

[ -x "$program" ] || { echo "check_folder: no program at $program (run make first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mapmerge-check-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/measure" "$here/measure.c"
mkdir "$work/folder"
awk -v files="$files" -v folder="$work/folder" 'BEGIN {
  for (f = 1; f <= files; f++) {
    name = sprintf("%s/run%06d.txt", folder, f)
    printf "1\r\n%d\r\n64*7\r\n", f % 1000 > name
    close(name)
  }
}'

for _ in $(seq 1 "$reps"); do
  "$work/measure" -c "$cpu" "$work/times" "$program" --check "$work/folder" >/dev/null 2>&1
  status=$(tail -n 1 "$work/times" | cut -d' ' -f3)
  if [ "$status" != 0 ] && [ "$status" != 1 ]; then
    echo "check_folder: mapmerge ended with exit status $status" >&2
    exit 1
  fi
done

median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "--check of a folder of $files files on processor $cpu, $reps runs; times are medians"
awk -v wall="$(median "$work/times" 1)" -v cpu_ns="$(median "$work/times" 4)" \
  -v rss="$(cut -d' ' -f2 "$work/times" | sort -n | tail -n 1)" 'BEGIN {
  printf "wall %.2f s, processor %.2f s, peak RSS %.1f MB\n", wall / 1e9, cpu_ns / 1e9, rss / 1024
}'
