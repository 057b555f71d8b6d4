// Tests of merging an update archive into an installed archive, entry by entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TestSupport/ArchiveFixture.h"
#include "TestSupport/TempDir.h"
#include "Startup/UpdateFiles.h"
#include "Utility/PackingFile.h"

namespace fs = std::filesystem;
using namespace startup_test;

namespace {

class MergeArchiveTest : public testing::Test {
 protected:
  MergeArchiveTest() : m_current(m_dir.Path()) {}

  // Writes both archives, merges, and returns the installed archive's bytes afterwards.
  std::string Merge(const std::string& patch, const std::string& installed, const std::string& patchName = "update.vqi",
                    int* result = nullptr) {
    m_dir.WriteFile("Image/Temp/" + patchName, patch);
    m_dir.WriteFile("Image/Interface1.vqi", installed);
    const int r = MergeArchive(("Image\\Temp\\" + patchName).c_str(), "Image\\Interface1.vqi");
    if (result) *result = r;
    EXPECT_FALSE(fs::exists(m_dir.Path() / "Image/Interface1.vqi.merge"));
    return m_dir.ReadFile("Image/Interface1.vqi");
  }

  testsupport::TempDir m_dir;
  CurrentFolder m_current;
};

const std::vector<FixtureEntry> kInstalled = {
    {"a.kxi", "AAAA", 8}, {"b.kxi", "BBBBBB"}, {"layout.txt", "SCRIPT-OLD", 16}};

TEST_F(MergeArchiveTest, ReplacementThatFitsIsWrittenInPlace) {
  const std::string before = BuildArchive(kInstalled);
  int result = 0;
  const std::string after = Merge(BuildArchive({{"A.KXI", "1234567"}}), before, "update.vqi", &result);
  EXPECT_EQ(result, 1);
  const ParsedArchive in = ParseArchive(before), out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 3u);
  EXPECT_EQ(out.header.word0, 0x11u);
  EXPECT_EQ(out.header.word2, 0x22u);
  EXPECT_EQ(out.header.word3, 0x33u);
  EXPECT_EQ(NameOf(out.entries[0]), "a.kxi");  // the installed spelling stays
  EXPECT_EQ(out.entries[0].offset, in.entries[0].offset);
  EXPECT_EQ(out.entries[0].reserved, 8u);
  EXPECT_EQ(DataOf(after, out.entries[0]), "1234567");
  EXPECT_EQ(DataOf(after, out.entries[1]), "BBBBBB");
  EXPECT_EQ(NameOf(out.entries[2]), "layout.txt");
  EXPECT_EQ(out.entries[2].offset, in.entries[2].offset);
  EXPECT_EQ(DataOf(after, out.entries[2]), "SCRIPT-OLD");

  // The game's own reader finds the new data.
  PackingFile reader;
  reader.SetPath("Image\\Interface1.vqi");
  ASSERT_EQ(reader.Open(), 1);
  PackEntry found{};
  ASSERT_EQ(reader.FindEntry("a.kxi", &found), 1);
  EXPECT_EQ(found.size, 7u);
  reader.Close();
}

// "a.kxi" grows out of its 4 bytes: its entry becomes a free slot and the data go to the first
// free slot at least as large and less than twice as large; a slot twice as large is passed over.
TEST_F(MergeArchiveTest, GrowingEntryLeavesFreeSlotAndTakesFittingOne) {
  const std::string before = BuildArchive({{"a.kxi", "AAAA"},
                                           {"", "", 24, 0},  // free slot, too large for 7 bytes
                                           {"", "", 10, 0},  // free slot that fits 7 bytes
                                           {"layout.txt", "SCRIPT"}});
  const std::string after = Merge(BuildArchive({{"a.kxi", "1234567"}}), before);
  const ParsedArchive in = ParseArchive(before), out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 4u);
  EXPECT_EQ(out.entries[0].kind, 0u);
  EXPECT_EQ(out.entries[0].size, 0u);
  EXPECT_EQ(NameOf(out.entries[0]), "");
  EXPECT_EQ(out.entries[1].kind, 0u);
  EXPECT_EQ(NameOf(out.entries[2]), "a.kxi");
  EXPECT_EQ(out.entries[2].kind, 1u);
  EXPECT_EQ(out.entries[2].offset, in.entries[2].offset);
  EXPECT_EQ(DataOf(after, out.entries[2]), "1234567");
  EXPECT_EQ(DataOf(after, out.entries[3]), "SCRIPT");
}

TEST_F(MergeArchiveTest, NewAndOversizedEntriesAreAppendedBeforeTheTable) {
  const std::string before = BuildArchive(kInstalled);
  const std::string after = Merge(BuildArchive({{"new.kxi", "NEWDATA"}, {"b.kxi", "longer than six"}}), before);
  const ParsedArchive in = ParseArchive(before), out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.header.count, 5u);
  ASSERT_EQ(out.entries.size(), 5u);
  EXPECT_EQ(DataOf(after, out.entries[0]), "AAAA");
  EXPECT_EQ(out.entries[1].kind, 0u);  // b.kxi grew out of its space
  EXPECT_EQ(NameOf(out.entries[2]), "new.kxi");
  EXPECT_EQ(out.entries[2].offset, in.entries[2].offset);  // where the table was
  EXPECT_EQ(DataOf(after, out.entries[2]), "NEWDATA");
  EXPECT_EQ(NameOf(out.entries[3]), "b.kxi");
  EXPECT_EQ(out.entries[3].offset, out.entries[2].offset + 7);
  EXPECT_EQ(DataOf(after, out.entries[3]), "longer than six");
  const PackEntry& table = out.entries[4];
  EXPECT_EQ(NameOf(table), "layout.txt");
  EXPECT_EQ(table.offset, out.entries[3].offset + 15);
  EXPECT_EQ(table.reserved, 16u);
  EXPECT_EQ(DataOf(after, table), "SCRIPT-OLD");
  EXPECT_EQ(after.size(), table.offset + 16 + 5 * pack::kEntrySize);  // reserved space kept
}

// The patch brings a new table only when its last entry is the archive kind's table file.
TEST_F(MergeArchiveTest, TableEntryStaysLastWhetherReplacedOrKept) {
  struct Row {
    const char* patchName;
    const char* lastName;
    bool newTable;
  };
  for (Row row : {Row{"update.vqi", "layout.txt", true}, Row{"UPDATE.VQI", "Layout.TXT", true},
                  Row{"update.vqa", "items.DAT", true}, Row{"update.vqi", "items.dat", false},
                  Row{"update.vqa", "layout.txt", false}, Row{"update.vqi", "pic.kxi", false}}) {
    SCOPED_TRACE(std::string(row.patchName) + " " + row.lastName);
    const std::string patch = BuildArchive({{"a.kxi", "XY"}, {row.lastName, "NEW TABLE TEXT, LONGER", 30}});
    const std::string after = Merge(patch, BuildArchive(kInstalled), row.patchName);
    fs::remove(m_dir.Path() / "Image/Temp" / row.patchName);
    const ParsedArchive out = ParseArchive(after);
    ASSERT_TRUE(out.valid);
    EXPECT_EQ(DataOf(after, out.entries[0]), "XY");
    const PackEntry& last = out.entries.back();
    if (row.newTable) {
      ASSERT_EQ(out.entries.size(), 3u);
      EXPECT_EQ(NameOf(last), row.lastName);
      EXPECT_EQ(DataOf(after, last), "NEW TABLE TEXT, LONGER");
      EXPECT_EQ(last.reserved, 30u);  // the larger of both reserved spaces
    } else {
      ASSERT_EQ(out.entries.size(), 4u);
      EXPECT_EQ(NameOf(out.entries[2]), row.lastName);  // appended as an ordinary file
      EXPECT_EQ(NameOf(last), "layout.txt");
      EXPECT_EQ(DataOf(after, last), "SCRIPT-OLD");
      EXPECT_EQ(last.reserved, 16u);
    }
  }
}

// A live file of size 0 is not a free slot: its entry keeps its name.
TEST_F(MergeArchiveTest, EmptyLiveFileIsNotTakenAsFreeSlot) {
  const std::string after =
      Merge(BuildArchive({{"new.kxi", "1234567"}}), BuildArchive({{"empty.kxi", "", 10}, {"layout.txt", "SCRIPT"}}));
  const ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 3u);
  EXPECT_EQ(NameOf(out.entries[0]), "empty.kxi");
  EXPECT_EQ(out.entries[0].kind, 1u);
  EXPECT_EQ(DataOf(after, out.entries[1]), "1234567");
}

// A reserved space that reaches past the stored data counts only up to them, so a replacement
// cannot run over the next file or the table.
TEST_F(MergeArchiveTest, ReservedSpaceCountsOnlyUpToTheTable) {
  std::string installed = BuildArchive({{"b.kxi", "BBBBBB"}, {"a.kxi", "AAAA", 8}, {"layout.txt", "SCRIPT"}});
  EditEntry(installed, 0, [](PackEntry& e) { e.reserved = 100; });
  const std::string after = Merge(BuildArchive({{"b.kxi", std::string(20, 'x')}}), installed);
  const ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 4u);
  EXPECT_EQ(out.entries[0].kind, 0u);
  EXPECT_EQ(DataOf(after, out.entries[1]), "AAAA");
  EXPECT_EQ(DataOf(after, out.entries[2]), std::string(20, 'x'));
  EXPECT_EQ(DataOf(after, out.entries[3]), "SCRIPT");
}

TEST_F(MergeArchiveTest, EmptyNamesAndFreeSlotsOfThePatchAreIgnored) {
  const std::string after = Merge(BuildArchive({{"", "nameless"}, {"b.kxi", "dead", 0, 0}}), BuildArchive(kInstalled));
  const ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 3u);
  EXPECT_EQ(DataOf(after, out.entries[1]), "BBBBBB");
}

// Damaged patches: nothing is written (the directory does not fit), and a damaged installed
// archive is refused; either way the installed archive stays byte for byte.
TEST_F(MergeArchiveTest, DamagedArchivesLeaveInstalledArchiveUnchanged) {
  std::string hugeCount = BuildArchive({{"a.kxi", "XY"}});
  hugeCount[4] = '\x7f';
  std::string tableOutside = BuildArchive(kInstalled);
  EditEntry(tableOutside, 2, [](PackEntry& e) { e.size = 0xFFFFFF00u; });
  // "x.kxi" at 16..20, the table's data at 20 with 8 bytes of space, the directory from 28.
  const std::vector<FixtureEntry> lateLayout = {{"x.kxi", "late"}, {"layout.txt", "T", 8}};
  std::string dataAfterTable = BuildArchive(lateLayout);
  EditEntry(dataAfterTable, 0, [](PackEntry& e) { e.offset = 22; });  // inside the file, past W
  std::string overlapsTable = BuildArchive(lateLayout);
  EditEntry(overlapsTable, 0, [](PackEntry& e) { e.offset = 18; });
  std::string overHeader = BuildArchive(lateLayout);
  EditEntry(overHeader, 0, [](PackEntry& e) { e.offset = 2; });

  struct Row {
    const char* what;
    std::string patch;
    std::string installed;
  };
  const std::string good = BuildArchive({{"a.kxi", "XY"}, {"new.kxi", "N"}});
  for (const Row& row :
       {Row{"patch shorter than a header", "tiny", BuildArchive(kInstalled)},
        Row{"patch directory beyond its file", hugeCount, BuildArchive(kInstalled)},
        Row{"installed archive empty", good, ""}, Row{"installed without entries", good, BuildArchive({})},
        Row{"installed table outside its file", good, tableOutside},
        Row{"installed data after the table", good, dataAfterTable},
        Row{"installed data overlapping the table", good, overlapsTable},
        Row{"installed data over the header", good, overHeader}}) {
    SCOPED_TRACE(row.what);
    int result = 1;
    EXPECT_EQ(Merge(row.patch, row.installed, "update.vqi", &result), row.installed);
    EXPECT_EQ(result, 0);
  }
}

TEST_F(MergeArchiveTest, PatchEntryOutsideItsFileIsSkipped) {
  std::string patch = BuildArchive({{"a.kxi", "XY"}, {"new.kxi", "NEW"}});
  EditEntry(patch, 0, [](PackEntry& e) { e.offset = 0xFFFFFFF0u; });
  const std::string after = Merge(patch, BuildArchive(kInstalled));
  const ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 4u);
  EXPECT_EQ(DataOf(after, out.entries[0]), "AAAA");
  EXPECT_EQ(NameOf(out.entries[2]), "new.kxi");
  EXPECT_EQ(DataOf(after, out.entries[2]), "NEW");
}

// A merge that fails while writing its copy (here a file-size limit, as a full disk would) says
// so, leaves the installed archive byte for byte and removes its partial copy.
TEST_F(MergeArchiveTest, FailedWriteLeavesInstalledArchiveAndSaysSo) {
  const std::string installed = BuildArchive({{"a.kxi", std::string(16 * 1024, 'a')}, {"layout.txt", "SCRIPT"}});
  m_dir.WriteFile("Image/Temp/update.vqi", BuildArchive({{"a.kxi", "XY"}, {"new.kxi", "NEW"}}));
  m_dir.WriteFile("Image/Interface1.vqi", installed);
  {
    FileSizeLimit limit(4 * 1024);
    EXPECT_EQ(MergeArchive("Image\\Temp\\update.vqi", "Image\\Interface1.vqi"), kMergeNotCompleted);
  }
  EXPECT_EQ(m_dir.ReadFile("Image/Interface1.vqi"), installed);
  EXPECT_FALSE(fs::exists(m_dir.Path() / "Image/Interface1.vqi.merge"));
  // Without the limit the same merge completes.
  EXPECT_EQ(MergeArchive("Image\\Temp\\update.vqi", "Image\\Interface1.vqi"), kMergeDone);
}

TEST_F(MergeArchiveTest, MissingArchivesChangeNothing) {
  m_dir.WriteFile("Image/Interface1.vqi", BuildArchive(kInstalled));
  EXPECT_EQ(MergeArchive("Image\\Temp\\none.vqi", "Image\\Interface1.vqi"), 0);
  m_dir.WriteFile("Image/Temp/p.vqi", BuildArchive({{"a.kxi", "XY"}}));
  EXPECT_EQ(MergeArchive("Image\\Temp\\p.vqi", "Image\\Absent.vqi"), 0);
  EXPECT_FALSE(fs::exists(m_dir.Path() / "Image/Absent.vqi"));
}

// An appended entry is given only the space its data take, so a later replacement that is larger
// cannot run over the entry appended after it.
TEST_F(MergeArchiveTest, AppendedEntryReservesOnlyItsData) {
  std::string after = Merge(BuildArchive({{"new.kxi", "abcd", 100}, {"next.kxi", "wxyz"}}), BuildArchive(kInstalled));
  ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(NameOf(out.entries[2]), "new.kxi");
  EXPECT_EQ(out.entries[2].reserved, 4u);

  fs::remove(m_dir.Path() / "Image/Temp/update.vqi");
  after = Merge(BuildArchive({{"new.kxi", "123456"}}), after);
  out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 6u);
  EXPECT_EQ(NameOf(out.entries[3]), "next.kxi");
  EXPECT_EQ(DataOf(after, out.entries[3]), "wxyz");
  EXPECT_EQ(NameOf(out.entries[4]), "new.kxi");
  EXPECT_EQ(DataOf(after, out.entries[4]), "123456");
  EXPECT_EQ(DataOf(after, out.entries[5]), "SCRIPT-OLD");
}

// A table entry whose reserved space is smaller than its data still ends before the directory.
TEST_F(MergeArchiveTest, TableSpaceCoversItsData) {
  std::string patch = BuildArchive({{"layout.txt", "A LONGER NEW SCRIPT"}});
  EditEntry(patch, 0, [](PackEntry& e) { e.reserved = 2; });
  const std::string after = Merge(patch, BuildArchive({{"a.kxi", "AAAA"}, {"layout.txt", "S", 1}}));
  const ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  EXPECT_EQ(DataOf(after, out.entries.back()), "A LONGER NEW SCRIPT");
  EXPECT_GE(out.entries.back().reserved, out.entries.back().size);
}

TEST_F(MergeArchiveTest, LongNameIsCutToFitItsField) {
  const std::string longName(128, 'n');  // fills the field without a terminator
  const std::string after = Merge(BuildArchive({{longName, "L"}}), BuildArchive(kInstalled));
  const ParsedArchive out = ParseArchive(after);
  ASSERT_TRUE(out.valid);
  ASSERT_EQ(out.entries.size(), 4u);
  EXPECT_EQ(NameOf(out.entries[2]), std::string(127, 'n'));
  EXPECT_EQ(out.entries[2].name[127], '\0');
}

}  // namespace
