// The launcher's command line: words at positions given by the lengths of the words before them.
#include "Startup/CommandLine.h"

#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads the word at *pos as a field scan does (blanks before it are passed over) into word, cut
// to maxLength bytes. The next word's position is *pos + the word's length + 1: the words are
// meant to be separated by exactly one blank. False when the text holds no further word.
bool ReadWord(const char* text, size_t length, size_t* pos, size_t maxLength, std::string& word) {
  if (*pos >= length) return false;
  size_t start = *pos;
  while (start < length && IsBlank(text[start])) ++start;
  size_t end = start;
  while (end < length && !IsBlank(text[end])) ++end;
  if (end == start) return false;
  const size_t wordLength = end - start;
  word.assign(text + start, wordLength < maxLength ? wordLength : maxLength);
  *pos += wordLength + 1;
  return true;
}

// The decimal conversion: blanks, an optional sign, digits up to the first other character; 0
// without digits; a value beyond 32 bits saturates instead of wrapping.
int32_t DecimalValue(const std::string& word) {
  size_t i = 0;
  while (i < word.size() && IsBlank(word[i])) ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  int64_t value = 0;
  const int64_t limit =
      negative ? -int64_t(std::numeric_limits<int32_t>::min()) : int64_t(std::numeric_limits<int32_t>::max());
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    value = value * 10 + (word[i] - '0');
    if (value > limit) value = limit;
  }
  return int32_t(negative ? -value : value);
}

}  // namespace

int ParseCommandLine(const char* text, LaunchArgs& out) {
  out = LaunchArgs{};
  if (text == nullptr || text[0] == '\0') return 0;

  const size_t length = std::strlen(text);
  size_t pos = 0;
  std::string word;

  // The leading count and that many leading words; a count beyond the text reads what is there.
  if (ReadWord(text, length, &pos, kMaxLaunchWord, word)) {
    const int32_t leading = DecimalValue(word);
    for (int32_t i = 0; i < leading && ReadWord(text, length, &pos, kMaxLaunchWord, word); ++i)
      out.leadingWords.push_back(word);
  }

  if (ReadWord(text, length, &pos, kMaxLaunchWord, word)) out.firstWord = word;
  if (ReadWord(text, length, &pos, kMaxLaunchWord, word)) out.hostWord = word;

  for (int k = 0; k < kPlanetCount; ++k) {
    if (!ReadWord(text, length, &pos, kMaxServerCountWord, word)) break;
    out.serverCounts[k] = uint8_t(DecimalValue(word));
  }

  // Address and port pairs per planet; a pair lacking its port is not kept, so that the two
  // lists stay parallel.
  for (int k = 0; k < kPlanetCount; ++k) {
    for (int i = 0; i < out.serverCounts[k]; ++i) {
      std::string address;
      if (!ReadWord(text, length, &pos, kMaxLaunchWord, address)) break;
      if (!ReadWord(text, length, &pos, kMaxLaunchWord, word)) break;
      out.addresses[k].push_back(address);
      out.ports[k].push_back(DecimalValue(word));
    }
  }

  out.planetCount = kPlanetCount;
  return 1;
}
