/* The floor for `mapmerge --merge` in bench/merge_run.sh: its work done the
 * plainest way. Reads each measurement file (measurement_files.h), shifts
 * the times by 40000 per file, lays the whole merged file out in memory
 * (12-column fields, six to a line, CR LF), writes it with one write(2) to
 * a temporary file in the output's folder, flushes that to the disk and
 * renames it over the output. No checks beyond what it needs to run; the
 * script compares its output with mapmerge's.
 *
 *     merge_floor OUTPUT FILE...
 */
#include "measurement_files.h"

/* One line of fields, CR LF at its end. */
static char* put_line(char* out, const int32_t* v, int count) {
  for (int i = 0; i < count; ++i) out = put_field(out, v[i]);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: merge_floor OUTPUT FILE...\n");
    return 2;
  }
  for (int m = 1; m < argc - 1; ++m) read_measurement(argv[1 + m], m);

  /* The count line, then per record a time line and 11 value lines. */
  static char text[14 + max_records * 804];
  char* out = text;
  const int32_t n = merged_count;
  out = put_line(out, &n, 1);
  for (int r = 0; r < n; ++r) {
    out = put_line(out, &times[r], 1);
    for (int k = 0; k < channels; k += 6)
      out = put_line(out, &values[r][k], k + 6 <= channels ? 6 : 4);
  }

  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.merge-floor-XXXXXX", argv[1]);
  const int fd = mkstemp(temporary);
  if (fd < 0) die(temporary);
  const size_t size = (size_t)(out - text);
  if (write(fd, text, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) die("write");
  if (rename(temporary, argv[1]) != 0) die("rename");
  return 0;
}
