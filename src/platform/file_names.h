// The pure part of file names, shared by the host file system and the fake
// one: decoding from code page 932, drive detection, splitting into steps,
// removing "." and "..", the characters Windows forbids, matching an entry of
// a folder without regard to ASCII case. Nothing here touches the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_error.h"

namespace platform {

struct ResolvedName {
  // The drive letter as typed ('d' or 'D'); 0 for a host name.
  char drive = 0;
  // The steps below the drive's root, or below the host's root "/" for a host
  // name, in UTF-8. No step is empty, ".", or "..". A host name's steps
  // begin with those of the working folder when it was relative.
  std::vector<std::string> steps;
  // The name ended with a separator after its last step ("d:\data\map\"),
  // which the full name keeps: it names a folder.
  bool trailing_separator = false;
  // The name holds a character that Windows forbids in names. Such a name
  // still has a full name, but no file can be opened by it.
  bool forbidden = false;
};

// Decodes a code page 932 name and resolves it. A relative host name is taken
// against `working_folder`, an absolute host path ("/" separators, host
// bytes). A double-byte character that a cut at a byte count left without
// its second byte, at the end of the name or right before its extension, is
// dropped. nullopt when the name cannot be decoded or is empty.
std::optional<ResolvedName> resolve_name(std::string_view name, std::string_view working_folder);

// Resolves a host path as the host reads it: its bytes as they are, "/" the
// only separator, "." and ".." steps removed, a relative path taken against
// `working_folder`. A path that holds a NUL byte is `forbidden`: the host
// would read a shorter name.
ResolvedName resolve_host_path(std::string_view path, std::string_view working_folder);

// The full name of a resolved name in code page 932: "d:\data\map\abc.txt"
// for a drive name (the letter as typed), "/tmp/abc.txt" for a host name.
// nullopt when a step holds a character that code page 932 lacks.
std::optional<std::string> full_name_of(const ResolvedName& name);

// A host path as diagnostics show it: converted from UTF-8 to code page 932,
// a character that code page lacks shown as "?". Only for display: the file
// is opened by the path's own bytes.
std::string shown_host_path(std::string_view path);

// True when resolve_name needs the working folder for the name: it begins
// with neither a drive letter and a colon nor a separator. Those are ASCII
// bytes, so the name is judged before it is decoded.
bool is_relative_name(std::string_view name);

// The entries of a folder that a step names: the entry equal to it alone
// when there is one; otherwise every entry equal to it ignoring ASCII case,
// in byte order. More than one means that nothing is guessed: see
// case_variants_error.
std::vector<std::string> entries_named(std::string_view step,
                                       const std::vector<std::string>& entries);

// The error for a step that several entries (host names, UTF-8) match
// ignoring case and none exactly: a sharing violation that names them, in
// code page 932 as diagnostics show names.
FileError case_variants_error(const std::vector<std::string>& entries);

}  // namespace platform
