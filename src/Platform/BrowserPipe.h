// One running Chromium: the child process in its own process group (killed when the client ends,
// however it ends), its DevTools pipe (NUL-separated JSON messages on descriptors 3 and 4 of the
// child), the thread that reads and writes the pipe, and its temporary profile folder. Internal to
// the platform layer.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

class ChromiumProcess {
 public:
  using Json = nlohmann::json;
  // Protocol events, on the pipe thread.
  using EventHandler = std::function<void(const Json& message)>;
  // A reply (null when the browser died first or the wait ended), on the pipe thread.
  using ReplyHandler = std::function<void(const Json* reply)>;

  ChromiumProcess() = default;
  // Kills the process group, reaps the child, ends the thread and removes the profile folder.
  ~ChromiumProcess();
  ChromiumProcess(const ChromiumProcess&) = delete;
  ChromiumProcess& operator=(const ChromiumProcess&) = delete;

  // Starts the program with the arguments (the pipe, profile and environment flags are added).
  // onExit runs once on the pipe thread when the browser has gone.
  bool Start(const std::string& program, EventHandler onEvent, std::function<void()> onExit);
  bool IsAlive() const { return m_Alive.load(); }
  pid_t GetPid() const { return m_Alive.load() ? m_Pid : 0; }
  const std::string& GetProfileFolder() const { return m_Profile; }

  // Sends a command (any thread). With a handler, the reply goes to it; when the browser is gone
  // the handler gets null at once.
  void Send(const std::string& method, Json params, const std::string& session, ReplyHandler onReply = {});
  // Sends and waits up to timeoutMs for the reply; null when none came. Never on the pipe thread.
  bool Call(const std::string& method, Json params, const std::string& session, int timeoutMs, Json& reply);
  // Kills the browser's process group now (any thread); the pipe thread then reports its exit.
  void Kill();

 private:
  void Run();
  void Dispatch(const std::string& text);
  void Gone();
  void Reap(int waitMs);

  pid_t m_Pid = 0;
  std::atomic<bool> m_Alive{false};
  std::atomic<bool> m_Reaped{false};  // the child has been waited for: its id may be reused
  int m_ReadFd = -1, m_WriteFd = -1, m_WakeFd = -1;
  std::string m_Profile;
  EventHandler m_OnEvent;
  std::function<void()> m_OnExit;
  std::thread m_Thread;
  std::atomic<bool> m_Stop{false};

  std::mutex m_Lock;       // guards the outgoing bytes and the waiting replies
  std::string m_Outgoing;  // messages not yet written
  int64_t m_NextId = 1;
  std::map<int64_t, ReplyHandler> m_Replies;  // by message id
};

}  // namespace plat
