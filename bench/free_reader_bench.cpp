// Throughput of the free-format reader on a large measurement-style input,
// beside a floor: a bare loop of std::from_chars over the same bytes.
//
// The input is 20000 records as a recorder writes them: a time line, then 64
// values of a few thousand, either sign, over 11 lines of 6, 6, ..., 4, CR LF
// line ends; now and then a line is one repeat form ("6*0") or holds a null
// value between commas. The reader takes it the way the dialog does: one
// statement for the count, then per record one statement for the time value
// and one of 64 integers.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "textio/free_reader.h"
#include "textio/test_runtime.h"
#include "textio/units.h"

namespace {

constexpr int record_count = 20000;
constexpr int channel_count = 64;
constexpr const char* file_name = "d:\\data\\map\\bench.txt";

// Values from a fixed linear congruential sequence: the same input on every
// machine and every run.
class Values {
 public:
  std::int32_t next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<std::int32_t>((state_ >> 8) % 9001) - 4500;  // -4500 .. 4500
  }

 private:
  std::uint32_t state_ = 1;
};

const std::string& bench_input() {
  static const std::string input = [] {
    std::string text;
    text.reserve(static_cast<std::size_t>(record_count) * 600);
    Values values;
    text += std::to_string(record_count) + "\r\n";
    for (int r = 0; r < record_count; ++r) {
      text += "  " + std::to_string(r * 4) + "\r\n";
      for (int line = 0; line < 11; ++line) {
        const int on_line = line < 10 ? 6 : 4;
        if (line == 4 && r % 8 == 3) {
          text += "  6*0\r\n";  // one repeat form for the whole line
          continue;
        }
        const bool with_null = line == 1 && r % 8 == 5;
        for (int k = 0; k < on_line; ++k) {
          if (with_null) {
            if (k > 0) text += ',';
            if (k != 1) text += std::to_string(values.next());  // ",," at k == 1
          } else {
            const std::string value = std::to_string(values.next());
            text.append(7 - value.size(), ' ');
            text += value;
          }
        }
        text += "\r\n";
      }
    }
    return text;
  }();
  return input;
}

// The reader, through unit 7 connected to the input as a (fake) file.
void BM_FreeReaderMeasurementFile(benchmark::State& state) {
  const std::string& input = bench_input();
  textio::TestRuntime rt;
  rt.files.add_file(file_name, input);
  std::int32_t count = 0;
  std::int32_t time = 0;
  std::int32_t channels[channel_count] = {};
  std::int64_t checksum = 0;
  for (auto _ : state) {
    const auto ended = rt.run([&] {
      textio::connect_unit(7, file_name, textio::Status::text("old"));
      textio::begin_free_read(7);
      textio::read_integer_item(count);
      textio::end_free_read();
      for (int r = 0; r < count; ++r) {
        textio::begin_free_read(7);
        textio::read_integer_item(time);
        textio::end_free_read();
        textio::begin_free_read(7);
        textio::read_integer_items(channels);
        textio::end_free_read();
        checksum += time + channels[0] + channels[channel_count - 1];
      }
      textio::disconnect_unit(7);
    });
    if (ended) {
      state.SkipWithError(rt.diagnostic().c_str());
      return;
    }
    benchmark::DoNotOptimize(checksum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
  state.counters["records"] = count;
}
BENCHMARK(BM_FreeReaderMeasurementFile)->Unit(benchmark::kMillisecond);

// The floor: every run of digits (with a leading minus) parsed by
// std::from_chars, everything else skipped. It ignores what the text means
// (a repeat form is just two numbers), so it only says how fast bytes can
// become integers at all.
void BM_FromCharsFloor(benchmark::State& state) {
  const std::string& input = bench_input();
  std::int64_t values = 0;
  for (auto _ : state) {
    const char* p = input.data();
    const char* const end = p + input.size();
    std::int64_t sum = 0;
    values = 0;
    while (p < end) {
      const char ch = *p;
      if (ch == '-' || (ch >= '0' && ch <= '9')) {
        std::int32_t value = 0;
        const auto result = std::from_chars(p, end, value);
        sum += value;
        ++values;
        p = result.ptr == p ? p + 1 : result.ptr;
      } else {
        ++p;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
  state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_FromCharsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
