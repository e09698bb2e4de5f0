#include "platform/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/fault_signals.h"

namespace platform {
namespace {

// Code page 932 text as the terminal shows it.
std::string shown(const TerminalCharset& charset, std::string_view cp932) {
  StringSink out;
  charset.show_cp932(cp932, out);
  return std::move(out.text);
}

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
      {{{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "ja_JP.SJIS"}, {"LANG", "ja_JP.eucJP"}}, "C.UTF-8"},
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
  EXPECT_EQ(shown(latin1,
                  "a\x95\x5C"
                  "b\x95"),
            "a?b?");
  EXPECT_EQ(latin1.to_cp932("caf\xE9"), "caf?");
  EXPECT_EQ(latin1.from_utf8("caf\xC3\xA9 \xE8\xA1\xA8"), "caf\xE9 ?");
}

TEST(TerminalCharset, Utf8TerminalTakesTheProgramsOwnUtf8AsItIs) {
  const TerminalCharset utf8("UTF-8");
  EXPECT_EQ(utf8.from_utf8("\xE8\xA1\xA8\n"), "\xE8\xA1\xA8\n");
  EXPECT_EQ(shown(utf8, "\x95\x5C\x1b"), "\xE8\xA1\xA8\xEF\xBF\xBD");
}

// A typed character that code page 932 lacks becomes one "?", whatever the
// length of its UTF-8 sequence; 0xEF is the last lead byte of a three-byte
// one (U+FFFD, the replacement character, is EF BF BD).
TEST(TerminalCharset, TypedCharacterCodePage932LacksIsOneQuestionMark) {
  const TerminalCharset utf8("UTF-8");
  for (const std::string_view lacking :
       {"\xC3\xA9", "\xE2\x82\xAC", "\xEF\xBF\xBD", "\xEF\xAC\x81", "\xF0\x9F\x98\x80"}) {
    EXPECT_EQ(utf8.to_cp932("a" + std::string(lacking) + "b"), "a?b") << lacking.size();
  }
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
       "d\xEF\xBF\xBD"
       "c\xE8\xA1"},                 // 表, two characters 932 lacks, a cut one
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
const TerminalCharset* opened_before = nullptr;
const TerminalCharset* not_opened = nullptr;
struct AfterTheFault {
  bool recorded = false;
  std::string from_opened, from_not_opened, ascii;
};
AfterTheFault after_the_fault;
int* volatile null_pointer = nullptr;
struct FaultTaken {};

__attribute__((no_sanitize("address", "undefined"))) void write_through_null() {
  *null_pointer = 1;
}

TEST(TerminalCharset, AfterAFaultOnlyConvertersAlreadyOpenConvert) {
  const TerminalCharset opened("UTF-8", true);
  const TerminalCharset closed("UTF-8");
  EXPECT_EQ(shown(closed, "ab"), "ab");  // ASCII needs no converter
  opened_before = &opened;
  not_opened = &closed;
  std::thread([] {
    try {
      run_watched(write_through_null, [](const Fault&) {
        // At the landing point of the fault, as the end of a run is.
        after_the_fault = {fault_recorded(), shown(*opened_before, "a\x95\x5C"),
                           shown(*not_opened, "a\x95\x5C"), shown(*not_opened, "plain")};
        throw FaultTaken{};
      });
    } catch (const FaultTaken&) {
    }
  }).join();
  EXPECT_TRUE(after_the_fault.recorded);
  EXPECT_EQ(after_the_fault.from_opened, "a\xE8\xA1\xA8");
  EXPECT_EQ(after_the_fault.from_not_opened, "a\xEF\xBF\xBD\\");  // the lead byte replaced
  EXPECT_EQ(after_the_fault.ascii, "plain");
}

}  // namespace
}  // namespace platform
