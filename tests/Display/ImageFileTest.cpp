// The bounded readers under the image files: an archive entry read through its file.
#include <gtest/gtest.h>

#include <string>

#include "Display/ImageFile.h"
#include "TestSupport/TempDir.h"
#include "Utility/File.h"

namespace {

// An entry holds at most what its file has left: one whose directory size claims more is read only
// that far, so its readers neither allocate for bytes that are not there nor move anywhere but
// forward (a skip of 2 GiB or more would be a backward seek, and is refused).
TEST(EntryReaderTest, AnEntryEndsWithItsFileAndOnlyMovesForward) {
  testsupport::TempDir dir;
  const std::string path = dir.WriteFile("entry.bin", std::string(64, 'x'));
  struct Case {
    uint32_t claimed;
    uint32_t skip;
    bool ok;
  } cases[] = {{0xFFFFFFFFu, 8, true},
               {0xFFFFFFFFu, 32, true},
               {0xFFFFFFFFu, 33, false},
               {0xFFFFFFFFu, 0x80000000u, false},
               {0xFFFFFFFFu, 0xFFFFFFF0u, false},
               {16, 8, true},
               {16, 17, false}};
  for (const Case& c : cases) {
    File file;
    ASSERT_TRUE(file.OpenRead(path.c_str()));
    ASSERT_EQ(file.Seek(32, 0), 32u);
    EntryReader entry(file, c.claimed);
    EXPECT_EQ(entry.Remaining(), std::min<uint32_t>(c.claimed, 32)) << std::hex << c.claimed;
    EXPECT_EQ(entry.Skip(c.skip), c.ok) << std::hex << c.skip;
    if (!c.ok) {
      EXPECT_EQ(entry.Remaining(), 0u) << std::hex << c.skip;  // nothing more is read
      EXPECT_EQ(file.Seek(0, 1), 32u) << std::hex << c.skip;   // the file did not move back
    }
    file.Close();
  }
  // A frame of 8192 x 8192 pixels in a file of 68 bytes is refused before anything is allocated.
  const std::string image =
      dir.WriteFile("image.bin", std::string("\0\0\x55\x05\x01\0\0\0", 8) + std::string("\0\0\0\0\x00\x20\x00\x20", 8) +
                                     std::string(12, '\0') + std::string(40, 'p'));
  File file;
  ASSERT_TRUE(file.OpenRead(image.c_str()));
  EntryReader entry(file, 0xFFFFFFFFu);
  ImageFileData data;
  EXPECT_EQ(ReadRawImage(entry, data, false), ImageReadResult::Truncated);
  EXPECT_TRUE(data.pixels.empty());
  file.Close();
}

}  // namespace
