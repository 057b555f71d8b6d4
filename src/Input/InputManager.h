// InputManager: the two input layers, the routing of key and mouse events to the registered
// objects, the hit-rectangle table and the cursor position.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Input/Input.h"
#include "Utility/EventRing.h"
#include "Utility/HitRectFile.h"
#include "Utility/InputRegistry.h"
#include "Utility/ListNode.h"
#include "Utility/LockedEventRing.h"
#include "Utility/ProcessObject.h"

constexpr uint32_t INPUT_MANAGER_GROUP = 0x40000000;
constexpr int INPUT_LAYER_SCREEN = 0;  // the current screen's objects
constexpr int INPUT_LAYER_DIALOG = 1;  // an open popup dialog's objects

class InputManager : public ProcessObject, public InputRegistry {
 public:
  InputManager();  // registers in g_pInputManager
  ~InputManager() override;

  // Creates both rings and the input device (arg: the main window handle) and installs itself as
  // the input registry. 0 when the device cannot be initialised (the device has told the player).
  int Init(uint32_t groupId, intptr_t arg) override;
  // Frees the saved flags, both layers (not their objects), both rings and the device.
  int Release() override;
  // Once per frame: poll the device, route the keyboard and the mouse, run the objects' handlers.
  int Process() override;

  // Appends to the current layer (once); removes from whichever layer holds the object, and
  // forgets it as current object, rest target and mouse owner.
  void Register(ProcessObject* object) override;
  void Unregister(ProcessObject* object) override;

  void SetLayer(int index);  // 0 or 1
  int GetLayer() const { return m_nLayer; }
  const ObjectList& GetLayerObjects(int index) const { return m_Layers[index == 1 ? 1 : 0]; }
  // Saves the enabled flag of each object of the current layer and disables it; Restore gives the
  // saved flags back to the objects of the current layer that still hold one.
  void DisableLayerObjects();
  void RestoreLayerObjects();
  // When a screen or dialog is built or destroyed: forget the table, the current object, the
  // owner and the rest target (ending its rest at once), mode 0, both rings emptied.
  void ResetQueues();

  int SetMouseOwner(ProcessObject* object);  // every mouse event goes to it while set; returns 1
  ProcessObject* GetMouseOwner() const { return m_pMouseOwner; }
  ProcessObject* GetCurrentObject() const { return m_pCurrent; }
  ProcessObject* GetRestTarget() const { return m_pRestTarget; }
  bool IsPressed() const { return m_bPressed; }

  // The cursor position; stored in the outs when both are given.
  CursorPos GetMousePos(int* x = nullptr, int* y = nullptr) const;
  // Moves the cursor position and runs Process of the current layer's mouse-tracking objects.
  void SetMousePos(int x, int y);

  // Loads the hit-rectangle entry of an open archive into the caller's table (its rectangles
  // replace what it held) and makes that table current: the caller keeps it, unresized, while it
  // is current. 0, the table untouched, when the entry is missing or refused (reported to the
  // player) or holds no table (not reported).
  int LoadRects(int archive, const char* name, std::vector<Rect>& table);
  // Rectangle (id AND 0xFFF), counted from 1, of the current table: 1, or an empty one and 0.
  int GetRect(Rect* out, uint32_t id) const;
  int SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id);
  Rect* GetRectTable(uint16_t* count) const;
  void SetRectTable(Rect* table, uint16_t count);  // not owned

  // WM_LBUTTONDBLCLK: a double click event when the mode asks for them.
  void OnDoubleClick(int x, int y);
  void SetMode(uint32_t mode);
  uint32_t GetMode() const;
  int SaveLaneKeys(const int32_t* keys);  // seven scan codes, or null for the defaults
  void GetLaneKeys(int32_t keys[INPUT_LANE_COUNT]) const;

  Input* GetInput() const { return m_pInput.get(); }
  LockedEventRing* GetKeyboardRing() const { return m_pKeyRing.get(); }
  EventRing* GetMouseRing() const { return m_pMouseRing.get(); }

 private:
  void RouteKeyboard();
  void RouteMouse();
  void DeliverToTarget(ProcessObject* target, int n);
  void DeliverWithoutTarget(int n);
  ProcessObject* HitTest() const;
  // Calls f(object, its node, the layer) for each object of the layer in list order; an object
  // that leaves the layer (or is deleted) during the walk is skipped, one that joins is not visited.
  template <class F>
  void ForEachObject(int layer, F&& f);
  void Forget(ProcessObject* object);

  ObjectList m_Layers[2];
  int m_nLayer = INPUT_LAYER_SCREEN;
  uint32_t m_nChanges = 0;  // registrations and removals so far
  std::unique_ptr<Input> m_pInput;
  Rect* m_pRects = nullptr;  // current hit-rectangle table (not owned)
  uint16_t m_nRects = 0;
  ProcessObject* m_pCurrent = nullptr;                           // entered last, or pressed on
  bool m_bPressed = false;                                       // the button went down on the current object
  ProcessObject* m_pMouseOwner = nullptr;                        // takes every mouse event while set
  ProcessObject* m_pRestTarget = nullptr;                        // got the last rest event
  std::vector<std::pair<ProcessObject*, int32_t>> m_SavedFlags;  // while a dialog is open
  bool m_bHaveSavedFlags = false;
  std::unique_ptr<LockedEventRing> m_pKeyRing;  // filled by the keyboard reader
  std::unique_ptr<EventRing> m_pMouseRing;
  CursorPos m_Cursor;
};

extern InputManager* g_pInputManager;
