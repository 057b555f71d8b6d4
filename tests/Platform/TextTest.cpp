// Conversions between the game's code page, UTF-8 and UTF-16, literals, and character-boundary cuts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Text.h"

namespace {

TEST(TextTest, ConvertsBothWays) {
  struct Case {
    std::string utf8, game;
  } cases[] = {
      {"abc 123", "abc 123"},
      {"要结束游戏吗?", "\xD2\xAA\xBD\xE1\xCA\xF8\xD3\xCE\xCF\xB7\xC2\xF0?"},
      {"\xE2\x82\xAC", "\xA2\xE3"},  // the euro sign, a two-byte GB18030 code
      {"한", "\x83\x36\x84\x33"},    // Hangul lies in the four-byte area
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Utf8ToCp936(c.utf8), c.game) << c.utf8;
    EXPECT_EQ(plat::Cp936ToUtf8(c.game), c.utf8) << c.utf8;
  }
}

TEST(TextTest, KoreanTextRoundTrips) {
  const std::string korean = "QueryPerformanceFrequency 처리 에러, m_TicksPerSecond 값을 얻지 못했습니다.";
  std::string game = plat::Utf8ToCp936(korean);
  EXPECT_NE(game, korean);
  EXPECT_EQ(plat::Cp936ToUtf8(game), korean);
}

TEST(TextTest, UndecodableBytesAreSkipped) {
  EXPECT_EQ(plat::Cp936ToUtf8("a\xFF"
                              "b"),
            "ab");
  EXPECT_EQ(plat::Cp936ToUtf8("ab\xD2"), "ab");  // a lead byte cut off at the end
  EXPECT_EQ(plat::Utf8ToCp936("a\xC3(b"), "a(b");
  EXPECT_EQ(plat::Cp936ToUtf16("x\xFFy", 10), u"xy");
}

TEST(TextTest, Utf16StopsAtTheUnitLimitWithoutSplittingAPair) {
  std::string game = plat::Utf8ToCp936("a游\U0001F600b");
  EXPECT_EQ(plat::Cp936ToUtf16(game, 100), u"a游\U0001F600b");
  EXPECT_EQ(plat::Cp936ToUtf16(game, 2), u"a游");
  EXPECT_EQ(plat::Cp936ToUtf16(game, 3), u"a游");  // the pair needs two units
  EXPECT_EQ(plat::Cp936ToUtf16(game, 4), u"a游\U0001F600");
  EXPECT_EQ(plat::Cp936ToUtf16(game, 0), u"");
}

TEST(TextTest, LiteralsAreConvertedOnceAndLiveOn) {
  const char* a = plat::Lit("警告");
  EXPECT_STREQ(a, "\xBE\xAF\xB8\xE6");
  std::string copy = "警告";
  EXPECT_EQ(plat::Lit(copy.c_str()), a);  // the same text gives the same interned pointer
  copy.clear();
  EXPECT_STREQ(a, "\xBE\xAF\xB8\xE6");
  EXPECT_STREQ(plat::Lit(nullptr), "");

  std::vector<std::thread> threads;
  std::vector<const char*> seen(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = plat::Lit("介绍"); });
  for (auto& t : threads) t.join();
  for (const char* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(TextTest, CutsNeverSplitACharacter) {
  // "a", a double-byte character, a four-byte character, "b".
  const std::string text = std::string("a") + "\xD2\xAA" + "\x83\x36\x84\x33" + "b";
  const size_t expected[] = {0, 1, 1, 3, 3, 3, 3, 7, 8, 8, 8};
  for (size_t max = 0; max < std::size(expected); ++max)
    EXPECT_EQ(plat::CutAtCharBoundary(text, max), expected[max]) << max;
  // A double-byte character whose trail byte is in the ASCII range is still one character.
  EXPECT_EQ(plat::CutAtCharBoundary("\x81\x40\x81\x40", 3), 2u);
  // A lead byte cut off at the end of the text counts as one byte.
  EXPECT_EQ(plat::CutAtCharBoundary("ab\xD2", 3), 3u);
  // CutText gives that prefix itself.
  EXPECT_EQ(plat::CutText(text, 2), "a");
  EXPECT_EQ(plat::CutText(text, 100), text);

  // Walking back and testing boundaries agree with the cuts.
  const size_t previous[] = {0, 0, 1, 1, 3, 3, 3, 3, 7};
  for (size_t pos = 0; pos < std::size(previous); ++pos) {
    EXPECT_EQ(plat::PrevCharBoundary(text, pos), previous[pos]) << pos;
    EXPECT_EQ(plat::CutAtCharBoundary(text, pos) == pos, pos == 0 || pos == 1 || pos == 3 || pos == 7 || pos == 8)
        << pos;
  }
  EXPECT_EQ(plat::CharLengthAt(text, 3), 4u);
  EXPECT_EQ(plat::CharLengthAt(text, 8), 0u);
}

TEST(TextTest, CharacterCodesCarryADoubleByteCharacterWhole) {
  // "a", a double-byte character, a four-byte character.
  const std::string text = std::string("a") + "\xD2\xAA" + "\x83\x36\x84\x33";
  EXPECT_EQ(plat::PackChar(text, 0, 1), 0x61u);
  EXPECT_EQ(plat::PackChar(text, 1, 2), 0xD2AAu);
  EXPECT_EQ(plat::PackChar(text, 3, 4), 0x83u);  // only its first byte
  EXPECT_EQ(plat::CharBytes(0x61), "a");
  EXPECT_EQ(plat::CharBytes(0xD2AA), "\xD2\xAA");
  EXPECT_EQ(plat::CharBytes(0xFF), "\xFF");
  EXPECT_EQ(plat::CharBytes(0x1D2AA), "\xD2\xAA");  // bits above 15 are not the character's
}

TEST(TextTest, TextFromOutsideKeepsOnlyWhatTheCodePageHolds) {
  // Korean and an emoji need GB18030's four-byte sequences: they are refused, never passed on.
  EXPECT_EQ(plat::Utf8ToCp936Chars("a\xED\x95\x9C中\U0001F600b"),
            "a\xD6\xD0"
            "b");
  EXPECT_EQ(plat::Utf8ToCp936Chars(""), "");
}

}  // namespace
