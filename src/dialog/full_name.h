// Data file names: every file lies in the data folder "d:\data\map\"; the
// operator types a short name, cut here at its first blank, and the
// extension of the run is appended.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dialog {

inline constexpr std::string_view data_folder = "d:\\data\\map\\";
// The drive of the data folder.
inline constexpr char data_drive = data_folder[0];
// The data folder inside its drive's host folder, in host form ("data/map"):
// for those that make it or show it on the host.
std::string data_folder_on_drive();

inline constexpr std::size_t typed_name_length = 12;
inline constexpr std::size_t extension_length = 4;
inline constexpr std::size_t full_name_length = 32;

using TypedName = std::array<char, typed_name_length>;
using Extension = std::array<char, extension_length>;
using FullName = std::array<char, full_name_length>;

// The full name of a typed name: the data folder, the typed name up to its
// first blank, the four characters of the extension, blanks up to 32.
FullName build_full_name(const TypedName& typed_name, const Extension& extension);

}  // namespace dialog
