/*
 * Drives the free-format reader through a test runtime whose console window and files each test
 * fills, and checks what every read statement leaves in its items and which message number a
 * failure raises. The helpers run one statement from typed console lines, or several statements in
 * turn from a file connected to unit 7. Before each read they fill the items with a marker, so a
 * null value or a slash shows up as an untouched item. Parameterised tables cover value forms,
 * text fields and file layouts. Further tests check the diagnostic text, long lines, and the
 * places and item number the reader keeps after a statement ends or fails.
 */
#include "textio/free_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

constexpr const char* file_name = "d:\\data\\map\\in.txt";
// Marker put in every integer item before a read; a null value, a null repeat or a slash leaves
// it, so a case can tell "left as it was" from a value read.
constexpr std::int32_t untouched = 99;

// What a read gave: the values, or the message number of the failure.
struct Outcome {
  // Zero when the run ended without a failure; the tests compare values only then.
  int message = 0;
  std::vector<std::int32_t> values;
  std::string text;
};

// One statement of `count` integers from the console, on typed lines.
Outcome console_integers(const std::vector<std::string>& typed, int count = 1) {
  TestRuntime rt;
  for (const std::string& line : typed) rt.window.type(line);
  Outcome out;
  out.values.assign(static_cast<std::size_t>(count), untouched);
  // rt.run returns the run's status (1 after a failure, as the tests below check), so a failing
  // read cuts the lambda short and the outcome still gets its message number.
  rt.run([&] {
    begin_free_read(console_input_unit);
    for (std::int32_t& v : out.values) read_integer_item(v);
    end_free_read();
  });
  out.message = rt.message_number();
  return out;
}

// One statement of a 12-character text from the console.
Outcome console_text(const std::vector<std::string>& typed) {
  TestRuntime rt;
  for (const std::string& line : typed) rt.window.type(line);
  std::array<char, 12> field;
  // Twelve '#' mark a field that the read left as it was.
  field.fill('#');
  Outcome out;
  rt.run([&] {
    begin_free_read(console_input_unit);
    read_text_item(field);
    end_free_read();
  });
  out.message = rt.message_number();
  out.text.assign(field.begin(), field.end());
  return out;
}

// Statements of the given sizes, one after another, from a file on unit 7.
Outcome file_integers(const std::string& contents, std::vector<int> statements) {
  TestRuntime rt;
  rt.files.add_file(file_name, contents);
  Outcome out;
  rt.run([&] {
    connect_unit(7, file_name, Status::text("old"));
    for (int count : statements) {
      std::vector<std::int32_t> values(static_cast<std::size_t>(count), untouched);
      // Each statement begins on a fresh record of the same connection, so whatever the previous
      // statement left on its line is dropped; the values of all statements are joined in order.
      begin_free_read(7);
      for (std::int32_t& v : values) read_integer_item(v);
      end_free_read();
      out.values.insert(out.values.end(), values.begin(), values.end());
    }
  });
  out.message = rt.message_number();
  return out;
}

struct IntegerCase {
  const char* typed;
  std::int32_t value;  // when message is 0
  int message;
};

class ConsoleInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ConsoleInteger, FirstValueOfTheLine) {
  const IntegerCase& c = GetParam();
  // A one-item statement: only the first value of the line counts, so "2 3" and "2,3" give 2.
  const Outcome out = console_integers({c.typed});
  EXPECT_EQ(out.message, c.message) << "typed «" << c.typed << "»";
  if (c.message == 0) {
    EXPECT_EQ(out.values[0], c.value) << "typed «" << c.typed << "»";
  }
}

// "3*" and "3* 9" are null repeats that leave the item, while a count below one ("0*7", "-2*7")
// still gives the value once. A word beginning with t gives -1 and one beginning with f gives 0,
// as "True" and "five" show. "12-3" gets past the syntax check but fails conversion, while "12-3x"
// fails syntax first. A quoted text or a real repeat count given to an integer item is a
// conversion error.
INSTANTIATE_TEST_SUITE_P(
    Values, ConsoleInteger,
    ::testing::Values(
        // Plain integers (their range: number_text_test.cpp).
        IntegerCase{"2", 2, 0}, IntegerCase{"  2  ", 2, 0}, IntegerCase{"\t2", 2, 0},
        IntegerCase{"2 3", 2, 0}, IntegerCase{"2,3", 2, 0}, IntegerCase{"+002", 2, 0},
        IntegerCase{"-2147483648", -2147483647 - 1, 0},
        // Null values and the slash leave the item as it was.
        IntegerCase{",", untouched, 0}, IntegerCase{",5", untouched, 0},
        IntegerCase{"/", untouched, 0}, IntegerCase{"3*", untouched, 0},
        IntegerCase{"3* 9", untouched, 0}, IntegerCase{"3*,9", untouched, 0},
        IntegerCase{"3*7", 7, 0}, IntegerCase{"0*7", 7, 0}, IntegerCase{"-2*7", 7, 0},
        // Real forms are truncated toward zero (beyond 32 bits: number_text_test.cpp).
        IntegerCase{"2.9", 2, 0}, IntegerCase{"-2.7", -2, 0}, IntegerCase{"1e3", 1000, 0},
        IntegerCase{"1.0+5", 100000, 0}, IntegerCase{"1.5d2", 150, 0}, IntegerCase{".5", 0, 0},
        IntegerCase{"5.", 5, 0},
        // Logical forms.
        IntegerCase{"t", -1, 0}, IntegerCase{"T", -1, 0}, IntegerCase{".true.", -1, 0},
        IntegerCase{"True", -1, 0}, IntegerCase{"f", 0, 0}, IntegerCase{"five", 0, 0},
        IntegerCase{"(5", 5, 0},
        // Syntax errors.
        IntegerCase{"abc", 0, 59}, IntegerCase{"2a", 0, 59}, IntegerCase{"--2", 0, 59},
        IntegerCase{"1.2.3", 0, 59}, IntegerCase{"e5", 0, 59}, IntegerCase{"+", 0, 59},
        IntegerCase{"*", 0, 59}, IntegerCase{".", 0, 59}, IntegerCase{"1-", 0, 59},
        IntegerCase{"-e5", 0, 59}, IntegerCase{"1e5e", 0, 59}, IntegerCase{")", 0, 59},
        IntegerCase{"12-3x", 0, 59}, IntegerCase{"1\r2", 0, 59},
        // Conversion errors.
        IntegerCase{"12-3", 0, 64}, IntegerCase{"2147483648", 0, 64},
        IntegerCase{"-2147483649", 0, 64}, IntegerCase{"'2'", 0, 64}, IntegerCase{"1.5*3", 0, 64},
        IntegerCase{"2147483648*1", 0, 64}));

TEST(ConsoleIntegerLines, BlankLinesAreSkippedUntilAValue) {
  // The console is asked for line after line until one holds a value; empty, blank and tab-only
  // lines give none.
  const Outcome out = console_integers({"", "   ", "\t", "7"});
  EXPECT_EQ(out.message, 0);
  EXPECT_EQ(out.values[0], 7);
}

TEST(ConsoleIntegerLines, NulByteEndsNothingButIsNoNumber) {
  // A NUL inside a number is a character a number may not hold.
  const Outcome out =
      console_integers({std::string("1\0"
                                    "2",
                                    3)});
  EXPECT_EQ(out.message, 59);
}

TEST(ConsoleIntegerLines, FailureNamesTheConsoleInputUnit) {
  TestRuntime rt;
  rt.window.type("abc");
  std::int32_t value = 0;
  // There is no end_free_read here: the failure ends the run inside read_integer_item, and the
  // diagnostic names the console unit's number and its device.
  EXPECT_EQ(rt.run([&] {
    begin_free_read(console_input_unit);
    read_integer_item(value);
  }),
            1);
  EXPECT_EQ(rt.diagnostic(),
            "tixo: severe (59): list-directed I/O syntax error, unit -3, file CONIN$\r\n");
}

TEST(ConsoleIntegerLines, FailedPlainConversionLeavesZero) {
  // A plain integer that does not fit stores 0 in the item before the failure, and so does a
  // repeated one.
  const Outcome out = console_integers({"99999999999"});
  EXPECT_EQ(out.message, 64);
  EXPECT_EQ(out.values[0], 0);
}

TEST(ConsoleIntegerLines, FailedConversionOfARepeatedPlainIntegerLeavesZero) {
  const Outcome out = console_integers({"2*99999999999"});
  EXPECT_EQ(out.message, 64);
  EXPECT_EQ(out.values[0], 0);
}

TEST(ConsoleIntegerLines, FailedRealConversionLeavesTheItemAsItWas) {
  // A real form that fails conversion leaves the marker, unlike the plain integer cases above.
  const Outcome out = console_integers({"1.2-3-4"});
  EXPECT_EQ(out.message, 64);
  EXPECT_EQ(out.values[0], untouched);
}

struct TextCase {
  std::vector<std::string> typed;
  std::string field;  // 12 bytes, when message is 0
  int message;
};

class ConsoleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleText, FirstValueCutOrPaddedToTwelve) {
  const TextCase& c = GetParam();
  const Outcome out = console_text(c.typed);
  EXPECT_EQ(out.message, c.message) << "typed «" << c.typed[0] << "»";
  if (c.message == 0) {
    EXPECT_EQ(out.text, c.field) << "typed «" << c.typed[0] << "»";
  }
}

// An undelimited value stops at a blank, comma, slash or NUL. A quoted one keeps its blanks, turns
// a doubled quote into one, and holds the other quote kind as a plain character. It may also run
// over several records, which are joined without any line end, and an empty record between them
// adds nothing. A repeat of an undelimited value for a text item is a syntax error, but 2*'abc' is
// not. Bytes above 127 are kept as they are. A value of 2049 characters is cut to twelve, while
// 2050, quoted or not, fails.
INSTANTIATE_TEST_SUITE_P(
    Values, ConsoleText,
    ::testing::Values(
        TextCase{{"abc.txt"}, "abc.txt     ", 0}, TextCase{{"abcdefghijklmno"}, "abcdefghijkl", 0},
        TextCase{{"two words"}, "two         ", 0}, TextCase{{"'two words'"}, "two words   ", 0},
        TextCase{{"'it''s'"}, "it's        ", 0},
        TextCase{{"\"say \"\"hi\"\"\""}, "say \"hi\"    ", 0},
        TextCase{{"\"it's\""}, "it's        ", 0}, TextCase{{"''"}, "            ", 0},
        TextCase{{"ab,cd"}, "ab          ", 0}, TextCase{{"ab/cd"}, "ab          ", 0},
        TextCase{{"(x)"}, "(x)         ", 0}, TextCase{{"T.x"}, "T.x         ", 0},
        TextCase{{"12*"}, "############", 0}, TextCase{{","}, "############", 0},
        TextCase{{"/"}, "############", 0}, TextCase{{"2*'abc'"}, "abc         ", 0},
        TextCase{{"'ab", "cd'"}, "abcd        ", 0}, TextCase{{"'a", "", "b'"}, "ab          ", 0},
        TextCase{{std::string("ab\0cd", 5)}, "ab          ", 0},
        TextCase{{"\x95\x5C.txt"}, "\x95\x5C.txt      ", 0}, TextCase{{"2*abc"}, "", 59},
        TextCase{{"2*5"}, "", 59}, TextCase{{"2*t"}, "", 59},
        TextCase{{std::string(2049, 'a')}, std::string(12, 'a'), 0},
        TextCase{{std::string(2050, 'a')}, "", 59},
        TextCase{{"'" + std::string(2050, 'a') + "'"}, "", 59}));

TEST(ConsoleTextLines, UnclosedTextAtEndOfInputClosesTheWindow) {
  TestRuntime rt;
  rt.window.type("'abc");
  std::array<char, 12> field{};
  // A quote still open when the typed input runs out fails the run.
  EXPECT_EQ(rt.run([&] {
    begin_free_read(console_input_unit);
    read_text_item(field);
  }),
            1);
}

// Joins the integers from `from` to `to` with `separator`, with none after the last.
std::string numbers(int from, int to, const char* separator) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    out += std::to_string(i);
    out += i == to ? "" : separator;
  }
  return out;
}

std::vector<std::int32_t> one_to_64() {
  std::vector<std::int32_t> v;
  for (int i = 1; i <= 64; ++i) v.push_back(i);
  return v;
}

TEST(FileSixtyFour, LayoutsOfTheValuesGiveTheSameRecord) {
  std::string eleven_lines;
  for (int line = 0; line < 11; ++line) {
    const int first = line * 6 + 1;
    eleven_lines += numbers(first, std::min(first + 5, 64), " ") + "\r\n";
  }
  // The layouts put one line, one value per line, eleven CR LF lines, commas, blank-comma-blank or
  // tabs between the values. The tab layout adds two values past 64, which end_free_read drops.
  // The last layout has blank lines before and between the values and no final line end.
  const std::vector<std::string> layouts = {
      numbers(1, 64, " ") + "\n",
      numbers(1, 64, "\n") + "\n",
      eleven_lines,
      numbers(1, 64, ",") + "\n",
      numbers(1, 64, " , ") + "\n",
      numbers(1, 64, "\t") + " 65 66\n",
      "\n  \n" + numbers(1, 32, " ") + "\n\n" + numbers(33, 64, " "),
  };
  for (const std::string& layout : layouts) {
    const Outcome out = file_integers(layout, {64});
    EXPECT_EQ(out.message, 0) << layout;
    EXPECT_EQ(out.values, one_to_64()) << layout;
  }
}

struct FileCase {
  const char* name;
  std::string contents;
  std::vector<int> statements;
  std::vector<std::int32_t> values;  // when message is 0
  int message;
};

// Expands (count, value) runs, e.g. {{2, 0}, {3, 9}} gives 0 0 9 9 9.
std::vector<std::int32_t> values_of(std::initializer_list<std::pair<int, std::int32_t>> runs) {
  std::vector<std::int32_t> v;
  for (auto [count, value] : runs) v.insert(v.end(), static_cast<std::size_t>(count), value);
  return v;
}

std::vector<FileCase> file_cases() {
  std::vector<std::int32_t> null_second = one_to_64();
  null_second[1] = untouched;
  std::vector<std::int32_t> null_third = one_to_64();
  null_third[2] = untouched;
  // Only the first two items get values; the slash leaves the other 62 with the marker.
  std::vector<std::int32_t> slashed = values_of({{2, 0}, {62, untouched}});
  slashed[0] = 1;
  slashed[1] = 2;
  std::vector<std::int32_t> split_value = {123456, 7};
  // Puts the digits of 123456 at bytes 8191 to 8196 of the file, so the value spans the boundary
  // the case's name refers to.
  const std::string before_boundary(8190, ' ');
  // A repeat longer than its statement loses its surplus along with the record, so the next
  // statement reads 5. A comma that opens a line after a value-ending line is only a separator,
  // but after a trailing comma it makes a null. Ctrl-Z before any value, an unclosed quote or too
  // few values reach the end of the input (24). A carriage return inside a line is a syntax error,
  // while one at the very end of the file is accepted.
  return {
      {"repeat_all", "64*0\n", {64}, values_of({{64, 0}}), 0},
      {"repeat_two_runs", "10*1 54*2\n", {64}, values_of({{10, 1}, {54, 2}}), 0},
      {"repeat_longer_than_the_statement", "100*0\n5\n", {64, 1}, values_of({{64, 0}, {1, 5}}), 0},
      {"repeat_nulls", "3*\n", {3}, values_of({{3, untouched}}), 0},
      {"repeat_count_zero_gives_one", "0*4 5\n", {2}, {4, 5}, 0},
      {"repeat_count_negative_gives_one", "-3*4 5\n", {2}, {4, 5}, 0},
      {"null_between_commas", "1,,3," + numbers(4, 64, ",") + "\n", {64}, null_second, 0},
      {"null_between_commas_with_blank",
       "1, ,3 " + numbers(4, 64, " ") + "\n",
       {64},
       null_second,
       0},
      {"null_across_lines", "1,2,\n,4 " + numbers(5, 64, " ") + "\n", {64}, null_third, 0},
      {"comma_opening_next_line_is_a_separator",
       "1,2\n,3 " + numbers(4, 64, " ") + "\n",
       {64},
       one_to_64(),
       0},
      {"slash_ends_the_statement", "1 2 / 3\n", {64}, slashed, 0},
      {"slash_then_next_statement_on_next_line", "1 / 2\n3\n", {2, 1}, {1, untouched, 3}, 0},
      {"count_line_rest_ignored", "3 4 5\n6\n", {1, 1}, {3, 6}, 0},
      {"sixty_fifth_value_ignored",
       numbers(1, 65, " ") + "\n66\n",
       {64, 1},
       [] {
         // The 65th value goes with the rest of its record, and the second statement reads 66.
         auto v = one_to_64();
         v.push_back(66);
         return v;
       }(),
       0},
      {"value_across_the_buffer_boundary", before_boundary + "123456\n7\n", {1, 1}, split_value, 0},
      {"delimited_text_over_three_records_for_an_integer", "'a\nb\nc'\n", {1}, {}, 64},
      {"delimited_text_at_end_of_file", "'a\nb\n", {1}, {}, 24},
      {"only_63_values", numbers(1, 63, " ") + "\n", {64}, {}, 24},
      {"empty_file", "", {1}, {}, 24},
      {"ctrl_z_before_the_value", "\x1a\n5\n", {1}, {}, 24},
      {"carriage_return_inside_a_line", "1 2\r3\n", {2}, {}, 59},
      {"lone_carriage_return_at_end_of_file", "5\r", {1}, {5}, 0},
      {"cr_lf_lines", "5\r\n6\r\n", {1, 1}, {5, 6}, 0},
      {"sign_inside_plain_integer", "12-3\n", {1}, {}, 64},
  };
}

class FileStatements : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileStatements, Values) {
  const FileCase& c = GetParam();
  const Outcome out = file_integers(c.contents, c.statements);
  EXPECT_EQ(out.message, c.message);
  if (c.message == 0) {
    EXPECT_EQ(out.values, c.values);
  }
}

// Each case's own name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Files, FileStatements, ::testing::ValuesIn(file_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileStatementsDiagnostic, NamesUnitSevenAndTheResolvedName) {
  TestRuntime rt;
  rt.files.add_file(file_name, "1 x\n");
  std::int32_t a = 0, b = 0;
  EXPECT_EQ(rt.run([&] {
    // The second item fails on "x". The diagnostic shows the name with its ".." step resolved and
    // its letters as the connect gave them, although the file was added in lower case.
    connect_unit(7, "d:\\data\\..\\data\\map\\IN.TXT", Status::text("old"));
    begin_free_read(7);
    read_integer_item(a);
    read_integer_item(b);
  }),
            1);
  EXPECT_EQ(rt.diagnostic(),
            "tixo: severe (59): list-directed I/O syntax error, unit 7, file "
            "d:\\data\\map\\IN.TXT\r\n");
}

TEST(FileStatementsLongLine, TwentyThousandCharacterLine) {
  // 4000 copies of "1234 ": the statement takes 64 values, the rest of the line is dropped, and
  // the next statement reads 9 from the following line.
  std::string line;
  while (line.size() < 20000) line += "1234 ";
  const Outcome out = file_integers(line + "\n9\n", {64, 1});
  EXPECT_EQ(out.message, 0);
  EXPECT_EQ(out.values, [] {
    std::vector<std::int32_t> v(64, 1234);
    v.push_back(9);
    return v;
  }());
}

// Where values begin and statements stop, in lines and byte columns from 1;
// the end of the file lies just past the last line.
TEST(FreeReaderPlaces, ValueStartsStatementEndsAndTheEndOfTheFile) {
  TestRuntime rt;
  rt.files.add_file(file_name, "\n  12 x\n\t5,  6 7\r\n");
  std::int32_t value = 0;
  const std::optional<int> status = rt.run([&] {
    connect_unit(7, file_name, Status::text("old"));
    begin_free_read(7);
    read_integer_item(value);
    end_free_read();
    EXPECT_EQ(last_value_place(), (InputPlace{2, 3}));
    EXPECT_EQ(last_statement_end(), (InputPlace{2, 5}));
    begin_free_read(7);
    read_integer_item(value);
    read_integer_item(value);
    end_free_read();
    EXPECT_EQ(last_value_place(), (InputPlace{3, 6}));
    EXPECT_EQ(last_statement_end(), (InputPlace{3, 7}));
    begin_free_read(7);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(rt.message_number(), 24);
  EXPECT_EQ(last_value_place(), (InputPlace{3, 9}));
}

// The item a row of integers had reached when it failed: the one sought on
// the line after the last value given, or the one whose value failed.
TEST(FreeReaderPlaces, ItemNumberWhereARowOfIntegersFailed) {
  // A row of eight items read in one call; none of the files holds eight values.
  const struct {
    const char* contents;
    int item;
    int message;
  } cases[] = {
      {"1 2\n", 3, 24},
      {"1 2\n3\n", 4, 24},
      {"1 2 x\n", 3, 59},
      {"1 2\n3 4 9999999999\n", 5, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    TestRuntime rt;
    rt.files.add_file(file_name, c.contents);
    std::vector<std::int32_t> row(8, untouched);
    // end_free_read is never reached, so the reader still holds the failed statement and
    // current_item_number reports from it. For "1 2\n3\n", item 4 was being sought on the line
    // after 3.
    EXPECT_EQ(rt.run([&] {
      connect_unit(7, file_name, Status::text("old"));
      begin_free_read(7);
      read_integer_items(row);
    }),
              1);
    EXPECT_EQ(rt.message_number(), c.message);
    EXPECT_EQ(current_item_number(), c.item);
  }
}

}  // namespace
}  // namespace textio
