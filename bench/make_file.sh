# The measurement files of the benchmarks, sourced by bench/whole_run.sh and
# bench/head_to_head.sh.
#
# One measurement file: count line, then per record a time line and 64
# values of a few thousand on 8 lines of 8, CR LF line ends, as a recorder
# writes them.
make_file() { # records seed
  awk -v records="$1" -v seed="$2" 'BEGIN {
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
  }'
}
