// The lists of files that the commands check, each list checked as one merge:
// the files named on the command line, in the order given; and the
// measurement files of a folder, one list per kind, since a merge takes
// files of one kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "records/file_check.h"

namespace records {

// The kinds of a folder's files that are checked.
enum class Kind { both, txt, stt };

struct FileList {
  // The kind of its files: one kind for a folder's lists, both for the
  // files named on the command line.
  Kind kind = Kind::both;
  std::vector<ListedFile> files;
};

// A FILE argument as the check lists it: a host path, or standard input for
// "-" (a file named "-" is "./-").
ListedFile named_file(const std::string& argument);

// The listing of a FILE argument that is a folder, with its error when the
// folder may not be read; nullopt for any other argument, "-" included. A
// path that is not known to be a folder is taken as a file: opening it then
// reports what a merge would report (a path below a folder that may not be
// searched is then access denied, as a merge of it would be).
std::optional<platform::FolderListing> folder_argument(platform::FileSystem& files,
                                                       const std::string& argument);

// The measurement files of a folder at a host path, in the byte order of
// their names: the *.txt files as one list, then the *.stt files as
// another, or only the list of the chosen kind. The extension is matched
// without regard to ASCII case; a file's path is the folder's path, a "/"
// where it has none at its end, and the name.
std::vector<FileList> folder_lists(std::string_view folder, platform::FolderListing listing,
                                   Kind kind);

}  // namespace records
