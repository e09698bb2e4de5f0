// Record input and the free-format reader on arbitrary bytes of a file unit,
// delivered in read-sized pieces the fuzzer chooses. A run of read
// statements (one integer, 64 integers, a text) goes until the file fails;
// the only failures bytes can cause are a record too long, the end of the
// file, a syntax error and a conversion error. The same bytes read in one
// piece per request must give the same values and the same end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pieces_file.h"
#include "textio/connection.h"
#include "textio/free_reader.h"
#include "textio/message_code.h"
#include "textio/units.h"

namespace {

using fuzzing::Outcome;

constexpr const char* file_name = "d:\\data\\map\\in.txt";
constexpr int unit = 7;
constexpr std::int32_t untouched = 0x5A5A5A5A;

enum class Statement : std::uint8_t { one_integer, channel_integers, text, count };

struct Trace {
  std::vector<std::int32_t> integers;
  std::vector<std::string> texts;
  Outcome outcome;
  bool operator==(const Trace&) const = default;
};

Trace read_all(const std::string& bytes, const std::vector<std::size_t>& pieces, bool disk_file,
               const std::vector<Statement>& program, std::size_t text_length) {
  textio::TestRuntime rt;
  rt.files.add_file(file_name, "");
  Trace trace;
  trace.outcome = fuzzing::run_on(rt, [&] {
    textio::connect_unit(unit, file_name, textio::Status::text("old"));
    // The unit reads the bytes from a file that hands them out in pieces;
    // a pipe's pieces are no short reads at the end of a disk file.
    textio::Connection& connection = textio::connection_for_io(unit);
    connection.file = std::make_unique<fuzzing::PiecesFile>(bytes, pieces, disk_file);
    connection.disk_file = disk_file;
    for (;;) {
      for (Statement statement : program) {
        textio::begin_free_read(unit);
        if (statement == Statement::text) {
          std::string field(text_length, '\x5A');
          textio::read_text_item(field);
          trace.texts.push_back(field);
        } else {
          const int items = statement == Statement::one_integer ? 1 : 64;
          for (int i = 0; i < items; ++i) {
            std::int32_t item = untouched;
            textio::read_integer_item(item);
            trace.integers.push_back(item);
          }
        }
        textio::end_free_read();
      }
    }
  });
  return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> pieces(input.ConsumeIntegralInRange<std::size_t>(1, 6));
  for (std::size_t& piece : pieces) piece = input.ConsumeIntegralInRange<std::size_t>(1, 20000);
  std::vector<Statement> program(input.ConsumeIntegralInRange<std::size_t>(1, 4));
  for (Statement& statement : program) {
    statement = static_cast<Statement>(input.ConsumeIntegralInRange<std::uint8_t>(
        0, static_cast<std::uint8_t>(Statement::count) - 1));
  }
  const std::size_t text_length = input.ConsumeIntegralInRange<std::size_t>(1, 40);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const Trace whole = read_all(bytes, {}, true, program, text_length);
  // Every statement runs until the file fails, so the run always ends.
  fuzzing::check(!whole.outcome.returned, "the reads ended without a failure");
  fuzzing::check(whole.outcome.status == 1, "a failed read ended with a status other than 1");
  fuzzing::check(fuzzing::ended_with_one_of(whole.outcome, {22, 24, 59, 64}),
                 "a message number that file bytes never cause");

  // FUZZ_WHOLE_READS_ONLY=1 leaves the pieces out, to look for other faults
  // while a known difference between pieces and whole reads is open.
  static const bool whole_reads_only = std::getenv("FUZZ_WHOLE_READS_ONLY") != nullptr;
  if (whole_reads_only) return 0;
  const Trace piecewise = read_all(bytes, pieces, false, program, text_length);
  fuzzing::check(piecewise == whole, "reading in pieces gave other values or another end");
  return 0;
}
