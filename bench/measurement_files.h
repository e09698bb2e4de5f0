/* Reading measurement files the plainest way, for the floors of the
 * benchmarks (bench/floor.c, bench/merge_floor.c): read(2) in 8192-byte
 * blocks, every run of digits (with a leading "-") an integer, the count
 * first and then 65 integers a record; the records appended to one store,
 * each time shifted by 40000 per file after the first. And a value in its
 * 12-column field, as the merged file lays it out. No checks beyond what a
 * run needs.
 */
#ifndef MAPMERGE_BENCH_MEASUREMENT_FILES_H
#define MAPMERGE_BENCH_MEASUREMENT_FILES_H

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

#endif
