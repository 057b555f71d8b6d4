// ProcessObject: the base of every manager, screen, dialog, control and clock.
#pragma once

#include <cstdint>

#include "Utility/EventRing.h"
#include "Utility/ListNode.h"

class ProcessObject : public ListNode {
 public:
  ProcessObject() = default;
  // Frees the event rings and, when the object is still registered for input, unregisters it, so
  // that no input layer keeps a pointer to a deleted object.
  ~ProcessObject() override;

  int Release() override = 0;  // frees what the object holds
  uint32_t GetGroupId() const override { return m_nGroupId; }
  // Stores the group number and returns 1 (the common body that every Init calls).
  virtual int Init(uint32_t groupId, intptr_t arg) = 0;
  virtual int Process() = 0;                       // once per frame
  virtual int OnKeyboard() { return 0; }           // the keyboard ring holds events
  virtual int OnMouse(int x, int y) { return 0; }  // the mouse ring holds events; cursor position

  int SetDrawFlag(int flag) { return m_bDraw = flag; }
  int GetDrawFlag() const { return m_bDraw; }
  int SetEnabled(int flag) { return m_bEnabled = flag; }
  int GetEnabled() const { return m_bEnabled; }
  void SetMouseTracking(int flag) { m_bMouseTracking = flag; }
  int GetMouseTracking() const { return m_bMouseTracking; }
  int WantsKeyboard() const { return m_bWantsKeyboard; }
  int WantsMouse() const { return m_bWantsMouse; }
  EventRing* GetKeyboardQueue() const { return m_pKeyboardQueue; }
  EventRing* GetMouseQueue() const { return m_pMouseQueue; }
  bool IsRegistered() const { return m_bRegistered; }

  // Creates the requested rings (20 entries each), deletes the unrequested ones, and registers the
  // object with the input manager once when either is requested. Returns keyboard OR mouse.
  int EnableInputQueues(int keyboard, int mouse);
  // Unregisters the object from the input manager and deletes both rings.
  void ReleaseInputQueues();

 protected:
  uint32_t m_nGroupId = 0;       // manager group number or control id
  int32_t m_bDraw = 1;           // drawn while set
  int32_t m_bEnabled = 1;        // takes input while set
  int32_t m_bMouseTracking = 0;  // Process runs on every cursor move
  int32_t m_bWantsKeyboard = 0;
  int32_t m_bWantsMouse = 0;
  EventRing* m_pKeyboardQueue = nullptr;  // owned
  EventRing* m_pMouseQueue = nullptr;     // owned
  bool m_bRegistered = false;             // appended to an input layer

 private:
  void UnregisterInput();
  static void SetRing(EventRing*& ring, int wanted);
};
