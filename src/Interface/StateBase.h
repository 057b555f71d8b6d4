// StateBase: a screen as the state manager drives it: entered with its number, updated and drawn
// every frame, handed popup results, messages and keys, and left. The screen base State
// (src/Screens) builds every screen on it; the manager knows nothing more of a screen.
#pragma once

#include <cstdint>

#include "Utility/EventListener.h"
#include "Utility/ProcessObject.h"

class Control;

class StateBase : public ProcessObject, public EventListener {
 public:
  StateBase() = default;
  ~StateBase() override = default;

  // The root base's release and initialisation are the screen's Leave and Enter.
  int Release() final { return Leave(); }
  int Init(uint32_t groupId, intptr_t arg) final { return Enter(static_cast<int32_t>(groupId), arg); }
  int Process() override { return 0; }  // per-frame update

  // Stores the screen number (as the group id, which GetGroupId and the manager's
  // GetCurrentScreenId report); 1, or 0 for number 0.
  virtual int Enter(int32_t screen, intptr_t arg);
  // Takes down what the screen built; the manager deletes it afterwards.
  virtual int Leave() { return 0; }
  // A popup's answer: kind and code of the popup id, result 1 yes / 0 no, the dialog's extra value.
  virtual void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {}
  // Draws the screen; only while the window is active.
  virtual int Draw() { return 1; }
  // A MSG_PACKET (kind 17): an opcode or event number, a data pointer and a length.
  virtual void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {}
  // Every WM_KEYDOWN of the window, with the virtual-key code.
  virtual void OnKeyDown(uint32_t vk) {}
  // A top-level control by 1-based position (ids below 4096) or by id; null when none.
  virtual Control* FindControl(uint32_t id) { return nullptr; }
  // Returns the push buttons to their normal face after a popup took the mouse.
  virtual void ResetPushButtons() {}
  // True while the screen runs the open popup's per-frame work and drawing itself (a play screen
  // does so at the end of its draw hook, so that the popup stays over the game): the manager then
  // leaves the popup alone, and the popup runs once in the frame.
  virtual bool RunsPopup() const { return false; }

  // The listener that this screen's controls and popups notify: the screen itself.
  EventListener* GetListener() { return this; }

  // Kind 15 (a popup's answer) goes to the manager, which hands it back to OnPopupResult once the
  // popup is deleted; kind 17 calls OnPacket at once; other kinds are ignored.
  int OnMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override;
};
