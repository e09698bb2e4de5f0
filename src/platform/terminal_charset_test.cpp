#include "platform/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/fault_signals.h"

namespace platform {
namespace {

int* volatile null_pointer = nullptr;
struct FaultTaken {};

TEST(TerminalCharset, LocaleCodesetOrUtf8) {
  struct Case {
    const char* codeset;
    std::string charset;
  };
  const Case cases[] = {
      {nullptr, "UTF-8"},
      {"", "UTF-8"},
      {"UTF-8", "UTF-8"},
      {"utf8", "UTF-8"},
      {"ANSI_X3.4-1968", "UTF-8"},
      {"ASCII", "UTF-8"},
      {"646", "UTF-8"},
      {"NO-SUCH-CHARSET", "UTF-8"},
      {"EUC-JP", "EUC-JP"},
      {"ISO-8859-1", "ISO-8859-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_terminal_charset(c.codeset), c.charset) << (c.codeset ? c.codeset : "null");
  }
}

TEST(TerminalCharset, LocaleNamesThatNeedNoLoading) {
  struct Case {
    const char* name;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"C", true},
      {"POSIX", true},
      {"C.UTF-8", true},
      {"ja_JP.utf8", true},
      {"de_DE.UTF-8@euro", true},
      {"ja_JP", false},
      {"ja_JP.eucJP", false},
      {"ja_JP.SJIS@x", false},
      {"C.", false},
      {"/opt/locales/x.UTF-8", false},
  };
  for (const Case& c : cases) EXPECT_EQ(locale_name_gives_utf8(c.name), c.utf8) << c.name;
}

// LC_ALL before LC_CTYPE before LANG, an empty one skipped, another
// category's variable ignored; each of these settles on UTF-8 without
// loading a locale.
TEST(TerminalCharset, LocaleVariablesInSetlocalesOrder) {
  struct Case {
    FakeEnvironment env;
    std::string name;
  };
  const Case cases[] = {
      {{{"LC_ALL", "C"}, {"LANG", "ja_JP.eucJP"}}, "C"},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "ja_JP.SJIS"}}, "C.UTF-8"},
      {{{"LC_MESSAGES", "ja_JP.eucJP"}, {"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locale_name_for(c.env, "LC_CTYPE"), c.name);
    EXPECT_EQ(locale_terminal_charset(c.env), "UTF-8") << c.name;
  }
}

TEST(TerminalCharset, Latin1TerminalShowsQuestionMarksForWhatItLacks) {
  const TerminalCharset latin1("ISO-8859-1");
  EXPECT_EQ(latin1.from_cp932("a\x95\x5C"
                              "b\x95"),
            "a?b?");
  EXPECT_EQ(latin1.to_cp932("caf\xE9"), "caf?");
  EXPECT_EQ(latin1.from_utf8("caf\xC3\xA9 \xE8\xA1\xA8"), "caf\xE9 ?");
}

TEST(TerminalCharset, Utf8TerminalTakesTheProgramsOwnUtf8AsItIs) {
  const TerminalCharset utf8("UTF-8");
  EXPECT_EQ(utf8.from_utf8("\xE8\xA1\xA8\n"), "\xE8\xA1\xA8\n");
  EXPECT_EQ(utf8.from_cp932("\x95\x5C\x1b"), "\xE8\xA1\xA8\xEF\xBF\xBD");
}

// A typed line that comes in parts converts as the whole line does, also
// when a part ends inside a character.
TEST(TerminalCharset, TypedLineInPartsConvertsAsTheWholeLine) {
  struct Collect final : TextSink {
    void put(std::string_view bytes) override { text.append(bytes); }
    std::string text;
  };
  const struct {
    const char* charset;
    std::string typed;
  } cases[] = {
      {"UTF-8",
       "a\xE8\xA1\xA8"
       "b\xF0\x9F\x98\x80"
       "c\xE8\xA1"},                 // 表, a character 932 lacks, a cut one
      {"EUC-JP", "x\xC9\xBDy\xC9"},  // 表 in EUC-JP, a cut one
      {"ISO-8859-1", "caf\xE9"},
  };
  for (const auto& c : cases) {
    const TerminalCharset charset(c.charset);
    const std::string whole = charset.to_cp932(c.typed);
    for (std::size_t cut = 0; cut <= c.typed.size(); ++cut) {
      Collect parts;
      TerminalCharset::TypedLine line(charset, parts);
      line.add(std::string_view(c.typed).substr(0, cut));
      line.add(std::string_view(c.typed).substr(cut));
      line.finish();
      EXPECT_EQ(parts.text, whole) << c.charset << " cut at " << cut;
    }
  }
}

// After a processor exception the heap may be unusable, and opening a
// converter takes memory from it: one that is open converts as before, one
// that is not stays closed and only printable ASCII is kept.
TEST(TerminalCharset, AfterAFaultOnlyConvertersAlreadyOpenConvert) {
  const TerminalCharset opened_before("UTF-8", true);
  const TerminalCharset not_opened("UTF-8");
  EXPECT_EQ(not_opened.from_cp932("ab"), "ab");  // ASCII needs no converter
  std::thread([] {
    try {
      run_watched([] { *null_pointer = 1; }, [](const Fault&) { throw FaultTaken{}; });
    } catch (const FaultTaken&) {
    }
  }).join();
  ASSERT_TRUE(fault_recorded());
  EXPECT_EQ(opened_before.from_cp932("a\x95\x5C"), "a\xE8\xA1\xA8");
  EXPECT_EQ(not_opened.from_cp932("a\x95\x5C"), "a\xEF\xBF\xBD\\");  // the lead byte replaced
  EXPECT_EQ(not_opened.from_cp932("plain"), "plain");
}

}  // namespace
}  // namespace platform
