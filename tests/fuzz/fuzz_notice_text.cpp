// Fuzz target: the input is a notice text file, cut into its sections, and a web host word.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Web/HttpDownload.h"
#include "Web/NoticeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const NoticeLine& line : SplitNoticeText(text)) {
    if (strnlen(line.m_szText, sizeof line.m_szText) >= sizeof line.m_szText) __builtin_trap();
    if (line.m_nSection < NOTICE_SECTION_NONE || line.m_nSection > NOTICE_SECTION_WAITING) __builtin_trap();
  }
  std::string host;
  uint16_t port = 0;
  HttpFileDownloader::SplitHost(std::string(text.substr(0, 100)), host, port);
  return 0;
}
