// The bounded readers under the image files: an archive entry read through its file.
#include <gtest/gtest.h>

#include <string>

#include "Display/ImageFile.h"
#include "TestSupport/TempDir.h"
#include "Utility/File.h"

namespace {

// An entry that claims more than the file holds may still only move forward: a skip of 2 GiB or
// more is refused instead of becoming a backward seek.
TEST(EntryReaderTest, SkipsOfTwoGibibytesOrMoreAreRefused) {
  testsupport::TempDir dir;
  const std::string path = dir.WriteFile("entry.bin", std::string(64, 'x'));
  struct Case {
    uint32_t skip;
    bool ok;
  } cases[] = {{8, true}, {0x7FFFFFFFu, true}, {0x80000000u, false}, {0xFFFFFFF0u, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    File file;
    ASSERT_TRUE(file.OpenRead(path.c_str()));
    ASSERT_EQ(file.Seek(32, 0), 32u);
    EntryReader entry(file, 0xFFFFFFFFu);  // the directory's size, far beyond the file
    EXPECT_EQ(entry.Skip(c.skip), c.ok) << std::hex << c.skip;
    if (!c.ok) {
      EXPECT_EQ(entry.Remaining(), 0u) << std::hex << c.skip;  // nothing more is read
      EXPECT_EQ(file.Seek(0, 1), 32u) << std::hex << c.skip;  // the file did not move back
    }
    file.Close();
  }
}

}  // namespace
