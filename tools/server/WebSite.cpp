// WebSite: a cpp-httplib server over one folder, on its own thread.
#include "server/WebSite.h"

#include <httplib.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <chrono>
#include <thread>

namespace srv {

struct WebSite::Impl {
  httplib::Server server;
  std::thread thread;
  uint16_t port = 0;
  mutable std::mutex lock;                              // guards the counts
  std::map<std::string, std::pair<int, int>> requests;  // path -> {count, last status}
};

WebSite::WebSite() : m_pImpl(std::make_unique<Impl>()) {}

WebSite::~WebSite() { Stop(); }

bool WebSite::Start(const std::string& folder, uint16_t port) {
  if (m_pImpl->thread.joinable()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  httplib::Server& server = m_pImpl->server;
  // Files only, read from the folder as they are now (httplib refuses paths that climb out).
  if (!server.set_mount_point("/", folder)) return false;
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

int WebSite::LastStatus(const std::string& path) const {
  std::lock_guard<std::mutex> guard(m_pImpl->lock);
  auto it = m_pImpl->requests.find(path);
  return it == m_pImpl->requests.end() ? 0 : it->second.second;
}

}  // namespace srv
