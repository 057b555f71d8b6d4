// Game paths resolved without regard to case, file transfers and the folder operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/FileSystem.h"
#include "TestSupport/TempDir.h"

namespace {

using testsupport::TempDir;

// These tests drive the file layer against real files in a temporary folder that each test gets
// afresh. Files are mostly set up and checked through the TempDir helper under their exact
// spelling, while the calls under test often get another case or backslashes, so a lookup that
// minds case fails. Two settings outlive a test unless undone: the transfer limit, which the
// fixture resets, and the current folder, which the test that changes it restores.
class FileSystemTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a limit set there can't make later tests'
  // transfers fail; 0 means no limit.
  void TearDown() override { plat::SetTransferLimitForTests(0); }
  TempDir m_dir;
};

// Both separators are accepted, doubled ones collapse and a trailing one is dropped. Parts that
// exist take their spelling from the disk.
TEST_F(FileSystemTest, ResolvesEachComponentWithoutRegardToCase) {
  m_dir.WriteFile("Image/Temp/Interface1_a.vqi", "x");
  m_dir.WriteFile("Image/KXNList.dat", "y");
  const std::string root = m_dir.Str();
  struct Case {
    std::string gamePath, expected;
  } cases[] = {
      {root + "/image\\TEMP\\interface1_A.VQI", root + "/Image/Temp/Interface1_a.vqi"},
      {root + "\\IMAGE/kxnlist.DAT", root + "/Image/KXNList.dat"},
      {root + "/Image\\\\Temp\\", root + "/Image/Temp"},
      // Missing parts keep their spelling; nothing below them is looked up.
      {root + "/image\\NewFolder\\New.TXT", root + "/Image/NewFolder/New.TXT"},
      {root + "/IMAGE/temp/Missing.vqi", root + "/Image/Temp/Missing.vqi"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ResolvePath(c.gamePath), c.expected) << c.gamePath;
}

// The two files differ only in case, so this needs a file system that keeps such names apart.
TEST_F(FileSystemTest, ExactNameWinsOverOtherCaseAndRelativePathsUseCurrentFolder) {
  m_dir.WriteFile("data/File.txt", "upper");
  m_dir.WriteFile("data/file.txt", "lower");
  // The current folder belongs to the whole process, so it is saved here and put back at the end.
  const std::string saved = plat::GetCurrentFolder();
  ASSERT_TRUE(plat::SetInstallFolder(m_dir.Str()));
  // A relative path stays relative: only the spelling of its parts changes.
  EXPECT_EQ(plat::ResolvePath("DATA\\file.txt"), "data/file.txt");
  EXPECT_EQ(plat::ResolvePath("DATA\\File.txt"), "data/File.txt");
  EXPECT_EQ(plat::ResolvePath("Data\\FILE.TXT"), "data/File.txt");  // first in name order
  EXPECT_TRUE(plat::FileExists("data\\FILE.txt"));
  EXPECT_TRUE(plat::FolderExists("DATA"));
  // The folder is there, but FileExists answers for files only.
  EXPECT_FALSE(plat::FileExists("DATA"));
  ASSERT_TRUE(plat::SetInstallFolder(saved));
}

TEST_F(FileSystemTest, OpenReadWriteSeekAndSize) {
  const std::string path = m_dir.Join("out.bin");  // found again whatever the case
  plat::FileHandle h = plat::OpenFile(m_dir.Str() + "/OUT.BIN", plat::OpenMode::CreateAlways);
  ASSERT_NE(h, plat::kNoFile);
  EXPECT_EQ(plat::WriteFile(h, "hello world", 11), 11);
  EXPECT_EQ(plat::GetFileSize(h), 11);
  EXPECT_EQ(plat::SeekFile(h, 6, 0), 6);
  char buf[16] = {};
  // The read asks for 16 bytes from position 6 of 11 and gets 5; the zeroed buffer ends the string
  // for the next check.
  EXPECT_EQ(plat::ReadFile(h, buf, sizeof buf), 5);  // stops at the end of the file
  EXPECT_STREQ(buf, "world");
  // The last argument picks the origin: 2 is the end (11 - 5 = 6), 1 the current position (6 - 1 =
  // 5) and 0 the start. An origin of 7 is refused with -1.
  EXPECT_EQ(plat::SeekFile(h, -5, 2), 6);
  EXPECT_EQ(plat::SeekFile(h, -1, 1), 5);
  EXPECT_EQ(plat::SeekFile(h, 0, 7), -1);
  plat::CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists(m_dir.Join("OUT.BIN")));  // created under the typed spelling

  // OpenAlways keeps the contents; CreateAlways truncates.
  h = plat::OpenFile(path, plat::OpenMode::OpenAlways);
  EXPECT_EQ(plat::GetFileSize(h), 11);
  plat::CloseFile(h);
  h = plat::OpenFile(path, plat::OpenMode::CreateAlways);
  EXPECT_EQ(plat::GetFileSize(h), 0);
  plat::CloseFile(h);

  // ReadShared does not create a missing file.
  EXPECT_EQ(plat::OpenFile(m_dir.Join("absent"), plat::OpenMode::ReadShared), plat::kNoFile);
  EXPECT_EQ(plat::OpenFile(m_dir.Str(), plat::OpenMode::ReadShared), plat::kNoFile);  // a folder
  // The no-file handle is answered with -1, so a caller that missed a failed open still sees an
  // error.
  EXPECT_EQ(plat::ReadFile(plat::kNoFile, buf, 1), -1);
  EXPECT_EQ(plat::GetFileSize(plat::kNoFile), -1);
}

TEST_F(FileSystemTest, TransferLimitFailsOnlyLargerSingleCalls) {
  std::string data(1000, 'a');
  plat::FileHandle h = plat::OpenFile(m_dir.Join("big"), plat::OpenMode::CreateAlways);
  ASSERT_NE(h, plat::kNoFile);
  plat::SetTransferLimitForTests(100);
  EXPECT_EQ(plat::WriteFile(h, data.data(), 101), -1);
  EXPECT_EQ(plat::GetFileSize(h), 0);  // a refused write writes nothing
  // The limit counts per call, not per file: ten writes of exactly 100 pass, though they add up to
  // 1000.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(plat::WriteFile(h, data.data() + i * 100, 100), 100);
  plat::SeekFile(h, 0, 0);
  std::vector<char> back(1000);
  EXPECT_EQ(plat::ReadFile(h, back.data(), 1000), -1);
  EXPECT_EQ(plat::SeekFile(h, 0, 1), 0);  // a refused read does not move the position
  EXPECT_EQ(plat::ReadFile(h, back.data(), 100), 100);
  plat::SetTransferLimitForTests(0);
  EXPECT_EQ(plat::ReadFile(h, back.data() + 100, 900), 900);
  EXPECT_EQ(std::string(back.begin(), back.end()), data);
  plat::CloseFile(h);
}

TEST_F(FileSystemTest, MoveNeverReplacesTheTarget) {
  m_dir.WriteFile("Temp/a.txt", "new");
  m_dir.WriteFile("a.txt", "old");
  // The target is looked up without regard to case too, so A.txt counts as taken by a.txt, and
  // both files must survive the refusal.
  EXPECT_FALSE(plat::MoveFile(m_dir.Join("temp/A.TXT"), m_dir.Join("A.txt")));
  EXPECT_EQ(m_dir.ReadFile("a.txt"), "old");
  EXPECT_EQ(m_dir.ReadFile("Temp/a.txt"), "new");

  ASSERT_TRUE(plat::DeleteFile(m_dir.Join("A.TXT")));
  EXPECT_TRUE(plat::MoveFile(m_dir.Join("TEMP/a.txt"), m_dir.Join("b.txt")));
  EXPECT_EQ(m_dir.ReadFile("b.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(m_dir.Join("Temp/a.txt")));
  EXPECT_FALSE(plat::MoveFile(m_dir.Join("Temp/a.txt"), m_dir.Join("c.txt")));  // source gone
  EXPECT_TRUE(plat::MoveFile(m_dir.Join("temp"), m_dir.Join("Moved")));         // folders move too
  EXPECT_TRUE(plat::FolderExists(m_dir.Join("moved")));
}

TEST_F(FileSystemTest, ReadOnlyFileCannotBeDeletedOrWrittenUntilMadeNormal) {
  m_dir.WriteFile("Image/KXNList.dat", "list");
  const std::string path = m_dir.Join("image/kxnlist.DAT");
  EXPECT_FALSE(plat::IsFileReadOnly(path));
  ASSERT_TRUE(plat::SetFileReadOnly(path, true));
  EXPECT_TRUE(plat::IsFileReadOnly(path));
  // On POSIX systems deleting depends on the folder's rights, not the file's, so the refusal has
  // to come from a check of the file itself.
  EXPECT_FALSE(plat::DeleteFile(path));
  // The open must fail before anything is truncated, which the contents check below confirms.
  EXPECT_EQ(plat::OpenFile(path, plat::OpenMode::CreateAlways), plat::kNoFile);
  EXPECT_EQ(m_dir.ReadFile("Image/KXNList.dat"), "list");  // not truncated
  plat::FileHandle h = plat::OpenFile(path, plat::OpenMode::ReadShared);
  EXPECT_NE(h, plat::kNoFile);
  plat::CloseFile(h);

  ASSERT_TRUE(plat::SetFileAttributesNormal(path));
  EXPECT_FALSE(plat::IsFileReadOnly(path));
  EXPECT_TRUE(plat::DeleteFile(path));
  EXPECT_FALSE(plat::FileExists(path));
  // Deleting or changing a file that is already gone reports failure, not success.
  EXPECT_FALSE(plat::DeleteFile(path));
  EXPECT_FALSE(plat::SetFileAttributesNormal(path));
}

TEST_F(FileSystemTest, FoldersAreCreatedListedInNameOrderAndRemovedWhenEmpty) {
  ASSERT_TRUE(plat::CreateFolder(m_dir.Join("Temp")));
  EXPECT_FALSE(plat::CreateFolder(m_dir.Join("TEMP")));  // exists already
  for (const char* name : {"b.vqi", "A_2.vqi", "a_1.vqi", "C", ".hidden"})
    m_dir.WriteFile(std::string("Temp/") + name, "");
  // Letters sort without regard to case: plain byte order would put A_2.vqi and C ahead of
  // a_1.vqi. Hidden files are listed as well.
  std::vector<std::string> expected = {".", "..", ".hidden", "a_1.vqi", "A_2.vqi", "b.vqi", "C"};
  EXPECT_EQ(plat::ListFolder(m_dir.Join("temp")), expected);
  // A missing folder gives an empty list, while an empty one still gives the two dot entries, so
  // callers can tell them apart.
  EXPECT_TRUE(plat::ListFolder(m_dir.Join("nowhere")).empty());

  EXPECT_FALSE(plat::RemoveFolder(m_dir.Join("temp")));  // not empty
  EXPECT_FALSE(plat::DeleteFile(m_dir.Join("temp")));    // a folder is not a file
  // The dot entries are no files and must be skipped. The hidden file has to go too, or the folder
  // would not count as empty below.
  for (const std::string& name : plat::ListFolder(m_dir.Join("temp")))
    if (name != "." && name != "..") EXPECT_TRUE(plat::DeleteFile(m_dir.Join("temp/" + name)));
  EXPECT_EQ(plat::ListFolder(m_dir.Join("temp")), (std::vector<std::string>{".", ".."}));
  EXPECT_TRUE(plat::RemoveFolder(m_dir.Join("temp")));
  EXPECT_FALSE(plat::FolderExists(m_dir.Join("Temp")));
}

TEST(FileNameTest, PlainFileNames) {
  struct Case {
    // A view carries its own length, so the name with a zero byte inside arrives whole; a C string
    // would end after the a and pass as plain.
    std::string_view name;
    bool plain;
  } cases[] = {
      {"Interface1.vqi", true},
      {"..x", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a\\b", false},
      {"C:x", false},
      {std::string_view("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(FileSystemTest, OnlyANameWithNothingThereIsAbsent) {
  m_dir.WriteFile("music/a.kxm", "x");
  // A folder with a file's name separates a path that can't be opened as a file from one where
  // nothing exists.
  m_dir.MakeFolder("music/folder.kxm");
  const std::string root = m_dir.Str();
  EXPECT_FALSE(plat::IsPathAbsent(root + "/MUSIC/A.kxm"));
  EXPECT_FALSE(plat::IsPathAbsent(root + "/music/folder.kxm"));  // there, though no file opens
  EXPECT_TRUE(plat::IsPathAbsent(root + "/music/b.kxm"));
  EXPECT_TRUE(plat::IsPathAbsent(root + "/nothing/b.kxm"));
  EXPECT_TRUE(plat::IsPathAbsent(root + "/music/a.kxm/inside"));  // a file is no folder
}

}  // namespace
