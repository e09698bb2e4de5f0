/* A test-only Windows program: holds a file open for reading and writing,
   sharing reading only (as a dialog holds its merged file), until its
   standard input ends, so that a second process meets the sharing rule. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  puts("held");
  fflush(stdout);
  char buffer[64];
  while (fgets(buffer, sizeof buffer, stdin) != NULL) {
  }
  CloseHandle(file);
  return 0;
}
