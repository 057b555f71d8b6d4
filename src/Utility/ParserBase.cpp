// ParserBase: the line reader and field scanner of layout scripts, and small path and text helpers.
#include "Utility/ParserBase.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Text.h"
#include "Utility/ErrorBox.h"

namespace {

constexpr int kLineSize = 256;  // a line holds at most 255 characters and its terminator

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool HasWord(const char* line) {
  for (; *line != '\0'; ++line)
    if (!IsBlank(*line)) return true;
  return false;
}

void ReportFormatError() { ReportError(1, plat::Lit("주의"), plat::Lit("파일 포맷이 맞지 않아 로딩되지 못했습니다.")); }

}  // namespace

ParserBase::~ParserBase() { delete[] m_pText; }

int ParserBase::ReadLine(char* line, const char* text, uint32_t* pos, int report) {
  std::memset(line, 0, kLineSize);
  int length = 0;
  for (;;) {
    char c = text[*pos];
    if (c == '\0') {
      // The position stays on the terminator, so further calls find the end again. What was
      // read of an unfinished line stays in the buffer for callers that want it.
      if (report) ReportFormatError();
      return 0;
    }
    ++*pos;
    bool endOfLine = c == '\n';
    if (!endOfLine) {
      bool comment = c == '/' && length > 0 && line[length - 1] == '/';
      if (comment || length >= kLineSize - 1) {
        // A comment drops both slashes; an over-long line is cut. Either way the rest of the
        // line is skipped up to its line feed.
        if (comment) line[--length] = '\0';
        while (text[*pos] != '\n' && text[*pos] != '\0') ++*pos;
        if (text[*pos] == '\0') {
          if (report) ReportFormatError();
          return 0;
        }
        ++*pos;
        endOfLine = true;
      } else {
        line[length++] = c;
        continue;
      }
    }
    if (length < 2 || !HasWord(line)) {
      std::memset(line, 0, kLineSize);
      length = 0;
      continue;
    }
    return 1;
  }
}

int ParserBase::Scan(const char* line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int stored = 0;
  const char* p = line;
  for (const char* f = format; *f != '\0';) {
    if (*f != '%') {
      ++f;
      continue;
    }
    ++f;
    size_t width = kLineSize;  // the size of a string destination, terminator included
    if (*f >= '0' && *f <= '9') {
      width = 0;
      while (*f >= '0' && *f <= '9') width = width * 10 + static_cast<size_t>(*f++ - '0');
      if (width == 0) width = 1;
    }
    char conversion = *f;
    if (conversion == '\0') break;
    ++f;
    if (conversion != 'd' && conversion != 'x' && conversion != 's' && conversion != 'f') break;

    while (IsBlank(*p)) ++p;
    if (*p == '\0' || *p == '\n') break;
    const char* start;
    size_t length;
    if (*p == '"') {
      start = p + 1;
      const char* close = start;
      while (*close != '"' && *close != '\0' && *close != '\n') ++close;
      if (*close == '"') {
        length = static_cast<size_t>(close - start);
        p = close + 1;
      } else {
        length = 0;  // no closing quote: the field is empty
        p = start;
      }
    } else {
      start = p;
      while (*p != '\0' && *p != '\n' && !IsBlank(*p)) ++p;
      length = static_cast<size_t>(p - start);
    }
    char field[kLineSize];
    size_t kept = std::min(length, sizeof(field) - 1);
    std::memcpy(field, start, kept);
    field[kept] = '\0';

    switch (conversion) {
      case 'd':
        *va_arg(args, int32_t*) = static_cast<int32_t>(std::strtol(field, nullptr, 10));
        break;
      case 'x':
        *va_arg(args, uint32_t*) = static_cast<uint32_t>(std::strtoull(field, nullptr, 16));
        break;
      case 'f':
        *va_arg(args, float*) = std::strtof(field, nullptr);
        break;
      case 's': {
        char* out = va_arg(args, char*);
        size_t copy = std::min(kept, width - 1);
        std::memcpy(out, field, copy);
        out[copy] = '\0';
        break;
      }
    }
    ++stored;
  }
  va_end(args);
  return stored;
}

int ParserBase::FindChar(const char* text, char c) {
  if (c != 0) {
    const char* hit = std::strchr(text, c);
    return hit == nullptr ? 0 : static_cast<int>(hit - text);
  }
  int i = 0;
  while (text[i] != '\0' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r' && text[i] != ' ') ++i;
  return i;
}

int ParserBase::FindCharPos(char c, const char* text, int fromEnd) {
  if (fromEnd) {
    const char* hit = std::strrchr(text, c);
    return hit == nullptr ? 0 : static_cast<int>(hit - text) + 1;
  }
  const char* hit = std::strchr(text, c);
  return hit == nullptr ? 0 : static_cast<int>(hit - text) - 1;
}

void ParserBase::GetFileName(char* out, const char* path) {
  const char* name = std::strrchr(path, '/');
  if (name == nullptr) name = std::strrchr(path, '\\');
  name = name == nullptr ? path : name + 1;
  std::strncpy(out, name, 259);
  out[259] = '\0';
}

void ParserBase::GetExtension(char* out, const char* path) {
  const char* dot = std::strrchr(path, '.');
  out[0] = '\0';
  if (dot == nullptr) return;
  std::strncpy(out, dot + 1, 259);
  out[259] = '\0';
}

void ParserBase::SortNames(char* names, int count, int stride) {
  if (names == nullptr || count < 2 || stride <= 0) return;
  const size_t size = static_cast<size_t>(stride);
  std::vector<std::vector<char>> rows(static_cast<size_t>(count));
  for (size_t i = 0; i < rows.size(); ++i) rows[i].assign(names + i * size, names + (i + 1) * size);
  // Byte by byte with the bytes taken as signed values, up to the terminator or the stride.
  auto less = [size](const std::vector<char>& a, const std::vector<char>& b) {
    for (size_t i = 0; i < size; ++i) {
      auto x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
      if (x != y) return x < y;
      if (x == 0) return false;
    }
    return false;
  };
  std::stable_sort(rows.begin(), rows.end(), less);
  for (size_t i = 0; i < rows.size(); ++i) std::memcpy(names + i * size, rows[i].data(), size);
}
