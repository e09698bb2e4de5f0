# The table rows of the benchmarks that time mapmerge beside a floor,
# sourced by bench/whole_run.sh and bench/merge_run.sh. A times file holds
# one line "WALL_NS MAX_RSS_KB EXIT_STATUS CPU_NS" per run (bench/measure.c).

# median FILE FIELD: the median of one field.
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# peak FILE: the largest resident set, in KB.
peak() { cut -d' ' -f2 "$1" | sort -n | tail -n 1; }

# table_head TOOL: the heading of the rows.
table_head() {
  printf '%-6s %10s %10s %7s %7s %10s %10s\n' shape "floor ms" "$1 ms" ratio "cpu" "floor RSS" "$1 RSS"
}

# table_row SHAPE FLOOR_TIMES TOOL_TIMES: the median wall times in
# milliseconds, their ratio, the ratio of the median processor times, and
# the peak resident sets.
table_row() {
  awk -v shape="$1" -v fw="$(median "$2" 1)" -v tw="$(median "$3" 1)" \
    -v fc="$(median "$2" 4)" -v tc="$(median "$3" 4)" \
    -v fr="$(peak "$2")" -v tr="$(peak "$3")" 'BEGIN {
    printf "%-6s %10.2f %10.2f %7.2f %7.2f %7.2f MB %7.2f MB\n", shape, fw / 1e6, tw / 1e6,
      tw / fw, (fc > 0 ? tc / fc : 0), fr / 1024, tr / 1024
  }'
}
