// ShortString: texts below 255 bytes live in the inline buffer, longer ones in a heap copy.
#include "Utility/ShortString.h"

#include <cstring>

ShortString::ShortString(const ShortString& other) { SetText(other.GetText()); }

ShortString& ShortString::operator=(const ShortString& other) {
  if (this != &other) SetText(other.GetText());
  return *this;
}

ShortString::~ShortString() { delete[] m_pHeap; }

void ShortString::SetText(const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  if (length < 255) {
    // memmove: the text may be this string's own inline buffer.
    std::memmove(m_szInline, text, length + 1);
    m_nMode = 1;
    delete[] m_pHeap;  // after the copy: the text may also have been the heap copy
    m_pHeap = nullptr;
    return;
  }
  // The new copy is made before the old one is freed, so the string may be set from itself.
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  delete[] m_pHeap;
  m_pHeap = copy;
  m_nMode = 2;
}

int ShortString::GetLength() const { return static_cast<int>(std::strlen(GetText())); }

void ShortString::Clear() {
  delete[] m_pHeap;
  m_pHeap = nullptr;
  // The inline buffer is zeroed in both modes: a text left there before a long one must not
  // come back once the long one is cleared.
  std::memset(m_szInline, 0, sizeof(m_szInline));
  m_nMode = 1;
}
