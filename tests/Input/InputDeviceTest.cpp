// The platform's keyboard and mouse devices: pumped SDL events become items with set-1 scan codes
// and pump-time stamps (also while a frame waits), repeats are filtered, the buffer is bounded,
// acquisition and lost input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>
#include <utility>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/InputDevice.h"
#include "Platform/Window.h"

namespace {

using plat::DeviceResult;
using plat::KeyboardDevice;
using plat::KeyItem;
using plat::MouseDevice;

// Only queues the event in SDL; the device sees nothing until Pump runs. SDL copies the event, so
// the local may go away.
void PushKey(SDL_Scancode scancode, bool down, bool repeat) {
  SDL_Event ev = {};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.repeat = repeat ? 1 : 0;
  ev.key.keysym.scancode = scancode;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

// Takes messages off the queue until none is left. Asking for them is what pumps SDL's events into
// the devices, so the manual clock must be set before this call, not before PushKey.
void Pump() {
  plat::Message msg;
  while (plat::PeekMessage(msg, true)) {
  }
}

// Empties the keyboard's buffer. It expects Ok, so the device must be acquired; 64 places are
// enough because no test delivers more than 40 keys.
std::vector<KeyItem> Drain(KeyboardDevice& keyboard) {
  KeyItem items[64];
  int count = 0;
  EXPECT_EQ(keyboard.GetData(items, 64, count), DeviceResult::Ok);
  return std::vector<KeyItem>(items, items + count);
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::InitVideo());
    m_Clock.ms = 7000;
    plat::InstallManualClock(&m_Clock);
  }
  // The clock is installed by pointer and is a member of the fixture, so it must be taken out
  // before the fixture is destroyed.
  void TearDown() override { plat::InstallManualClock(nullptr); }
  plat::ManualClock m_Clock;
};

TEST_F(DeviceTest, PumpedKeysBecomeItemsStampedWhenPumpedWithoutRepeats) {
  std::unique_ptr<KeyboardDevice> keyboard = KeyboardDevice::Create();
  ASSERT_TRUE(keyboard);
  ASSERT_TRUE(keyboard->Acquire());
  int notified = 0;
  keyboard->SetNotification([&] { ++notified; });

  PushKey(SDL_SCANCODE_KP_ENTER, true, false);
  PushKey(SDL_SCANCODE_KP_ENTER, true, true);  // auto-repeat
  Pump();
  // The clock moves between the two pumps, so the stamps 7000 and 7250 show which pump took each
  // event.
  m_Clock.ms = 7250;
  PushKey(SDL_SCANCODE_KP_ENTER, false, false);
  PushKey(SDL_SCANCODE_S, true, false);
  Pump();

  const std::vector<KeyItem> items = Drain(*keyboard);
  // Four events went in, but the repeat yields no item and, as the count of 3 further down shows,
  // no notification.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].scanCode, 0x9C);  // extended: 0x1C + 0x80
  EXPECT_EQ(items[0].data, plat::KEY_DOWN_BIT);
  EXPECT_EQ(items[0].time, 7000u);
  EXPECT_EQ(items[1].scanCode, 0x9C);
  EXPECT_EQ(items[1].data, 0);
  EXPECT_EQ(items[1].time, 7250u);
  EXPECT_EQ(items[2].scanCode, 31);
  EXPECT_EQ(notified, 3);

  // The state is indexed by scan code, so it needs 256 entries for extended keys such as 0x9C. It
  // shows the keys as they are now: S held, Enter released.
  uint8_t state[256];
  ASSERT_EQ(keyboard->GetState(state), DeviceResult::Ok);
  EXPECT_EQ(state[31], plat::KEY_DOWN_BIT);
  EXPECT_EQ(state[0x9C], 0);
}

// A frame's wait keeps taking the events: a key that arrives while the main thread waits gets the
// millisecond of the slice it came in (not the end of the wait) and its messages queue in arrival
// order. A wait on another thread only sleeps: SDL's events are taken on the video thread alone.
TEST_F(DeviceTest, KeysArrivingDuringAWaitAreStampedInTheSliceTheyCameIn) {
  std::unique_ptr<KeyboardDevice> keyboard = KeyboardDevice::Create();
  ASSERT_TRUE(keyboard->Acquire());
  plat::WindowDesc desc;
  // The window stays hidden; it is there so that the keys also produce window messages, which are
  // checked after the wait.
  desc.visible = false;
  desc.proc = plat::DefWindowProc;
  plat::WindowHandle window = plat::CreateMainWindow(desc);
  ASSERT_NE(window, nullptr);
  // Clears the messages left by creating the window before the wait begins.
  Pump();

  struct Arrival {
    uint32_t ms;
    uint8_t scan;
    bool down;
  };
  // S and D pressed inside the wait, S released in its last millisecond and D as it ends.
  const std::vector<Arrival> arrivals = {{7002, 31, true}, {7006, 32, true}, {7009, 31, false}, {7010, 32, false}};
  // Called with the clock's time as the wait sleeps. An arrival is queued only when its exact
  // millisecond comes up, so a wait in steps longer than one millisecond would miss some and fail
  // the size check below.
  m_Clock.onSleep = [&](uint32_t ms) {
    for (const Arrival& a : arrivals)
      if (a.ms == ms) EXPECT_TRUE(plat::QueueKeyEvent(a.scan, a.down));
  };
  // From 7000 the wait ends at 7010, and the key queued at that very moment must still be taken.
  plat::WaitTakingEvents(10);
  EXPECT_EQ(m_Clock.ms, 7010u);

  const std::vector<KeyItem> items = Drain(*keyboard);
  ASSERT_EQ(items.size(), arrivals.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].scanCode, arrivals[i].scan) << i;
    EXPECT_EQ(items[i].data, arrivals[i].down ? plat::KEY_DOWN_BIT : 0) << i;
    EXPECT_EQ(items[i].time, arrivals[i].ms) << i;
  }
  std::vector<std::pair<uint32_t, plat::WParam>> keys;
  plat::Message msg;
  while (plat::PeekMessage(msg, true))
    if (msg.message == plat::WM_KEYDOWN || msg.message == plat::WM_KEYUP) keys.emplace_back(msg.message, msg.wParam);
  // Messages carry virtual key codes, not scan codes: scan 31 arrives as 'S' and 32 as 'D'.
  const std::vector<std::pair<uint32_t, plat::WParam>> expected = {
      {plat::WM_KEYDOWN, 'S'}, {plat::WM_KEYDOWN, 'D'}, {plat::WM_KEYUP, 'S'}, {plat::WM_KEYUP, 'D'}};
  EXPECT_EQ(keys, expected);

  m_Clock.onSleep = [](uint32_t) { EXPECT_TRUE(plat::QueueKeyEvent(33, true)); };
  std::thread other([] { plat::WaitTakingEvents(3); });
  // The join has to come before onSleep is cleared, because the other thread calls that hook while
  // it waits.
  other.join();
  m_Clock.onSleep = nullptr;
  // The press is still in SDL's queue, so the device has nothing until this thread pumps.
  EXPECT_TRUE(Drain(*keyboard).empty());
  Pump();
  const std::vector<KeyItem> late = Drain(*keyboard);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].scanCode, 33);
  plat::DestroyWindow(window);
}

TEST_F(DeviceTest, OneKeyboardAndOneMouseAtATime) {
  std::unique_ptr<KeyboardDevice> keyboard = KeyboardDevice::Create();
  std::unique_ptr<MouseDevice> mouse = MouseDevice::Create();
  ASSERT_TRUE(keyboard);
  ASSERT_TRUE(mouse);
  EXPECT_FALSE(KeyboardDevice::Create());
  EXPECT_FALSE(MouseDevice::Create());
  // Create returns null while a device of that kind exists; destroying the old one frees the
  // place.
  keyboard.reset();
  EXPECT_TRUE(KeyboardDevice::Create());
}

TEST_F(DeviceTest, FullBufferLosesTheOldestItems) {
  std::unique_ptr<KeyboardDevice> keyboard = KeyboardDevice::Create();
  keyboard->Acquire();
  // Delivers straight to the device, past SDL, with the scan code also used as the time.
  for (int scan = 1; scan <= 40; ++scan) keyboard->Deliver(static_cast<uint8_t>(scan), true, false, scan);
  const std::vector<KeyItem> items = Drain(*keyboard);
  ASSERT_EQ(items.size(), static_cast<size_t>(KeyboardDevice::kBufferSize));
  // The newest items survive. With a buffer of 16, for example, the first one left would be 40 -
  // 16 + 1 = 25, and 25 to 40 are 16 items.
  EXPECT_EQ(items.front().scanCode, 40 - KeyboardDevice::kBufferSize + 1);
  EXPECT_EQ(items.back().scanCode, 40);
}

TEST_F(DeviceTest, NothingWhileUnacquiredAndLostInputUntilAcquiredAgain) {
  std::unique_ptr<KeyboardDevice> keyboard = KeyboardDevice::Create();
  KeyItem item;
  // Starts at a wrong value to show that GetData sets the count to 0 even when it fails.
  int count = 5;
  EXPECT_EQ(keyboard->GetData(&item, 1, count), DeviceResult::NotAcquired);
  EXPECT_EQ(count, 0);
  keyboard->Deliver(30, true, false, 1);  // not acquired: no item, but the key is down
  keyboard->Acquire();
  EXPECT_TRUE(Drain(*keyboard).empty());
  keyboard->Deliver(30, false, false, 2);
  keyboard->Deliver(31, true, false, 3);
  plat::InjectFocusLost();
  uint8_t state[256];
  // Losing the focus makes both calls fail until Acquire is called again; asking once does not
  // clear the error.
  EXPECT_EQ(keyboard->GetState(state), DeviceResult::InputLost);
  EXPECT_EQ(keyboard->GetData(&item, 1, count), DeviceResult::InputLost);
  keyboard->Acquire();
  EXPECT_TRUE(Drain(*keyboard).empty());  // what was buffered went with the focus
  ASSERT_EQ(keyboard->GetState(state), DeviceResult::Ok);
  // Key state outlives the loss while buffered items do not: the press of 31 is gone from the
  // buffer but the key still counts as down. A caller that acquires again must read the state to
  // learn which keys are held.
  EXPECT_EQ(state[30], 0);
  EXPECT_EQ(state[31], plat::KEY_DOWN_BIT);
}

TEST_F(DeviceTest, MouseFollowsPumpedMotionButtonsAndWheel) {
  std::unique_ptr<MouseDevice> mouse = MouseDevice::Create();
  ASSERT_TRUE(mouse);
  plat::MouseState state;
  EXPECT_EQ(mouse->GetState(state), DeviceResult::NotAcquired);
  mouse->Acquire();

  SDL_Event ev = {};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = 321;
  ev.motion.y = 123;
  SDL_PushEvent(&ev);
  // SDL_Event is a union, so it is cleared before each reuse to keep the last event's fields from
  // showing up in the next.
  ev = {};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  // The click has its own position, different from the motion before it; the expected 330, 140
  // shows that button events move the mouse too.
  ev.button.x = 330;
  ev.button.y = 140;
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_MOUSEWHEEL;
  ev.wheel.y = -2;
  SDL_PushEvent(&ev);
  Pump();

  ASSERT_EQ(mouse->GetState(state), DeviceResult::Ok);
  EXPECT_EQ(state.x, 330);
  EXPECT_EQ(state.y, 140);
  // Each wheel step counts 120, so -2 steps give -240.
  EXPECT_EQ(state.z, -240);
  EXPECT_EQ(state.buttons[0], plat::KEY_DOWN_BIT);
  EXPECT_EQ(state.buttons[1], 0);
  int x = 0, y = 0;
  mouse->GetPosition(x, y);
  EXPECT_EQ(x, 330);
  EXPECT_EQ(y, 140);
}

}  // namespace
