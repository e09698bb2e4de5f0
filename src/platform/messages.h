// The program's messages in the user's language, from GNU gettext message
// catalogs: a translator works in po/ja.po, the build turns it into
// locale/ja/LC_MESSAGES/mapmerge.mo beside the program, and an installed
// program finds it below share/locale. The texts in the code are the English
// ones, and they are what a message shows when there is no catalog.
//
// The language follows the ANSI code page (environment.h): Japanese when the
// locale's name starts with "ja", whether that locale is installed or not,
// else English. The C library's gettext would translate nothing in a locale
// it cannot load, so the catalog is read in the built-in C.UTF-8 locale with
// the language named explicitly (LANGUAGE=ja), and only while a message is
// looked up: the rest of the process stays in the C locale, so the system's
// own texts (strerror) read as before.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace platform {

// Chooses the language of the messages; once, at start, before any other
// thread runs. The catalog is looked for in the folder "locale" beside the
// program (a build folder), then in `installed_folder`, a path relative to
// the program's folder (an installed program's share/locale). Without a
// catalog the messages stay English.
void start_messages(const Environment& env, std::string_view installed_folder);

// A number that a message shows in decimal (not a character or a truth).
template <typename T>
concept MessageNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// A value put into a message: text as it is, a number in decimal. Made
// implicitly, so that a call lists its values as they are.
class MessageValue {
 public:
  MessageValue(std::string_view text) : text_(text) {}
  MessageValue(const char* text) : text_(text) {}
  MessageValue(const std::string& text) : text_(text) {}
  template <MessageNumber Number>
  MessageValue(Number number) : text_(std::to_string(number)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The message in the user's language, its values put in: "%s" takes the next
// value, "%2$s" the second, "%%" is a percent sign (the directives of a C
// format string, which the catalog tools check in every translation). The
// text must be a literal, so that the catalog's template finds it.
std::string tr(const char* text, std::initializer_list<MessageValue> values = {});

// The same for a message that counts: the singular form for a count of 1 and
// the plural form for others in English; a language has its own forms.
std::string tr_n(const char* singular, const char* plural, std::int64_t count,
                 std::initializer_list<MessageValue> values = {});

// Marks a text for the catalog's template where it is defined; tr() is
// called on it where it is shown.
constexpr const char* tr_noop(const char* text) {
  return text;
}

// Puts the values into a pattern as tr() does, without translating it.
std::string fill_message(std::string_view pattern, std::initializer_list<MessageValue> values);

}  // namespace platform
