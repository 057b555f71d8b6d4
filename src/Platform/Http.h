// HTTP GET for the game's one file download: a request to a host and port over plain HTTP whose
// reply body goes to a sink as it arrives. The real service uses libcurl; tests install the
// deterministic fake below instead, which answers from a table.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct HttpRequest {
  std::string host;   // a host name or dotted address: letters, digits, '.', '-' and '_' only
  uint16_t port = 0;  // 0: the service's default port (80)
  std::string path;   // from its first '/', e.g. "/Patch/b.txt"
  std::string agent;  // the user-agent text
  // When set, the transfer ends soon after this becomes true (the result is then NoReply).
  const std::atomic<bool>* cancel = nullptr;
};

enum class HttpOutcome {
  Done,         // a reply with a status of 200 to 299 arrived whole
  BadStatus,    // a reply arrived with a status outside 200 to 299 (its body went nowhere)
  NoReply,      // no connection, no reply, a reply cut short, or the time-out passed
  Refused,      // the request itself is not acceptable (a host or path with other characters)
  SinkStopped,  // the sink refused the body
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::NoReply;
  int status = 0;  // the reply's status, 0 without one
  bool Ok() const { return outcome == HttpOutcome::Done; }
};

// Takes the body piece by piece; false stops the transfer.
using HttpSink = std::function<bool(const uint8_t* data, size_t size)>;

class HttpService {
 public:
  virtual ~HttpService() = default;
  // One GET. The sink sees body bytes only of a reply whose status is 2xx. May be called on any
  // thread; calls may run at the same time.
  virtual HttpResult Get(const HttpRequest& request, const HttpSink& sink) = 0;
};

// The installed service, else the libcurl one (10 s to connect, 60 s for the whole transfer, no
// redirects followed, plain HTTP only).
HttpService& GetHttpService();
// Null puts the libcurl service back. The caller keeps the service alive while it is installed.
void SetHttpService(HttpService* service);

// True when the host text may go into a request (see HttpRequest::host).
bool IsAcceptableHttpHost(const std::string& host);

// The fake for tests: answers from a table of paths, counts and logs every request, and can be
// told to fail the next requests. Thread-safe.
class FakeHttpService : public HttpService {
 public:
  struct Reply {
    int status = 200;  // 0: no reply at all (as when nothing listens)
    std::vector<uint8_t> body;
  };
  // The reply to a path on any host; a path without one gets a 404 with an empty body.
  void SetReply(const std::string& path, int status, const std::string& body);
  void SetReply(const std::string& path, Reply reply);
  void RemoveReply(const std::string& path);
  // The requests seen so far, oldest first.
  std::vector<HttpRequest> GetRequests() const;
  size_t CountRequests() const;

  HttpResult Get(const HttpRequest& request, const HttpSink& sink) override;

 private:
  mutable std::mutex m_Lock;
  std::map<std::string, Reply> m_Replies;
  std::vector<HttpRequest> m_Requests;
};

}  // namespace plat
