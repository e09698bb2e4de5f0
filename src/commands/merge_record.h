// The record of a merge (`mapmerge --merge --record=FILE`): a JSON text that
// says what was merged into what, for a lab's quality log, and that lets
// `mapmerge --check --record=FILE` tell later whether the output and its
// inputs are still the files of that merge. Composed and read back here
// from plain data; the command gathers the data, the check compares it.
//
//   {
//     "program": "mapmerge",
//     "version": "0.1.0",
//     "made": "2026-12-17T22:31:07Z",
//     "inputs": [
//       {"name": "run01.txt", "path": "/home/lab/data/run01.txt",
//        "size": 25046, "sha256": "…", "records": 80,
//        "first_time": 0, "last_time": 316, "shift": 0},
//       …
//     ],
//     "output": {"name": "all.txt", "path": "/home/lab/data/all.txt",
//                "format": "merged", "records": 300, "size": 75626,
//                "sha256": "…"},
//     "warnings": [{"input": 2, "line": 29, "column": 8, "text": "…"}]
//   }
//
// Names are the bytes given on the command line, written as json_text.h
// writes any bytes. Standard input ("-") and standard output have no path:
// "path" is null, and they are not checked later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

struct RecordedInput {
  std::string name;  // as given
  std::string path;  // absolute; empty for standard input
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits
  std::int32_t records = 0;
  std::int32_t first_time = 0;  // as the file holds them, before the shift
  std::int32_t last_time = 0;
  std::int32_t shift = 0;  // added to the file's time values by the merge
};

struct RecordedOutput {
  std::string name;    // as given
  std::string path;    // absolute; empty for standard output
  std::string format;  // "merged" or "csv"
  std::int32_t records = 0;
  std::uint64_t size = 0;
  std::string sha256;
};

struct RecordedWarning {
  int input = 0;          // the input's position in the list, from 1
  std::int64_t line = 0;  // 0 when the warning has no place in the file
  std::int64_t column = 0;
  std::string text;
};

struct MergeRecord {
  std::string version;
  std::string made;  // UTC, ISO 8601: 2026-12-17T22:31:07Z
  std::vector<RecordedInput> inputs;
  RecordedOutput output;
  std::vector<RecordedWarning> warnings;
};

// The record as a JSON text, one member to a line, ending in a line feed.
std::string record_json(const MergeRecord& record);

// A record read back from its text; nullopt with `error` set when the text
// is no JSON, or lacks a member the check needs (the names, paths and
// digests of the files). Members it does not know are passed over.
std::optional<MergeRecord> read_record(std::string_view text, std::string& error);

// Seconds since 1970-01-01 00:00 UTC as ISO 8601: "2026-12-17T22:31:07Z".
std::string iso8601_utc(std::int64_t seconds);

}  // namespace commands
