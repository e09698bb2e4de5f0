#include "dialog/full_name.h"

#include <algorithm>

namespace dialog {

std::string data_folder_on_drive() {
  // After "d:\", with host separators and without the last one.
  std::string folder(data_folder.substr(3));
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (folder.ends_with('/')) folder.pop_back();
  return folder;
}

FullName build_full_name(const TypedName& typed_name, const Extension& extension) {
  // The working field: the folder, the typed name and six blanks, so that
  // the scan for the name's end always finds a blank.
  std::array<char, data_folder.size() + typed_name_length + 6> joined_name;
  auto out = std::copy(data_folder.begin(), data_folder.end(), joined_name.begin());
  out = std::copy(typed_name.begin(), typed_name.end(), out);
  std::fill(out, joined_name.end(), ' ');

  // The scan always stops, at the latest at the first of the six blanks.
  // NUL is not a blank.
  const auto first_blank = std::find(joined_name.begin(), joined_name.end(), ' ');

  FullName full;
  full.fill(' ');
  auto name_end = std::copy(joined_name.begin(), first_blank, full.begin());
  std::copy(extension.begin(), extension.end(), name_end);
  return full;
}

}  // namespace dialog
