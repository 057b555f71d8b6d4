// The keyboard and mouse devices: buffered key items with their time stamps, the key state, the
// mouse position in the window and its buttons, fed by the pumped SDL events or by tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

// The result of a device read.
enum class DeviceResult {
  Ok,
  NotAcquired,  // the device was given up (or never acquired)
  InputLost,    // the window lost the focus: the device must be acquired again
};

constexpr uint8_t KEY_DOWN_BIT = 0x80;  // in a key item's data byte and in the key state

// One keyboard item: the set-1 scan code (0x80 added for extended keys), the data byte (0x80 down,
// 0 up) and the millisecond time stamp (plat::GetMilliseconds when the event was pumped; the waits
// of a frame keep pumping, so that is within a millisecond of the key reaching the process).
struct KeyItem {
  uint8_t scanCode = 0;
  uint8_t data = 0;
  uint32_t time = 0;
};

// The system keyboard. There is one: a second Create while one lives returns null. Items arrive
// only while the device is acquired; auto-repeat of a held key gives no item. Any thread may
// deliver items (the pump does it on the main thread); the device locks its own state.
class KeyboardDevice {
 public:
  static constexpr int kBufferSize = 32;  // buffered items; the oldest is lost when more arrive

  static std::unique_ptr<KeyboardDevice> Create();
  ~KeyboardDevice();
  KeyboardDevice(const KeyboardDevice&) = delete;
  KeyboardDevice& operator=(const KeyboardDevice&) = delete;

  // Called after each buffered item on the thread that delivered it, without the device's lock
  // held (the callback reads the device).
  void SetNotification(std::function<void()> notify);
  bool Acquire();
  void Unacquire();  // the buffered items are dropped
  bool IsAcquired() const;
  // Takes up to max buffered items, oldest first; count receives how many.
  DeviceResult GetData(KeyItem* items, int max, int& count);
  // The 256 key bytes indexed by scan code: 0x80 while the key is down.
  DeviceResult GetState(uint8_t (&state)[256]) const;

  // What the pump does for every key event (repeat = auto-repeat of a held key).
  void Deliver(uint8_t scanCode, bool down, bool repeat, uint32_t time);
  // The window lost the focus: the device is no longer acquired and reports lost input.
  void LoseInput();

 private:
  KeyboardDevice() = default;

  mutable std::mutex m_Lock;
  std::function<void()> m_Notify;
  bool m_bAcquired = false;
  bool m_bLost = false;
  uint8_t m_State[256] = {};
  KeyItem m_Buffer[kBufferSize] = {};
  int m_nFirst = 0;  // oldest buffered item
  int m_nCount = 0;  // items buffered
};

// One mouse reading: the position in window coordinates, the wheel in 120 per notch (summed since
// the device was made) and the buttons (left, right, middle; 0x80 while down).
struct MouseState {
  int32_t x = 0, y = 0, z = 0;
  uint8_t buttons[3] = {};
};

// The system mouse; one at a time, as the keyboard. Read once per frame on the main thread.
class MouseDevice {
 public:
  static std::unique_ptr<MouseDevice> Create();  // its position starts at the cursor's
  ~MouseDevice();
  MouseDevice(const MouseDevice&) = delete;
  MouseDevice& operator=(const MouseDevice&) = delete;

  bool Acquire();
  void Unacquire();
  bool IsAcquired() const;
  DeviceResult GetState(MouseState& state) const;
  // Where the cursor is in the window, acquired or not.
  void GetPosition(int& x, int& y) const;

  // What the pump does for the mouse events (button 0 left, 1 right, 2 middle).
  void DeliverMove(int x, int y);
  void DeliverButton(int button, bool down, int x, int y);
  void DeliverWheel(int notches);
  void LoseInput();

 private:
  MouseDevice() = default;

  mutable std::mutex m_Lock;
  bool m_bAcquired = false;
  bool m_bLost = false;
  MouseState m_State;
};

// Tests feed the live devices exactly as the pump does; each call is one pumped event. Nothing
// happens when the device does not exist.
void InjectKeyItem(uint8_t scanCode, bool down, uint32_t time, bool repeat = false);
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down);
void InjectMouseWheel(int notches);
void InjectFocusLost();
// Tests and benchmarks queue a key change with SDL, from any thread, as the window system reports
// one (set-1 scan code as in KeyItem): like a real key it reaches the devices, stamped, and the
// message queue only when the main thread next takes the events. False when SDL refuses it or no
// key has that scan code.
bool QueueKeyEvent(uint8_t scanCode, bool down);

}  // namespace plat
