// Text conversion at the edges of the platform layer: the game's 8-bit texts are code page 936
// (decoded as GB18030, its superset); the system speaks UTF-8 and UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

std::string Cp936ToUtf8(std::string_view text);
std::string Utf8ToCp936(std::string_view text);
// At most maxUnits UTF-16 units (the terminator not counted); bytes that do not decode are skipped.
std::u16string Cp936ToUtf16(std::string_view text, size_t maxUnits);

// A program literal written in UTF-8 in the source, converted once to the game's code page. The
// returned text lives as long as the program.
const char* Lit(const char* utf8);

// ASCII letters folded to lower case; every other byte (double-byte characters too) as it is.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Equal texts when ASCII letters are compared without regard to case.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// True when byte b starts a double-byte character of the code page (0x81 to 0xFE).
inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
// True when byte b may follow a lead byte as the second byte of a double-byte character (0x40 to
// 0xFE, without 0x7F).
inline bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The length of the longest prefix of text, at most maxBytes long, that ends on a character boundary.
size_t CutAtCharBoundary(std::string_view text, size_t maxBytes);
// That prefix of text as a string.
std::string CutText(std::string_view text, size_t maxBytes);

// The bytes of the character that starts at pos: 1, 2 for a double-byte character, 4 for a
// four-byte sequence of GB18030 (which only the program's own literals hold), or what is left of a
// character cut off at the end of the text. 0 at or past the end.
size_t CharLengthAt(std::string_view text, size_t pos);
// The start of the character before pos (0 at the start), walking from the start of the text.
size_t PrevCharBoundary(std::string_view text, size_t pos);

// A character as one code, as the window's character messages carry it: a double-byte character
// (len 2) with its lead byte in bits 8 to 15 and its trail byte in bits 0 to 7, any other the byte at
// pos. len is CharLengthAt(text, pos), which must be at least 1.
inline uint32_t PackChar(std::string_view text, size_t pos, size_t len) {
  uint32_t code = static_cast<unsigned char>(text[pos]);
  if (len == 2) code = (code << 8) | static_cast<unsigned char>(text[pos + 1]);
  return code;
}
// The bytes of such a code: a lead and a trail byte above 0xFF (bits 8 to 15, then 0 to 7), else one.
inline std::string CharBytes(uint64_t code) {
  if (code > 0xFF) return {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
  return std::string(1, static_cast<char>(code));
}

// UTF-8 from outside (typed text, the clipboard) in the game's code page: a character that code
// page 936 cannot hold in one or two bytes is refused (left out), never passed on as a four-byte
// sequence.
std::string Utf8ToCp936Chars(std::string_view utf8);

}  // namespace plat
