/*
 * Checks that build_full_name ends the typed name at its first blank. NUL bytes are kept as
 * ordinary characters, the four extension bytes are copied as they are, and the result is padded
 * with blanks to 32 bytes. It also checks the data folder's drive and its host form.
 */
#include "dialog/full_name.h"

#include <gtest/gtest.h>

#include <string>

namespace dialog {
namespace {

// Pads the text with blanks and cuts anything beyond 12 characters.
TypedName typed(const std::string& text) {
  TypedName name;
  name.fill(' ');
  std::copy(text.begin(), text.begin() + std::min(text.size(), name.size()), name.begin());
  return name;
}

const Extension txt = {'.', 't', 'x', 't'};
const Extension stt = {'.', 's', 't', 't'};
const Extension unset = {'\0', '\0', '\0', '\0'};

std::string full(const TypedName& name, const Extension& extension) {
  const FullName result = build_full_name(name, extension);
  return std::string(result.begin(), result.end());
}

std::string blanks(std::size_t count) {
  return std::string(count, ' ');
}

// For example, "abc" with .txt gives 12 folder bytes + 3 + 4 = 19, so 13 blanks reach 32. A
// leading blank leaves an empty name. A value-initialized TypedName of 12 NULs has no blank, so
// all 12 bytes are kept.
TEST(BuildFullName, FolderTypedNameUpToItsFirstBlankAndExtension) {
  const struct {
    TypedName name;
    Extension extension;
    std::string full;
  } cases[] = {
      {typed("abc"), txt, "d:\\data\\map\\abc.txt" + blanks(13)},
      {typed("abc.txt"), txt, "d:\\data\\map\\abc.txt.txt" + blanks(9)},
      {typed("abc.txt"), stt, "d:\\data\\map\\abc.txt.stt" + blanks(9)},
      {typed("abcdefghijkl"), stt, "d:\\data\\map\\abcdefghijkl.stt" + blanks(4)},
      {typed("ab cd"), txt, "d:\\data\\map\\ab.txt" + blanks(14)},
      {typed(" abc"), txt, "d:\\data\\map\\.txt" + blanks(16)},
      {typed("abc"), unset, "d:\\data\\map\\abc" + std::string(4, '\0') + blanks(13)},
      {TypedName{}, txt, "d:\\data\\map\\" + std::string(12, '\0') + ".txt" + blanks(4)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(full(c.name, c.extension), c.full);
  }
}

// The name ends at its first blank, not at a NUL; a name without a blank is
// taken whole.
TEST(BuildFullName, NameEndsAtItsFirstBlankNotAtANul) {
  // The NUL at index 2 stays in the name; the cut comes at the blank at index 5, giving "ab\0cd".
  EXPECT_EQ(full(typed(std::string("ab\0cd ef", 8)), txt),
            "d:\\data\\map\\ab" + std::string(1, '\0') + "cd.txt" + blanks(11));
  // Twelve bytes with no blank are taken whole, the final \x81 included.
  EXPECT_EQ(full(typed("abcdefghijk\x81"), unset),
            "d:\\data\\map\\abcdefghijk\x81" + std::string(4, '\0') + blanks(4));
}

TEST(DataFolder, OnItsDriveInHostForm) {
  EXPECT_EQ(data_drive, 'd');
  EXPECT_EQ(data_folder_on_drive(), "data/map");
}

}  // namespace
}  // namespace dialog
