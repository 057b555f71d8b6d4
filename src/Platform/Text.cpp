// Text conversion between the game's code page (read and written as GB18030), UTF-8 and UTF-16LE,
// the interned program literals, and cutting texts at character boundaries.
#include "Platform/Text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

namespace plat {

namespace {

constexpr const char* kGameCodePage = "GB18030";

// One conversion descriptor per direction and thread: iconv descriptors keep state and must not be
// shared between threads, and opening one for every conversion would be slow.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole text; bytes that do not decode are skipped, a sequence cut off at the end
  // of the text is dropped.
  std::string Convert(std::string_view text) {
    std::string out;
    if (m_cd == reinterpret_cast<iconv_t>(-1) || text.empty()) return out;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    out.resize(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    size_t done = 0;
    while (inLeft > 0) {
      char* dst = out.data() + done;
      size_t outLeft = out.size() - done;
      size_t r = iconv(m_cd, &in, &inLeft, &dst, &outLeft);
      done = out.size() - outLeft;
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (errno == EILSEQ) {
        ++in;  // an invalid byte: skip it and go on with the next one
        --inLeft;
      } else {
        break;  // EINVAL: an incomplete sequence ends the text
      }
    }
    // Flush any shift state (none for these encodings, but cheap to be correct).
    for (;;) {
      char* dst = out.data() + done;
      size_t outLeft = out.size() - done;
      size_t r = iconv(m_cd, nullptr, nullptr, &dst, &outLeft);
      done = out.size() - outLeft;
      if (r != static_cast<size_t>(-1) || errno != E2BIG) break;
      out.resize(out.size() * 2);
    }
    out.resize(done);
    return out;
  }

 private:
  iconv_t m_cd;
};

Converter& GameToUtf8() {
  thread_local Converter c("UTF-8", kGameCodePage);
  return c;
}
Converter& Utf8ToGame() {
  thread_local Converter c(kGameCodePage, "UTF-8");
  return c;
}
Converter& GameToUtf16() {
  thread_local Converter c("UTF-16LE", kGameCodePage);
  return c;
}

}  // namespace

std::string Cp936ToUtf8(std::string_view text) { return GameToUtf8().Convert(text); }

std::string Utf8ToCp936(std::string_view text) { return Utf8ToGame().Convert(text); }

std::u16string Cp936ToUtf16(std::string_view text, size_t maxUnits) {
  std::string bytes = GameToUtf16().Convert(text);
  std::u16string units;
  units.reserve(std::min(bytes.size() / 2, maxUnits));
  for (size_t i = 0; i + 1 < bytes.size() && units.size() < maxUnits; i += 2) {
    char16_t u =
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // A surrogate pair is kept whole: when only its first half would fit, stop before it.
    if (u >= 0xD800 && u <= 0xDBFF && units.size() + 1 >= maxUnits) break;
    units.push_back(u);
  }
  return units;
}

const char* Lit(const char* utf8) {
  if (utf8 == nullptr) return "";
  static std::mutex mutex;
  static auto* interned = new std::map<std::string, std::string, std::less<>>();  // never freed
  std::lock_guard<std::mutex> lock(mutex);
  std::string_view key(utf8);
  auto it = interned->find(key);
  if (it == interned->end()) it = interned->emplace(std::string(key), Utf8ToCp936(key)).first;
  return it->second.c_str();
}

size_t CharLengthAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  size_t len = 1;
  if (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) {
    const unsigned char next = static_cast<unsigned char>(text[pos + 1]);
    len = (next >= 0x30 && next <= 0x39) ? 4 : 2;
  }
  return std::min(len, text.size() - pos);  // a character cut off at the end of the text
}

size_t CutAtCharBoundary(std::string_view text, size_t maxBytes) {
  const size_t limit = std::min(maxBytes, text.size());
  size_t i = 0;
  while (i < limit) {
    const size_t len = CharLengthAt(text, i);
    if (i + len > limit) break;
    i += len;
  }
  return i;
}

std::string CutText(std::string_view text, size_t maxBytes) {
  return std::string(text.substr(0, CutAtCharBoundary(text, maxBytes)));
}

size_t PrevCharBoundary(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  size_t i = 0, previous = 0;
  while (i < pos) {
    previous = i;
    i += CharLengthAt(text, i);
  }
  return previous;
}

std::string Utf8ToCp936Chars(std::string_view utf8) {
  const std::string converted = Utf8ToCp936(utf8);
  std::string out;
  out.reserve(converted.size());
  for (size_t i = 0; i < converted.size();) {
    const size_t len = CharLengthAt(converted, i);
    if (len <= 2) out.append(converted, i, len);
    i += len;
  }
  return out;
}

}  // namespace plat
