/*
 * An in-memory file system for tests. Each drive root is a tree of Nodes: a node whose file is set
 * is a file, any other node is a folder, and a file's Data is shared with every handle open on it.
 * locate resolves a name case-insensitively into a Location whose path is a key string. open
 * parses that key back with name_of_key and finds it exactly, so case folding happens only once.
 * Tests seed the tree with add_file, add_folder and add_pipe, and queue one-shot failures with
 * fail_next.
 */
#include "platform/fake_file_system.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace platform {
namespace {

std::optional<ResolvedName> resolve(std::string_view name) {
  return resolve_name(name, "/");
}

template <typename Node>
std::vector<std::string> entry_names(const Node& folder) {
  std::vector<std::string> names;
  for (const auto& [name, child] : folder.children) names.push_back(name);
  return names;
}

// Drive letters are keyed in lower case, so C: and c: share one root.
char root_key(char drive) {
  return to_ascii_lower(drive);
}

// The key of a location (see fake_file_system.h). Steps never hold a "/".
std::string key_of(char drive, const std::vector<std::string>& steps, bool trailing_separator) {
  // For example, drive 'c', steps {"a","b"} and a trailing separator give "c:/a/b/". Drive 0 with
  // no steps gives "/", and drive 'c' with no steps gives "c:".
  std::string key;
  if (drive != 0) {
    key += drive;
    key += ':';
  }
  for (const std::string& step : steps) {
    key += '/';
    key += step;
  }
  if (drive == 0 && steps.empty()) key += '/';
  if (trailing_separator) key += '/';
  return key;
}

// Reverses key_of. A key not starting with "/" begins with a drive letter and colon, which are
// dropped; the rest is split at each "/" and empty pieces are skipped. A trailing separator counts
// only when there are steps, because "/" alone also ends with one.
ResolvedName name_of_key(std::string_view key) {
  ResolvedName name;
  if (!key.empty() && key.front() != '/') {
    name.drive = key.front();
    key.remove_prefix(2);
  }
  std::size_t start = 0;
  while (start < key.size()) {
    std::size_t end = key.find('/', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) name.steps.emplace_back(key.substr(start, end - start));
    start = end + 1;
  }
  name.trailing_separator = !name.steps.empty() && key.ends_with('/');
  return name;
}

// Compares the drive through root_key and each step ignoring ASCII case. Queued open failures are
// matched to a name this way.
bool same_name(const ResolvedName& a, const ResolvedName& b) {
  return root_key(a.drive) == root_key(b.drive) && a.steps.size() == b.steps.size() &&
         std::equal(a.steps.begin(), a.steps.end(), b.steps.begin(),
                    [](const std::string& x, const std::string& y) {
                      return equal_ignoring_ascii_case(x, y);
                    });
}

}  // namespace

FakeFileSystem::FakeFileSystem() {
  roots_[0] = Node{};
}

FakeFileSystem::~FakeFileSystem() = default;

// Walks the steps from the drive's root. With exact false, each step matches entries ignoring
// case, and more than one match is an error. With exact true, only the very spelling matches. A
// miss at the last step is ENOENT; a miss at an earlier step is path_not_found.
FakeFileSystem::Found FakeFileSystem::find(const ResolvedName& name, bool exact) const {
  // Finding changes nothing; the nodes are handed out writable for open().
  auto& roots = const_cast<std::map<char, Node>&>(roots_);
  Found found;
  auto root = roots.find(root_key(name.drive));
  if (root == roots.end()) {
    found.error = FileError::made_up(FileErrorKind::invalid_drive);
    return found;
  }
  Node* node = &root->second;
  for (std::size_t i = 0; i < name.steps.size(); ++i) {
    const std::string& step = name.steps[i];
    const bool last = i + 1 == name.steps.size();
    // Only the parent of the last step is kept, so that open_key can create a missing file in it.
    if (last) found.folder = node;
    std::vector<std::string> named;
    if (exact) {
      if (node->children.contains(step)) named = {step};
    } else {
      named = entries_named(step, entry_names(*node));
    }
    if (named.size() > 1) {
      found.error = case_variants_error(named);
      return found;
    }
    if (named.empty()) {
      found.last_step = name.steps.back();
      found.error =
          last ? FileError::from_errno(ENOENT) : FileError{FileErrorKind::path_not_found, ENOENT};
      return found;
    }
    node = &node->children.at(named.front());
    found.matched.push_back(named.front());
    // A file met before the last step cannot hold the rest of the path.
    if (!last && node->file) {
      found.error = FileError::from_errno(ENOTDIR);
      return found;
    }
  }
  if (name.trailing_separator && node->file) {
    found.error = FileError::from_errno(ENOTDIR);  // "name\" names a folder
    return found;
  }
  found.node = node;
  return found;
}

// Makes every folder above the last step, but not the last step itself, and returns the folder
// that should hold the last step. The resolved name goes to `resolved`. A step matching exactly
// one existing entry (ignoring case) reuses it. Otherwise, a folder with exactly the given
// spelling is reused or made. Throws for an unusable name or for a file in the way.
FakeFileSystem::Node& FakeFileSystem::make_folders(std::string_view name, ResolvedName& resolved) {
  std::optional<ResolvedName> result = resolve(name);
  if (!result || result->forbidden) {
    throw std::invalid_argument("FakeFileSystem: not a valid name: " + std::string(name));
  }
  resolved = std::move(*result);
  // operator[] makes a new root when the name's drive has none yet. Adding something is therefore
  // how a test makes a drive exist; find otherwise reports invalid_drive.
  Node* node = &roots_[root_key(resolved.drive)];
  const std::size_t folders = resolved.steps.empty() ? 0 : resolved.steps.size() - 1;
  for (std::size_t i = 0; i < folders; ++i) {
    // The one folder a step names, or a new one named as given.
    const std::string& given = resolved.steps[i];
    const std::vector<std::string> named = entries_named(given, entry_names(*node));
    node = &node->children[named.size() == 1 ? named.front() : given];
    if (node->file)
      throw std::invalid_argument("FakeFileSystem: a file is in the way of " + std::string(name));
  }
  return *node;
}

void FakeFileSystem::add_file(std::string_view name, std::string_view contents, bool read_only) {
  ResolvedName resolved;
  Node& folder = make_folders(name, resolved);
  if (resolved.steps.empty()) {
    throw std::invalid_argument("FakeFileSystem: a root is no file: " + std::string(name));
  }
  // The file is the one of exactly that name, so that a test can make
  // names that differ only in case.
  const auto [entry, added] = folder.children.try_emplace(resolved.steps.back());
  Node* node = &entry->second;
  if (!node->file) {
    if (!added) {
      throw std::invalid_argument("FakeFileSystem: a folder has that name: " + std::string(name));
    }
    node->file = std::make_shared<Data>();
    node->file->identity = new_identity(resolved.drive);
  }
  node->file->bytes = contents;
  node->file->read_only = read_only;
}

void FakeFileSystem::add_folder(std::string_view name) {
  ResolvedName resolved;
  Node& folder = make_folders(name, resolved);
  if (resolved.steps.empty()) return;
  // operator[] makes the last folder if it is missing; an existing folder is left as it is.
  if (folder.children[resolved.steps.back()].file) {
    throw std::invalid_argument("FakeFileSystem: a file has that name: " + std::string(name));
  }
}

// Looks the name up ignoring case. Returns nullptr for an invalid or forbidden name, a missing
// entry or a folder.
std::shared_ptr<FakeFileSystem::Data> FakeFileSystem::existing_file(std::string_view name) const {
  const std::optional<ResolvedName> resolved = resolve(name);
  if (!resolved || resolved->forbidden) return nullptr;
  const Found found = find(*resolved);
  return found.node != nullptr ? found.node->file : nullptr;
}

std::optional<std::string> FakeFileSystem::contents(std::string_view name) const {
  const std::shared_ptr<Data> file = existing_file(name);
  if (!file) return std::nullopt;
  return file->bytes;
}

bool FakeFileSystem::exists(std::string_view name) const {
  const std::optional<ResolvedName> resolved = resolve(name);
  return resolved && !resolved->forbidden && find(*resolved).node != nullptr;
}

// An open failure is queued under the resolved name, so it may be set for a name that does not
// exist yet. Failures of other operations go into the existing file's Data, replacing an earlier
// one for the same operation.
void FakeFileSystem::fail_next(std::string_view name, Operation operation, FileError error) {
  if (operation == Operation::open) {
    const std::optional<ResolvedName> resolved = resolve(name);
    if (!resolved) throw std::invalid_argument("FakeFileSystem: not a name: " + std::string(name));
    open_failures_.emplace_back(*resolved, error);
    return;
  }
  const std::shared_ptr<Data> file = existing_file(name);
  if (!file) throw std::invalid_argument("FakeFileSystem: no such file: " + std::string(name));
  file->failures[operation] = error;
}

// For example, pieces {"ab","cde"} give the bytes "abcde" and piece_ends {2,5}, so large enough
// reads return "ab" and then "cde".
void FakeFileSystem::add_pipe(std::string_view name, const std::vector<std::string>& pieces) {
  std::string bytes;
  std::vector<std::size_t> piece_ends;
  for (const std::string& piece : pieces) {
    bytes += piece;
    piece_ends.push_back(bytes.size());
  }
  add_file(name, bytes);
  const std::shared_ptr<Data> file = existing_file(name);
  file->pipe = true;
  file->piece_ends = std::move(piece_ends);
}

void FakeFileSystem::set_read_size(std::string_view name, std::size_t count) {
  const std::shared_ptr<Data> file = existing_file(name);
  if (!file) throw std::invalid_argument("FakeFileSystem: no such file: " + std::string(name));
  file->read_size = count;
}

// The device number is the root key plus one. The inode counts up from 1 for each root, so
// identities do not repeat within one file system.
FileIdentity FakeFileSystem::new_identity(char drive) {
  const char root = root_key(drive);
  return FileIdentity{static_cast<std::uint64_t>(static_cast<unsigned char>(root)) + 1,
                      ++last_inodes_[root]};
}

Location FakeFileSystem::locate(std::string_view name) {
  Location location;
  const std::optional<ResolvedName> resolved = resolve(name);
  // A name with a character Windows forbids still has a full name.
  if (resolved) location.shown_name = full_name_of(*resolved);
  if (!resolved || resolved->forbidden) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  const Found found = find(*resolved);
  // A missing drive and a step with several case matches lie in the name
  // itself; what else is missing waits for the open, as on the host.
  if (found.error.kind == FileErrorKind::invalid_drive ||
      found.error.kind == FileErrorKind::sharing_violation) {
    location.error = found.error;
    return location;
  }
  // The steps as found, then the rest as given, as on the host.
  std::vector<std::string> steps = found.matched;
  steps.insert(steps.end(), resolved->steps.begin() + static_cast<std::ptrdiff_t>(steps.size()),
               resolved->steps.end());
  location.path = key_of(resolved->drive, steps, resolved->trailing_separator);
  if (found.node != nullptr && found.node->file) location.identity = found.node->file->identity;
  return location;
}

// Host paths are keyed under drive 0 and matched exactly, with no case folding. The key is built
// whether or not the path exists.
Location FakeFileSystem::locate_host_path(std::string_view path) {
  Location location;
  location.shown_name = shown_host_path(path);
  const ResolvedName resolved = resolve_host_path(path, "/");
  if (resolved.forbidden) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  location.path = key_of(0, resolved.steps, resolved.trailing_separator);
  const Found found = find(resolved, /*exact=*/true);
  if (found.node != nullptr && found.node->file) location.identity = found.node->file->identity;
  return location;
}

OpenResult FakeFileSystem::open(const Location& location, Access access, Disposition disposition) {
  // A location that failed to resolve fails the open with its own error.
  if (location.error) return OpenResult{nullptr, location.error};
  return open_key(name_of_key(location.path), access, disposition);
}

OpenResult FakeFileSystem::open_key(const ResolvedName& key, Access access,
                                    Disposition disposition) {
  // A queued failure for the same name is used up before any lookup, so it also fails opens of
  // files that do not exist.
  for (auto it = open_failures_.begin(); it != open_failures_.end(); ++it) {
    if (same_name(it->first, key)) {
      const FileError error = it->second;
      open_failures_.erase(it);
      return OpenResult{nullptr, error};
    }
  }

  Found found = find(key, /*exact=*/true);
  Node* node = found.node;
  if (node == nullptr) {
    // A file is made only when the last step is missing and the disposition is open_or_create; it
    // goes into the parent that find recorded. A missing folder higher up returns the lookup's
    // error.
    const bool creatable = found.error.kind == FileErrorKind::file_not_found;
    if (!creatable || disposition != Disposition::open_or_create) {
      return OpenResult{nullptr, found.error};
    }
    node = &found.folder->children[found.last_step];
    node->file = std::make_shared<Data>();
    node->file->identity = new_identity(key.drive);
  } else if (!node->file) {
    return OpenResult{nullptr, FileError::from_errno(EISDIR)};
  }
  // read_write_if_disk_file becomes read_only on a pipe and read_write otherwise, and this happens
  // before the read-only check.
  if (access == Access::read_write_if_disk_file) {
    access = node->file->pipe ? Access::read_only : Access::read_write;
  }
  if (node->file->read_only && access != Access::read_only && access != Access::read_only_no_lock) {
    return OpenResult{nullptr, FileError::from_errno(EACCES)};
  }

  // Sharing follows the open counts. read_write needs no other counted open, and read_only fails
  // only against a read-write one; pipes and uncounted kinds of access never conflict. For
  // example, one read_only open admits a second read_only but refuses read_write.
  const Data& data = *node->file;
  const bool conflict =
      !data.pipe &&
      ((access == Access::read_write && data.read_write_opens + data.read_only_opens > 0) ||
       (access == Access::read_only && data.read_write_opens > 0));
  if (conflict) return OpenResult{nullptr, FileError::made_up(FileErrorKind::sharing_violation)};
  return OpenResult{open_fake_file(node->file, access), FileError{}};
}

// All pieces go out in one write and the handle is closed even after a failed write. A write
// failure is returned in preference to a close failure.
FileError FakeFileSystem::append_to_host_path(std::string_view path,
                                              std::span<const std::string_view> pieces) {
  OpenResult opened = open_host_path(path, Access::append_only, Disposition::open_or_create);
  if (opened.error) return opened.error;
  std::string bytes;
  for (std::string_view piece : pieces) bytes.append(piece);
  const FileError written = opened.file->write(bytes);
  const FileError closed = opened.file->close();
  return written ? written : closed;
}

// Looks the path up exactly. The listing holds only the files of the folder, with pipes marked as
// special files; subfolders are left out.
FolderListing FakeFileSystem::list_host_folder(std::string_view path) {
  const ResolvedName resolved = resolve_host_path(path, "/");
  if (resolved.forbidden) return FolderListing{{}, FileError::made_up(FileErrorKind::invalid_name)};
  const Found found = find(resolved, /*exact=*/true);
  if (found.node == nullptr) {
    // A folder that is missing is a missing path, as on the host.
    const bool missing = found.error.kind == FileErrorKind::file_not_found;
    return FolderListing{{},
                         missing ? FileError{FileErrorKind::path_not_found, ENOENT} : found.error};
  }
  if (found.node->file) return FolderListing{{}, FileError::from_errno(ENOTDIR)};
  // Listing opens the folder: a failure set for its open is the listing's.
  for (auto it = open_failures_.begin(); it != open_failures_.end(); ++it) {
    if (same_name(it->first, resolved)) {
      const FileError error = it->second;
      open_failures_.erase(it);
      return FolderListing{{}, error, true};
    }
  }
  FolderListing listing;
  listing.is_folder = true;
  for (const auto& [step, child] : found.node->children) {
    if (!child.file) continue;
    listing.entries.push_back(
        {step, child.file->pipe ? EntryKind::special_file : EntryKind::disk_file});
  }
  return listing;
}

}  // namespace platform
