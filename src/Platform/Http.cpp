// HTTP GET over libcurl, the switch to an installed service and the fake for tests.
#include "Platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <string_view>

namespace plat {

namespace {

// Runs one GET at a time per caller, through whichever service is in place. A request is first
// checked against a narrow set of host and path characters; only then is a URL built and handed to
// libcurl, whose callbacks pass body blocks to the sink and poll the cancel flag. The status, the
// sink's answer and the transfer code are then folded into one outcome. The fake follows the same
// checks and outcomes but answers from its locked table. The installed service is an atomic
// pointer, read anew at each lookup.
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTransferTimeoutSeconds = 60;

// Takes a path only if it starts with '/' and holds nothing but letters, digits and "/._-~".
// "/Patch/b.txt" passes; "/a?x=1" fails at '?', and '%' is outside the set too, so no escapes
// reach the URL. "/a/../b" is refused for its dot segment.
bool IsAcceptablePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && std::string_view("/._-~").find(static_cast<char>(c)) == std::string_view::npos) return false;
  }
  return path.find("/../") == std::string::npos && path.find("/./") == std::string::npos;
}

// Keeps no members: every call has its own curl handle and Transfer, so calls on several threads
// share only the one-time library set-up.
class CurlHttpService : public HttpService {
 public:
  HttpResult Get(const HttpRequest& request, const HttpSink& sink) override {
    HttpResult result;
    if (!IsAcceptableHttpHost(request.host) || !IsAcceptablePath(request.path)) {
      result.outcome = HttpOutcome::Refused;
      return result;
    }
    // curl_global_init must run once before the handles are made; call_once makes simultaneous
    // first calls wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    // The result still holds its defaults here, NoReply with status 0.
    if (curl == nullptr) return result;

    std::string url = "http://" + request.host;
    if (request.port != 0) url += ":" + std::to_string(request.port);
    url += request.path;

    Transfer transfer{curl, &sink, false};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    if (!request.agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlHttpService::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    if (request.cancel != nullptr) {
      // libcurl calls the progress function only when NOPROGRESS is off, so without this the
      // cancel flag would go unread.
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlHttpService::Progress);
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.cancel);
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    result.status = static_cast<int>(status);
    // The order matters: Write ends a transfer by returning 0, which libcurl reports as a write
    // error. A 404 with a body would thus look like NoReply if the code were tested before the
    // status, and so would a sink that said no.
    if (status != 0 && (status < 200 || status > 299))
      result.outcome = HttpOutcome::BadStatus;
    else if (transfer.sinkStopped)
      result.outcome = HttpOutcome::SinkStopped;
    else if (code == CURLE_OK && status != 0)
      result.outcome = HttpOutcome::Done;
    else
      result.outcome = HttpOutcome::NoReply;
    return result;
  }

 private:
  struct Transfer {
    CURL* curl;
    const HttpSink* sink;
    bool sinkStopped;
  };

  // A non-zero answer ends the transfer: the request was cancelled.
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
  }

  // Body bytes go to the sink only once the status is known to be 2xx; any other status ends the
  // transfer before its body is taken.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return 0;
    const size_t n = size * count;
    // For an empty block 0 equals the size offered, so libcurl sees no error and the sink is not
    // bothered.
    if (n == 0) return 0;
    if (!(*transfer.sink)(reinterpret_cast<const uint8_t*>(data), n)) {
      transfer.sinkStopped = true;
      return 0;
    }
    return n;
  }
};

CurlHttpService g_CurlService;
std::atomic<HttpService*> g_pInstalled{nullptr};

}  // namespace

// ':', '/' and '@' are outside the set, so a host text can't bring its own port, path or user part
// into the URL.
bool IsAcceptableHttpHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (unsigned char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

HttpService& GetHttpService() {
  // Loaded once into a local, so a switch on another thread can't fall between the null test and
  // the use.
  HttpService* installed = g_pInstalled.load();
  return installed != nullptr ? *installed : g_CurlService;
}

void SetHttpService(HttpService* service) { g_pInstalled.store(service); }

void FakeHttpService::SetReply(const std::string& path, int status, const std::string& body) {
  SetReply(path, Reply{status, std::vector<uint8_t>(body.begin(), body.end())});
}

// Replaces any earlier reply for the path; the text overload above ends up here too.
void FakeHttpService::SetReply(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Replies[path] = std::move(reply);
}

void FakeHttpService::RemoveReply(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Replies.erase(path);
}

std::vector<HttpRequest> FakeHttpService::GetRequests() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Requests;
}

size_t FakeHttpService::CountRequests() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Requests.size();
}

HttpResult FakeHttpService::Get(const HttpRequest& request, const HttpSink& sink) {
  Reply reply{404, {}};
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Logged before the checks, so refused requests are counted as well.
    m_Requests.push_back(request);
    if (!IsAcceptableHttpHost(request.host) || !IsAcceptablePath(request.path))
      return HttpResult{HttpOutcome::Refused, 0};
    auto it = m_Replies.find(request.path);
    // Copied under the lock and used after it is released, so a sink may itself call the fake's
    // methods without a deadlock.
    if (it != m_Replies.end()) reply = it->second;
  }
  if (reply.status == 0 || (request.cancel != nullptr && request.cancel->load()))
    return HttpResult{HttpOutcome::NoReply, 0};
  if (reply.status < 200 || reply.status > 299) return HttpResult{HttpOutcome::BadStatus, reply.status};
  // The body arrives in pieces, as from a connection.
  constexpr size_t kPiece = 1000;
  // A body of 2500 bytes reaches the sink as 1000, 1000 and 500; an empty one never calls it and
  // still ends as Done.
  for (size_t at = 0; at < reply.body.size(); at += kPiece) {
    const size_t n = std::min(kPiece, reply.body.size() - at);
    if (!sink(reply.body.data() + at, n)) return HttpResult{HttpOutcome::SinkStopped, reply.status};
  }
  return HttpResult{HttpOutcome::Done, reply.status};
}

}  // namespace plat
