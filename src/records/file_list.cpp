/*
 * Builds the file lists that are checked as merges: named_file turns a command-line argument into
 * a listed file, folder_argument tells a folder from any other path by trying to list it, and
 * folder_lists sorts a folder's entries by name and splits them into one list per chosen kind by
 * extension.
 */
#include "records/file_list.h"

#include <algorithm>
#include <utility>

#include "commands/shown_name.h"
#include "platform/ascii.h"

namespace records {
namespace {

// The name must be longer than the extension, so a file named just ".txt" is not taken; case is
// ignored, so "A.TXT" counts.
bool has_extension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() &&
         platform::equal_ignoring_ascii_case(name.substr(name.size() - extension.size()),
                                             extension);
}

}  // namespace

ListedFile named_file(const std::string& argument) {
  // The shown name stays "-", not escaped.
  if (argument == "-") return {"-", std::string(platform::standard_input_path), {}, true};
  return {commands::escaped_name(argument), argument, platform::EntryKind::unknown, false};
}

std::optional<platform::FolderListing> folder_argument(platform::FileSystem& files,
                                                       const std::string& argument) {
  if (argument == "-") return std::nullopt;
  // Listing opens the path as a folder only: a FIFO or a device there is
  // refused at once, not waited on.
  platform::FolderListing listing = files.list_host_folder(argument);
  if (!listing.is_folder) return std::nullopt;
  return listing;
}

std::vector<FileList> folder_lists(std::string_view folder, platform::FolderListing listing,
                                   Kind kind) {
  // Names compare byte by byte, so "B.txt" comes before "a.txt".
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
              return a.name < b.name;
            });
  std::string prefix(folder);
  // Folder "/data" gives "/data/x.txt"; "/data/" gets no second slash.
  if (!prefix.ends_with('/')) prefix += '/';
  struct KindOfList {
    Kind kind;
    std::string_view extension;
  };
  constexpr KindOfList kinds[] = {{Kind::txt, ".txt"}, {Kind::stt, ".stt"}};
  std::vector<FileList> lists;
  for (const KindOfList& of : kinds) {
    // With Kind::both the txt list comes first, then stt; a kind with no matching files still gets
    // its empty list.
    if (kind != Kind::both && kind != of.kind) continue;
    FileList list{of.kind, {}};
    for (const platform::FolderEntry& entry : listing.entries) {
      if (!has_extension(entry.name, of.extension)) continue;
      std::string path = prefix + entry.name;
      list.files.push_back({commands::escaped_name(path), std::move(path), entry.kind, false});
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

}  // namespace records
