#include "datafiles/merged_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "textio/test_runtime.h"
#include "textio/units.h"

namespace datafiles {
namespace {

// The dialog's write statements and the lines laid out in memory give the
// same bytes, the widest values and a last line of four fields included.
TEST(MergedFile, WriteStatementsAndMemoryLayoutAgree) {
  textio::TestRuntime rt;
  std::array<std::int32_t, channel_count> channels{};
  for (int c = 0; c < channel_count; ++c) channels[static_cast<std::size_t>(c)] = 1000 + c;
  channels[0] = -2147483647 - 1;
  channels[1] = 2147483647;

  std::string name = "d:\\data\\map\\m.txt";
  name.resize(32, ' ');
  textio::connect_unit(merged_unit, name, textio::Status::code(textio::Status::unknown_code));
  write_record_count(2);
  for (std::int32_t time : {-1, 40000}) {
    write_time_value(time);
    write_channel_values(channels);
  }
  textio::disconnect_unit(merged_unit);

  std::string laid_out(count_line_size + 2 * record_lines_size, '\0');
  char* out = put_count_line(laid_out.data(), 2);
  for (std::int32_t time : {-1, 40000}) out = put_record_lines(out, time, channels);
  EXPECT_EQ(out, laid_out.data() + laid_out.size());
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\m.txt"), laid_out);
  EXPECT_TRUE(laid_out.starts_with("           2\r\n          -1\r\n -2147483648  2147483647"));
  EXPECT_TRUE(laid_out.ends_with("        1062        1063\r\n"));
}

}  // namespace
}  // namespace datafiles
