// Application services for tests: one that takes every request and does nothing with it, and one
// that records the notices asked for (from any thread).
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Utility/AppServices.h"

namespace testsupport {

// Every request taken (a notice counts as shown) and dropped; tests override what they watch.
struct QuietServices : AppServices {
  bool RequestNotice(int, const char*) override { return true; }
  void SetExitCode(int) override {}
  void RequestScreen(int) override {}
  bool IsActive() const override { return true; }
  void CloseMainWindow() override {}
  void SetCursorType(int) override {}
};

// The notices asked for, as {code, text}; the network thread asks for them too.
class NoticeRecorder : public QuietServices {
 public:
  bool RequestNotice(int code, const char* text) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Notices.emplace_back(code, text != nullptr ? text : "");
    return true;
  }
  std::vector<std::pair<int, std::string>> Notices() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Notices;
  }
  void ClearNotices() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Notices.clear();
  }

 private:
  std::mutex m_Lock;
  std::vector<std::pair<int, std::string>> m_Notices;
};

}  // namespace testsupport
