// PackingFile: reference counting, directory search, entry positioning and missing archives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FileFixtures.h"
#include "ByteStream/ByteStream.h"
#include "assets/ArchiveWriter.h"

namespace {

using filetest::FileTest;

// These tests write small archives to the host disk with ArchiveWriter and read them back through
// PackingFile, in the order it needs: SetPath, Open, then FindEntry or SeekEntry, then Close.
// Raised message boxes gather in boxes, from which TakeBox takes one out, so a closing check that
// boxes is empty shows that no warning went unread. Exit codes and screen requests are read from
// services. WriteSample builds the archive that the counting, search and seek tests share, and
// their expected numbers depend on its contents and order.
class PackingFileTest : public FileTest {
 protected:
  // An archive with a few entries, written to a host path.
  std::string WriteSample(const std::string& name = "sample.vqi") {
    assets::ArchiveWriter writer;
    writer.SetHeaderWords(0x11, 0x22, 0x33);
    writer.AddFile("Button_Ok.kxi", std::string("BUTTON-DATA"));
    // The order matters: this slot must stand ahead of the live Twice.kxs, because the search test
    // expects the free one to be met first and to end the search with 0.
    writer.AddFreeSlot(64, "Twice.kxs");  // a free slot that keeps an old name
    writer.AddFile("Twice.kxs", std::string("LIVE"));
    // The extra argument 100 comes back as entry.reserved, while entry.size stays 10, the length
    // of the text.
    writer.AddFile("Back.kxs", std::string("BACKGROUND"), 100);
    writer.SetTable("layout.txt", std::string("NUMBER_OF_STATE 0\r\n"));
    std::string path = dir.Join(name);
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(writer.WriteTo(path));
    return path;
  }
};

TEST_F(PackingFileTest, OpensAreCountedAndAnUnmatchedCloseIsReported) {
  PackingFile archive;
  archive.SetPath(WriteSample().c_str());
  EXPECT_EQ(archive.Open(), 1);
  EXPECT_EQ(archive.Open(), 1);
  // Three files, one free slot and the table: the free slot and the table count as entries too.
  EXPECT_EQ(archive.GetHeader().count, 5u);
  EXPECT_EQ(archive.GetHeader().word0, 0x11u);
  // Two opens need two closes: the first takes the count from 2 to 1 and leaves the file open, the
  // second closes it.
  EXPECT_EQ(archive.Close(), 1);
  EXPECT_TRUE(archive.IsFileOpen());
  EXPECT_EQ(archive.Close(), 1);
  EXPECT_FALSE(archive.IsFileOpen());
  EXPECT_TRUE(boxes.empty());

  // With the count already at 0 a further close returns 0 and raises a box.
  EXPECT_EQ(archive.Close(), 0);
  auto box = TakeBox();
  EXPECT_EQ(box.first, "경고");
  EXPECT_EQ(box.second, "파일을 오픈하지 않고서 클로즈하려고 합니다.");
}

TEST_F(PackingFileTest, UseWithoutPathOrOpenIsReported) {
  PackingFile archive;
  EXPECT_EQ(archive.Open(), 0);
  EXPECT_EQ(TakeBox().second, "초기화하지 않았습니다.( 파일명 입력 없음 )");
  // A refused Open does not count, so it must not be paired with a Close.
  EXPECT_EQ(archive.GetRefCount(), 0);

  archive.SetPath(WriteSample().c_str());
  PackEntry entry;
  File file;
  // A path alone is not enough: until Open has run, both the search and the seek return 0 and
  // raise the same text.
  EXPECT_EQ(archive.FindEntry("Back.kxs", &entry), 0);
  EXPECT_EQ(TakeBox().second, "파일을 열지 않았습니다.");
  EXPECT_EQ(archive.SeekEntry(file, 16), 0);
  EXPECT_EQ(TakeBox(), std::make_pair(std::string("경고"), std::string("파일을 열지 않았습니다.")));
}

TEST_F(PackingFileTest, FindsEntriesWithoutCaseAndStopsAtTheFirstNameMatch) {
  PackingFile archive;
  archive.SetPath(WriteSample().c_str());
  ASSERT_EQ(archive.Open(), 1);
  PackEntry entry;
  // found is the return value and stored the name left in the entry. They are separate because
  // Twice.kxs returns 0 and still fills in the entry; a null stored means that no name matched.
  struct Case {
    const char* name;
    int found;
    const char* stored;
  } cases[] = {
      {"BUTTON_OK.KXI", 1, "Button_Ok.kxi"},
      {"back.kxs", 1, "Back.kxs"},
      {"Twice.kxs", 0, "Twice.kxs"},  // the free slot comes first and decides
      {"layout.txt", 1, "layout.txt"},
      {"Back.kx", 0, nullptr},
      {"Back.kxs2", 0, nullptr},
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One entry serves every case, so a miss that left it alone would show the previous hit:
    // "Back.kx" runs right after layout.txt was found.
    EXPECT_EQ(archive.FindEntry(c.name, &entry), c.found);
    if (c.stored != nullptr) {
      EXPECT_STREQ(entry.name, c.stored);
    } else {
      EXPECT_EQ(entry.size, 0u);  // no stale entry is handed out
    }
  }
  ASSERT_EQ(archive.FindEntry("Back.kxs", &entry), 1);
  EXPECT_EQ(entry.size, 10u);
  EXPECT_EQ(entry.reserved, 100u);
  archive.Close();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PackingFileTest, SeekEntryPositionsASharedFileAndOffsetZeroKeepsThePosition) {
  PackingFile archive;
  archive.SetPath(WriteSample().c_str());
  ASSERT_EQ(archive.Open(), 1);
  PackEntry entry;
  ASSERT_EQ(archive.FindEntry("back.kxs", &entry), 1);
  File file;
  ASSERT_EQ(archive.SeekEntry(file, entry.offset), 1);
  char data[10];
  ASSERT_EQ(file.Read(data, entry.size), entry.size);
  EXPECT_EQ(std::string(data, 10), "BACKGROUND");

  // Offset 0 leaves the archive where the last read left it.
  File again;
  // Moving by 0 from the current position serves as a query of where the last read ended.
  uint32_t before = file.Seek(0, 1);
  ASSERT_EQ(archive.SeekEntry(again, 0), 1);
  EXPECT_EQ(again.Seek(0, 1), before);
  // Both File objects carry the same handle, so reading through one also moves the other. Seek
  // again before reading an entry if another reader may have run in between.
  EXPECT_EQ(again.GetHandle(), file.GetHandle());
  archive.Close();
}

TEST_F(PackingFileTest, NameFilling128BytesMatchesWithoutTerminator) {
  std::string longName(128, 'N');
  assets::ArchiveWriter writer;
  writer.AddFile(longName, std::string("X"));
  writer.AddFile("after.bin", std::string("Y"));
  writer.SetTable("layout.txt", std::string("-"));
  std::string path = dir.Join("long.vqi");
  ASSERT_TRUE(writer.WriteTo(path));
  PackingFile archive;
  archive.SetPath(path.c_str());
  ASSERT_EQ(archive.Open(), 1);
  PackEntry entry;
  EXPECT_EQ(archive.FindEntry(longName.c_str(), &entry), 1);
  EXPECT_EQ(PackEntryNameLength(entry), 128);
  // One character more and one character less both miss: the whole length has to agree, not just
  // the first 127 or 128 characters.
  EXPECT_EQ(archive.FindEntry((longName + "N").c_str(), &entry), 0);
  EXPECT_EQ(archive.FindEntry(longName.substr(0, 127).c_str(), &entry), 0);
  EXPECT_EQ(archive.FindEntry("after.bin", &entry), 1);
  archive.Close();
}

TEST_F(PackingFileTest, DirectoryCountThatDoesNotFitFindsNothing) {
  assets::ArchiveWriter writer;
  writer.AddFile("a.bin", std::string("AAAA"));
  writer.SetTable("layout.txt", std::string("-"));
  assets::Bytes bytes = writer.Build();
  // The real count is 2, the file and the table. 3 is just one too many, 0xFFFFFFFF overflows 32
  // bits once multiplied by an entry size, and 0 hides entries that are there.
  for (uint32_t count : {3u, 1000u, 0xFFFFFFFFu, 0u}) {
    SCOPED_TRACE(count);
    // Overwrites the count at byte 4 in the same buffer, so each pass replaces the previous pass's
    // value and leaves the other bytes intact.
    ByteWriter(bytes).U32At(4, count);
    std::string path = dir.Join("bad.vqi");
    ASSERT_TRUE(assets::WriteHostFile(path, bytes));
    PackingFile archive;
    archive.SetPath(path.c_str());
    // Open still succeeds on a bad directory; the damage shows only as searches that find nothing.
    ASSERT_EQ(archive.Open(), 1);
    PackEntry entry;
    EXPECT_EQ(archive.FindEntry("a.bin", &entry), 0);
    EXPECT_EQ(archive.FindEntry("layout.txt", &entry), 0);
    archive.Close();
  }
  // A file shorter than its header finds nothing either.
  std::string tiny = dir.WriteFile("tiny.vqi", std::string("\x01\x00\x00", 3));
  PackingFile archive;
  archive.SetPath(tiny.c_str());
  ASSERT_EQ(archive.Open(), 1);
  PackEntry entry;
  EXPECT_EQ(archive.FindEntry("a.bin", &entry), 0);
  archive.Close();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PackingFileTest, MissingArchiveRecordsItsExitReasonAndRequestsTheQuitScreen) {
  struct Case {
    const char* path;
    int code;  // 0: no reason recorded
  } cases[] = {
      {"Image/Avatar.vqa", 2}, {"Image\\INTERFACE1.VQI", 3}, {"Image/playing1.vqi", 4}, {"Image/other.vqi", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The recorded codes and screens outlive one pass of the loop, so they are emptied for each
    // path.
    services.exitCodes.clear();
    services.screens.clear();
    PackingFile archive;
    archive.SetPath(dir.Join(c.path).c_str());
    // A missing archive still returns 1 and counts as an open, so callers must balance it with
    // Close just like a real one.
    EXPECT_EQ(archive.Open(), 1);
    EXPECT_EQ(archive.GetRefCount(), 1);
    EXPECT_EQ(services.exitCodes, c.code ? std::vector<int>{c.code} : std::vector<int>{});
    EXPECT_EQ(services.screens, std::vector<int>{19});
    PackEntry entry;
    EXPECT_EQ(archive.FindEntry("anything", &entry), 0);
    File file;
    // The seek returns 1 although there is no file behind it; only IsOpen on the File tells the
    // two situations apart.
    EXPECT_EQ(archive.SeekEntry(file, 16), 1);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(archive.Close(), 1);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PackingFileTest, SetPathClosesWhateverTheCount) {
  PackingFile archive;
  archive.SetPath(WriteSample().c_str());
  ASSERT_EQ(archive.Open(), 1);
  ASSERT_EQ(archive.Open(), 1);
  // SetPath takes the count from 2 straight to 0. The two earlier opens need no closes of their
  // own, and the next Open starts again at 1.
  archive.SetPath(WriteSample("other.vqi").c_str());
  EXPECT_EQ(archive.GetRefCount(), 0);
  EXPECT_FALSE(archive.IsFileOpen());
  ASSERT_EQ(archive.Open(), 1);
  PackEntry entry;
  EXPECT_EQ(archive.FindEntry("back.kxs", &entry), 1);
  archive.Close();
}

}  // namespace
