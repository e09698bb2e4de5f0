// End-to-end runs of `mapmerge --merge --record=RECORD` and
// `mapmerge --check --record=RECORD`: the record read by another JSON
// reader (Python's), names of any bytes read back, each file's digest as
// another program computes it, and the check that finds the file that
// changed since the merge.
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

bool python_missing() {
  return std::system("python3 -c '' 2>/dev/null") != 0;
}

// What a Python script printed, standard error included; `status` gets its
// exit status.
std::string run_python(const ScriptedRun& run, const std::string& script,
                       const std::vector<std::string>& arguments, int& status) {
  const std::string path = (run.root() / "script.py").string();
  ScriptedRun::write_file(path, script);
  std::string command = "python3 " + path;
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  FILE* python = ::popen((command + " 2>&1").c_str(), "r");
  if (python == nullptr) return "popen failed";
  std::string said;
  char line[4096];
  while (std::fgets(line, sizeof line, python) != nullptr) said += line;
  status = ::pclose(python);
  return said;
}

// Python's reading of a record: every fact compared with the files as
// Python sees them (sizes, SHA-256 by hashlib), names turned back into
// their bytes with surrogateescape.
constexpr const char* read_record_script = R"(import hashlib, json, os, sys
record = json.load(open(sys.argv[1], encoding='utf-8'))
assert record['program'] == 'mapmerge' and record['version'], record
assert record['made'].endswith('Z') and record['made'][10] == 'T', record['made']
given = [os.fsencode(a) for a in sys.argv[3:]]
inputs = record['inputs']
assert [i['name'].encode('utf-8', 'surrogateescape') for i in inputs] == given
for n, i in enumerate(inputs):
    path = i['path'].encode('utf-8', 'surrogateescape')
    assert path == os.path.realpath(given[n]), (path, given[n])
    data = open(path, 'rb').read()
    assert i['size'] == len(data) and i['sha256'] == hashlib.sha256(data).hexdigest(), n
    assert i['shift'] == 40000 * n, i
    print('input %d: %d records, time %d to %d' % (n + 1, i['records'], i['first_time'], i['last_time']))
out = record['output']
data = open(out['path'], 'rb').read()
assert out['sha256'] == hashlib.sha256(data).hexdigest() and out['size'] == len(data)
assert out['name'] == sys.argv[2] and out['path'] == os.path.realpath(sys.argv[2])
print('output: %s, %d records' % (out['format'], out['records']))
for w in record['warnings']:
    print('warning: input %d, line %d, column %d: %s' % (w['input'], w['line'], w['column'], w['text']))
)";

TEST(e2eMergeRecord, TellsWhatWasMergedIntoWhatAsAnotherJsonReaderReadsIt) {
  if (python_missing()) GTEST_SKIP() << "python3 is missing";
  ScriptedRun run;
  const std::vector<std::string> written = write_inputs(run.root() / "in", 2, 3);
  // A name with a line feed and a byte that is not UTF-8, given through a
  // step that the absolute path leaves out; its times run backwards once.
  const std::string odd = (run.root() / "in" / "b\n\x95.txt").string();
  ScriptedRun::write_file(odd, "3\n8\n64*1\n4\n64*2\n12\n64*3\n");
  const std::vector<std::string> inputs = {(run.root() / "in" / ".." / "in" / "m1.txt").string(),
                                           odd, written[1]};
  const std::string output = (run.root() / "all.txt").string();
  const std::string record = (run.root() / "all.json").string();
  const RunResult merged =
      run.run({.arguments = merge_arguments(output, inputs, {"--record=" + record})});
  ASSERT_TRUE(succeeded(merged)) << merged.errors;
  int status = -1;
  std::vector<std::string> arguments = {record, output};
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());
  const std::string said = run_python(run, read_record_script, arguments, status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said,
            "input 1: 3 records, time 36500 to 36574\n"
            "input 2: 3 records, time 8 to 12\n"
            "input 3: 3 records, time 73500 to 73574\n"
            "output: merged, 9 records\n"
            "warning: input 2, line 4, column 1: time value 4 of record 2 is not greater than "
            "the one before (8)\n");
}

// The record, then the check of it as the files change: each file's line,
// the count, the exit status.
TEST(e2eMergeRecord, CheckSaysWhichFileChangedOrIsMissing) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 2, 3);
  const std::string output = (run.root() / "all.csv").string();
  const std::string record = (run.root() / "all.json").string();
  ASSERT_TRUE(
      succeeded(run.run({.arguments = merge_arguments(output, inputs, {"--record=" + record})})));
  const std::string head = "checking the record " + record + ", made ";
  const auto check = [&run, &record] {
    return run.run({.arguments = {"--check", "--record=" + record}});
  };
  const RunResult same = check();
  EXPECT_EQ(same.exit_status, 0) << same.errors;
  EXPECT_TRUE(same.window.starts_with(head)) << same.window;
  EXPECT_TRUE(same.window.ends_with(inputs[0] + ": input 1: unchanged\n" + inputs[1] +
                                    ": input 2: unchanged\n" + output +
                                    ": output: unchanged\n3 files checked, all as recorded\n"))
      << same.window;

  const std::string before = ScriptedRun::read_file(inputs[1]);
  ScriptedRun::write_file(inputs[1], before + " ");
  fs::remove(output);
  const RunResult changed = check();
  EXPECT_EQ(changed.exit_status, 1);
  EXPECT_EQ(changed.errors, "");
  const std::string size = std::to_string(before.size());
  const std::string changed_lines =
      inputs[0] + ": input 1: unchanged\n" + inputs[1] + ": input 2: changed since the merge (" +
      size + " bytes then, " + std::to_string(before.size() + 1) + " now; SHA-256 now ";
  EXPECT_NE(changed.window.find(changed_lines), std::string::npos) << changed.window;
  EXPECT_TRUE(changed.window.ends_with(output +
                                       ": output: missing (No such file or directory)\n"
                                       "2 of 3 files not as recorded: 1 changed, 1 missing\n"))
      << changed.window;
}

// A record that is not there or is not a merge's record: one line on
// standard error, exit status 1; a wrong command line: exit status 2.
TEST(e2eMergeRecord, ARecordThatCannotBeCheckedAndWrongCommandLines) {
  ScriptedRun run;
  const std::string bad = (run.root() / "bad.json").string();
  ScriptedRun::write_file(bad, "{\"inputs\": [1,]}");
  const std::string gone = (run.root() / "gone.json").string();
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 1, 2);
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string errors_end;
  } cases[] = {
      {{"--check", "--record=" + gone},
       1,
       "mapmerge: " + gone + ": cannot read the record: No such file or directory\n"},
      {{"--check", "--record=" + bad},
       1,
       "mapmerge: " + bad + ": not the record of a merge: line 1, column 15: not a JSON value\n"},
      {{"--check", "--record=" + bad, inputs[0]}, 2, ""},
      {{"--check", "--record=" + bad, "--kind=txt"}, 2, ""},
      {{"--check", "--record="}, 2, ""},
      {merge_arguments((run.root() / "o.txt").string(), inputs, {"--record="}), 2, ""},
  };
  for (const auto& c : cases) {
    const RunResult result = run.run({.arguments = c.arguments});
    EXPECT_EQ(result.exit_status, c.status) << result.errors;
    EXPECT_TRUE(result.errors.ends_with(c.errors_end)) << result.errors;
    EXPECT_EQ(result.window, "");
  }
  EXPECT_FALSE(fs::exists(run.root() / "o.txt"));
}

// The record is written whole or not at all, as the output is: an existing
// one is kept without --force (and then nothing is written), one that
// cannot be written is said so in the last line.
TEST(e2eMergeRecord, IsWrittenWholeOrNotAtAllAndReplacedOnlyWithForce) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 1, 2);
  const std::string output = (run.root() / "o.txt").string();
  const std::string record = (run.root() / "o.json").string();
  ScriptedRun::write_file(record, "old");
  const RunResult kept =
      run.run({.arguments = merge_arguments(output, inputs, {"--record=" + record})});
  EXPECT_EQ(kept.exit_status, 1);
  EXPECT_TRUE(kept.errors.ends_with("did not write " + output + ": the record " + record +
                                    " exists (--force replaces it)\n"))
      << kept.errors;
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(ScriptedRun::read_file(record), "old");
  const RunResult replaced =
      run.run({.arguments = merge_arguments(output, inputs, {"--force", "--record=" + record})});
  EXPECT_TRUE(succeeded(replaced)) << replaced.errors;
  EXPECT_TRUE(ScriptedRun::read_file(record).starts_with("{\n  \"program\": \"mapmerge\",\n"));
  const RunResult full =
      run.run({.arguments = merge_arguments(output, inputs, {"--force", "--record=/dev/full"})});
  EXPECT_EQ(full.exit_status, 1);
  EXPECT_TRUE(full.errors.ends_with("wrote " + output +
                                    ": 2 records from 1 file; did not write the record "
                                    "/dev/full: writing: No space left on device\n"))
      << full.errors;
  // No temporary file of the output or of the record is left behind.
  for (const std::string& name : folder_entries(run.root())) {
    EXPECT_FALSE(name.starts_with(".")) << name;
  }
}

}  // namespace
}  // namespace e2e
