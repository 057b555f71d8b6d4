// WebSite: a cpp-httplib server over one folder, on its own thread.
#include "server/WebSite.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace srv {

namespace {

constexpr const char* kPostedMarker = "<!--posted-->";
// One mebibyte, 1048576 bytes. It is given to httplib as the payload limit, so a longer body is
// refused before the POST handler sees it.
constexpr size_t kMaxPostBytes = 1 << 20;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes one key or value in a single pass: "a%2Bb+c" gives "a+b c", and the plus that came from
// %2B is not turned into a space. A percent sign without two hex digits after it stays as typed,
// so "100%" is unchanged.
std::string FormDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Both kinds of quote are escaped because FillPostedMarker also puts keys inside a quoted id
// attribute.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// The file a POST names inside the folder (a folder's index.html for a path ending in '/'); empty
// when the path climbs out of the folder or names no file.
std::filesystem::path PostedFile(const std::filesystem::path& root, const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
    return {};
  std::string relative = path.substr(1);
  if (relative.empty() || relative.back() == '/') relative += "index.html";
  // Folds inner steps first, so "a/../b.asp" is accepted as "b.asp", while "a/../../b.asp" becomes
  // "../b.asp" and is refused below.
  const std::filesystem::path normal = std::filesystem::path(relative).lexically_normal();
  // A path such as "//etc/x" is still absolute after its first slash is dropped, and root / normal
  // would then discard root altogether.
  if (normal.is_absolute()) return {};
  for (const auto& part : normal)
    if (part == "..") return {};
  std::error_code ec;
  // Resolves symbolic links and fails for a missing file. The comparison below needs both sides
  // canonical, which is why Start stores root in that form.
  const std::filesystem::path file = std::filesystem::canonical(root / normal, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
  const std::filesystem::path inside = file.lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return {};  // a link that leads out
  return file;
}

bool ReadFile(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return true;
}

}  // namespace

// State shared with httplib's threads. The handlers read root and onPost without the lock, so both
// must be settled before the thread starts; requests and posts change while it runs and need the
// lock.
struct WebSite::Impl {
  httplib::Server server;
  std::thread thread;
  uint16_t port = 0;
  std::filesystem::path root;                           // the folder, canonical
  mutable std::mutex lock;                              // guards the counts and the bodies
  std::map<std::string, std::pair<int, int>> requests;  // path -> {count, last status}
  std::map<std::string, std::string> posts;             // path -> the last POST body
  PostHandler onPost;                                   // set before the thread starts
};

// Splits before decoding, so an encoded %26 or %3D inside a value separates nothing. Order and
// repeated keys are kept: "a=1&&b&a=x=y" gives a/"1", b/"" and a/"x=y".
std::vector<std::pair<std::string, std::string>> WebSite::ParseForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t start = 0;
  // start may equal the size (an empty body or a trailing '&'), where substr still gives an empty
  // piece that is skipped; the next start is past the end and stops the loop.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      fields.emplace_back(FormDecode(pair.substr(0, equals)),
                          equals == std::string::npos ? std::string() : FormDecode(pair.substr(equals + 1)));
    }
    start = end + 1;
  }
  return fields;
}

std::string WebSite::FillPostedMarker(const std::string& page,
                                      const std::vector<std::pair<std::string, std::string>>& fields) {
  // Only the first marker is replaced, and it is sought before the fields go in, so a posted value
  // holding the marker text is not expanded.
  const size_t at = page.find(kPostedMarker);
  if (at == std::string::npos) return page;
  std::string table = "<table id=\"Posted\">";
  for (const auto& [key, value] : fields)
    table += "<tr><th>" + HtmlEscape(key) + "</th><td id=\"posted-" + HtmlEscape(key) + "\">" + HtmlEscape(value) +
             "</td></tr>";
  table += "</table>";
  return page.substr(0, at) + table + page.substr(at + std::string(kPostedMarker).size());
}

WebSite::WebSite() : m_pImpl(std::make_unique<Impl>()) {}

// The server thread and its handlers hold a raw pointer to Impl, and destroying a joinable
// std::thread ends the process, so the thread is joined before Impl goes.
WebSite::~WebSite() { Stop(); }

// Ignored while the thread exists, because requests read onPost without the lock.
void WebSite::SetPostHandler(PostHandler handler) {
  if (!m_pImpl->thread.joinable()) m_pImpl->onPost = std::move(handler);
}

bool WebSite::Start(const std::string& folder, uint16_t port) {
  if (m_pImpl->thread.joinable()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  httplib::Server& server = m_pImpl->server;
  m_pImpl->root = std::filesystem::canonical(folder, ec);
  if (ec) return false;
  // Files, read from the folder as they are now (httplib refuses paths that climb out).
  if (!server.set_mount_point("/", folder)) return false;
  for (const char* page : {"asp", "aspx", "php"}) server.set_file_extension_and_mimetype_mapping(page, "text/html");
  server.set_payload_max_length(kMaxPostBytes);
  // Form data posted to a page: the page with what it was given.
  server.Post(".*", [impl = m_pImpl.get()](const httplib::Request& request, httplib::Response& response) {
    {
      // Stored before the file is looked up, so LastPostBody also knows posts answered 404. The
      // lock is released before the handler runs, which may therefore call the counting methods.
      std::lock_guard<std::mutex> guard(impl->lock);
      impl->posts[request.path] = request.body;
    }
    const std::filesystem::path file = PostedFile(impl->root, request.path);
    std::string page;
    if (file.empty() || !ReadFile(file, page)) {
      response.status = 404;
      return;
    }
    const bool text = file.extension() == ".txt";
    const auto fields = ParseForm(request.body);
    // Called on an httplib thread, only for a page that could be read, and finished before the
    // reply is sent.
    if (impl->onPost) impl->onPost(request.path, fields);
    response.set_content(FillPostedMarker(page, fields), text ? "text/plain" : "text/html");
  });
  // Counts GET and POST alike, whatever the status. The path carries no query, so "/a.asp?x=1"
  // counts under "/a.asp".
  server.set_logger([impl = m_pImpl.get()](const httplib::Request& request, const httplib::Response& response) {
    std::lock_guard<std::mutex> guard(impl->lock);
    auto& entry = impl->requests[request.path];
    ++entry.first;
    entry.second = response.status;
  });
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return false;
  m_pImpl->port = static_cast<uint16_t>(bound);
  m_pImpl->thread = std::thread([impl = m_pImpl.get()] { impl->server.listen_after_bind(); });
  // The socket listens already; the loop is waited for so that a stop right away finds it.
  for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void WebSite::Stop() {
  if (!m_pImpl->thread.joinable()) return;
  // Must come before the join: it makes listen_after_bind return, which the join waits for. The
  // port, counts and bodies stay readable afterwards.
  m_pImpl->server.stop();
  m_pImpl->thread.join();
}

bool WebSite::IsRunning() const { return m_pImpl->thread.joinable() && m_pImpl->server.is_running(); }
uint16_t WebSite::GetPort() const { return m_pImpl->port; }
std::string WebSite::GetHostWord() const { return "127.0.0.1:" + std::to_string(m_pImpl->port); }

int WebSite::CountRequests(const std::string& path) const {
  std::lock_guard<std::mutex> guard(m_pImpl->lock);
  auto it = m_pImpl->requests.find(path);
  return it == m_pImpl->requests.end() ? 0 : it->second.first;
}

// Returns a copy taken under the lock. An empty string means either no POST to that path or one
// with an empty body.
std::string WebSite::LastPostBody(const std::string& path) const {
  std::lock_guard<std::mutex> guard(m_pImpl->lock);
  auto it = m_pImpl->posts.find(path);
  return it == m_pImpl->posts.end() ? std::string() : it->second;
}

// The status of the latest request of either method, or 0 for a path not requested yet.
int WebSite::LastStatus(const std::string& path) const {
  std::lock_guard<std::mutex> guard(m_pImpl->lock);
  auto it = m_pImpl->requests.find(path);
  return it == m_pImpl->requests.end() ? 0 : it->second.second;
}

}  // namespace srv
