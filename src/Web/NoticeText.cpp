// NoticeTextLoader: the download thread, the cutting into sections and the readers' side.
#include "Web/NoticeText.h"

#include <cstring>
#include <system_error>

#include "Platform/Text.h"
#include "Utility/File.h"
#include "Web/HttpDownload.h"

NoticeTextLoader* g_pNoticeTextLoader = nullptr;

namespace {

constexpr const char* kMarkers[3] = {"//Lightboard", "//StateRoom", "//StateWaiting"};
constexpr size_t kMarkerTextUnits = 256;  // a piece is searched in its first 256 characters

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Whether the piece holds the marker, both as wide text of at most 256 characters in upper case.
bool HoldsMarker(std::string_view piece, const char* marker) {
  std::u16string text = plat::Cp936ToUtf16(piece, kMarkerTextUnits);
  std::u16string wanted = plat::Cp936ToUtf16(marker, kMarkerTextUnits);
  for (char16_t& c : text) c = UpperAscii(c);
  for (char16_t& c : wanted) c = UpperAscii(c);
  return text.find(wanted) != std::u16string::npos;
}

// The file as a text file reads it: line ends of two bytes become one line feed.
std::string ReadTextFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path.c_str());
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(static_cast<char>(bytes[i]));
  }
  return text;
}

}  // namespace

std::vector<NoticeLine> SplitNoticeText(std::string_view text) {
  std::vector<NoticeLine> lines;
  int marker = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(at, end - at);
    at = end + 1;
    if (piece.empty()) continue;
    if (marker < 3 && HoldsMarker(piece, kMarkers[marker])) {
      ++marker;
      continue;
    }
    NoticeLine line;
    line.m_nSection = marker - 1;
    const size_t n = plat::CutAtCharBoundary(piece, NOTICE_LINE_SIZE - 1);
    std::memcpy(line.m_szText, piece.data(), n);
    lines.push_back(line);
  }
  return lines;
}

NoticeTextLoader::NoticeTextLoader(const std::string& hostText) : m_strHost(hostText) {}

NoticeTextLoader::~NoticeTextLoader() {
  m_bStop = true;
  if (m_Thread.joinable()) m_Thread.join();
}

bool NoticeTextLoader::Start() {
  if (m_Thread.joinable()) {
    if (!m_bThreadEnded.load()) return false;  // one thread at a time
    m_Thread.join();
  }
  m_bThreadEnded = false;
  ++m_nAttempts;
  try {
    m_Thread = std::thread(&NoticeTextLoader::ThreadMain, this);
  } catch (const std::system_error&) {
    m_bThreadEnded = true;
    return false;
  }
  return true;
}

int NoticeTextLoader::Poll() {
  if (IsDone()) return 1;
  if (m_Thread.joinable() && m_bThreadEnded.load()) {
    m_Thread.join();
    Start();
  }
  return 0;
}

int NoticeTextLoader::GetLines(int32_t section, std::vector<std::string>& out) const {
  if (!IsDone()) return 0;
  for (const NoticeLine& line : m_vLines)
    if (line.m_nSection == section) out.emplace_back(line.m_szText);
  return out.empty() ? 0 : 1;
}

void NoticeTextLoader::ThreadMain() {
  {
    // The local copy lives only while it is read: the downloader deletes it when it goes.
    HttpFileDownloader downloader(m_strHost, NOTICE_FILE_PATH, NOTICE_FILE_NAME);
    if (downloader.Download(&m_bStop)) {
      const std::string text = ReadTextFile(downloader.GetLocalPath());
      if (m_vLines.empty() && !text.empty()) {
        m_vLines = SplitNoticeText(text);
        m_bDone.store(true, std::memory_order_release);
      }
    }
  }
  m_bThreadEnded.store(true, std::memory_order_release);
}
