// ParserBase: the line reader and field scanner of layout scripts, with small path and text helpers.
#pragma once

#include <cstdint>

class ParserBase {
 public:
  ParserBase() = default;
  virtual ~ParserBase();

  // The next meaningful line of text (from *pos on) into line (256 bytes); 0 at the end of the text,
  // where report != 0 also reports the format error. Blank lines (fewer than 2 characters or no
  // word) and "//" comments are skipped; a line longer than 255 characters is cut and the rest of
  // it skipped. At the end the position stays on the terminator and the unfinished line, if any,
  // is left in the buffer.
  static int ReadLine(char* line, const char* text, uint32_t* pos, int report);
  // Scans the fields of a line by a format of conversions ("%s%x%d%f"); returns how many were stored.
  // String destinations are 256-byte buffers unless the format gives their size ("%272s" for a
  // 272-byte buffer: at most 271 characters and the terminator). Quoted fields may hold blanks.
  // %x stores to uint32_t, %d to int32_t, %f to float.
  static int Scan(const char* line, const char* format, ...);
  // c != 0: index of the first c (0 when none); c == 0: length of the first token.
  static int FindChar(const char* text, char c);
  // fromEnd: 1 + index of the last c (0 when none); else index of the first c minus 1 (0 when none).
  static int FindCharPos(char c, const char* text, int fromEnd);
  static void GetFileName(char* out, const char* path);   // out holds at least 260 bytes
  static void GetExtension(char* out, const char* path);  // out holds at least 260 bytes
  // Sorts count names stored stride bytes apart ascending, comparing bytes as signed values.
  static void SortNames(char* names, int count, int stride);

 protected:
  char* m_pText = nullptr;  // the script being parsed (owned while parsing)
  uint32_t m_nPos = 0;
  char m_szLine[256] = {};
  char m_szWord[256] = {};
};
