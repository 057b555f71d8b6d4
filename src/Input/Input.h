// Input: the game's keyboard and mouse: modes, acquisition, the watched keys, the lane keys of
// option.ini, and the mouse reading with its rest, move and button events.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/InputDevice.h"
#include "Platform/Window.h"
#include "Utility/EventRing.h"
#include "Utility/LockedEventRing.h"

// Mode bits, chosen by the current screen or dialog through the input manager.
constexpr uint32_t INPUT_MODE_DBLCLICK = 0x2;    // double clicks produce mouse events
constexpr uint32_t INPUT_MODE_REST = 0x8;        // mouse rest and end-of-rest events
constexpr uint32_t INPUT_MODE_RAWKEYS = 0x10;    // every key change as its scan code
constexpr uint32_t INPUT_MODE_KEYBOARD = 0x100;  // keyboard events (watched keys and lanes)
constexpr uint32_t INPUT_MODE_MOUSE = 0x200;     // mouse events
constexpr uint32_t INPUT_MODE_LANES = 0x8000;    // lane events with time stamps

// Key indices carried by watched-key and lane events.
enum {
  IK_LANE1 = 1,
  IK_LANE2,
  IK_LANE3,
  IK_LANE4,
  IK_LANE5,
  IK_LANE6,
  IK_LANE7,
  IK_ESCAPE = 8,
  IK_RETURN = 9,
  IK_MOUSE_LEFT = 10,
  IK_LEFT = 11,
  IK_RIGHT = 12,
  IK_UP = 13,
  IK_DOWN = 14,
  IK_F1 = 15,
  IK_F10 = 24,
  IK_F11 = 25,
  IK_F12 = 26,
  IK_LSHIFT = 27,
  IK_LCONTROL = 28,
  IK_LALT = 29,
  IK_NUMPAD4 = 30,
  IK_NUMPAD5 = 31,
  IK_NUMPAD6 = 32,
  IK_SNAPSHOT = 34,  // Print Screen in lane mode (the play screens' screenshot)
};

constexpr int INPUT_LANE_COUNT = 7;
constexpr int INPUT_WATCHED_KEYS = 33;  // indices 0 to 32
constexpr int INPUT_KEY_INDICES = 35;   // indices 0 to 34

// The game cursor position (window coordinates), owned by the input manager.
struct CursorPos {
  int32_t x = 0, y = 0;
};

class Input {
 public:
  static constexpr int32_t kDefaultLaneKeys[INPUT_LANE_COUNT] = {31, 32, 33, 57, 36, 37, 38};  // S D F Space J K L
  static constexpr int32_t kLaneKeyMin = 1;  // lane keys are scan codes 1 to 127
  static constexpr int32_t kLaneKeyMax = 127;
  static constexpr uint32_t kRestInterval = 500;  // ms without movement that make a rest
  static constexpr int kAcquireAttempts = 50;

  Input();           // registers in g_pInput
  virtual ~Input();  // Release

  // Creates both devices, takes keyboard items from now on and loads the lane keys. 1 on
  // success; 0 after the failure has been shown to the player.
  int Init(LockedEventRing* keyboardRing, EventRing* mouseRing, CursorPos* cursor, plat::WindowHandle window);
  // Stops taking keyboard items, gives up and releases both devices.
  void Release();

  // Stores the mode; lane and raw modes drop the keyboard items waiting. Clears the key state.
  void SetMode(uint32_t mode);
  uint32_t GetMode() const { return m_nMode.load(std::memory_order_acquire); }
  // Once per frame: with mouse events on, reads the mouse and pushes its events.
  void Poll();
  // Acquires the keyboard, then the mouse (50 attempts each); 1 when both are acquired.
  int Acquire();
  void Unacquire();
  bool HasKeyboard() const { return m_pKeyboard != nullptr; }
  bool IsKeyboardAcquired() const { return m_bKeyboardAcquired.load(std::memory_order_acquire); }
  bool IsMouseAcquired() const { return m_bMouseAcquired; }

  // Reads KEY_1 to KEY_7 of option.ini [Key] (a missing or unusable code is the lane's default)
  // and rebuilds the watched-key and scan-code tables.
  void LoadKeyConfig();
  // Writes the seven codes (null: the defaults; an unusable code: that lane's default) and
  // rebuilds the tables from the file. 1 when every value was written.
  int SaveKeyConfig(const int32_t* keys);
  void GetLaneKeys(int32_t keys[INPUT_LANE_COUNT]) const;
  // The key index of a scan code in lane mode (0 = not mapped), and the scan code of a watched key.
  uint8_t GetScanCodeEntry(int scanCode) const;
  int32_t GetWatchedKey(int index) const;

  // The keyboard reader: runs on the thread that delivered a key item (the pump's, or a test's).
  void OnKeyboardData();

 private:
  void ReadMouse();
  void BuildTables(const int32_t lanes[INPUT_LANE_COUNT]);  // with m_KeyLock held
  void ClearKeyState();                                     // with m_KeyLock held
  void UnacquireMouse();
  void PushKey(int32_t key, int32_t kind, int32_t value, double time = 0.0);
  void PushMouse(int32_t key, int32_t kind, int32_t value);
  void ReadCursor();  // the device's cursor position into the cursor point, and the sprite cursor there

  LockedEventRing* m_pKeyboardRing = nullptr;  // the input manager's; not owned
  EventRing* m_pMouseRing = nullptr;           // the input manager's; not owned
  CursorPos* m_pCursor = nullptr;              // the input manager's; not owned
  plat::WindowHandle m_hWnd = nullptr;
  std::unique_ptr<plat::KeyboardDevice> m_pKeyboard;
  std::unique_ptr<plat::MouseDevice> m_pMouse;
  std::atomic<bool> m_bKeyboardAcquired{false};
  bool m_bMouseAcquired = false;
  std::atomic<uint32_t> m_nMode{0};  // INPUT_MODE bits; the reader clears 0x10 itself

  // The keyboard side, shared by the reader and the main thread.
  mutable std::mutex m_KeyLock;
  uint8_t m_ScanTable[256] = {};                   // scan code -> key index (lane events)
  int32_t m_WatchedKeys[INPUT_WATCHED_KEYS] = {};  // key index -> scan code (0 = none)
  uint8_t m_KeyState[256] = {};                    // the last keyboard state read
  bool m_bKeyDown[INPUT_KEY_INDICES] = {};         // pressed flag per key index

  // The mouse side (main thread only).
  bool m_bButtonDown = false;    // the left button's pressed flag
  int32_t m_nButtonKind = 0;     // event kind of the button in this read (0 none, 1 down, 2 up)
  plat::MouseState m_LastMouse;  // the previous reading
  int32_t m_nMouseDx = 0, m_nMouseDy = 0, m_nMouseDz = 0;  // change from the reading before
  uint32_t m_nRestMark = 0;                                // tick time the rest is counted from
  bool m_bRestArmed = false;
  bool m_bRestReported = false;
  bool m_bMovePushed = false;  // the last read pushed a move at m_MovePos
  CursorPos m_MovePos;
};

extern Input* g_pInput;
