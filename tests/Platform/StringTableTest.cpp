// The string tables: entries come out in the game's code page, cut at character boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/StringTable.h"
#include "Platform/Text.h"

namespace {

// The language is a setting of the whole process, so each test puts back the one it found.
class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = plat::GetLanguage(); }
  void TearDown() override { plat::SetLanguage(m_saved); }
  plat::Language m_saved{};
};

TEST_F(StringTableTest, EntriesAreTheirTextsInEveryTable) {
  for (plat::Language language : {plat::Language::TraditionalChinese, plat::Language::Japanese, plat::Language::Korean,
                                  plat::Language::SimplifiedChinese, plat::Language::English}) {
    plat::SetLanguage(language);
    EXPECT_EQ(plat::GetLanguage(), language);
    char buffer[256];
    int n = plat::LoadStringResource(21, buffer, sizeof buffer);
    // The result is the length in bytes, without the terminator.
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    // The entry is in code page 936 whatever the language, so it is converted before being
    // compared with this file's UTF-8 text.
    EXPECT_EQ(plat::Cp936ToUtf8(buffer), "Rivva正运行中.");
    ASSERT_GT(plat::LoadStringResource(160, buffer, sizeof buffer), 0);
    // Only the placeholder is checked here, not the wording around it.
    EXPECT_NE(std::string(buffer).find("%d"), std::string::npos);
    ASSERT_GT(plat::LoadStringResource(123, buffer, sizeof buffer), 0);
    EXPECT_EQ(plat::Cp936ToUtf8(buffer), "[信息] %s进入房间.");
  }
}

TEST_F(StringTableTest, WholeEntriesComeAsStrings) {
  for (plat::Language language : {plat::Language::Korean, plat::Language::SimplifiedChinese}) {
    plat::SetLanguage(language);
    char buffer[256];
    for (uint32_t id : {6u, 21u, 123u, 160u}) {
      ASSERT_GT(plat::LoadStringResource(id, buffer, sizeof buffer), 0) << id;
      EXPECT_EQ(plat::StringResource(id), buffer) << id;
    }
    EXPECT_EQ(plat::Cp936ToUtf8(plat::StringResource(21)), "Rivva正运行中.");
  }
  EXPECT_EQ(plat::StringResource(9999), "");
}

TEST_F(StringTableTest, UnknownEntryIsEmpty) {
  // The buffer starts filled, so the empty result below shows that a terminator was written.
  char buffer[16] = "junk";
  EXPECT_EQ(plat::LoadStringResource(9999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  // Entry 21 exists, so the 0 here and on the next line comes from the null buffer and the zero
  // size.
  EXPECT_EQ(plat::LoadStringResource(21, nullptr, 10), 0);
  EXPECT_EQ(plat::LoadStringResource(21, buffer, 0), 0);
}

TEST_F(StringTableTest, SmallBuffersCutAtCharacterBoundaries) {
  plat::SetLanguage(plat::Language::SimplifiedChinese);
  char full[256];
  int length = plat::LoadStringResource(6, full, sizeof full);  // six double-byte characters and '?'
  ASSERT_EQ(length, 13);
  // The last size, 14, is the first with room for all 13 bytes and the terminator.
  for (int size = 1; size <= length + 1; ++size) {
    char buffer[32];
    std::memset(buffer, 'X', sizeof buffer);
    int n = plat::LoadStringResource(6, buffer, size);
    // One byte goes to the terminator and the rest is rounded down to whole double-byte
    // characters. Size 6 leaves 5 bytes and gives 4; size 13 leaves 12 and gives 12; size 14
    // leaves 13, where the rounding gives 12 and the single-byte '?' adds 1.
    EXPECT_EQ(n, ((size - 1) / 2) * 2 + (size == length + 1 ? 1 : 0)) << size;
    EXPECT_EQ(buffer[n], '\0');
    // The index reaches 14 at most, well inside the 32 bytes.
    EXPECT_EQ(buffer[size], 'X');  // nothing written past the buffer
    EXPECT_EQ(std::string(buffer, n), std::string(full, n));
  }
}

}  // namespace
