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
#include "measurement_files.h"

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
