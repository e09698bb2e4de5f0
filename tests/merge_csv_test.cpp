// End-to-end runs of `mapmerge --merge` writing CSV: read by pandas without
// options, each record with the file it came from and its time before and
// after the shift; the format chosen by the output's extension.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "merge_inputs.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Debian's python3-pandas belongs to Debian's Python, whatever python3
// comes first on the PATH.
constexpr const char* debian_python = "/usr/bin/python3";

// pandas.read_csv without options: the columns, each file's records under
// its name as given (one with a comma and quotes, one Japanese), and time
// equal to file_time plus the file's shift.
TEST(e2eMergeCsv, PandasReadsWhereEachRecordCameFrom) {
  if (std::system((std::string(debian_python) + " -c 'import pandas' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "python3-pandas is missing (make test installs it)";
  }
  ScriptedRun run;
  const fs::path in = run.root() / "in";
  const std::vector<std::string> written = write_inputs(in, 1, 2);
  const std::string quoted = (in / "a,\"b\".txt").string();
  const std::string japanese = (in / "測定.txt").string();
  ScriptedRun::write_file(quoted, "1\n5\n64*1\n");
  ScriptedRun::write_file(japanese, "2\n7\n64*2\n9\n64*3\n");
  const std::string csv = (run.root() / "all.csv").string();
  ASSERT_TRUE(
      succeeded(run.run({.arguments = merge_arguments(csv, {written[0], quoted, japanese})})));
  const std::string script = (run.root() / "read.py").string();
  ScriptedRun::write_file(script, R"(import pandas, sys
t = pandas.read_csv(sys.argv[1])
print(list(t.columns[:4]), len(t.columns))
for name, rows in t.groupby('file', sort=False):
    shift = set(rows['time'] - rows['file_time'])
    print(name[len(sys.argv[2]):], len(rows), list(rows['file_time']), shift, rows['ch64'].iloc[-1])
)");
  FILE* python =
      ::popen((std::string(debian_python) + " " + script + " " + csv + " " + in.string() + "/ 2>&1")
                  .c_str(),
              "r");
  ASSERT_NE(python, nullptr);
  std::string said;
  char line[4096];
  while (std::fgets(line, sizeof line, python) != nullptr) said += line;
  EXPECT_EQ(::pclose(python), 0) << said;
  const std::vector<Record> m1 = sample_records(2, 1000);
  EXPECT_EQ(said,
            "['file', 'file_time', 'time', 'ch1'] 67\n"
            "m1.txt 2 [" +
                std::to_string(m1[0].time) + ", " + std::to_string(m1[1].time) + "] {0} " +
                std::to_string(m1[1].values[63]) +
                "\n"
                "a,\"b\".txt 1 [5] {40000} 1\n"
                "測定.txt 2 [7, 9] {80000} 3\n");
}

// The format: CSV for an output named *.csv (any case) without --format,
// the merged layout for any other name; --format given wins.
TEST(e2eMergeCsv, OutputNamedCsvIsWrittenAsCsvUnlessFormatSaysOtherwise) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 1, 1);
  const struct {
    std::string name;
    std::vector<std::string> options;
    bool csv;
  } cases[] = {
      {"a.csv", {}, true},
      {"b.CSV", {}, true},
      {"c.txt", {}, false},
      {"d.csv", {"--format=merged"}, false},
      {"e.txt", {"--format=csv"}, true},
  };
  for (const auto& c : cases) {
    const std::string output = (run.root() / c.name).string();
    ASSERT_TRUE(succeeded(run.run({.arguments = merge_arguments(output, inputs, c.options)})));
    EXPECT_EQ(ScriptedRun::read_file(output).starts_with("file,file_time,time,ch1,"), c.csv)
        << c.name;
  }
}

}  // namespace
}  // namespace e2e
