#!/usr/bin/env bash
# Checks what the [[gnu::hot]] marks rest on (README, "Speed"): the functions
# that every line of a merged file passes through, which the compiler puts
# into .text.hot sections, lie together in the program, within one page of
# code, so that writing a line touches one page of code and not several.
# Fails when they do not, or when no function is marked at all.
#
#     bench/hot_path.sh path/to/mapmerge path/to/build-folder
set -euo pipefail

program=${1:-build/mapmerge}
build=${2:-$(dirname "$program")}
page=$(getconf PAGESIZE)

# The functions of the layers' libraries in .text.hot sections.
hot=$(for library in "$build"/libmapmerge_*.a; do
  objdump -t "$library" | awk '$4 == ".text.hot" && $3 == "F" { print $NF }'
done | sort -u)
[ -n "$hot" ] || { echo "hot_path: no function of $build is marked hot" >&2; exit 1; }

# Their addresses and sizes in the program; the span from the first byte of
# the lowest to the last byte of the highest.
nm --defined-only -S -t d "$program" | awk -v page="$page" -v names="$hot" '
  BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
  ($4 in wanted) && NF == 4 {
    start = $1 + 0; end = start + $2
    if (low == "" || start < low) low = start
    if (end > high) high = end
    found[$4] = 1
  }
  END {
    for (name in wanted) if (!(name in found)) { print "hot_path: " name " is not in the program" > "/dev/stderr"; exit 1 }
    span = high - low
    printf "hot path: %d functions in %d bytes, on %d page(s) of code of %d bytes\n", n, span, int((high - 1) / page) - int(low / page) + 1, page
    if (span > page) { print "hot_path: the hot functions take more than a page" > "/dev/stderr"; exit 1 }
  }'
