// The assets library's writers: archives, layout scripts, hit rectangles and word lists, each
// checked against the client's own reader.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Text.h"
#include "TestSupport/TempDir.h"
#include "ByteStream/ByteStream.h"
#include "Utility/InterfaceScript.h"
#include "Utility/PackingFile.h"
#include "assets/ArchiveWriter.h"
#include "assets/HitRectWriter.h"
#include "assets/LayoutWriter.h"
#include "assets/WordListWriter.h"

namespace {

// Data goes down in the order it was added, then the table, then the directory. The offsets show
// it: a at 16, the free slot at 16 + 8 = 24, b at 24 + 32 = 56, the table at 56 + 2 = 58, and the
// four 152-byte entries from 68 on.
TEST(ArchiveWriterTest, LaysOutDataReservedSpaceFreeSlotsAndTheTableLast) {
  assets::ArchiveWriter writer;
  writer.SetHeaderWords(1, 2, 3);
  writer.SetTable("layout.txt", std::string("TABLE"), 10);  // set first, still written last
  writer.AddFile("a.kxs", std::string("AAAA"), 8);
  writer.AddFreeSlot(32, "gone.kxs");
  writer.AddFile("b.kxi", std::string("BB"), 1);  // raised to its size
  assets::Bytes bytes = writer.Build();

  // Header 16, a 8, free 32, b 2, table 10, then four entries.
  ASSERT_EQ(bytes.size(), 16u + 8 + 32 + 2 + 10 + 4 * 152);
  auto image = assets::ReadArchive(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->words[0], 1u);
  // Word 1 is the entry count, filled in by the writer. That is why the 2 given as the second
  // header word does not appear here and the 3 is found in word 3.
  EXPECT_EQ(image->words[1], 4u);
  EXPECT_EQ(image->words[3], 3u);
  ASSERT_EQ(image->entries.size(), 4u);
  EXPECT_EQ(image->offsets, (std::vector<uint32_t>{16, 24, 56, 58}));
  EXPECT_EQ(image->entries[0].reserved, 8u);
  EXPECT_EQ(image->entries[1].kind, 0u);
  EXPECT_EQ(image->entries[1].name, "gone.kxs");
  EXPECT_TRUE(image->entries[1].data.empty());
  EXPECT_EQ(image->entries[1].reserved, 32u);
  EXPECT_EQ(image->entries[2].reserved, 2u);
  EXPECT_EQ(image->entries[3].name, "layout.txt");
  EXPECT_EQ(std::string(image->entries[3].data.begin(), image->entries[3].data.end()), "TABLE");

  // What the client's reader makes of it.
  testsupport::TempDir dir;
  std::string path = dir.Join("out.vqi");
  ASSERT_TRUE(writer.WriteTo(path));
  PackingFile archive;
  archive.SetPath(path.c_str());
  ASSERT_EQ(archive.Open(), 1);
  PackEntry entry;
  // The client looks names up without regard to case: the entry was written as "b.kxi".
  ASSERT_EQ(archive.FindEntry("B.KXI", &entry), 1);
  EXPECT_EQ(entry.offset, 56u);
  // The free slot keeps its name in the directory, but its kind of 0 hides it from the lookup.
  EXPECT_EQ(archive.FindEntry("gone.kxs", &entry), 0);
  archive.Close();
}

TEST(ArchiveWriterTest, ReadArchiveRefusesBrokenDirectories) {
  assets::ArchiveWriter writer;
  writer.AddFile("a", std::string("x"));
  assets::Bytes bytes = writer.Build();
  // Byte 4 is the entry count. Claiming two entries when one was written must be refused.
  ByteWriter(bytes).U32At(4, 2);
  EXPECT_FALSE(assets::ReadArchive(bytes));
  // The count is put right again, so that the refusal below can only come from the changed entry
  // field.
  ByteWriter(bytes).U32At(4, 1);
  // The single entry is the last 152 bytes; the field at its byte 136 now holds 1000, far beyond
  // this tiny image.
  ByteWriter(bytes).U32At(bytes.size() - 152 + 136, 1000);
  EXPECT_FALSE(assets::ReadArchive(bytes));
  // Ten bytes cannot even hold the 16-byte header.
  EXPECT_FALSE(assets::ReadArchive(assets::Bytes(10)));
}

TEST(LayoutWriterTest, WritesTheLineShapesTheReaderExpects) {
  assets::LayoutRecord record;
  record.label = "STATE_LOGIN";
  record.name = "Login screen";
  record.key = 0x11000000;
  record.defs = {{0x11100001, "bg.kxs"}, {0x11200002, "two words"}};
  // The last number places the group among the DEF lines: 1 puts its SET block after the first
  // DEF.
  record.groups = {{0x2000, {{0xAB, "x"}}, 1}};
  assets::LayoutRecord empty;
  empty.label = "NONE";
  // A group with no records and position -1 is counted on the state line but gets no SET block.
  empty.groups = {{0x1, {}, -1}};
  assets::LayoutScript script;
  script.states = {record, empty};
  std::string text = assets::WriteLayout(script);
  EXPECT_EQ(text,
            "NUMBER_OF_STATE 2\r\n"
            "STATE_LOGIN 2 1\r\n"
            "{\r\n"
            "NAME \"Login screen\"\r\n"
            "KEY 11000000\r\n"
            "DEF 11100001 bg.kxs\r\n"
            "SET 1 2000\r\n"
            "{\r\n"
            "DEF AB x\r\n"
            "}\r\n"
            "DEF 11200002 \"two words\"\r\n"
            "}\r\n"
            "NONE 0 1\r\n");

  InterfaceScript reader;
  UiNode screens[kScreenLayoutCount], popups[kPopupLayoutCount];
  ASSERT_EQ(reader.LoadFromText(text.data(), static_cast<uint32_t>(text.size()), screens, kScreenLayoutCount, popups),
            1);
  EXPECT_STREQ(screens[0].m_szName, "Login screen");
  ASSERT_EQ(screens[0].m_nRecordCount, 2u);
  EXPECT_STREQ(screens[0].m_pRecords[1].text, "two words");
  ASSERT_NE(screens[0].m_ppChildren[0], nullptr);
  EXPECT_EQ(screens[0].m_ppChildren[0]->m_pRecords[0].id, 0xABu);
  // The reader takes the child count from the state line, so the unwritten group still counts.
  EXPECT_EQ(screens[1].m_nChildCount, 1u);
}

TEST(HitRectWriterTest, MarkerCountAndRectangles) {
  // The marker is four bytes of 0xFF, the count takes two bytes, and each rectangle is four 32-bit
  // little-endian numbers: 4 + 2 + 16 = 22 bytes. The -2 and 0x7FFFFFFF check that sign and full
  // range survive.
  assets::Bytes bytes = assets::WriteHitRects({{1, -2, 3, 0x7FFFFFFF}});
  assets::Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0,    0,    0,    0xFE,
                            0xFF, 0xFF, 0xFF, 3,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(bytes, expected);
  // A header passed in replaces both marker and count, even where the count (3) does not match the
  // empty list.
  EXPECT_EQ(assets::WriteHitRects({}, {7, 3}), (assets::Bytes{7, 0, 0, 0, 3, 0}));
}

TEST(WordListWriterTest, CodePage936LinesEndingInCrLf) {
  assets::Bytes bytes = assets::WriteWordList({"ab", "坏"});
  std::string expected = "ab\r\n" + plat::Utf8ToCp936("坏") + "\r\n";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  // "ab" and the one double-byte character take two bytes each, and so does each line end: 4 + 4 =
  // 8.
  EXPECT_EQ(expected.size(), 8u);
}

}  // namespace
