/*
 * Checks the free-format writer's line layout by writing items to a file on unit 8 and comparing
 * the file's bytes with the expected lines, each followed by CR LF. Further tests cover lines on
 * the console window, an existing longer file cut by the first line, a read-only file refused when
 * the statement begins, and a refused write that shows two message boxes.
 */
#include "textio/free_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

using Item = std::variant<std::string, std::int32_t>;

std::string repeat(char ch, std::size_t count) {
  return std::string(count, ch);
}

// An integer field as it must look: right-aligned in 12 columns.
std::string field(const std::string& digits) {
  // Digits are at most 11 characters, e.g. "-2147483648", so at least one blank leads each field.
  return repeat(' ', 12 - digits.size()) + digits;
}

struct LayoutCase {
  const char* name;
  std::vector<Item> items;
  std::vector<std::string> lines;  // without CR LF
};

std::vector<LayoutCase> layout_cases() {
  std::vector<Item> sixty_four;
  std::vector<std::string> sixty_four_lines;
  std::string line;
  for (int i = 1; i <= 64; ++i) {
    sixty_four.push_back(i * 1000 - 7);
    // Six 12-character fields fill 72 of the 80 columns and a seventh would not fit, so a line
    // closes after every sixth value; 64 values give ten full lines and one of four fields.
    line += field(std::to_string(i * 1000 - 7));
    if (i % 6 == 0 || i == 64) {
      sixty_four_lines.push_back(line);
      line.clear();
    }
  }
  const std::string t47 = repeat('q', 47);
  // text_80 fills 79 columns after the lead blank and moves its last byte to a new line. 47 and 32
  // fill the line exactly, while with 33 the second text does not fit and moves to a new line. A
  // text after an integer gets one separating blank, but two texts or an integer after a text get
  // none. An empty statement still writes a lone lead blank.
  return {
      {"zero", {0}, {field("0")}},
      {"minus_one", {-1}, {field("-1")}},
      {"largest", {2147483647}, {"  2147483647"}},
      {"smallest", {std::int32_t{-2147483647 - 1}}, {" -2147483648"}},
      {"six_integers_one_line",
       {1, 2, 3, 4, 5, 6},
       {field("1") + field("2") + field("3") + field("4") + field("5") + field("6")}},
      {"seventh_integer_new_line",
       {1, 2, 3, 4, 5, 6, 7},
       {field("1") + field("2") + field("3") + field("4") + field("5") + field("6"), field("7")}},
      {"sixty_four_integers_eleven_lines", sixty_four, sixty_four_lines},
      {"text", {std::string("abc")}, {" abc"}},
      {"text_79", {repeat('a', 79)}, {" " + repeat('a', 79)}},
      {"text_80", {repeat('a', 79) + "b"}, {" " + repeat('a', 79), " b"}},
      {"text_200",
       {repeat('a', 79) + repeat('b', 79) + repeat('c', 42)},
       {" " + repeat('a', 79), " " + repeat('b', 79), " " + repeat('c', 42)}},
      {"text_47_and_32", {t47, repeat('n', 32)}, {" " + t47 + repeat('n', 32)}},
      {"text_47_and_33", {t47, repeat('n', 33)}, {" " + t47, " " + repeat('n', 33)}},
      {"text_then_integer", {std::string("na: "), 200}, {" na: " + field("200")}},
      {"integer_then_text", {5, std::string("x")}, {field("5") + " x"}},
      {"name_field_with_trailing_blanks",
       {std::string("d:\\data\\map\\abc.txt") + repeat(' ', 13), std::string("ok")},
       {" d:\\data\\map\\abc.txt" + repeat(' ', 13) + "ok"}},
      {"empty_statement", {}, {" "}},
  };
}

class FreeWriterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FreeWriterLayout, LinesOfAStatement) {
  TestRuntime rt;
  const LayoutCase& c = GetParam();
  connect_unit(8, "d:\\data\\map\\out.txt", Status::code(Status::unknown_code));
  // Compares the whole file, so an extra or a missing line fails the case.
  begin_free_write(8);
  for (const Item& item : c.items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      write_text_item(*text);
    } else {
      write_integer_item(std::get<std::int32_t>(item));
    }
  }
  end_free_write();
  std::string expected;
  for (const std::string& l : c.lines) expected += l + "\r\n";
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\out.txt"), expected);
}

INSTANTIATE_TEST_SUITE_P(AllShapes, FreeWriterLayout, ::testing::ValuesIn(layout_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FreeWriter, ItemsSuppliedOneCallAtATimeMakeTheSameLines) {
  // A loop of 64 single calls is one statement: eleven lines, no empty one.
  TestRuntime rt;
  connect_unit(8, "d:\\data\\map\\out.txt", Status::code(Status::unknown_code));
  begin_free_write(8);
  for (int i = 0; i < 64; ++i) write_integer_item(0);
  end_free_write();
  const std::string contents = *rt.files.contents("d:\\data\\map\\out.txt");
  std::string zeros6;
  for (int i = 0; i < 6; ++i) zeros6 += field("0");
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += zeros6 + "\r\n";
  // After the tenth line's sixth field, the line breaks only when the next field arrives; the last
  // four fields make 48 characters, and no empty line follows.
  expected += zeros6.substr(0, 48) + "\r\n";
  EXPECT_EQ(contents, expected);
}

TEST(FreeWriter, ConsoleLinesReachTheWindowWithoutTheirTerminator) {
  TestRuntime rt;
  begin_free_write(console_output_unit);
  write_text_item("abc");
  end_free_write();
  // The window holds each line without its CR LF.
  ASSERT_EQ(rt.window.lines().size(), 1u);
  EXPECT_EQ(rt.window.lines()[0], " abc");
}

TEST(FreeWriter, FirstLineCutsAnExistingLongerFile) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\old.txt",
                    "0123456789012345678901234567890123456789\r\nmore\r\n");
  connect_unit(8, "d:\\data\\map\\old.txt", Status::code(Status::unknown_code));
  begin_free_write(8);
  write_integer_item(7);
  end_free_write();
  // The first line written through the connection drops both old lines of the file.
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\old.txt"), field("7") + "\r\n");
  // Later lines go after it; nothing is cut again.
  begin_free_write(8);
  write_integer_item(8);
  end_free_write();
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\old.txt"), field("7") + "\r\n" + field("8") + "\r\n");
}

TEST(FreeWriter, ReadOnlyFileFailsWhenTheStatementBegins) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\ro.txt", "keep\r\n", /*read_only=*/true);
  const auto status = rt.run([] {
    connect_unit(8, "d:\\data\\map\\ro.txt", Status::code(Status::unknown_code));
    begin_free_write(8);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(rt.diagnostic(),
            "tixo: severe (47): write to READONLY file, unit 8, file d:\\data\\map\\ro.txt\r\n");
  // The failure comes before any item, and the file keeps its contents.
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\ro.txt"), "keep\r\n");
}

TEST(FreeWriter, RefusedWriteShowsTheSystemTextThenMessage38) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\full.txt", "");
  const auto status = rt.run([&] {
    connect_unit(8, "d:\\data\\map\\full.txt", Status::code(Status::unknown_code));
    begin_free_write(8);
    write_integer_item(1);
    end_free_write();
    // Only the next write to this file fails, so the first statement's line is already in the
    // file.
    rt.files.fail_next("d:\\data\\map\\full.txt", platform::FakeFileSystem::Operation::write,
                       platform::FileError{platform::FileErrorKind::disk_full, 28});
    begin_free_write(8);
    write_integer_item(2);
    end_free_write();
  });
  EXPECT_EQ(status, 1);
  const auto& boxes = rt.window.boxes();
  ASSERT_GE(boxes.size(), 2u);
  const platform::FileError disk_full{platform::FileErrorKind::disk_full, 28};
  // The first box shows the system's text for the error, the second the write message with the
  // unit and the file.
  EXPECT_EQ(boxes[0].text, "tixo: " + disk_full.text());
  EXPECT_EQ(boxes[1].text,
            "tixo: severe (38): error during write, unit 8, file d:\\data\\map\\full.txt\r\n");
  // The line written before the failure stays.
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\full.txt"), field("1") + "\r\n");
}

}  // namespace
}  // namespace textio
