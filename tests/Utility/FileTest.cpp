// File, RawFile, ReadWholeFile and ShortString.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/FileSystem.h"
#include "TestSupport/TempDir.h"
#include "Utility/File.h"
#include "Utility/ShortString.h"

namespace {

// Checks where ShortString keeps its text, and how File, RawFile and ReadWholeFile transfer bytes,
// seek, report failure and own handles. The file tests put known bytes into a temporary directory,
// go through the class under test and compare what comes back, while TransferLimit makes large
// single transfers fail. Pattern supplies those bytes: i * 7 alone repeats after 256 bytes, so i /
// 251 shifts the sequence and a piece put in the wrong place shows in the comparison.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// The limit is set through a free function, not on one file, so it must not outlast its test: the
// destructor puts 0 back even when an ASSERT leaves the test early.
struct TransferLimit {
  explicit TransferLimit(uint64_t bytes) { plat::SetTransferLimitForTests(bytes); }
  ~TransferLimit() { plat::SetTransferLimitForTests(0); }
};

TEST(ShortStringTest, InlineUpTo254BytesHeapFrom255AndBack) {
  ShortString s;
  EXPECT_EQ(s.GetLength(), 0);
  const char* inlineBuffer = s.GetText();  // the inline buffer's address

  std::string t254(254, 'a'), t255(255, 'b');
  s.SetText(t254.c_str());
  EXPECT_EQ(s.GetText(), inlineBuffer);
  EXPECT_EQ(s.GetLength(), 254);

  s.SetText(t255.c_str());
  // 255 bytes no longer fit inline, so the text moves to the heap; a pointer taken from GetText
  // may be stale after the next SetText.
  EXPECT_NE(s.GetText(), inlineBuffer);
  EXPECT_EQ(std::string(s.GetText()), t255);
  EXPECT_EQ(s.GetAt(254), 'b');

  s.SetText("short");
  EXPECT_EQ(s.GetText(), inlineBuffer);
  EXPECT_STREQ(s.GetText(), "short");
}

TEST(ShortStringTest, ClearAfterLongTextLeavesNothingBehind) {
  // The inline text of before the long one must not come back.
  ShortString s;
  s.SetText("old inline text");
  s.SetText(std::string(300, 'x').c_str());
  s.Clear();
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_STREQ(s.GetText(), "");
}

TEST(ShortStringTest, SetFromOwnTextAndCopies) {
  ShortString s;
  std::string long1(400, 'q');
  s.SetText(long1.c_str());
  // The argument points into the buffer being replaced, so SetText must copy it before freeing
  // that buffer.
  s.SetText(s.GetText());  // from its own heap copy
  EXPECT_EQ(std::string(s.GetText()), long1);

  ShortString copy(s);
  s.SetText("changed");
  EXPECT_EQ(std::string(copy.GetText()), long1);
  copy = s;
  EXPECT_STREQ(copy.GetText(), "changed");
}

class FileObjectTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
};

TEST_F(FileObjectTest, LargeReadFallsBackToPiecesOf0xFFFF) {
  std::string bytes = Pattern(200000);
  std::string path = dir.WriteFile("big.bin", bytes);
  File file;
  ASSERT_TRUE(file.OpenRead(path.c_str()));
  // Single transfers above one piece fail; a 65,536-byte piece would fail too.
  TransferLimit limit(0xFFFF);
  std::vector<char> buffer(200000);
  // 200,000 bytes are three pieces of 65,535 and a rest of 3,395; the result is their sum.
  EXPECT_EQ(file.Read(buffer.data(), 200000), 200000u);
  EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), bytes.size()), 0);
  file.Close();
}

TEST_F(FileObjectTest, FailingTransferOfOnePieceOrLessGivesZero) {
  std::string path = dir.WriteFile("small.bin", Pattern(1000));
  File file;
  ASSERT_TRUE(file.OpenRead(path.c_str()));
  TransferLimit limit(100);
  char buffer[1000];
  // 1,000 bytes exceed the limit but are less than one piece, so there is no smaller size to fall
  // back to.
  EXPECT_EQ(file.Read(buffer, 1000), 0u);
  // With pieces that fail as well, a large transfer gives 0 too.
  std::vector<char> large(70000);
  EXPECT_EQ(file.Read(large.data(), 70000), 0u);
  file.Close();
}

TEST_F(FileObjectTest, LargeWriteFallsBackToPieces) {
  std::string bytes = Pattern(150000);
  std::string path = dir.Join("out.bin");
  File file;
  ASSERT_TRUE(file.Open(path.c_str(), 1));
  {
    // 150,000 bytes go out as 65,535 twice and then 18,930. The block lifts the limit before the
    // file is read back.
    TransferLimit limit(0xFFFF);
    EXPECT_EQ(file.Write(bytes.data(), 150000), 150000u);
  }
  file.Close();
  EXPECT_EQ(dir.ReadFile("out.bin"), bytes);
}

TEST_F(FileObjectTest, ReadIntSeekAndOpenModes) {
  // Integers are little-endian: 78 56 34 12 reads as 0x12345678, and four FF bytes as -1.
  std::string path = dir.WriteFile("ints.bin", std::string("\x78\x56\x34\x12\xFF\xFF\xFF\xFF", 8));
  File file;
  ASSERT_TRUE(file.OpenRead(path.c_str()));
  EXPECT_EQ(file.GetSize(), 8u);
  EXPECT_EQ(file.ReadInt(), 0x12345678);
  EXPECT_EQ(file.ReadInt(), -1);
  // A stored 0 gives the same result, so ReadInt alone cannot tell the end of the file.
  EXPECT_EQ(file.ReadInt(), 0);  // at the end
  EXPECT_EQ(file.Seek(-4, 2), 4u);
  file.Rewind();
  EXPECT_EQ(file.ReadInt(), 0x12345678);
  file.Close();

  // Mode 2 appends; mode 1 truncates; any other mode opens without truncating.
  ASSERT_TRUE(file.Open(path.c_str(), 2));
  EXPECT_EQ(file.Write("ab", 2), 2u);
  file.Close();
  EXPECT_EQ(dir.ReadFile("ints.bin").size(), 10u);
  ASSERT_TRUE(file.Open(path.c_str(), 0));
  EXPECT_EQ(file.GetSize(), 10u);
  file.Close();
  ASSERT_TRUE(file.Open(path.c_str(), 1));
  EXPECT_EQ(file.GetSize(), 0u);
  file.Close();
  ASSERT_TRUE(file.Open(dir.Join("created.bin").c_str(), 0));
  file.Close();
  EXPECT_FALSE(file.OpenRead(dir.Join("absent.bin").c_str()));
}

TEST_F(FileObjectTest, ClosedFilesReturnZero) {
  File file;
  char buffer[4];
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Read(buffer, 4), 0u);
  EXPECT_EQ(file.Write(buffer, 4), 0u);
  EXPECT_EQ(file.ReadInt(), 0);
  EXPECT_EQ(file.Seek(10, 0), 0u);
  EXPECT_EQ(file.GetSize(), 0u);

  RawFile raw;
  EXPECT_EQ(raw.Read(buffer, 4), 0u);
  EXPECT_TRUE(raw.ReadAll().empty());
  // This 0 means failure, not a position: RawFile's seeks return 1 on success.
  EXPECT_EQ(raw.SeekSet(0), 0);
  EXPECT_EQ(raw.GetSize(), 0u);
}

TEST_F(FileObjectTest, FileSharingAHandleDoesNotCloseIt) {
  std::string path = dir.WriteFile("shared.bin", "abcdef");
  File owner;
  ASSERT_TRUE(owner.OpenRead(path.c_str()));
  {
    File view;
    // The view only borrows the handle. Its destructor at the end of this block must leave it
    // open, and the owner has to outlive it.
    view.ShareHandle(owner.GetHandle());
  }
  char c = 0;
  EXPECT_EQ(owner.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'a');
  owner.Close();
}

TEST_F(FileObjectTest, RawFileReadsWholeAndKeepsPath) {
  std::string bytes = Pattern(5000);
  std::string path = dir.WriteFile("raw.bin", bytes);
  RawFile raw;
  ASSERT_EQ(raw.OpenRead(path.c_str()), 1);
  EXPECT_STREQ(raw.GetPath(), path.c_str());
  char head[10];
  EXPECT_EQ(raw.ReadExact(head, 10), 1);
  // This goes back to offset 0, so ReadAll gives all 5,000 bytes; it leaves the position at the
  // end, where the next ReadExact fails.
  EXPECT_EQ(raw.SeekCur(-10), 1);
  const std::vector<uint8_t> all = raw.ReadAll();
  ASSERT_EQ(all.size(), 5000u);
  EXPECT_EQ(std::memcmp(all.data(), bytes.data(), 5000), 0);
  char rest[10];
  EXPECT_EQ(raw.ReadExact(rest, 10), 0);  // at the end
  raw.Close();
  EXPECT_STREQ(raw.GetPath(), "");
}

TEST_F(FileObjectTest, ReadWholeFileIsEmptyOnFailure) {
  std::string empty = dir.WriteFile("empty.bin", "");
  // An empty file, a missing one and a null path give the same empty vector, so a caller cannot
  // tell them apart.
  EXPECT_TRUE(ReadWholeFile(empty.c_str()).empty());
  EXPECT_TRUE(ReadWholeFile(dir.Join("missing.bin").c_str()).empty());
  EXPECT_TRUE(ReadWholeFile(nullptr).empty());

  std::string path = dir.WriteFile("some.bin", "hello");
  EXPECT_EQ(ReadWholeFile(path.c_str()), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

}  // namespace
