/*
 * Tests FileError on its own: from_errno's mapping from errno to kind, the texts given for host
 * errnos and for kinds the layer makes up, and the sentence case_variants composes. The expected
 * texts are compared with strerror_l in the C locale, so the heap-free text(room) path is checked
 * against the C library.
 */
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <string.h>

#include <cerrno>

namespace platform {
namespace {

// EIO and EBUSY have no case in from_errno's switch, so they fall to other.
TEST(FileError, HostErrorsMapToTheirKindAndKeepTheErrno) {
  struct Case {
    int host_errno;
    FileErrorKind kind;
  };
  const Case cases[] = {
      {ENOENT, FileErrorKind::file_not_found},
      {ENOTDIR, FileErrorKind::path_not_found},
      {EMFILE, FileErrorKind::too_many_open_files},
      {ENFILE, FileErrorKind::too_many_open_files},
      {EACCES, FileErrorKind::access_denied},
      {EPERM, FileErrorKind::access_denied},
      {EISDIR, FileErrorKind::access_denied},
      {EROFS, FileErrorKind::write_protected},
      {EEXIST, FileErrorKind::file_exists},
      {ENAMETOOLONG, FileErrorKind::invalid_name},
      {ENOSPC, FileErrorKind::disk_full},
      {EDQUOT, FileErrorKind::disk_full},
      {EIO, FileErrorKind::other},
      {EBUSY, FileErrorKind::other},
  };
  // The errno is kept even when the kind is other, so text() can still show the host's sentence.
  for (const Case& c : cases) {
    const FileError error = FileError::from_errno(c.host_errno);
    EXPECT_EQ(error.kind, c.kind) << c.host_errno;
    EXPECT_EQ(error.host_errno, c.host_errno);
  }
}

// Empty counts as failure, so a kind with no sentence cannot pass.
bool plain_ascii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  }
  return !text.empty();
}

TEST(FileError, TextIsTheHostsForAnErrnoAndTheLayersOwnOtherwise) {
  EXPECT_EQ(FileError::from_errno(ENOSPC).text(), "No space left on device");
  EXPECT_TRUE(plain_ascii(FileError::from_errno(123456).text()));
  for (FileErrorKind kind : {FileErrorKind::sharing_violation, FileErrorKind::invalid_name,
                             FileErrorKind::invalid_drive}) {
    // made_up sets host_errno to 0, so text() takes kind_text's sentence.
    const std::string text = FileError::made_up(kind).text();
    EXPECT_TRUE(plain_ascii(text)) << text;
  }
  EXPECT_NE(FileError::made_up(FileErrorKind::sharing_violation).text(),
            FileError::made_up(FileErrorKind::invalid_name).text());
}

TEST(FileError, CaseVariantsAreASharingViolationThatNamesThem) {
  const std::string names[] = {"DUP.txt", "\x95\x5Cx.txt"};  // the second is "表x.txt"
  const FileError error = FileError::case_variants(names);
  EXPECT_EQ(error.kind, FileErrorKind::sharing_violation);
  EXPECT_EQ(error.host_errno, 0);
  const std::string expected =
      "Several files or folders differ from the name only in case, and none matches it exactly: "
      "DUP.txt, \x95\x5Cx.txt";
  EXPECT_EQ(error.text(), expected);
  // own_text is checked first, so the room stays unused here.
  FileError::TextRoom room;
  EXPECT_EQ(error.text(room), expected);
  // A copy names them too.
  const FileError copy = error;
  EXPECT_EQ(copy.text(), expected);
}

// The text is made without the heap; it must stay the one strerror gives in
// the C locale, for every errno and for one the C library does not know.
TEST(FileError, TextIsStrerrorsInTheCLocale) {
  const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c_locale, static_cast<locale_t>(0));
  // Each errno from 1 to 139 is compared with strerror_l in the C locale.
  for (int error_number = 1; error_number < 140; ++error_number) {
    EXPECT_EQ(FileError::from_errno(error_number).text(), strerror_l(error_number, c_locale));
  }
  EXPECT_EQ(FileError::from_errno(123456).text(), "Unknown error 123456");
  // A negative code is written with its sign after the "Unknown error " prefix.
  EXPECT_EQ(FileError::from_errno(-5).text(), "Unknown error -5");
  freelocale(c_locale);
}

}  // namespace
}  // namespace platform
