// Helpers of the network tests: a notice recorder standing in for the state manager, and waiting
// for a condition with a generous bound.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Network/NetEvents.h"

class RecordingEvents : public NetEvents {
 public:
  void RequestNotice(int code, const char* text) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Notices.emplace_back(code, text);
  }
  int GetCurrentScreen() override { return m_nScreen; }
  std::vector<std::pair<int, std::string>> Notices() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Notices;
  }
  void ClearNotices() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Notices.clear();
  }
  int m_nScreen = 3;  // the lobby: keep-alive rules apply

 private:
  std::mutex m_Lock;
  std::vector<std::pair<int, std::string>> m_Notices;
};

// Polls cond every millisecond for at most ms milliseconds of real time.
inline bool WaitUntil(const std::function<bool()>& cond, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}
