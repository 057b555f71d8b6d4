// Input: keyboard items become lane, watched-key or raw events; the mouse is read once a frame.
#include "Input/Input.h"

#include <algorithm>
#include <string>

#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "Platform/Settings.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"
#include "Utility/Timer.h"

Input* g_pInput = nullptr;

namespace {

constexpr const char* kIniFile = "Option.ini";
constexpr const char* kKeySection = "Key";
constexpr const char* kLaneKeyNames[INPUT_LANE_COUNT] = {"KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7"};

// Scan codes of the watched keys 8 to 32 (index 10 is the mouse button: no scan code).
constexpr int32_t kFixedWatchedKeys[INPUT_WATCHED_KEYS] = {
    0,   0,   0,   0,   0,  0,  0,  0,                   // 0 unused, 1-7 the lanes
    1,   28,  0,                                         // Escape, Enter, mouse button
    203, 205, 200, 208,                                  // Left, Right, Up, Down
    59,  60,  61,  62,  63, 64, 65, 66, 67, 68, 87, 88,  // F1 to F12
    42,  29,  56,                                        // left Shift, Ctrl, Alt
    75,  76,  77};                                       // numeric pad 4, 5, 6

constexpr uint8_t kPrintScreen = 183;

bool UsableLaneKey(int64_t code) { return code >= Input::kLaneKeyMin && code <= Input::kLaneKeyMax; }

uint32_t TickNow() { return g_pTickTimer != nullptr ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

// Timer::Elapsed with reset on the tick clock (the millisecond clock before one exists).
bool RestElapsed(uint32_t& mark, uint32_t interval) {
  if (g_pTickTimer != nullptr) return g_pTickTimer->Elapsed(mark, interval, 1) != 0;
  const uint32_t now = plat::GetMilliseconds();
  if (now - mark <= interval) return false;
  mark = now;
  return true;
}

void SetNormalCursor() {
  if (AppServices* app = GetAppServices()) app->SetCursorType(1);
}

}  // namespace

Input::Input() {
  g_pInput = this;
  BuildTables(kDefaultLaneKeys);
}

Input::~Input() {
  Release();
  if (g_pInput == this) g_pInput = nullptr;
}

int Input::Init(LockedEventRing* keyboardRing, EventRing* mouseRing, CursorPos* cursor, plat::WindowHandle window) {
  m_pKeyboardRing = keyboardRing;
  m_pMouseRing = mouseRing;
  m_pCursor = cursor;
  m_hWnd = window;
  if (m_pCursor != nullptr) plat::GetCursorPos(m_pCursor->x, m_pCursor->y);

  // Keys and the mouse come from the pumped window events: without the video system there are none.
  if (!plat::InitVideo()) {
    plat::ShowMessageBox(plat::Lit("Error"), plat::Lit("Error at DirectInputCreate"));
    return 0;
  }

  m_pKeyboard = plat::KeyboardDevice::Create();
  if (!m_pKeyboard) {
    ReportError(1, plat::Lit("경고"), plat::Lit("Keyboard를 찾을 수 없습니다."));
    return 0;
  }
  m_pKeyboard->SetNotification([this] { OnKeyboardData(); });

  m_pMouse = plat::MouseDevice::Create();
  if (!m_pMouse) {
    ReportError(1, plat::Lit("경고"), plat::Lit("Mouse를 찾을 수 없습니다."));
    return 0;
  }
  plat::MouseState state;
  m_pMouse->GetPosition(state.x, state.y);
  m_LastMouse = state;  // the first reading is a move only when the mouse has moved since

  LoadKeyConfig();
  return 1;
}

void Input::Release() {
  Unacquire();
  std::unique_ptr<plat::KeyboardDevice> keyboard;
  {
    std::lock_guard<std::mutex> lock(m_KeyLock);
    keyboard = std::move(m_pKeyboard);  // a delivery still in flight finds no device
  }
  if (keyboard) keyboard->SetNotification(nullptr);
  keyboard.reset();  // waits for that delivery to end
  m_pMouse.reset();
}

// ---- modes and acquisition ----

void Input::ClearKeyState() {
  std::fill(std::begin(m_KeyState), std::end(m_KeyState), 0);
  std::fill(std::begin(m_bKeyDown), std::end(m_bKeyDown), false);
}

void Input::SetMode(uint32_t mode) {
  std::lock_guard<std::mutex> lock(m_KeyLock);
  m_nMode.store(mode, std::memory_order_release);
  if ((mode & (INPUT_MODE_LANES | INPUT_MODE_RAWKEYS)) && m_pKeyboard) {
    int dropped = 0;
    m_pKeyboard->GetData(nullptr, plat::KeyboardDevice::kBufferSize, dropped);
  }
  ClearKeyState();
}

int Input::Acquire() {
  if (!m_pKeyboard) return 0;
  {
    std::lock_guard<std::mutex> lock(m_KeyLock);
    m_bKeyboardAcquired = true;
    bool acquired = false;
    for (int attempt = 0; attempt < kAcquireAttempts && !acquired; ++attempt) acquired = m_pKeyboard->Acquire();
    if (!acquired) {
      m_bKeyboardAcquired = false;
      return 0;
    }
    ClearKeyState();
  }
  if (!m_pMouse) return 0;
  UnacquireMouse();
  m_bMouseAcquired = true;
  bool acquired = false;
  for (int attempt = 0; attempt < kAcquireAttempts && !acquired; ++attempt) acquired = m_pMouse->Acquire();
  if (!acquired) {
    m_bMouseAcquired = false;
    return 0;
  }
  m_nRestMark = TickNow();
  m_bButtonDown = false;
  return 1;
}

void Input::UnacquireMouse() {
  if (!m_pMouse || !m_bMouseAcquired) return;
  m_bMouseAcquired = false;
  m_nRestMark = TickNow();
  m_bButtonDown = false;
  m_pMouse->Unacquire();
}

void Input::Unacquire() {
  if (m_pKeyboard) {
    std::lock_guard<std::mutex> lock(m_KeyLock);
    m_bKeyboardAcquired = false;
    ClearKeyState();
    m_pKeyboard->Unacquire();
  }
  UnacquireMouse();
}

// ---- lane keys ----

void Input::BuildTables(const int32_t lanes[INPUT_LANE_COUNT]) {
  for (int i = 0; i < INPUT_WATCHED_KEYS; ++i) m_WatchedKeys[i] = kFixedWatchedKeys[i];
  for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane) m_WatchedKeys[IK_LANE1 + lane] = lanes[lane];

  // The table is laid anew each time: fixed entries first, then the lanes over them, so that a
  // key a lane gives up (Enter, an F key, Escape) gets its own entry back.
  std::fill(std::begin(m_ScanTable), std::end(m_ScanTable), 0);
  m_ScanTable[1] = IK_ESCAPE;
  m_ScanTable[28] = IK_RETURN;
  for (int f = 0; f < 10; ++f) m_ScanTable[59 + f] = static_cast<uint8_t>(IK_F1 + f);
  m_ScanTable[75] = IK_NUMPAD4;
  m_ScanTable[76] = IK_NUMPAD5;
  m_ScanTable[77] = IK_NUMPAD6;
  m_ScanTable[kPrintScreen] = IK_SNAPSHOT;
  for (int lane = INPUT_LANE_COUNT - 1; lane >= 0; --lane) {  // the lowest lane is laid last and wins
    if (UsableLaneKey(lanes[lane])) m_ScanTable[lanes[lane]] = static_cast<uint8_t>(IK_LANE1 + lane);
  }
}

void Input::LoadKeyConfig() {
  int32_t lanes[INPUT_LANE_COUNT];
  for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane) {
    const uint32_t code = plat::GetProfileInt(kKeySection, kLaneKeyNames[lane], kDefaultLaneKeys[lane], kIniFile);
    // A code no lane can use (0, 128 and above, garbage) would leave the lane unplayable.
    lanes[lane] = UsableLaneKey(code) ? static_cast<int32_t>(code) : kDefaultLaneKeys[lane];
  }
  std::lock_guard<std::mutex> lock(m_KeyLock);
  BuildTables(lanes);
}

int Input::SaveKeyConfig(const int32_t* keys) {
  int written = 1;
  for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane) {
    int32_t code = keys != nullptr ? keys[lane] : kDefaultLaneKeys[lane];
    if (!UsableLaneKey(code)) code = kDefaultLaneKeys[lane];
    if (!plat::WriteProfileString(kKeySection, kLaneKeyNames[lane], std::to_string(code).c_str(), kIniFile)) {
      written = 0;
    }
  }
  LoadKeyConfig();
  return written;
}

void Input::GetLaneKeys(int32_t keys[INPUT_LANE_COUNT]) const {
  std::lock_guard<std::mutex> lock(m_KeyLock);
  for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane) keys[lane] = m_WatchedKeys[IK_LANE1 + lane];
}

uint8_t Input::GetScanCodeEntry(int scanCode) const {
  if (scanCode < 0 || scanCode > 255) return 0;
  std::lock_guard<std::mutex> lock(m_KeyLock);
  return m_ScanTable[scanCode];
}

int32_t Input::GetWatchedKey(int index) const {
  if (index < 0 || index >= INPUT_WATCHED_KEYS) return 0;
  std::lock_guard<std::mutex> lock(m_KeyLock);
  return m_WatchedKeys[index];
}

// ---- keyboard reader ----

void Input::PushKey(int32_t key, int32_t kind, int32_t value, double time) {
  if (m_pKeyboardRing != nullptr) m_pKeyboardRing->Push(InputEvent::Make(key, kind, value, time));
}

void Input::OnKeyboardData() {
  std::lock_guard<std::mutex> lock(m_KeyLock);
  if (!m_pKeyboard) return;
  const uint32_t mode = m_nMode.load(std::memory_order_acquire);
  plat::KeyItem items[plat::KeyboardDevice::kBufferSize];
  int count = 0;

  if (mode & INPUT_MODE_RAWKEYS) {
    if (m_pKeyboard->GetData(items, plat::KeyboardDevice::kBufferSize, count) != plat::DeviceResult::Ok) {
      m_nMode.fetch_and(~INPUT_MODE_RAWKEYS, std::memory_order_acq_rel);
      return;
    }
    for (int i = 0; i < count; ++i) {
      PushKey(items[i].scanCode, (items[i].data & plat::KEY_DOWN_BIT) ? EVK_DOWN : EVK_UP, 0);
    }
    return;
  }

  if ((mode & INPUT_MODE_LANES) && (mode & INPUT_MODE_KEYBOARD)) {
    plat::DeviceResult result = m_pKeyboard->GetData(items, plat::KeyboardDevice::kBufferSize, count);
    if (result == plat::DeviceResult::InputLost && m_pKeyboard->Acquire()) {
      result = m_pKeyboard->GetData(items, plat::KeyboardDevice::kBufferSize, count);
    }
    if (result != plat::DeviceResult::Ok) return;
    for (int i = 0; i < count; ++i) {
      const uint8_t index = m_ScanTable[items[i].scanCode];
      if (index == 0) continue;
      const double time = static_cast<double>(items[i].time);
      if (items[i].data & plat::KEY_DOWN_BIT) {
        if (!m_bKeyDown[index]) {  // a key held down gives one press, however long it is held
          m_bKeyDown[index] = true;
          PushKey(index, EVK_DOWN, 0, time);
        }
      } else if (m_bKeyDown[index]) {
        m_bKeyDown[index] = false;
        PushKey(index, EVK_UP, 0, time);
      }
    }
    return;
  }

  if (mode & INPUT_MODE_KEYBOARD) {
    plat::DeviceResult result = m_pKeyboard->GetState(m_KeyState);
    if (result == plat::DeviceResult::InputLost && m_pKeyboard->Acquire()) result = m_pKeyboard->GetState(m_KeyState);
    if (result != plat::DeviceResult::Ok) return;
    for (int i = 0; i < INPUT_WATCHED_KEYS; ++i) {
      const int32_t scan = m_WatchedKeys[i];
      const bool down = scan > 0 && scan < 256 && (m_KeyState[scan] & plat::KEY_DOWN_BIT) != 0;
      if (down == m_bKeyDown[i]) continue;
      m_bKeyDown[i] = down;
      PushKey(i, down ? EVK_DOWN : EVK_UP, 0);
    }
  }
}

// ---- mouse ----

void Input::PushMouse(int32_t key, int32_t kind, int32_t value) {
  if (m_pMouseRing != nullptr) m_pMouseRing->Push(InputEvent::Make(key, kind, value));
}

void Input::ReadCursor() {
  int x = 0, y = 0;
  m_pMouse->GetPosition(x, y);
  if (m_pCursor != nullptr) {
    m_pCursor->x = x;
    m_pCursor->y = y;
  }
  if (AppServices* app = GetAppServices()) app->MoveCursor(x, y);
}

void Input::Poll() {
  m_nButtonKind = 0;
  if (!(GetMode() & INPUT_MODE_MOUSE)) return;
  ReadMouse();
  if (m_nButtonKind != 0) PushMouse(IK_MOUSE_LEFT, m_nButtonKind, 0);
}

void Input::ReadMouse() {
  if (!m_pMouse || !m_bMouseAcquired) return;
  plat::MouseState state;
  plat::DeviceResult result = m_pMouse->GetState(state);
  if (result == plat::DeviceResult::InputLost || result == plat::DeviceResult::NotAcquired) {
    do {
      if (!m_pMouse->Acquire()) return;
      result = m_pMouse->GetState(state);
    } while (result == plat::DeviceResult::InputLost);
  }
  if (result != plat::DeviceResult::Ok) {
    ReportError(0, "", "m_pdidMouse->GetDeviceState() Failed");
    return;
  }
  const uint32_t mode = GetMode();

  // Movement is a change of position: a steady glide is a move every frame, not a rest.
  m_nMouseDx = state.x - m_LastMouse.x;
  m_nMouseDy = state.y - m_LastMouse.y;
  m_nMouseDz = state.z - m_LastMouse.z;
  m_LastMouse = state;

  const bool down = (state.buttons[0] & plat::KEY_DOWN_BIT) != 0;
  if (down && !m_bButtonDown) {
    m_bButtonDown = true;
    m_nButtonKind = EVK_DOWN;
    m_bRestArmed = false;
    if (m_bRestReported) {
      m_bRestReported = false;
      if (mode & INPUT_MODE_REST) PushMouse(0, EVK_MOVE, kRestInterval);
    }
  } else if (!down && m_bButtonDown) {
    m_bButtonDown = false;
    m_nButtonKind = EVK_UP;
    m_bRestArmed = true;
    SetNormalCursor();
  }

  // The reading after a move adds nothing when neither the game's cursor position nor the cursor
  // itself has changed since (the mouse pushing against the edge of the screen): forget that move
  // and end here. A cursor that went on moving is a move of its own, so a glide is reported in
  // every frame and its last step is not lost.
  if (m_bMovePushed && m_pCursor != nullptr && m_pCursor->x == m_MovePos.x && m_pCursor->y == m_MovePos.y) {
    int x = 0, y = 0;
    m_pMouse->GetPosition(x, y);
    if (x == m_MovePos.x && y == m_MovePos.y) {
      m_bMovePushed = false;
      return;
    }
  }

  if (m_nMouseDx == 0 && m_nMouseDy == 0) {
    m_bMovePushed = false;
    ReadCursor();
    if ((mode & INPUT_MODE_REST) && m_bRestArmed && RestElapsed(m_nRestMark, kRestInterval)) {
      PushMouse(0, EVK_REST, kRestInterval);
      m_bRestReported = true;
      m_bRestArmed = false;
    }
    return;
  }

  ReadCursor();
  if (m_pCursor != nullptr) m_MovePos = *m_pCursor;
  m_bMovePushed = true;
  if (!m_bButtonDown) {
    m_nRestMark = TickNow();
    m_bRestArmed = true;
    if (m_bRestReported) {
      m_bRestReported = false;
      if (mode & INPUT_MODE_REST) PushMouse(0, EVK_MOVE, kRestInterval);
    }
    PushMouse(0, EVK_MOVE, 0);
  } else {
    PushMouse(IK_MOUSE_LEFT, EVK_MOVE, 0);  // a drag
  }
}
