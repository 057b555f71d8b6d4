// HitRectFile: hit-rectangle entries checked against their size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/TempDir.h"
#include "Utility/File.h"
#include "Utility/HitRectFile.h"
#include "assets/HitRectWriter.h"

namespace {

// Feeds hit-rectangle entries, whole and damaged, to HitRectFile::Parse from memory and to
// HitRectFile::Read from an open file. An entry is a marker of -1, a count and the rectangles.
// Without the marker the result is kNoTable; with it, a count that the bytes cannot hold gives
// kRefused, and in both cases the caller's table stays as it was. The second rectangle has
// negative coordinates, so a lost sign would show.
const std::vector<Rect> kRects = {{0, 0, 800, 600}, {-5, 10, 20, -30}, {100, 200, 300, 400}};

TEST(HitRectFileTest, ParsesIntoTheTable) {
  assets::Bytes bytes = assets::WriteHitRects(kRects);
  // Nine old entries are there beforehand, so a size of 3 proves that the table is replaced, not
  // appended to.
  std::vector<Rect> table(9, Rect{1, 1, 1, 1});
  EXPECT_EQ(HitRectFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), table), HitRectFile::kLoaded);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].right, 800);
  EXPECT_EQ(table[1].left, -5);
  EXPECT_EQ(table[1].bottom, -30);
  EXPECT_EQ(table[2].right, 300);

  // Bytes after the rectangles are allowed; a count of 0 is an empty table.
  bytes.push_back(0xEE);
  EXPECT_EQ(HitRectFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), table), HitRectFile::kLoaded);
  EXPECT_EQ(table.size(), 3u);
  assets::Bytes none = assets::WriteHitRects({});
  EXPECT_EQ(HitRectFile::Parse(none.data(), static_cast<uint32_t>(none.size()), table), HitRectFile::kLoaded);
  EXPECT_TRUE(table.empty());
}

TEST(HitRectFileTest, RefusesWithoutTouchingTheTable) {
  // The writer's second argument overrides marker and count: {-1, 4} keeps the marker but claims
  // four rectangles where only three follow.
  struct Case {
    const char* what;
    assets::Bytes bytes;
    HitRectFile::Result result;
  } cases[] = {
      {"marker not -1", assets::WriteHitRects(kRects, {0, -1}), HitRectFile::kNoTable},
      {"shorter than the marker", {0xFF, 0xFF}, HitRectFile::kNoTable},
      {"no count", {0xFF, 0xFF, 0xFF, 0xFF, 0x01}, HitRectFile::kRefused},
      {"count beyond the entry", assets::WriteHitRects(kRects, {-1, 4}), HitRectFile::kRefused},
      {"count of 65535", assets::WriteHitRects(kRects, {-1, 0xFFFF}), HitRectFile::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Rect> table(2, Rect{1, 1, 1, 1});
    EXPECT_EQ(HitRectFile::Parse(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), table), c.result);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].left, 1);
  }
}

TEST(HitRectFileTest, ReadsAnEntryFromAFile) {
  testsupport::TempDir dir;
  assets::Bytes bytes = {'p', 'a', 'd'};
  assets::Bytes entry = assets::WriteHitRects(kRects);
  bytes.insert(bytes.end(), entry.begin(), entry.end());
  std::string path = dir.WriteFile("rects.bin", std::string(bytes.begin(), bytes.end()));

  File file;
  ASSERT_TRUE(file.OpenRead(path.c_str()));
  std::vector<Rect> table;
  // Read starts at the current position, so the caller must first seek past the three padding
  // bytes to the entry.
  file.Seek(3, 0);
  EXPECT_EQ(HitRectFile::Read(file, static_cast<uint32_t>(entry.size()), table), HitRectFile::kLoaded);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].top, 200);

  // The entry's size as the directory gives it bounds the count; so does the file's end.
  file.Seek(3, 0);
  table.clear();
  // One byte less cuts into the third rectangle, so a count of 3 no longer fits.
  EXPECT_EQ(HitRectFile::Read(file, static_cast<uint32_t>(entry.size()) - 1, table), HitRectFile::kRefused);
  file.Seek(3, 0);
  // A size beyond the file's end is accepted as long as the counted rectangles are really there.
  EXPECT_EQ(HitRectFile::Read(file, 1000, table), HitRectFile::kLoaded);
  table.clear();
  file.Seek(20, 0);  // within the rectangles: no marker there
  EXPECT_EQ(HitRectFile::Read(file, 1000, table), HitRectFile::kNoTable);
  EXPECT_TRUE(table.empty());
  file.Close();
}

}  // namespace
