// HttpFileDownloader: fetches one file over HTTP from the web host into the Image folder
// (".\Image\" + the file name) and deletes that copy again when it goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class HttpFileDownloader {
 public:
  // hostText: a host name or address, optionally ":" and a decimal port; path: the folder on the
  // server ("Patch"); fileName: the file ("b.txt"), also the local copy's name.
  HttpFileDownloader(const std::string& hostText, const std::string& path, const std::string& fileName);
  virtual ~HttpFileDownloader();  // deletes the local copy
  HttpFileDownloader(const HttpFileDownloader&) = delete;
  HttpFileDownloader& operator=(const HttpFileDownloader&) = delete;

  // 1 when a reply with a 2xx status came whole and its body was written to the local file; 0 for
  // no reply, any other status, a host text that is not a plain host, or a file that cannot be made.
  int Download(const std::atomic<bool>* cancel = nullptr);
  // The local copy's game path.
  std::string GetLocalPath() const;

  // The host text split at ":": false when the host is not plain or the port is not a decimal
  // number up to 65535 (an absent port is 0, the service's default).
  static bool SplitHost(const std::string& hostText, std::string& host, uint16_t& port);

 private:
  std::string m_strServer;
  std::string m_strPath;
  std::string m_strFileName;
};
