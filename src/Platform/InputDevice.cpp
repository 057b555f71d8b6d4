// The keyboard and mouse devices on SDL: the live devices take the pumped key, mouse and focus
// events from the window layer's raw event sink.
#include "Platform/InputDevice.h"

#include <SDL.h>

#include <algorithm>

#include "Platform/Clock.h"
#include "Platform/KeyCodes.h"
#include "Platform/Window.h"

namespace plat {

namespace {

// Turns SDL events into state that callers poll, plus a ring of key changes that they drain.
// Events reach the single live keyboard and mouse through raw pointers guarded by g_DevicesLock,
// and each device guards its own state with m_Lock, taken second. Reading needs Acquire first;
// losing the focus ends the acquisition, and reads then report InputLost until Acquire is called
// again. The Inject functions enter at the same Deliver methods as real events, while
// QueueKeyEvent goes through SDL's own queue.
constexpr int kWheelDelta = 120;  // one notch of the wheel

// The live devices. Deliveries run under this lock, so a device is never destroyed while an event
// is handed to it (from the pump or from a test's thread).
std::mutex g_DevicesLock;
// Not owners: the caller of Create holds the device, and its destructor clears the pointer here.
KeyboardDevice* g_pKeyboard = nullptr;
MouseDevice* g_pMouse = nullptr;

// Holds g_DevicesLock for the whole delivery, including the keyboard's notification, so that
// callback must not create, destroy or inject into a device: the mutex is not recursive.
void HandleSdlEvent(const void* raw) {
  const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (g_pKeyboard != nullptr) {
        // Keys without a scan code in the mapping give 0 and are dropped.
        const uint8_t scan = DikFromSdlScancode(ev.key.keysym.scancode);
        // The time stamp is taken now, as the event is pumped: the chart judges the press by it.
        if (scan != 0) g_pKeyboard->Deliver(scan, ev.type == SDL_KEYDOWN, ev.key.repeat != 0, GetMilliseconds());
      }
      break;
    case SDL_MOUSEMOTION:
      if (g_pMouse != nullptr) g_pMouse->DeliverMove(ev.motion.x, ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (g_pMouse == nullptr) break;
      // Other buttons, such as the side ones, stay at -1 and are ignored, their position included.
      int button = -1;
      if (ev.button.button == SDL_BUTTON_LEFT) button = 0;
      if (ev.button.button == SDL_BUTTON_RIGHT) button = 1;
      if (ev.button.button == SDL_BUTTON_MIDDLE) button = 2;
      if (button >= 0) g_pMouse->DeliverButton(button, ev.type == SDL_MOUSEBUTTONDOWN, ev.button.x, ev.button.y);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (g_pMouse != nullptr) {
        // SDL negates the values when the direction is flipped, so they are turned back: a flipped
        // y of -1 counts as one notch up, +120 on the axis.
        const int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        g_pMouse->DeliverWheel(notches);
      }
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nobody is called about the loss; the owner learns of it from InputLost at its next read.
        if (g_pKeyboard != nullptr) g_pKeyboard->LoseInput();
        if (g_pMouse != nullptr) g_pMouse->LoseInput();
      }
      break;
    default:
      break;
  }
}

// The first live device installs the sink, the last one removes it. Called with the lock held.
void UpdateSink() {
  if (g_pKeyboard != nullptr || g_pMouse != nullptr) {
    SetRawEventSink(HandleSdlEvent);
  } else {
    SetRawEventSink(nullptr);
  }
}

}  // namespace

// ---- keyboard ----

std::unique_ptr<KeyboardDevice> KeyboardDevice::Create() {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  // One keyboard at a time: a second Create gives null until the first device is destroyed.
  if (g_pKeyboard != nullptr) return nullptr;
  std::unique_ptr<KeyboardDevice> device(new KeyboardDevice);
  // With a live mouse the sink is already installed, so only the first device of the two sets it.
  const bool first = g_pMouse == nullptr;
  g_pKeyboard = device.get();
  if (first) UpdateSink();
  return device;
}

KeyboardDevice::~KeyboardDevice() {
  // Waits for a delivery in progress to finish, and once the pointer is cleared no later event can
  // reach this object.
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pKeyboard == this) g_pKeyboard = nullptr;
  if (g_pMouse == nullptr) UpdateSink();
}

void KeyboardDevice::SetNotification(std::function<void()> notify) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Notify = std::move(notify);
}

bool KeyboardDevice::Acquire() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bAcquired = true;
  m_bLost = false;
  return true;
}

// Items not yet read are dropped, so the next Acquire starts with an empty buffer.
void KeyboardDevice::Unacquire() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bAcquired = false;
  m_nFirst = m_nCount = 0;
}

bool KeyboardDevice::IsAcquired() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_bAcquired;
}

// Takes up to max items, oldest first, out of the ring and sets count to the number taken. With 3
// items waiting, a max of 5 takes 3 and a negative max takes none. A null items pointer discards
// them instead of copying. On failure count is 0.
DeviceResult KeyboardDevice::GetData(KeyItem* items, int max, int& count) {
  std::lock_guard<std::mutex> lock(m_Lock);
  count = 0;
  if (!m_bAcquired) return m_bLost ? DeviceResult::InputLost : DeviceResult::NotAcquired;
  const int n = std::clamp(max, 0, m_nCount);
  for (int i = 0; i < n; ++i) {
    if (items != nullptr) items[i] = m_Buffer[m_nFirst];
    m_nFirst = (m_nFirst + 1) % kBufferSize;
  }
  m_nCount -= n;
  count = n;
  return DeviceResult::Ok;
}

// Copies the state of all 256 scan codes without touching the buffered items; on failure the
// caller's array is left as it was.
DeviceResult KeyboardDevice::GetState(uint8_t (&state)[256]) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_bAcquired) return m_bLost ? DeviceResult::InputLost : DeviceResult::NotAcquired;
  std::copy(std::begin(m_State), std::end(m_State), std::begin(state));
  return DeviceResult::Ok;
}

// Records the new key state, adds an item if the key really changed while acquired, then calls the
// notification.
void KeyboardDevice::Deliver(uint8_t scanCode, bool down, bool repeat, uint32_t time) {
  std::function<void()> notify;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (scanCode == 0) return;
    const bool wasDown = (m_State[scanCode] & KEY_DOWN_BIT) != 0;
    // Set before the acquired test, so the table follows keys even while the device is not
    // acquired.
    m_State[scanCode] = down ? KEY_DOWN_BIT : 0;
    // A held key's auto-repeat (flagged or not) is no change of the key, so it makes no item.
    if (repeat || wasDown == down || !m_bAcquired) return;
    if (m_nCount == kBufferSize) {  // full: the oldest item goes
      m_nFirst = (m_nFirst + 1) % kBufferSize;
      --m_nCount;
    }
    // The free slot lies m_nCount places after the oldest item, wrapping at the end: with m_nFirst
    // on the last slot and 2 items held, the new one goes to slot 1.
    m_Buffer[(m_nFirst + m_nCount) % kBufferSize] = {scanCode, static_cast<uint8_t>(down ? KEY_DOWN_BIT : 0), time};
    ++m_nCount;
    // Copied so that it can run after m_Lock is released; it may then call GetData or GetState,
    // which take that lock.
    notify = m_Notify;
  }
  if (notify) notify();
}

void KeyboardDevice::LoseInput() {
  std::lock_guard<std::mutex> lock(m_Lock);
  // A device that was not acquired has nothing to lose and keeps answering NotAcquired.
  if (!m_bAcquired) return;
  m_bAcquired = false;
  m_bLost = true;
  m_nFirst = m_nCount = 0;
}

// ---- mouse ----

std::unique_ptr<MouseDevice> MouseDevice::Create() {
  int x = 0, y = 0;
  // Seeds the position, so GetState is right before the first motion event arrives.
  GetCursorPos(x, y);
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pMouse != nullptr) return nullptr;
  std::unique_ptr<MouseDevice> device(new MouseDevice);
  device->m_State.x = x;
  device->m_State.y = y;
  const bool first = g_pKeyboard == nullptr;
  g_pMouse = device.get();
  if (first) UpdateSink();
  return device;
}

MouseDevice::~MouseDevice() {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pMouse == this) g_pMouse = nullptr;
  if (g_pKeyboard == nullptr) UpdateSink();
}

bool MouseDevice::Acquire() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bAcquired = true;
  m_bLost = false;
  return true;
}

void MouseDevice::Unacquire() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bAcquired = false;
}

bool MouseDevice::IsAcquired() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_bAcquired;
}

// Gives the position, the buttons and the wheel axis as they stand. The axis is a running sum that
// reading does not reset, so callers get movement by comparing two reads.
DeviceResult MouseDevice::GetState(MouseState& state) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_bAcquired) return m_bLost ? DeviceResult::InputLost : DeviceResult::NotAcquired;
  state = m_State;
  return DeviceResult::Ok;
}

// Unlike GetState, works without acquisition, which InjectMouseButton relies on.
void MouseDevice::GetPosition(int& x, int& y) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  x = m_State.x;
  y = m_State.y;
}

void MouseDevice::DeliverMove(int x, int y) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_State.x = x;
  m_State.y = y;
}

// A click carries its own position, which replaces the stored one even when the button number is
// outside 0 to 2.
void MouseDevice::DeliverButton(int button, bool down, int x, int y) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_State.x = x;
  m_State.y = y;
  if (button >= 0 && button < 3) m_State.buttons[button] = down ? KEY_DOWN_BIT : 0;
}

// Two notches down from 0 give -240. The product is formed in 64 bits, so a large notch count
// can't overflow before it is cut to 32.
void MouseDevice::DeliverWheel(int notches) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Summed in unsigned arithmetic: the axis wraps instead of overflowing.
  m_State.z = static_cast<int32_t>(static_cast<uint32_t>(m_State.z) +
                                   static_cast<uint32_t>(static_cast<int64_t>(notches) * kWheelDelta));
}

void MouseDevice::LoseInput() {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_bAcquired) return;
  m_bAcquired = false;
  m_bLost = true;
}

// ---- injection ----

void InjectKeyItem(uint8_t scanCode, bool down, uint32_t time, bool repeat) {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pKeyboard != nullptr) g_pKeyboard->Deliver(scanCode, down, repeat, time);
}

void InjectMouseMove(int x, int y) {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pMouse != nullptr) g_pMouse->DeliverMove(x, y);
}

void InjectMouseButton(int button, bool down) {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pMouse == nullptr) return;
  int x = 0, y = 0;
  // Two separate locked steps, but g_DevicesLock keeps other deliveries from moving the mouse in
  // between, so the button changes at the current position.
  g_pMouse->GetPosition(x, y);
  g_pMouse->DeliverButton(button, down, x, y);
}

void InjectMouseWheel(int notches) {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pMouse != nullptr) g_pMouse->DeliverWheel(notches);
}

void InjectFocusLost() {
  std::lock_guard<std::mutex> lock(g_DevicesLock);
  if (g_pKeyboard != nullptr) g_pKeyboard->LoseInput();
  if (g_pMouse != nullptr) g_pMouse->LoseInput();
}

// Posts a key event to SDL's queue, so it takes effect only when the events are pumped, and is
// stamped then. False when no SDL key maps to the scan code or SDL doesn't queue the event.
bool QueueKeyEvent(uint8_t scanCode, bool down) {
  int scancode = SDL_SCANCODE_UNKNOWN;
  // Searches the mapping backwards; the lowest matching SDL scancode wins. It starts at 1 because
  // 0 is SDL_SCANCODE_UNKNOWN, the mark for not found.
  for (int i = 1; i < SDL_NUM_SCANCODES && scancode == SDL_SCANCODE_UNKNOWN; ++i)
    if (scanCode != 0 && DikFromSdlScancode(i) == scanCode) scancode = i;
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event ev;
  // Clears the repeat field too, so the event counts as a fresh press and not as auto-repeat.
  SDL_zero(ev);
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);  // no keycode: the message reads the key
  return SDL_PushEvent(&ev) == 1;
}

}  // namespace plat
