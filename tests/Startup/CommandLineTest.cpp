// Tests of the launcher's command line: word positions, counts, pairs and the limits on words.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Startup/CommandLine.h"

namespace {

// What one command line must yield. The text holds a number, that many leading words, the first
// word, the host word, eight server counts, then address and port pairs, taken planet by planet as
// the counts ask. Planets left out of counts, addresses or ports are expected to be 0 or empty.
struct Expected {
  std::vector<std::string> leading;
  std::string first, host;
  std::vector<int> counts;                            // planets 0.. (the rest 0)
  std::map<int, std::vector<std::string>> addresses;  // planet -> addresses
  std::map<int, std::vector<int32_t>> ports;          // planet -> ports
};

struct Case {
  const char* label;
  std::string text;
  Expected want;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

std::string Repeat(char c, size_t n) { return std::string(n, c); }

class CommandLineCases : public testing::TestWithParam<Case> {};

// The parser must return 1 even for blanks or a text that breaks off early; only an empty or null
// text gives 0.
TEST_P(CommandLineCases, ParsesWordsAtTheirPositions) {
  const Case& c = GetParam();
  LaunchArgs args;
  ASSERT_EQ(ParseCommandLine(c.text.c_str(), args), 1);
  EXPECT_EQ(args.planetCount, 8);
  EXPECT_EQ(args.leadingWords, c.want.leading);
  EXPECT_EQ(args.firstWord, c.want.first);
  EXPECT_EQ(args.hostWord, c.want.host);
  // All eight planets are checked, so a value stored under the wrong planet fails too.
  for (int k = 0; k < kPlanetCount; ++k) {
    const int count = k < int(c.want.counts.size()) ? c.want.counts[k] : 0;
    EXPECT_EQ(args.serverCounts[k], count) << "planet " << k;
    auto a = c.want.addresses.find(k);
    auto p = c.want.ports.find(k);
    EXPECT_EQ(args.addresses[k], a == c.want.addresses.end() ? std::vector<std::string>{} : a->second)
        << "planet " << k;
    EXPECT_EQ(args.ports[k], p == c.want.ports.end() ? std::vector<int32_t>{} : p->second) << "planet " << k;
    // An address whose port is missing must be dropped: with counts 3 and 2, "a 1 b" leaves one
    // pair for planet 0 and none for planet 1.
    EXPECT_EQ(args.addresses[k].size(), args.ports[k].size());
  }
}

// In the last row the word after "abc" is sought at index 6 and found at 8, but the next position
// is 6 + 8 + 1 = 15, the final "d". It converts to 0, so the counts start 0, 1, 2.
const Case kCases[] = {
    {"launcher example",
     "2 lead1 lead2 first web.example:8080 2 0 1 0 0 0 0 0 10.0.0.1 9000 10.0.0.2 9001 10.0.2.1 9100",
     {{"lead1", "lead2"},
      "first",
      "web.example:8080",
      {2, 0, 1},
      {{0, {"10.0.0.1", "10.0.0.2"}}, {2, {"10.0.2.1"}}},
      {{0, {9000, 9001}}, {2, {9100}}}}},
    {"no leading words",
     "0 first host 1 0 0 0 0 0 0 1 a 1 h 7",
     {{}, "first", "host", {1, 0, 0, 0, 0, 0, 0, 1}, {{0, {"a"}}, {7, {"h"}}}, {{0, {1}}, {7, {7}}}}},
    {"negative leading count reads none",
     "-3 first host 1 0 0 0 0 0 0 0 a 5",
     {{}, "first", "host", {1}, {{0, {"a"}}}, {{0, {5}}}}},
    {"leading count beyond the text reads what is there", "99999999999 a b c", {{"a", "b", "c"}, "", "", {}, {}, {}}},
    {"missing trailing pairs leave the lists shorter",
     "0 f h 3 2 0 0 0 0 0 0 a 1 b",
     {{}, "f", "h", {3, 2}, {{0, {"a"}}}, {{0, {1}}}}},
    {"text of blanks only", "   ", {{}, "", "", {}, {}, {}}},
    {"server counts read at most three characters, stored as 8 bits",
     "0 f h 1234 999 -1",
     {{}, "f", "h", {123, 999 & 0xFF, 0xFF}, {}, {}}},
    {"ports kept as converted, out of range or not",
     "0 f h 4 0 0 0 0 0 0 0 a 70000 b x c -5 d 99999999999",
     {{}, "f", "h", {4}, {{0, {"a", "b", "c", "d"}}}, {{0, {70000, 0, -5, 2147483647}}}}},
    {"a long address is cut and the next word still found",
     "0 f h 1 0 0 0 0 0 0 0 " + Repeat('a', 300) + " 81",
     {{}, "f", "h", {1}, {{0, {Repeat('a', 255)}}}, {{0, {81}}}}},
    {"a long host word is cut",
     "0 f " + Repeat('h', 400) + " 0 0 0 0 0 0 0 0",
     {{}, "f", Repeat('h', 255), {}, {}, {}}},
    // Positions are word lengths plus one: after three blanks the next word starts inside "hostword".
    {"extra blanks shift the positions", "0 abc   hostword 1 2", {{}, "abc", "hostword", {0, 1, 2}, {}, {}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, CommandLineCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so labels must still differ after this replacement.
                           std::string name;
                           for (char ch : std::string(info.param.label))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST(CommandLine, EmptyTextIsRefusedAndResetsTheResult) {
  LaunchArgs args;
  // Fills the result first, so that the checks below can tell a reset from an untouched object.
  ASSERT_EQ(ParseCommandLine("0 f h 1 0 0 0 0 0 0 0 a 1", args), 1);
  EXPECT_EQ(ParseCommandLine("", args), 0);
  EXPECT_TRUE(args.addresses[0].empty());
  EXPECT_EQ(args.planetCount, 0);
  EXPECT_EQ(ParseCommandLine(nullptr, args), 0);
}

}  // namespace
