// Helpers of the network tests: a notice recorder and current screen standing in for the
// application and the state manager, and waiting for a condition with a generous bound.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Network/NetEvents.h"
#include "TestSupport/TestServices.h"

// Installed as the application services (the notices) and as the game client's events.
class RecordingEvents : public testsupport::NoticeRecorder, public NetEvents {
 public:
  int GetCurrentScreen() override { return m_nScreen; }
  int m_nScreen = 3;  // the lobby: keep-alive rules apply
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
