// Environment variables, read by name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value, where the environment keeps it; nullopt when it
  // does not exist. Takes no memory from the heap, so that the end of a run
  // after a processor exception may read the environment too.
  virtual std::optional<std::string_view> find(std::string_view name) const = 0;

  // The variable's value as a string of its own.
  std::optional<std::string> get(std::string_view name) const {
    const std::optional<std::string_view> value = find(name);
    if (!value) return std::nullopt;
    return std::string(*value);
  }
};

// The process's own environment.
class HostEnvironment : public Environment {
 public:
  std::optional<std::string_view> find(std::string_view name) const override;
};

// A fixed set of variables, for tests.
class FakeEnvironment : public Environment {
 public:
  FakeEnvironment() = default;
  FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> vars)
      : vars_(vars) {}
  void set(std::string name, std::string value) { vars_[std::move(name)] = std::move(value); }
  void unset(const std::string& name) { vars_.erase(name); }
  std::optional<std::string_view> find(std::string_view name) const override;

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

// The locale name the environment gives one category: the first of LC_ALL,
// `category` (e.g. "LC_CTYPE") and LANG that is set and not empty, as
// setlocale takes it; "" when none is.
std::string locale_name_for(const Environment& env, std::string_view category);

// The ANSI code pages a system can have here: that of a Japanese system
// (Shift_JIS, the code page of the dialog's texts and of file names), and
// the Western one of every other.
inline constexpr int japanese_code_page = 932;
inline constexpr int western_code_page = 1252;

// The system's ANSI code page: japanese_code_page when the locale's language
// is Japanese (the first of LC_ALL, LC_MESSAGES, LANG that is set and not
// empty starts with "ja"), otherwise western_code_page.
int ansi_code_page(const Environment& env);

}  // namespace platform
