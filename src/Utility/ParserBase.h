// ParserBase: the line reader and field scanner of layout scripts, with small path and text helpers.
#pragma once

#include <cstdint>

class ParserBase {
 public:
  ParserBase() = default;
  virtual ~ParserBase();

  // The next meaningful line of text (from *pos on) into line (256 bytes); 0 at the end of the text,
  // where report != 0 also reports the format error.
  static int ReadLine(char* line, const char* text, uint32_t* pos, int report);
  // Scans the fields of a line by a format of conversions ("%s%x%d%f"); returns how many were stored.
  // String destinations are 256-byte buffers unless the format gives a width ("%280s").
  static int Scan(const char* line, const char* format, ...);
  static int FindChar(const char* text, char c);
  static int FindCharPos(char c, const char* text, int fromEnd);
  static void GetFileName(char* out, const char* path);   // out holds at least 260 bytes
  static void GetExtension(char* out, const char* path);  // out holds at least 260 bytes
  static void SortNames(char* names, int count, int stride);

 protected:
  char* m_pText = nullptr;   // the script being parsed (owned while parsing)
  uint32_t m_nPos = 0;
  char m_szLine[256] = {};
  char m_szWord[256] = {};
};
