/*
 * Compares the written record with an exact text, reads that text back, and tests the refusals of
 * read_record and the dates of iso8601_utc. two_file_record supplies the data for the first two
 * tests. It holds an input whose name contains a byte that is not UTF-8, and an output written to
 * standard output, which has no path.
 */
#include "commands/merge_record.h"

#include <gtest/gtest.h>

#include <string>

namespace commands {
namespace {

MergeRecord two_file_record() {
  MergeRecord record;
  record.version = "0.1.0";
  record.made = "2026-12-17T22:31:07Z";
  record.inputs = {
      {"run01.txt", "/lab/run01.txt", 25046, std::string(64, 'a'), 80, 0, 316, 0},
      {"測定\x95.txt", "/lab/測定\x95.txt", 100, std::string(64, 'b'), 2, 4, 8, 40000},
  };
  // Standard output: an empty path, written as null and read back empty, yet with a digest all the
  // same.
  record.output = {"-", "", "csv", 82, 7000, std::string(64, 'c')};
  record.warnings = {{2, 29, 8, "time value 6 of record 4 is not greater than the one before (8)"}};
  return record;
}

TEST(MergeRecord, IsWrittenAsJsonWithEveryFactOnItsOwnLine) {
  const std::string a64(64, 'a');
  const std::string b64(64, 'b');
  const std::string c64(64, 'c');
  EXPECT_EQ(
      record_json(two_file_record()),
      "{\n"
      "  \"program\": \"mapmerge\",\n"
      "  \"version\": \"0.1.0\",\n"
      "  \"made\": \"2026-12-17T22:31:07Z\",\n"
      "  \"inputs\": [\n"
      "    {\n"
      "      \"name\": \"run01.txt\",\n"
      "      \"path\": \"/lab/run01.txt\",\n"
      "      \"size\": 25046,\n"
      "      \"sha256\": \"" +
          a64 +
          "\",\n"
          "      \"records\": 80,\n"
          "      \"first_time\": 0,\n"
          "      \"last_time\": 316,\n"
          "      \"shift\": 0\n"
          "    },\n"
          "    {\n"
          "      \"name\": \"測定\\udc95.txt\",\n"
          "      \"path\": \"/lab/測定\\udc95.txt\",\n"
          "      \"size\": 100,\n"
          "      \"sha256\": \"" +
          b64 +
          "\",\n"
          "      \"records\": 2,\n"
          "      \"first_time\": 4,\n"
          "      \"last_time\": 8,\n"
          "      \"shift\": 40000\n"
          "    }\n"
          "  ],\n"
          "  \"output\": {\n"
          "    \"name\": \"-\",\n"
          "    \"path\": null,\n"
          "    \"format\": \"csv\",\n"
          "    \"records\": 82,\n"
          "    \"size\": 7000,\n"
          "    \"sha256\": \"" +
          c64 +
          "\"\n"
          "  },\n"
          "  \"warnings\": [\n"
          "    {\n"
          "      \"input\": 2,\n"
          "      \"line\": 29,\n"
          "      \"column\": 8,\n"
          "      \"text\": \"time value 6 of record 4 is not greater than the one before (8)\"\n"
          "    }\n"
          "  ]\n"
          "}\n");
}

TEST(MergeRecord, ReadsBackWhatItWrote) {
  const MergeRecord written = two_file_record();
  std::string error;
  const std::optional<MergeRecord> read = read_record(record_json(written), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->version, written.version);
  EXPECT_EQ(read->made, written.made);
  ASSERT_EQ(read->inputs.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const RecordedInput& r = read->inputs[i];
    const RecordedInput& w = written.inputs[i];
    // Every field is compared, so a member that record_json writes but read_record does not read
    // back would show here.
    EXPECT_EQ(
        std::tie(r.name, r.path, r.size, r.sha256, r.records, r.first_time, r.last_time, r.shift),
        std::tie(w.name, w.path, w.size, w.sha256, w.records, w.first_time, w.last_time, w.shift));
  }
  const RecordedOutput& o = read->output;
  EXPECT_EQ(std::tie(o.name, o.path, o.format, o.records, o.size, o.sha256),
            std::tie(written.output.name, written.output.path, written.output.format,
                     written.output.records, written.output.size, written.output.sha256));
  ASSERT_EQ(read->warnings.size(), 1u);
  EXPECT_EQ(read->warnings[0].text, written.warnings[0].text);
  EXPECT_EQ(read->warnings[0].column, 8);
}

TEST(MergeRecord, ARecordWithoutWhatTheCheckNeedsIsRefused) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"[]", "\"inputs\" or \"output\" is missing"},
      {R"({"inputs": [], "outputs": {}})", "\"inputs\" or \"output\" is missing"},
      {R"({"inputs": [{"name": "a", "path": "/a"}], "output": {}})",
       "input 1 lacks its name, path or SHA-256"},
      {R"({"inputs": [{"name": "a", "sha256": "00"}], "output": {}})",
       "input 1 lacks its name, path or SHA-256"},
      {R"({"inputs": [], "output": {"name": "o", "path": 3, "sha256": "00"}})",
       "the output lacks its name, path or SHA-256"},
      {"{", "line 1, column 2: a member's name expected"},
  };
  // "[]" has no members at all and "outputs" is not "output". The first input lacks a digest and
  // the second a path. A path of 3 is neither string nor null, and for "{" the message of
  // parse_json passes through unchanged.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(read_record(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A null path makes the digest unnecessary for inputs and output alike, and the path reads back
// empty.
TEST(MergeRecord, StandardStreamsNeedNoDigest) {
  std::string error;
  const std::optional<MergeRecord> read = read_record(
      R"({"inputs": [{"name": "-", "path": null}],
          "output": {"name": "-", "path": null}})",
      error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->inputs[0].path, "");
}

TEST(Iso8601, SecondsSinceTheEpochAreTheUtcDateAndTime) {
  EXPECT_EQ(iso8601_utc(0), "1970-01-01T00:00:00Z");
  // 2000 is a leap year though divisible by 100, while 2100 is not, so its February ends on the
  // 28th; -1 checks the step back over a negative remainder.
  EXPECT_EQ(iso8601_utc(951782400), "2000-02-29T00:00:00Z");
  EXPECT_EQ(iso8601_utc(1797546667), "2026-12-17T22:31:07Z");
  EXPECT_EQ(iso8601_utc(4107542399), "2100-02-28T23:59:59Z");
  EXPECT_EQ(iso8601_utc(-1), "1969-12-31T23:59:59Z");
}

}  // namespace
}  // namespace commands
