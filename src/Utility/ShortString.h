// ShortString: a text with a 256-byte inline buffer that moves to the heap for long texts.
#pragma once

#include <cstdint>

class ShortString {
 public:
  ShortString() = default;
  ShortString(const ShortString& other);
  ShortString& operator=(const ShortString& other);
  virtual ~ShortString();

  void SetText(const char* text);
  const char* GetText() const { return m_nMode == 2 ? m_pHeap : m_szInline; }
  char GetAt(int position) const { return GetText()[position]; }
  int GetLength() const;
  void Clear();

 private:
  int32_t m_nMode = 1;      // 1 inline, 2 heap
  char* m_pHeap = nullptr;  // owned
  char m_szInline[256] = {};
};
