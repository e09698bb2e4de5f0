/*
 * Tests of sha256_hex on fixed strings, and of file_sha256 and absolute_path on files made in a
 * scratch TestFolder.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Digests that sha256sum gives, the last one for more than one 64-byte
// block.
TEST(Sha256, DigestsAreTheStandardOnes) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes leave no room in one 64-byte block for the 0x80 pad byte and the 8-byte length, so
  // this digest covers two blocks.
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

class FileDigestTest : public testing::Test {
 protected:
  // An empty path means the folder was not made, and then none of the tests below could run.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  std::string path(const std::string& name) const { return folder_.host_path(name); }

  TestFolder folder_{"sha256"};
};

TEST_F(FileDigestTest, AFileLargerThanOneReadGivesItsSizeAndTheDigestOfItsBytes) {
  // 200,000 bytes take three full 65,536-byte reads and one of 3,392 before the read that gives 0,
  // so the loop runs past a single block.
  const std::string bytes(200'000, 'x');
  std::ofstream(folder_.path() / "big.txt", std::ios::binary) << bytes;
  const FileDigest digest = file_sha256(path("big.txt"));
  EXPECT_FALSE(digest.error) << digest.error.text();
  EXPECT_EQ(digest.size, bytes.size());
  EXPECT_EQ(digest.sha256, sha256_hex(bytes));
}

TEST_F(FileDigestTest, AMissingFileAndAFolderAreErrors) {
  const FileDigest missing = file_sha256(path("gone.txt"));
  EXPECT_EQ(missing.error.kind, FileErrorKind::file_not_found);
  EXPECT_TRUE(missing.sha256.empty());
  // The folder itself is expected to give access_denied.
  EXPECT_EQ(file_sha256(folder_.host_path()).error.kind, FileErrorKind::access_denied);
}

TEST_F(FileDigestTest, AbsolutePathResolvesDotStepsAndIsEmptyForAMissingFile) {
  std::ofstream(folder_.path() / "a.txt") << "a";
  fs::create_directory(folder_.path() / "sub");
  // The path goes into sub and back out, so only a resolved path can equal the canonical one.
  const std::string resolved = absolute_path(path("sub/../a.txt"));
  const std::u8string canonical = fs::canonical(folder_.path() / "a.txt").u8string();
  EXPECT_EQ(resolved, std::string(canonical.begin(), canonical.end()));
  EXPECT_EQ(absolute_path(path("gone.txt")), "");
}

}  // namespace
}  // namespace platform
