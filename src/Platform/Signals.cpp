// Interrupt and terminate signals: a handler that only sets a flag, which the main loop takes.
#include "Platform/Signals.h"

#include <signal.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<int> g_request{0};  // the last signal caught and not yet taken, 0 for none
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free flag");

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[2];
bool g_catching = false;

extern "C" void OnQuitSignal(int signal) { g_request.store(signal, std::memory_order_relaxed); }

}  // namespace

void CatchQuitSignals() {
  if (g_catching) return;
  g_request.store(0);
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int n = 0; n < 2; ++n) sigaction(kQuitSignals[n], &action, &g_previous[n]);
  g_catching = true;
}

void ReleaseQuitSignals() {
  if (!g_catching) return;
  for (int n = 0; n < 2; ++n) sigaction(kQuitSignals[n], &g_previous[n], nullptr);
  g_catching = false;
  g_request.store(0);
}

bool TakeQuitRequest() { return g_request.exchange(0) != 0; }

}  // namespace plat
