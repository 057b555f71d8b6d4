// HitRectFile: hit-rectangle entries checked against their size and the caller's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/TempDir.h"
#include "Utility/File.h"
#include "Utility/HitRectFile.h"
#include "assets/HitRectWriter.h"

namespace {

const std::vector<Rect> kRects = {{0, 0, 800, 600}, {-5, 10, 20, -30}, {100, 200, 300, 400}};

TEST(HitRectFileTest, ParsesIntoAGivenOrANewTable) {
  assets::Bytes bytes = assets::WriteHitRects(kRects);
  Rect table[4] = {};
  Rect* p = table;
  uint16_t count = 99;
  EXPECT_EQ(HitRectFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), &p, 4, &count), HitRectFile::kLoaded);
  EXPECT_EQ(p, table);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(table[1].left, -5);
  EXPECT_EQ(table[1].bottom, -30);
  EXPECT_EQ(table[2].right, 300);

  Rect* fresh = nullptr;
  EXPECT_EQ(HitRectFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), &fresh, 0, &count),
            HitRectFile::kLoaded);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh[0].right, 800);
  delete[] fresh;

  // Bytes after the rectangles are allowed; a count of 0 is an empty table.
  bytes.push_back(0xEE);
  EXPECT_EQ(HitRectFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), &p, 4, &count), HitRectFile::kLoaded);
  assets::Bytes none = assets::WriteHitRects({});
  Rect* empty = nullptr;
  EXPECT_EQ(HitRectFile::Parse(none.data(), static_cast<uint32_t>(none.size()), &empty, 0, &count),
            HitRectFile::kLoaded);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(empty, nullptr);
}

TEST(HitRectFileTest, RefusesWithoutTouchingTheTable) {
  struct Case {
    const char* what;
    assets::Bytes bytes;
    uint32_t tableSize;
    HitRectFile::Result result;
  } cases[] = {
      {"marker not -1", assets::WriteHitRects(kRects, {0, -1}), 4, HitRectFile::kNoTable},
      {"shorter than the marker", {0xFF, 0xFF}, 4, HitRectFile::kNoTable},
      {"no count", {0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 4, HitRectFile::kRefused},
      {"count beyond the entry", assets::WriteHitRects(kRects, {-1, 4}), 8, HitRectFile::kRefused},
      {"count of 65535", assets::WriteHitRects(kRects, {-1, 0xFFFF}), 0x10000, HitRectFile::kRefused},
      {"count beyond the table", assets::WriteHitRects(kRects), 2, HitRectFile::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rect table[2] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    std::vector<Rect> big(c.tableSize > 2 ? c.tableSize : 2, Rect{1, 1, 1, 1});
    Rect* p = c.tableSize <= 2 ? table : big.data();
    Rect* given = p;
    uint16_t count = 7;
    EXPECT_EQ(HitRectFile::Parse(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &p, c.tableSize, &count),
              c.result);
    EXPECT_EQ(p, given);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(given[0].left, 1);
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
  Rect* table = nullptr;
  uint16_t count = 0;
  file.Seek(3, 0);
  EXPECT_EQ(HitRectFile::Read(file, static_cast<uint32_t>(entry.size()), &table, 0, &count), HitRectFile::kLoaded);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(table[2].top, 200);
  delete[] table;

  // The entry's size as the directory gives it bounds the count; so does the file's end.
  file.Seek(3, 0);
  table = nullptr;
  EXPECT_EQ(HitRectFile::Read(file, static_cast<uint32_t>(entry.size()) - 1, &table, 0, &count), HitRectFile::kRefused);
  file.Seek(3, 0);
  EXPECT_EQ(HitRectFile::Read(file, 1000, &table, 0, &count), HitRectFile::kLoaded);
  delete[] table;
  table = nullptr;
  file.Seek(20, 0);  // within the rectangles: no marker there
  EXPECT_EQ(HitRectFile::Read(file, 1000, &table, 0, &count), HitRectFile::kNoTable);
  EXPECT_EQ(table, nullptr);
  file.Close();
}

}  // namespace
