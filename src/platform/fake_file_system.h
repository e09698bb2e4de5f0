// Files kept in memory, for tests of the layers above the file system.
//
// Names follow the host rules (file_names.h): drive letters, "\" and "/",
// "." and "..", matching without regard to ASCII case, invalid names. A drive
// exists once something has been added on it; other drive letters are
// invalid drives. Host names lie below a root "/" that always exists, and the
// working folder is "/". Each drive, and the host root, is a device of its
// own that numbers its files itself, so that files on two drives may have
// the same inode number, as files on two host file systems may.
//
// A location's path is the fake's own key: the drive letter and a colon
// (nothing for the host root), "/" and each step as found, and a "/" at the
// end of a name that ends with a separator.
//
// Opens share as on the host: a read-write open conflicts with any other
// read-write or read-only open of the file, a read-only open with a
// read-write one; append-only opens and opens that read without a lock take
// part in neither, and pipes are shared freely. A read-only file refuses read-write and append-only
// opens as access denied.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake_file.h"
#include "platform/file_names.h"
#include "platform/file_system.h"

namespace platform {

class FakeFileSystem : public FileSystem {
 public:
  using Operation = FakeFileOperation;

  FakeFileSystem();
  ~FakeFileSystem() override;
  FakeFileSystem(const FakeFileSystem&) = delete;
  FakeFileSystem& operator=(const FakeFileSystem&) = delete;

  // Adds a file with the folders on its way, or gives an existing file these
  // contents and attribute (its open handles see the new contents). The
  // folders are matched as locate() matches them, the file's own name
  // exactly: names that differ only in case make files of their own. Throws
  // std::invalid_argument for a name that could not be opened at all.
  void add_file(std::string_view name, std::string_view contents, bool read_only = false);
  // Adds a folder with the folders on its way, matched as for add_file;
  // "e:" adds an empty drive.
  void add_folder(std::string_view name);

  // The contents of a file; nullopt when there is no file of that name.
  std::optional<std::string> contents(std::string_view name) const;
  // Whether a file or a folder of that name exists.
  bool exists(std::string_view name) const;

  // Makes the next `operation` fail with `error`. For Operation::open, the
  // next open of that name, whether the file exists or not (of a folder: its
  // next listing); for the others,
  // the next such operation through any handle of the existing file.
  void fail_next(std::string_view name, Operation operation, FileError error);
  // Makes every read of an existing file return at most `count` bytes (0
  // lifts the limit), as a pipe or a slow device may.
  void set_read_size(std::string_view name, std::size_t count);
  // Adds a pipe (with the folders on its way) that delivers these pieces in
  // turn, at most one piece per read, and then its end. A pipe is no disk
  // file and is shared freely.
  void add_pipe(std::string_view name, const std::vector<std::string>& pieces);

  using FileSystem::open;
  Location locate(std::string_view name) override;
  Location locate_host_path(std::string_view path) override;
  OpenResult open(const Location& location, Access access, Disposition disposition) override;
  FolderListing list_host_folder(std::string_view path) override;
  // Through an append-only open of the host path: the fake needs no care
  // for the heap.
  FileError append_to_host_path(std::string_view path,
                                std::span<const std::string_view> pieces) override;

  using Data = FakeFileData;  // one file's contents and state, shared with its handles

 private:
  struct Node {
    std::shared_ptr<Data> file;  // null for a folder
    std::map<std::string, Node> children;
  };
  struct Found {
    Node* node = nullptr;    // the entry, null when missing
    Node* folder = nullptr;  // the folder of the last step, when it exists
    std::string last_step;   // the last step as given
    FileError error;         // why the entry is missing
    // The entries that the steps matched, from the first step up to the
    // first step that matched nothing.
    std::vector<std::string> matched;
  };

  // Finds the entry of a resolved name; `exact` matches steps byte for byte
  // instead of ignoring ASCII case.
  Found find(const ResolvedName& name, bool exact = false) const;
  // Opens the entry of a location's key, matched byte for byte.
  OpenResult open_key(const ResolvedName& key, Access access, Disposition disposition);
  Node& make_folders(std::string_view name, ResolvedName& resolved);
  std::shared_ptr<Data> existing_file(std::string_view name) const;
  // A new file on the drive (0: the host root) gets the next inode number of
  // that drive's device.
  FileIdentity new_identity(char drive);

  std::map<char, Node> roots_;  // by lower-case drive letter; 0 is the host root
  std::vector<std::pair<ResolvedName, FileError>> open_failures_;
  std::map<char, std::uint64_t> last_inodes_;  // by root, as roots_
};

}  // namespace platform
