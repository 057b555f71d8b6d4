// HttpFileDownloader: one GET through the platform's HTTP service, written to a local file.
#include "Web/HttpDownload.h"

#include "Platform/FileSystem.h"
#include "Platform/Http.h"

namespace {
// Fetches one file from a web server into the Image folder and keeps it only while the object
// lives. Download checks host text and file name before it creates the local copy, then writes the
// body to it piece by piece. The destructor deletes that copy, so it must be read before then.
constexpr const char* kAgent = "HTTPFILE";
}  // namespace

HttpFileDownloader::HttpFileDownloader(const std::string& hostText, const std::string& path,
                                       const std::string& fileName)
    : m_strServer(hostText), m_strPath(path), m_strFileName(fileName) {}

HttpFileDownloader::~HttpFileDownloader() {
  // The same name test as in Download: a name refused there deletes nothing here.
  if (plat::IsPlainFileName(m_strFileName)) plat::DeleteFile(GetLocalPath());
}

std::string HttpFileDownloader::GetLocalPath() const { return "Image\\" + m_strFileName; }

bool HttpFileDownloader::SplitHost(const std::string& hostText, std::string& host, uint16_t& port) {
  const size_t colon = hostText.find(':');
  host = hostText.substr(0, colon);
  port = 0;
  if (colon != std::string::npos) {
    const std::string digits = hostText.substr(colon + 1);
    // At most five digits keep value within 99999, so it cannot overflow before the range check;
    // "8080" builds up as 8, 80, 808, 8080.
    if (digits.empty() || digits.size() > 5) return false;
    uint32_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > 65535) return false;
    port = static_cast<uint16_t>(value);
  }
  return plat::IsAcceptableHttpHost(host);
}

int HttpFileDownloader::Download(const std::atomic<bool>* cancel) {
  plat::HttpRequest request;
  if (!SplitHost(m_strServer, request.host, request.port) || !plat::IsPlainFileName(m_strFileName)) return 0;
  request.path = "/" + m_strPath + "/" + m_strFileName;
  request.agent = kAgent;
  request.cancel = cancel;

  const plat::FileHandle file = plat::OpenFile(GetLocalPath(), plat::OpenMode::CreateAlways);
  if (file == plat::kNoFile) return 0;
  const plat::HttpResult result = plat::GetHttpService().Get(request, [file](const uint8_t* data, size_t size) {
    return plat::WriteFile(file, data, size) == static_cast<int64_t>(size);
  });
  // Closed on success and failure alike; a failed transfer can leave a partial file until the
  // destructor runs.
  plat::CloseFile(file);
  return result.Ok() ? 1 : 0;
}
