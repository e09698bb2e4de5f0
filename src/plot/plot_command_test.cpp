/*
 * Tests parse_plot_options alone. One test reads two command lines that are accepted and checks
 * the options they give. The other runs a table of wrong command lines, and each must be refused
 * with its exact error text.
 */
#include "plot/plot_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot {
namespace {

// A braced list becomes a vector here, which then converts to the span that parse_plot_options
// takes.
std::optional<PlotOptions> parsed(const std::vector<std::string_view>& arguments,
                                  std::string& error) {
  return parse_plot_options(arguments, error);
}

TEST(PlotOptions, PictureTitleAndFiles) {
  std::string error;
  const std::optional<PlotOptions> options =
      parsed({"--title=Patient 7", "a.txt", "-o", "out.png", "-", "--", "-o", "--title=x"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->picture, "out.png");
  EXPECT_EQ(options->title, "Patient 7");
  EXPECT_EQ(options->paths, (std::vector<std::string>{"a.txt", "-", "-o", "--title=x"}));
  EXPECT_FALSE(options->merged);

  const std::optional<PlotOptions> merged = parsed({"--merged", "-o", "m.svg", "m.txt"}, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_TRUE(merged->merged);
  EXPECT_EQ(merged->paths, std::vector<std::string>{"m.txt"});
}

TEST(PlotOptions, WrongCommandLines) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"a.txt"}, "-o PICTURE names the picture to write"},
      {{"-o", "p.png"}, "no FILE to draw"},
      {{"a.txt", "-o"}, "-o needs the picture's name"},
      {{"-o", "p.png", "-o", "q.png", "a.txt"}, "-o is given twice"},
      {{"-o", "p.jpg", "a.txt"}, "the picture's name 'p.jpg' must end in .png, .svg or .pdf"},
      {{"-o", "p\n.gif", "a.txt"}, "the picture's name 'p\\n.gif' must end in .png, .svg or .pdf"},
      {{"-o", "p.png", "--kind=txt", "a.txt"}, "unknown option '--kind=txt'"},
      {{"-o", "p.png", "--merged", "a.txt", "b.txt"},
       "--merged draws one merged file, not 2 files"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Streaming the expected text names the failing case in the test output.
    EXPECT_FALSE(parsed(c.arguments, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace plot
