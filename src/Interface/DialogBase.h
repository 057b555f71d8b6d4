// DialogBase: a popup dialog as the state manager drives it. The manager creates a dialog, gives
// it its text, owner and auto-close time, opens it, runs and renders it every frame, and releases
// and deletes it; a dialog answers its owner with (15, popup id, result, extra) and asks to be
// closed. The dialog base Dialog (src/Screens) builds every dialog on it.
#pragma once

#include <cstdint>

#include "Utility/EventListener.h"
#include "Utility/ProcessObject.h"

class DialogBase : public ProcessObject, public EventListener {
 public:
  DialogBase() = default;
  ~DialogBase() override = default;

  // Takes down what the dialog built. It answers nothing: a dialog that answers when it goes (the
  // notice) posts its result from its own Release.
  int Release() override { return 0; }
  int Init(uint32_t groupId, intptr_t arg) override { return ProcessObject::Init(groupId, arg); }
  int Process() override { return 0; }

  // Stores the popup id (kind << 16 | code), which GetGroupId then returns; 1.
  virtual int Open(uint32_t popupId, intptr_t arg);
  // The text kinds keep the pointer to the manager's popup text; the base ignores it.
  virtual void SetParam(const char* text) {}
  // Draws the dialog over the screen; only while the window is active.
  virtual int Render() { return 1; }
  // Every WM_KEYDOWN of the window while the dialog is open.
  virtual void OnKeyDown(uint32_t vk) {}

  void SetOwner(EventListener* owner) { m_pOwner = owner; }
  EventListener* GetOwner() const { return m_pOwner; }
  // The auto-close time in milliseconds and the millisecond clock's time when the popup opened.
  void SetAutoClose(int32_t ms, uint32_t openedAt) {
    m_nAutoCloseMs = ms;
    m_nOpenTime = openedAt;
  }
  int32_t GetAutoCloseMs() const { return m_nAutoCloseMs; }
  uint32_t GetOpenTime() const { return m_nOpenTime; }
  // A silent dialog posts no result (a notice closed only to be shown again over a new screen).
  void SetSilent(bool silent = true) { m_bSilent = silent; }
  bool IsSilent() const { return m_bSilent; }
  // Answers the owner once: OnMessage (15, popup id, result, extra); nothing when silent or when
  // the answer was given already.
  void PostResult(int32_t result, intptr_t extra);
  bool HasAnswered() const { return m_bAnswered; }

 protected:
  EventListener* m_pOwner = nullptr;  // the screen's listener, not owned
  int32_t m_nAutoCloseMs = 0;         // auto-close time (kind 1 notices), 0 for none
  uint32_t m_nOpenTime = 0;           // millisecond clock when opened
  bool m_bSilent = false;             // posts no result
  bool m_bAnswered = false;           // the result went to the owner already
};
