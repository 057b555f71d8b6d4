// ParserBase: line reading, field scanning and the small path and text helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "Utility/ParserBase.h"

namespace {

using filetest::FileTest;

std::vector<std::string> ReadAllLines(const std::string& text, int report = 0, std::string* rest = nullptr) {
  std::vector<std::string> lines;
  char line[256];
  uint32_t pos = 0;
  while (ParserBase::ReadLine(line, text.c_str(), &pos, report)) lines.emplace_back(line);
  if (rest != nullptr) *rest = line;
  // The end is found again and again without moving on.
  EXPECT_EQ(pos, text.size());
  EXPECT_EQ(ParserBase::ReadLine(line, text.c_str(), &pos, 0), 0);
  EXPECT_EQ(pos, text.size());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ParserBaseTest, ReadLineSkipsCommentsAndBlankLines) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"abc\n", {"abc"}},
      {"// whole line\nabc\n", {"abc"}},
      {"ab // after text\n", {"ab "}},
      {"ab//c//d\nnext\n", {"ab", "next"}},
      {"x\nyz\n", {"yz"}},                 // one character is a blank line
      {"a//\nyz\n", {"yz"}},               // one character left before the comment
      {"  \t\r\n\n\nok\n", {"ok"}},        // no word
      {"ab\r\ncd\r\n", {"ab\r", "cd\r"}},  // carriage returns stay in the line
      {"a/b\n", {"a/b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadAllLines(c.text), c.lines);
  }
}

TEST(ParserBaseTest, ReadLineCutsLongLinesAt255Characters) {
  std::string longLine(300, 'a');
  Lines lines = ReadAllLines(longLine + "\nnext\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'a'));
  EXPECT_EQ(lines[1], "next");
  // The comment test still works at the cut.
  lines = ReadAllLines(std::string(254, 'b') + "//" + std::string(50, 'c') + "\nz2\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(254, 'b'));
}

TEST_F(FileTest, ReadLineAtTheEndReportsTheFormatErrorAndKeepsTheUnfinishedLine) {
  std::string rest;
  EXPECT_EQ(ReadAllLines("first\nlast words", 1, &rest), Lines{"first"});
  EXPECT_EQ(rest, "last words");
  EXPECT_EQ(TakeBox(), std::make_pair(std::string("주의"), std::string("파일 포맷이 맞지 않아 로딩되지 못했습니다.")));

  // A comment that runs into the end ends the reading too.
  EXPECT_EQ(ReadAllLines("first\nkept // no line feed", 0, &rest), Lines{"first"});
  EXPECT_TRUE(boxes.empty());
}

TEST(ParserBaseTest, ScanConvertsFieldsInOrder) {
  char label[256] = "unchanged", text[256] = "unchanged";
  uint32_t a = 7, b = 7;
  EXPECT_EQ(ParserBase::Scan("LABEL 1A ff\r", "%s%x%x", label, &a, &b), 3);
  EXPECT_STREQ(label, "LABEL");
  EXPECT_EQ(a, 0x1Au);
  EXPECT_EQ(b, 0xFFu);

  EXPECT_EQ(ParserBase::Scan("DEF\t100  \"a b  c\" tail", "%s%x%s", label, &a, text), 3);
  EXPECT_EQ(a, 0x100u);
  EXPECT_STREQ(text, "a b  c");

  // Fields missing at the end of the line leave their destinations alone.
  a = 7;
  EXPECT_EQ(ParserBase::Scan("ONLY\r\n", "%s%x", label, &a), 1);
  EXPECT_EQ(a, 7u);

  // No closing quote: an empty field.
  EXPECT_EQ(ParserBase::Scan("NAME \"abc", "%s%s", label, text), 2);
  EXPECT_STREQ(text, "");

  int32_t d = 0;
  float f = 0;
  EXPECT_EQ(ParserBase::Scan("-12 1.5 FFFFFFFF", "%d%f%x", &d, &f, &a), 3);
  EXPECT_EQ(d, -12);
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_EQ(a, 0xFFFFFFFFu);

  // A size in the format bounds the copy; an unknown conversion ends the scan.
  char small[5];
  EXPECT_EQ(ParserBase::Scan("abcdefgh", "%5s", small), 1);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(ParserBase::Scan("a b", "%q%s", text), 0);
}

TEST(ParserBaseTest, FindCharAndFindCharPos) {
  EXPECT_EQ(ParserBase::FindChar("abc.def", '.'), 3);
  EXPECT_EQ(ParserBase::FindChar("abcdef", '.'), 0);
  EXPECT_EQ(ParserBase::FindChar("word rest", 0), 4);
  EXPECT_EQ(ParserBase::FindChar("tab\there", 0), 3);
  EXPECT_EQ(ParserBase::FindChar("", 0), 0);

  EXPECT_EQ(ParserBase::FindCharPos('.', "a.b.c", 1), 4);
  EXPECT_EQ(ParserBase::FindCharPos('.', "abc", 1), 0);
  EXPECT_EQ(ParserBase::FindCharPos('_', "ab_c", 0), 1);
  EXPECT_EQ(ParserBase::FindCharPos('_', "a_bc", 0), 0);   // at index 1
  EXPECT_EQ(ParserBase::FindCharPos('_', "_abc", 0), -1);  // at index 0
  EXPECT_EQ(ParserBase::FindCharPos('_', "abc", 0), 0);
}

TEST(ParserBaseTest, FileNameAndExtension) {
  char out[260];
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  } cases[] = {
      {"Image\\Temp\\Interface1_2.vqi", "Interface1_2.vqi", "vqi"},
      {"a/b\\c.txt", "b\\c.txt", "txt"},  // '/' is looked for first
      {"plain", "plain", ""},
      {"dir\\", "", ""},
      {"archive.tar.gz", "archive.tar.gz", "gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ParserBase::GetFileName(out, c.path);
    EXPECT_STREQ(out, c.name);
    ParserBase::GetExtension(out, c.path);
    EXPECT_STREQ(out, c.extension);
  }
  std::string longPath(400, 'x');
  ParserBase::GetFileName(out, longPath.c_str());
  EXPECT_EQ(std::strlen(out), 259u);
}

TEST(ParserBaseTest, SortNamesComparesSignedBytes) {
  constexpr int kStride = 16;
  const char* input[] = {"b", "ab", "\xB0x", "a", "B"};
  char names[5][kStride] = {};
  for (int i = 0; i < 5; ++i) std::strcpy(names[i], input[i]);
  ParserBase::SortNames(&names[0][0], 5, kStride);
  // Bytes from 0x80 on are negative and come first; capitals before small letters.
  const char* expected[] = {"\xB0x", "B", "a", "ab", "b"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(names[i], expected[i]) << i;
}

}  // namespace
