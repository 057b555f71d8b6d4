// WebSite: the loopback server's web side: serves the files of one folder over HTTP on 127.0.0.1
// (the demo's notice text and pages), answering 404 for anything else. A GET serves the file of
// the path as it is, whatever the query. A POST of form data to a file's path serves the file with
// what was posted in place of its marker "<!--posted-->": a table with one row per form field
// (in the order sent, decoded, HTML-escaped), whose value cells have the ids "posted-" + the key,
// so a page shows what it was given and its script can read it. Pages ending in .asp, .aspx and
// .php are HTML. It keeps a count of the requests per path, and the last POST body, for tests.
// The HTTP work is cpp-httplib's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  // Called (on the site's thread) with the path and the form fields of every POST to a page of
  // the folder, before the page is served; set it before Start.
  using PostHandler =
      std::function<void(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields)>;
  void SetPostHandler(PostHandler handler);
  void Stop();
  bool IsRunning() const;
  uint16_t GetPort() const;
  // "127.0.0.1:PORT", the launcher line's web host word.
  std::string GetHostWord() const;
  // Requests seen for the path ("/Patch/b.txt"), and the status of the last one (0 none).
  int CountRequests(const std::string& path) const;
  int LastStatus(const std::string& path) const;
  // The body of the last POST to the path, as it arrived (empty when none came).
  std::string LastPostBody(const std::string& path) const;
  // The form fields of a POST body (key=value pairs joined by '&', '+' and %XX decoded), in order.
  static std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body);
  // A page with the fields in place of its marker (the page as it is without one).
  static std::string FillPostedMarker(const std::string& page,
                                      const std::vector<std::pair<std::string, std::string>>& fields);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace srv
