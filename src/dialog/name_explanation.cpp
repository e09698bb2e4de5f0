/*
 * Builds the box text for a typed file name that could not be opened. The first line gives the
 * failure, chosen by the message code and by whether the unit is the measurement file or the
 * merged file. Next come the typed text and the name looked for, with the host path when the file
 * system can locate it. Then comes a hint when the operator typed the extension the dialog adds,
 * or filled the whole typed-name length, followed by similar names from that host folder and the
 * advice the code calls for. typed_parts takes the padded full name apart, close_names lists the
 * located folder through similar_names, and every line ends with "\n".
 */
#include "dialog/name_explanation.h"

#include <vector>

#include "dialog/box_text.h"
#include "dialog/full_name.h"
#include "dialog/similar_names.h"
#include "platform/ascii.h"

namespace dialog {
namespace {

using textio::MessageCode;
namespace msg = textio::msg;

// What the operator typed and what the dialog added to it: the full name
// without the data folder before it and the extension after it.
struct TypedParts {
  // The full name after the data folder and before the extension. If the name was not under the
  // data folder, that folder stays in it.
  std::string_view typed;
  // The last extension_length characters of the trimmed name. It is empty when the name is shorter
  // than that, which turns off the extension-typed-twice hint.
  std::string_view extension;
};

// The trailing blanks are trimmed before anything else, so the extension is cut from the last real
// characters rather than from padding.
TypedParts typed_parts(std::string_view full_name) {
  // An all-blank or empty name gives npos here, and the name becomes empty instead of keeping one
  // blank.
  const std::size_t end = full_name.find_last_not_of(' ');
  std::string_view name = full_name.substr(0, end == std::string_view::npos ? 0 : end + 1);
  // The data folder is removed only when it is the exact prefix. The comparison keeps case, so a
  // folder spelled another way stays in the typed part.
  if (name.starts_with(data_folder)) name.remove_prefix(data_folder.size());
  // When the name is too short to hold an extension, all of it counts as typed.
  if (name.size() < extension_length) return {name, {}};
  return {name.substr(0, name.size() - extension_length),
          name.substr(name.size() - extension_length)};
}

// The first line: what happened to which file.
std::string what_happened(MessageCode code, int unit, const std::string& name) {
  // Any unit other than 7 is taken as the merged file's unit. So not-found and permission failures
  // are worded as a write of the output for those units, and as a read of a measurement file for
  // unit 7.
  const bool merged = unit != 7;
  if (code == msg::file_not_found) {
    return box_message(merged ? platform::tr_noop("The merged file %s cannot be made: its folder "
                                                  "was not found.")
                              : platform::tr_noop("The measurement file %s was not found."),
                       {name});
  }
  if (code == msg::permission_denied) {
    return box_message(merged ? platform::tr_noop("The merged file %s may not be written: it is a "
                                                  "folder, or a file that may not be changed.")
                              : platform::tr_noop("The measurement file %s may not be read: it is "
                                                  "a folder, or a file that may not be read."),
                       {name});
  }
  // Replacing an existing file only concerns the output, so this wording does not depend on the
  // unit.
  if (code == msg::cannot_overwrite) {
    return box_message(platform::tr_noop("The file %s exists and may not be replaced."), {name});
  }
  // TRANSLATORS: the characters are those a file name may not hold.
  return box_message(platform::tr_noop("%s is not a valid file name: a name may not hold "
                                       "< > : \" | ? * or control characters."),
                     {name});
}

// The host folder and the entry name of a host path.
std::pair<std::string_view, std::string_view> folder_and_entry(std::string_view path) {
  // Only '/' is searched for, because the path is a host path from locate.
  const std::size_t slash = path.find_last_of('/');
  // A bare entry with no slash is listed in the current folder ".".
  if (slash == std::string_view::npos) return {".", path};
  // For "/run01.txt" the slash is at 0, so the folder is "/" and not an empty string that
  // list_host_folder would be given.
  return {slash == 0 ? std::string_view("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Up to three names of the entry's folder close to it, in code page 932,
// separated by commas; empty when there are none or the folder cannot be
// listed.
std::string close_names(std::string_view host_path, platform::FileSystem& files) {
  // The comparison uses the host entry name found by locate, not the text the operator typed.
  const auto [folder, entry] = folder_and_entry(host_path);
  const platform::FolderListing listing = files.list_host_folder(folder);
  // A folder that cannot be listed gives an empty string, and the caller then leaves out the
  // similar-names line.
  if (listing.error) return {};
  std::vector<std::string> names;
  for (const platform::FolderEntry& e : listing.entries) names.push_back(e.name);
  std::string shown;
  // The limit is similar_names' default, most_similar_names. The order is closest kind first, as
  // similar_names returns it.
  for (const std::string& name : similar_names(entry, names)) {
    if (!shown.empty()) shown += ", ";
    // Host names are UTF-8, and each one is converted for the box before being joined with ", ".
    shown += box_from_utf8(name);
  }
  return shown;
}

}  // namespace

std::string explain_typed_name(MessageCode code, const textio::Connection& connection,
                               std::string_view full_name, platform::FileSystem& files) {
  const TypedParts parts = typed_parts(full_name);
  // The typed part is quoted with a bound twice typed_name_length, while connection.name is shown
  // as the unit holds it.
  const std::string typed = box_found_text(parts.typed, typed_name_length * 2);
  // The first line names the file by the connection's name, not by the padded full name.
  std::string out = what_happened(code, connection.unit, connection.name) + "\n";

  // The lookup is done once. Its path serves both the "on this computer" line and the
  // similar-names line below.
  const platform::Location location = files.locate(connection.name);
  if (!location.error && !location.path.empty()) {
    out += box_message(platform::tr_noop("You typed \"%1$s\"; the file looked for is %2$s, on "
                                         "this computer %3$s."),
                       {typed, connection.name, box_from_utf8(location.path)}) +
           "\n";
  } else {
    out += box_message(platform::tr_noop("You typed \"%1$s\"; the file looked for is %2$s."),
                       {typed, connection.name}) +
           "\n";
  }
  // The extension typed as well: the dialog adds its own after it.
  if (!parts.extension.empty() && parts.typed.size() > parts.extension.size() &&
      platform::equal_ignoring_ascii_case(
          parts.typed.substr(parts.typed.size() - parts.extension.size()), parts.extension)) {
    // Example: typed "run01.TXT" with extension ".txt" matches without regard to case, so the
    // suggestion is "run01". The size test above keeps a typed ".txt" on its own from suggesting
    // an empty name.
    const std::string_view without =
        parts.typed.substr(0, parts.typed.size() - parts.extension.size());
    out += box_message(platform::tr_noop("The extension %1$s is added to every name typed: type "
                                         "the name without it, \"%2$s\"."),
                       {box_found_text(parts.extension), box_found_text(without)}) +
           "\n";
  } else if (parts.typed.size() == typed_name_length) {
    // This is shown only when no extension hint was given and the typed part exactly fills
    // typed_name_length, because then anything typed past that length was dropped.
    out += box_message(platform::tr_noop("Only the first %s characters of a typed name are used."),
                       {typed_name_length}) +
           "\n";
  }
  if (!location.error && !location.path.empty()) {
    // Similar names are looked for only when the file was located, because the folder to list
    // comes from that host path.
    if (const std::string close = close_names(location.path, files); !close.empty()) {
      out +=
          box_message(platform::tr_noop("Files with a similar name in that folder: %s"), {close}) +
          "\n";
    }
  }
  // The last line depends on the code. permission_denied, and any code not named here, get the
  // advice about another name or the permissions.
  if (code == msg::file_not_found) {
    out += box_message(platform::tr_noop("Check the name and the folder, then run the merge "
                                         "again.")) +
           "\n";
  } else if (code == msg::cannot_overwrite) {
    // Permissions do not help here: the name is taken (a dangling link
    // counts as a file).
    out += box_message(platform::tr_noop("Choose another name, or remove or rename that file, "
                                         "then run the merge again.")) +
           "\n";
  } else if (code == msg::file_name_error) {
    out += box_message(platform::tr_noop("Run the merge again and type the name without those "
                                         "characters.")) +
           "\n";
  } else {
    out += box_message(platform::tr_noop("Choose another name, or change the file's permissions, "
                                         "then run the merge again.")) +
           "\n";
  }
  return out;
}

}  // namespace dialog
