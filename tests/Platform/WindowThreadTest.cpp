// Tests of posting messages from other threads while the main thread waits in GetMessage.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Window.h"

namespace plat {
namespace {

LResult QuietProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// Two threads post numbered messages while the main thread waits for them: every message arrives
// once, each thread's in the order it posted them, and the quit posted last ends the loop.
TEST(WindowThreadTest, MessagesPostedFromOtherThreadsAllArriveInOrder) {
  ASSERT_TRUE(InitVideo());
  WindowDesc desc;
  desc.proc = QuietProc;
  desc.visible = false;
  WindowHandle window = CreateMainWindow(desc);
  ASSERT_NE(window, nullptr);
  Message msg;
  while (PeekMessage(msg, true)) {
  }

  constexpr int kPerThread = 2000;
  std::thread first([window] {
    for (int i = 0; i < kPerThread; ++i) PostMessage(window, WM_USER + 1, i, 0);
  });
  std::thread second([] {
    for (int i = 0; i < kPerThread; ++i) PostMessage(nullptr, WM_USER + 2, i, 0);
  });

  std::vector<WParam> fromFirst, fromSecond;
  std::thread quitter;
  while (GetMessage(msg)) {
    if (msg.message == WM_USER + 1) fromFirst.push_back(msg.wParam);
    if (msg.message == WM_USER + 2) fromSecond.push_back(msg.wParam);
    if (fromFirst.size() + fromSecond.size() == 2 * kPerThread && !quitter.joinable())
      quitter = std::thread([] { PostQuitMessage(3); });  // wakes the wait from another thread
  }
  first.join();
  second.join();
  quitter.join();
  EXPECT_EQ(static_cast<int>(msg.wParam), 3);
  ASSERT_EQ(fromFirst.size(), static_cast<size_t>(kPerThread));
  ASSERT_EQ(fromSecond.size(), static_cast<size_t>(kPerThread));
  for (int i = 0; i < kPerThread; ++i) {
    EXPECT_EQ(fromFirst[i], static_cast<WParam>(i));
    EXPECT_EQ(fromSecond[i], static_cast<WParam>(i));
  }
  DestroyWindow(window);
}

}  // namespace
}  // namespace plat
