// WebSite: the loopback server's web side: serves the files of one folder over HTTP on 127.0.0.1
// (the demo's notice text under Patch/, and the pages later issues add), answering 404 for
// anything else. It keeps a count of the requests per path for tests. The HTTP work is
// cpp-httplib's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace srv {

class WebSite {
 public:
  WebSite();
  ~WebSite();  // stops
  WebSite(const WebSite&) = delete;
  WebSite& operator=(const WebSite&) = delete;

  // Serves the folder on 127.0.0.1 at the port (0: any free port). False when the folder is not
  // there or the port cannot be bound.
  bool Start(const std::string& folder, uint16_t port = 0);
  void Stop();
  bool IsRunning() const;
  uint16_t GetPort() const;
  // "127.0.0.1:PORT", the launcher line's web host word.
  std::string GetHostWord() const;
  // Requests seen for the path ("/Patch/b.txt"), and the status of the last one (0 none).
  int CountRequests(const std::string& path) const;
  int LastStatus(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace srv
