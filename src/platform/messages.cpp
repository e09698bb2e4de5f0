#include "platform/messages.h"

#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/helper_program.h"
#include "platform/message_catalog.h"

namespace platform {
namespace {

constexpr const char* kDomain = "mapmerge";
// The catalog a Japanese run reads, below a catalog folder.
constexpr std::string_view kJapaneseCatalog = "/ja/LC_MESSAGES/mapmerge.mo";

// Set once by start_messages, before any other thread runs; read only after.
bool japanese = false;
// The locale a message is looked up in: C.UTF-8 for the messages (built into
// the C library, so there whether or not any locale is installed).
locale_t lookup_locale = static_cast<locale_t>(nullptr);

// The first of the program's catalog folders that holds the Japanese
// catalog; empty when none does.
std::string catalog_folder(std::string_view installed_folder) {
  std::string own_path;
  if (own_program_path(own_path)) return {};
  const std::string folder = own_path.substr(0, own_path.find_last_of('/'));
  for (const std::string& candidate :
       {folder + "/locale", folder + "/" + std::string(installed_folder)}) {
    if (::access((candidate + std::string(kJapaneseCatalog)).c_str(), R_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

const char* catalog_text(const char* text) {
  if (!japanese) return text;
  const locale_t before = ::uselocale(lookup_locale);
  const char* translated = ::dgettext(kDomain, text);
  ::uselocale(before);
  return translated;
}

const char* catalog_text(const char* singular, const char* plural, std::int64_t count) {
  if (!japanese) return count == 1 ? singular : plural;
  const locale_t before = ::uselocale(lookup_locale);
  const char* translated =
      ::dngettext(kDomain, singular, plural, static_cast<unsigned long>(count));
  ::uselocale(before);
  return translated;
}

void start_messages(const Environment& env, std::string_view installed_folder) {
  if (ansi_code_page(env) != japanese_code_page) return;
  const std::string folder = catalog_folder(installed_folder);
  if (folder.empty()) return;
  lookup_locale = ::newlocale(LC_MESSAGES_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (lookup_locale == static_cast<locale_t>(nullptr)) return;
  // The C library reads the language of a lookup from LANGUAGE, whatever
  // the user had there: the program's language is decided by the locale's
  // name alone. The process's own locale stays "C", where LANGUAGE does not
  // count, so nothing else is translated.
  ::setenv("LANGUAGE", "ja", 1);
  ::bindtextdomain(kDomain, folder.c_str());
  // The commands write UTF-8; the window converts for the terminal.
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  japanese = true;
}

}  // namespace platform
