// The Chromium child process and its DevTools pipe.
#include "Platform/BrowserPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>

namespace plat {

namespace {

// A message bigger than this (a screencast picture is far smaller) means the pipe is broken.
constexpr size_t kMaxMessageBytes = size_t{64} << 20;
// How often the pipe thread looks whether the child has ended, when the pipe itself stays quiet.
constexpr int kExitCheckMs = 250;

bool IsRoot() { return geteuid() == 0; }

// Chromium's crash handler leaves the process group on purpose; it and anything else that still
// runs with the profile folder in its command line is ended before the folder goes (bounded).
void EndStrays(const std::string& profile) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    bool found = false;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream file(it->path() / "cmdline", std::ios::binary);
      const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (line.find(profile) == std::string::npos) continue;
      const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
      if (pid == getpid()) continue;
      found = true;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, WNOHANG);  // our own child is reaped; others are their parent's
    }
    if (!found || std::chrono::steady_clock::now() >= end) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Removes a profile folder after ending what still uses it.
void RemoveProfile(const std::string& profile) {
  EndStrays(profile);
  std::error_code ec;
  std::filesystem::remove_all(profile, ec);
}

// A fresh folder for the browser's profile; the process id in its name lets a later start
// remove the folders that a crashed client left behind.
std::string MakeProfileFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  const std::string prefix = "rivva-browser-", own = prefix + std::to_string(getpid()) + "-";
  // Folders of clients that no longer run. Each is first renamed to a name of this client's, so
  // that of several clients starting at once only one removes it.
  static std::atomic<int> claimed{0};
  for (auto it = std::filesystem::directory_iterator(base, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    EndStrays(it->path().string());
    const std::filesystem::path mine = base / (own + "gone-" + std::to_string(++claimed));
    std::error_code moved;
    std::filesystem::rename(it->path(), mine, moved);
    if (!moved) {
      std::error_code ignored;
      std::filesystem::remove_all(mine, ignored);
    }
  }
  std::string pattern = (base / (own + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

bool ChromiumProcess::Start(const std::string& program, EventHandler onEvent, std::function<void()> onExit) {
  m_OnEvent = std::move(onEvent);
  m_OnExit = std::move(onExit);
  m_Profile = MakeProfileFolder();
  if (m_Profile.empty()) return false;

  std::vector<std::string> args = {program,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-quic",
                                   "--disable-extensions",
                                   "--disable-dev-shm-usage",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + m_Profile,
                                   "--remote-debugging-pipe"};
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (IsRoot()) args.push_back("--no-sandbox");
  args.push_back("about:blank");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // What the browser writes outside its profile (its crash handler's reports, caches) goes into
  // the profile folder too, so that removing it leaves nothing behind.
  std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + m_Profile + "/config",
                                          "XDG_CACHE_HOME=" + m_Profile + "/cache"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0)
      environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) return false;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return false;
  }
  // The child's ends are moved above 9 first, so that placing them on 3 and 4 cannot overwrite
  // one with the other.
  int childIn = fcntl(toChild[0], F_DUPFD_CLOEXEC, 10);
  int childOut = fcntl(fromChild[1], F_DUPFD_CLOEXEC, 10);
  close(toChild[0]);
  close(fromChild[1]);
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  m_WriteFd = toChild[1];
  m_ReadFd = fromChild[0];
  m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (childIn < 0 || childOut < 0 || devNull < 0 || m_WakeFd < 0) {
    CloseFd(childIn);
    CloseFd(childOut);
    CloseFd(devNull);
    return false;
  }
  const long maxFd = sysconf(_SC_OPEN_MAX) > 0 ? sysconf(_SC_OPEN_MAX) : 1024;
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid == 0) {
    // The child: only calls that are safe after fork until exec.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);   // the client's end, however it ends, ends the browser
    if (getppid() != parent) _exit(1);  // the client ended before the line above took effect
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    dup2(childIn, 3);
    dup2(childOut, 4);
    if (syscall(SYS_close_range, 5u, ~0u, 0u) != 0)
      for (long fd = 5; fd < maxFd; ++fd) close(static_cast<int>(fd));
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(childIn);
  close(childOut);
  close(devNull);
  if (pid < 0) return false;
  setpgid(pid, pid);  // also here, so the group exists before the child runs
  m_Pid = pid;
  fcntl(m_ReadFd, F_SETFL, fcntl(m_ReadFd, F_GETFL) | O_NONBLOCK);
  fcntl(m_WriteFd, F_SETFL, fcntl(m_WriteFd, F_GETFL) | O_NONBLOCK);
  m_Alive = true;
  m_Thread = std::thread([this] { Run(); });
  return true;
}

ChromiumProcess::~ChromiumProcess() {
  Kill();
  m_Stop = true;
  if (m_WakeFd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_WakeFd, &one, sizeof(one));
  }
  if (m_Thread.joinable()) m_Thread.join();
  Gone();  // replies still waiting get null
  Reap(5000);
  CloseFd(m_ReadFd);
  CloseFd(m_WriteFd);
  CloseFd(m_WakeFd);
  if (!m_Profile.empty()) RemoveProfile(m_Profile);
}

void ChromiumProcess::Kill() {
  if (m_Pid <= 0 || m_Reaped) return;
  kill(-m_Pid, SIGKILL);
  kill(m_Pid, SIGKILL);
}

// Waits (bounded) for the killed child; what it left in its group is killed too.
void ChromiumProcess::Reap(int waitMs) {
  if (m_Pid <= 0 || m_Reaped) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(m_Pid, &status, WNOHANG);
    if (r == m_Pid || (r < 0 && errno == ECHILD)) break;
    if (std::chrono::steady_clock::now() >= end) return;  // not reaped; the next attempt may
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(-m_Pid, SIGKILL);  // the group outlives its leader while its other members live
  m_Reaped = true;
}

void ChromiumProcess::Send(const std::string& method, Json params, const std::string& session, ReplyHandler onReply) {
  Json message = {{"method", method}, {"params", params.is_null() ? Json::object() : std::move(params)}};
  if (!session.empty()) message["sessionId"] = session;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Alive) {
      const int64_t id = m_NextId++;
      message["id"] = id;
      m_Outgoing += message.dump(-1, ' ', false, Json::error_handler_t::replace);
      m_Outgoing.push_back('\0');
      if (onReply) m_Replies[id] = std::move(onReply);
      onReply = nullptr;
    }
  }
  if (onReply) {
    onReply(nullptr);  // the browser is gone
    return;
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(m_WakeFd, &one, sizeof(one));
}

bool ChromiumProcess::Call(const std::string& method, Json params, const std::string& session, int timeoutMs,
                           Json& reply) {
  auto done = std::make_shared<std::promise<Json>>();
  std::future<Json> result = done->get_future();
  Send(method, std::move(params), session, [done](const Json* r) { done->set_value(r ? *r : Json()); });
  if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) return false;
  reply = result.get();
  return reply.is_object() && !reply.contains("error");
}

void ChromiumProcess::Dispatch(const std::string& text) {
  Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  if (auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
    ReplyHandler handler;
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      auto it = m_Replies.find(id->get<int64_t>());
      if (it == m_Replies.end()) return;
      handler = std::move(it->second);
      m_Replies.erase(it);
    }
    handler(&message);
    return;
  }
  if (m_OnEvent) m_OnEvent(message);
}

// Every reply still waiting gets null; nothing can be sent any more.
void ChromiumProcess::Gone() {
  std::map<int64_t, ReplyHandler> waiting;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Alive = false;
    waiting.swap(m_Replies);
    m_Outgoing.clear();
  }
  for (auto& [id, handler] : waiting) handler(nullptr);
}

void ChromiumProcess::Run() {
  // A write to a pipe whose reader died fails with EPIPE here instead of ending the client.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  std::string incoming;
  std::vector<char> buffer(1 << 16);
  bool gone = false;
  while (!m_Stop && !gone) {
    bool wantWrite;
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      wantWrite = !m_Outgoing.empty();
    }
    pollfd fds[3] = {
        {m_ReadFd, POLLIN, 0}, {m_WakeFd, POLLIN, 0}, {m_WriteFd, static_cast<short>(wantWrite ? POLLOUT : 0), 0}};
    const int ready = poll(fds, 3, kExitCheckMs);
    if (ready < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = read(m_WakeFd, &count, sizeof(count));
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      for (;;) {
        const ssize_t n = read(m_ReadFd, buffer.data(), buffer.size());
        if (n > 0) {
          size_t start = 0;
          const size_t old = incoming.size();
          incoming.append(buffer.data(), static_cast<size_t>(n));
          for (size_t i = old; i < incoming.size(); ++i) {
            if (incoming[i] != '\0') continue;
            Dispatch(incoming.substr(start, i - start));
            start = i + 1;
          }
          incoming.erase(0, start);
          if (incoming.size() > kMaxMessageBytes) gone = true;
          if (gone) break;
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) gone = true;
        break;
      }
    }
    if (!gone && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      std::lock_guard<std::mutex> lock(m_Lock);
      const ssize_t n = write(m_WriteFd, m_Outgoing.data(), m_Outgoing.size());
      if (n > 0)
        m_Outgoing.erase(0, static_cast<size_t>(n));
      else if (n < 0 && errno != EAGAIN && errno != EINTR)
        gone = true;
    }
    if (!gone && ready == 0) {
      // A quiet pipe: the child may have ended while something else holds the pipe open.
      int status = 0;
      if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        m_Reaped = true;
        kill(-m_Pid, SIGKILL);
        gone = true;
      }
    }
  }
  if (gone) {
    Kill();
    Gone();
    if (m_OnExit) m_OnExit();
  }
}

}  // namespace plat
