// AbuseFilter: the word list from the interface archive and the search for its words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileFixtures.h"
#include "Platform/Text.h"
#include "Utility/AbuseFilter.h"
#include "ByteStream/ByteStream.h"
#include "Utility/PackFormat.h"
#include "assets/ArchiveWriter.h"
#include "assets/WordListWriter.h"

namespace {

class AbuseFilterTest : public filetest::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    SetArchiveAccess(&archives);
  }
  void TearDown() override {
    SetArchiveAccess(nullptr);
    FileTest::TearDown();
  }
  // The interface archive with the word list (or without it when bytes is null).
  void InstallArchive(const assets::Bytes* bytes) {
    assets::ArchiveWriter writer;
    writer.AddFile("other.kxs", std::string("unrelated\r\n"));
    if (bytes != nullptr) writer.AddFile("AbuseData.kxs", *bytes);
    writer.SetTable("layout.txt", std::string("NUMBER_OF_STATE 0\r\n"));
    std::string path = dir.Join("Interface1.vqi");
    ASSERT_TRUE(writer.WriteTo(path));
    archives.archives[1].SetPath(path.c_str());
  }
  static int Contains(const AbuseFilter& filter, const char* utf8) {
    return filter.Contains(plat::Utf8ToCp936(utf8).c_str());
  }

  filetest::TestArchives archives;
};

TEST_F(AbuseFilterTest, FindsWordsAnywhereExceptTheLastOne) {
  assets::Bytes list = assets::WriteWordList({"bad", "坏蛋", "ugly", "marker"});
  InstallArchive(&list);
  AbuseFilter filter;
  ASSERT_EQ(filter.IsLoaded(), 1);
  EXPECT_EQ(filter.GetWords().size(), 4u);
  EXPECT_EQ(archives.archives[1].GetRefCount(), 0);  // closed again

  struct Case {
    const char* text;
    int contains;
  } cases[] = {
      {"a bad thing", 1},
      {"embadded", 1},  // inside a longer word
      {"你是坏蛋吗", 1},
      {"so UGLY", 0},             // letter case counts
      {"this is the marker", 0},  // the last word takes no part
      {"", 0},
      {"good", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Contains(filter, c.text), c.contains) << c.text;
  EXPECT_EQ(filter.Contains(nullptr), 0);
}

TEST_F(AbuseFilterTest, WordsMatchWholeCharactersOnly) {
  // A word whose bytes occur across the halves of two double-byte characters does not match.
  std::string textUtf8 = "昂凹";  // B0 BA B0 BC in code page 936
  std::string straddle;           // BA B0: the trail byte of one character and the lead of the next
  straddle += static_cast<char>(0xBA);
  straddle += static_cast<char>(0xB0);
  assets::Bytes list;
  std::string lines = straddle + "\r\nend\r\n";
  list.assign(lines.begin(), lines.end());
  InstallArchive(&list);
  AbuseFilter filter;
  ASSERT_EQ(filter.IsLoaded(), 1);
  ASSERT_EQ(plat::Utf8ToCp936(textUtf8).find(straddle), 1u);  // the bytes do occur
  EXPECT_EQ(Contains(filter, textUtf8.c_str()), 0);
}

TEST_F(AbuseFilterTest, EmptyLinesAndEmptyWords) {
  // An empty piece between two line feeds is skipped; a line of only a carriage return is an
  // empty word that matches nothing (it would otherwise block every text).
  std::string lines = "\n\nfoo\r\n\r\n\nbar\r\nlast\r\n";
  assets::Bytes list(lines.begin(), lines.end());
  InstallArchive(&list);
  AbuseFilter filter;
  ASSERT_EQ(filter.IsLoaded(), 1);
  EXPECT_EQ(filter.GetWords(), (std::vector<std::string>{"foo", "", "bar", "last"}));
  EXPECT_EQ(Contains(filter, "anything at all"), 0);
  EXPECT_EQ(Contains(filter, "xbarx"), 1);
}

TEST_F(AbuseFilterTest, MissingOrEmptyEntryLetsEverythingPass) {
  InstallArchive(nullptr);
  {
    AbuseFilter filter;
    EXPECT_EQ(filter.IsLoaded(), 0);
    EXPECT_EQ(Contains(filter, "bad"), 0);
  }
  assets::Bytes empty;
  InstallArchive(&empty);
  {
    AbuseFilter filter;
    EXPECT_EQ(filter.IsLoaded(), 0);
  }
  assets::Bytes one = assets::WriteWordList({"bad"});
  InstallArchive(&one);
  {
    AbuseFilter filter;
    EXPECT_EQ(filter.IsLoaded(), 1);
    EXPECT_EQ(Contains(filter, "bad"), 0);  // fewer than two words
  }
  SetArchiveAccess(nullptr);
  AbuseFilter filter;
  EXPECT_EQ(filter.IsLoaded(), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AbuseFilterTest, EntryReachingBeyondTheArchiveIsNotRead) {
  assets::Bytes list = assets::WriteWordList({"bad", "end"});
  assets::ArchiveWriter writer;
  writer.AddFile("abusedata.kxs", list);
  writer.SetTable("layout.txt", std::string("-"));
  assets::Bytes bytes = writer.Build();
  // The first directory entry's size grows far beyond the file.
  const size_t first = bytes.size() - 2 * pack::kEntrySize;
  ByteWriter(bytes).U32At(first + pack::OFS_ENTRY_SIZE, 0x7FFFFFF0u);
  std::string path = dir.Join("Interface1.vqi");
  ASSERT_TRUE(assets::WriteHostFile(path, bytes));
  archives.archives[1].SetPath(path.c_str());
  AbuseFilter filter;
  EXPECT_EQ(filter.IsLoaded(), 0);
}

}  // namespace
