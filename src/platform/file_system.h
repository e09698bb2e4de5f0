// All access to files goes through this narrow interface: the real one works
// on the host's folders (host_file_system.h), a fake one keeps files in memory
// for tests (fake_file_system.h).
//
// Names are code page 932 bytes. A name that begins with a drive letter and a
// colon lies on that drive; any other name is a host path. "\" and "/" both
// separate folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"

namespace platform {

enum class Access {
  read_write,  // others may read but not write
  read_only,   // others may read
  // Reads only and takes no lock at all, so that it never makes another open
  // fail, whatever that one asks for: for a check that must not get in a
  // merge's way. The open never waits (a FIFO without a writer is opened at
  // once); reads wait as usual.
  read_only_no_lock,
  append_only,  // writes go to the end; no sharing rule (log files)
  // read_write for a disk file; read_only for a FIFO or a device, whose
  // reader must not hold a writing end of its own (it would wait for an end
  // that never comes). The kind is looked up before the open, so that one
  // open serves both, and checked again after it.
  read_write_if_disk_file,
};

enum class Disposition {
  open_existing,   // fails when the file does not exist
  open_or_create,  // creates the file, empty, when it does not exist
};

// The host path by which the process reads its own standard input,
// whatever that is (a pipe, a terminal, a file).
inline constexpr std::string_view standard_input_path = "/dev/stdin";

// Two names denote the same file when device and inode agree.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct [[nodiscard]] ReadResult {
  std::size_t count = 0;  // 0 without an error: end of file
  FileError error;
};

class File {
 public:
  virtual ~File() = default;
  // Reads up to into.size() bytes at the current position, one system read.
  virtual ReadResult read(std::span<char> into) = 0;
  // Writes every byte at the current position (one request; short writes are
  // continued). A write that fails leaves no part of itself in a disk file:
  // the file is cut back to where the write began.
  virtual FileError write(std::string_view bytes) = 0;
  // Cuts the file so that it ends at the current position.
  virtual FileError truncate_here() = 0;
  // A regular file.
  virtual bool is_disk_file() const = 0;
  virtual FileIdentity identity() const = 0;
  // Releases the handle. Afterwards the object may only be destroyed.
  virtual FileError close() = 0;
};

struct [[nodiscard]] OpenResult {
  std::unique_ptr<File> file;  // null when error is set
  FileError error;
};

// What an entry of a folder is, its symbolic link followed.
enum class EntryKind {
  disk_file,     // a regular file
  special_file,  // a FIFO, a device or a socket: reading it may wait for ever
  unknown,       // its kind cannot be told (a dangling link, a link loop)
};

struct FolderEntry {
  std::string name;  // as the host has it, byte for byte
  EntryKind kind = EntryKind::unknown;
};

struct [[nodiscard]] FolderListing {
  std::vector<FolderEntry> entries;  // empty when error is set
  FileError error;
  // The path is a folder, also when error is set: then a folder that may not
  // be read, which a caller must not take for a file it cannot open.
  bool is_folder = false;
};

// Where a name lies, found once: what the callers need of the name, and what
// open() takes without resolving the name again.
struct [[nodiscard]] Location {
  // The name that diagnostics show. For a name of this system its full name
  // in code page 932: "." and ".." steps removed (never above a drive's
  // root), a drive name in its Windows form with "\" separators
  // ("d:\data\map\abc.txt"), a host name as its absolute host path; nullopt
  // when the name cannot be decoded. For a host path, the path converted to
  // code page 932 for display only, a character that code page lacks shown
  // as "?".
  std::optional<std::string> shown_name;
  // Where the file is: the host path, each step as found in its folder (a
  // fake file system keeps a key of its own here). Empty when error is set.
  std::string path;
  // Why no file can lie there (an invalid name, an invalid drive); open()
  // reports it.
  FileError error;
  // The identity of the file there when one exists, found without opening
  // it: a handle that holds the file keeps a second open out, so this is how
  // a name is told to denote a file that is open already.
  std::optional<FileIdentity> identity;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Resolves a name of this system: "." and ".." steps removed, drive names
  // on their drive's folder, each step, folder or file, matched against its
  // folder's entries without regard to ASCII case (an exact match first). A
  // step that matches nothing is taken as given, from there on: that is the
  // name a new file gets. A step that several entries match ignoring case,
  // none exactly, names no file: the error is a sharing violation that names
  // them (file_names.h), for reading and writing alike.
  virtual Location locate(std::string_view name) = 0;

  // Locates a host path exactly as given: no drive letters, no "\"
  // separators, no case matching, no code-page decoding, no cut. A path that
  // holds a NUL is an invalid name: the host would read the shorter name
  // before it, another file.
  virtual Location locate_host_path(std::string_view path) = 0;

  // Opens the file at a location. The position is the start of the file.
  // Sharing and the read-only attribute are the same for both kinds of
  // name.
  virtual OpenResult open(const Location& location, Access access, Disposition disposition) = 0;

  // The entries of the folder at a host path (taken as locate_host_path
  // takes it) that are not folders (nor links to folders), in no
  // particular order (is_folder set). Every other entry is there, whatever
  // bytes its name holds: it is reached by its folder's host path and its
  // name. Nothing is opened but the folder.
  virtual FolderListing list_host_folder(std::string_view path) = 0;

  // Appends the pieces, one after another, to the file at a host path (made
  // when it is missing), as a log is written: opened, written and closed
  // again. Takes no memory from the heap: the end of a run after a
  // processor exception inside the allocator writes its log too. A file
  // that cannot be opened or written gives its error.
  virtual FileError append_to_host_path(std::string_view path,
                                        std::span<const std::string_view> pieces) = 0;

  // A name, or a host path, located and opened at once.
  OpenResult open(std::string_view name, Access access, Disposition disposition) {
    return open(locate(name), access, disposition);
  }
  OpenResult open_host_path(std::string_view path, Access access, Disposition disposition) {
    return open(locate_host_path(path), access, disposition);
  }
};

}  // namespace platform
