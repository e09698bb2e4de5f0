/* The floor for bench/whole_run.sh: the least work a merge run can do.
 *
 * It does the same I/O as a scripted run of mapmerge and nothing else: reads
 * the answers file (kind, file count, merged name, the names, confirmation),
 * reads each measurement file with read(2) in 8192-byte blocks and parses its
 * integers (count, then per record the time and 64 values), shifts the times
 * by 40000 per file, writes the merged file with one write(2) per line in
 * the same layout (12-column fields, six to a line, CR LF), and writes one
 * console line per line the tool shows. No checks beyond what it needs to
 * run; the script compares its merged file with the tool's.
 *
 *     floor ANSWERS DRIVE_FOLDER CONSOLE_FILE
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { block_size = 8192, max_records = 1000, channels = 64, max_files = 30 };

static int32_t times[max_records];
static int32_t values[max_records][channels];
static int merged_count;

static void die(const char* what) {
  perror(what);
  exit(1);
}

/* Writes one line (the CR LF is added) with a single write(2). */
static void write_line(int fd, const char* text, size_t length) {
  char line[256];
  memcpy(line, text, length);
  line[length] = '\r';
  line[length + 1] = '\n';
  if (write(fd, line, length + 2) != (ssize_t)(length + 2)) die("write");
}

static void write_text(int fd, const char* text) {
  write_line(fd, text, strlen(text));
}

/* Appends v right-aligned in a 12-column field. */
static char* put_field(char* out, int32_t v) {
  char digits[12];
  int n = 0;
  uint32_t magnitude = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
  do {
    digits[n++] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (v < 0) digits[n++] = '-';
  memset(out, ' ', (size_t)(12 - n));
  out += 12 - n;
  while (n > 0) *out++ = digits[--n];
  return out;
}

static void write_fields(int fd, const int32_t* v, int count) {
  char line[12 * 6];
  char* end = line;
  for (int i = 0; i < count; ++i) end = put_field(end, v[i]);
  write_line(fd, line, (size_t)(end - line));
}

/* Reads a whole small file (the answers) into a buffer. */
static size_t read_small(const char* name, char* buffer, size_t size) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) die(name);
  size_t filled = 0;
  ssize_t got;
  while (filled < size - 1 && (got = read(fd, buffer + filled, size - 1 - filled)) > 0) {
    filled += (size_t)got;
  }
  close(fd);
  buffer[filled] = '\0';
  return filled;
}

/* The parse state of the measurement file being read. */
struct parse {
  int file;      /* 1 upwards: gives the time shift */
  long item;     /* -1: the count; then 65 items per record */
  int32_t count; /* the record count, once read */
};

/* Stores one integer of a measurement file; false once the last is in. */
static int take(struct parse* p, int32_t v) {
  if (p->item < 0) {
    p->count = v;
  } else {
    const long r = merged_count + p->item / 65, k = p->item % 65;
    if (k == 0) {
      times[r] = 40000 * p->file + v - 40000;
    } else {
      values[r][k - 1] = v;
    }
  }
  ++p->item;
  return p->item < 65L * p->count;
}

/* Reads one measurement file and appends its records with the time shift of
 * file number `file` (1 upwards). Returns the record count. */
static int32_t read_measurement(const char* path, int file) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) die(path);
  char block[block_size];
  struct parse p = {file, -1, 0};
  int64_t number = 0;
  int in_number = 0, negative = 0, more = 1;
  ssize_t got;
  while (more && (got = read(fd, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < got && more; ++i) {
      const char ch = block[i];
      if (ch >= '0' && ch <= '9') {
        number = number * 10 + (ch - '0');
        in_number = 1;
      } else if (ch == '-' && !in_number) {
        negative = 1;
      } else {
        if (in_number) more = take(&p, (int32_t)(negative ? -number : number));
        number = 0;
        in_number = negative = 0;
      }
    }
  }
  if (more && in_number) take(&p, (int32_t)(negative ? -number : number));
  close(fd);
  if (p.count > 0) merged_count += p.count;
  return p.count;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: floor ANSWERS DRIVE_FOLDER CONSOLE_FILE\n");
    return 2;
  }
  static char answers[4096];
  read_small(argv[1], answers, sizeof answers);
  char* lines[max_files + 4];
  int line_count = 0;
  for (char* p = strtok(answers, "\r\n"); p && line_count < max_files + 4;
       p = strtok(NULL, "\r\n")) {
    lines[line_count++] = p;
  }
  const char* extension = atoi(lines[0]) == 2 ? ".stt" : ".txt";
  const int files = atoi(lines[1]);

  int console = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (console < 0) die(argv[3]);
  for (int i = 0; i < 6; ++i) write_text(console, " banner line");
  write_text(console, " kind?");
  write_text(console, " file count?");
  write_text(console, " merged file name?");

  char path[4096], line[128];
  for (int m = 1; m <= files; ++m) {
    write_text(console, " measurement file name?");
    snprintf(path, sizeof path, "%s/data/map/%s%s", argv[2], lines[2 + m], extension);
    snprintf(line, sizeof line, " d:\\data\\map\\%s%s read", lines[2 + m], extension);
    write_text(console, line);
    const int32_t count = read_measurement(path, m);
    write_fields(console, &count, 1);
  }
  write_text(console, " create this file?");
  write_text(console, " created");
  const int32_t n = merged_count;
  write_fields(console, &n, 1);

  snprintf(path, sizeof path, "%s/data/map/%s%s", argv[2], lines[2], extension);
  int merged = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (merged < 0) die(path);
  write_fields(merged, &n, 1);
  for (int r = 0; r < n; ++r) {
    write_fields(merged, &times[r], 1);
    for (int k = 0; k < channels; k += 6)
      write_fields(merged, &values[r][k], k + 6 <= channels ? 6 : 4);
  }
  if (close(merged) != 0 || close(console) != 0) die("close");
  return 0;
}
