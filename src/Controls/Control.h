// Control: the base of every element of a screen or popup built from a layout record: a screen
// rectangle, one drawable that shows it, optional children from its layout group, and an owner
// that receives its notifications (controls never call screens or dialogs themselves).
#pragma once

#include <cstdint>

#include "Controls/ControlIds.h"
#include "Utility/EventListener.h"
#include "Utility/HitRectFile.h"
#include "Utility/ProcessObject.h"
#include "Utility/UiNode.h"

class Drawable;
class DXSurface;

class Control : public ProcessObject {
 public:
  Control() = default;
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Deletes the drawable, gives up the input queues and releases and deletes every child.
  int Release() override;
  // Stores the id as the group id and creates the drawable; 1. record is the layout control record
  // (a const ControlDef*, which may be null). Derived classes choose their input queues first.
  int Init(uint32_t id, intptr_t record) override;
  int Process() override { return 0; }
  // Each queued event goes to the owner as OnNotify (event kind, id, event key, 0); 1.
  int OnKeyboard() override;
  int OnMouse(int x, int y) override;
  // Stores the children (an owned array of as many entries as the group has records; entries may
  // be null) and the group that made them. The count is kept: the layout tree may go first.
  virtual void SetChildren(Control** children, const UiNode* group);
  // Draws the drawable and then the children, while the draw flag is set; null target: the back
  // buffer. Returns 1.
  virtual int Draw(DXSurface* target);
  // The drawable only (ownOnly) or the children only.
  virtual int DrawPart(DXSurface* target, int ownOnly);

  const Rect& GetRect() const { return m_Rect; }
  void GetRect(Rect* out) const {
    if (out) *out = m_Rect;
  }
  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) { m_Rect = {left, top, right, bottom}; }
  void SetRect(const Rect& rect) { m_Rect = rect; }
  void OffsetRect(int32_t dx, int32_t dy);
  // Stores the parent and moves the rectangle by the parent's left and top.
  void AttachToParent(Control* parent);
  Control* GetParent() const { return m_pParent; }
  // Deletes the drawable from display layer 0 (where the play screens put some).
  void DeleteDrawable();
  Drawable* GetDrawable() const { return m_pDrawable; }
  void SetOwner(EventListener* owner) { m_pOwner = owner; }
  EventListener* GetOwner() const { return m_pOwner; }

  // Child i, or null outside the children the layout supplied.
  Control* GetChild(int i) const;
  int GetChildCount() const { return m_nChildCount; }
  const UiNode* GetChildGroup() const { return m_pChildGroup; }

  // The layout record behind an Init argument.
  static const ControlDef* RecordOf(intptr_t record) { return reinterpret_cast<const ControlDef*>(record); }

 protected:
  // The owner's OnNotify, when there is an owner.
  void Notify(int32_t type, intptr_t value, intptr_t extra);
  // The back buffer for a null target.
  static DXSurface* TargetOrBackBuffer(DXSurface* target);

  Rect m_Rect = {0, 0, 0, 0};             // screen coordinates
  Control* m_pParent = nullptr;           // not owned
  Control** m_ppChildren = nullptr;       // owned array; each child owned
  const UiNode* m_pChildGroup = nullptr;  // not owned; its record count is the number of children
  int m_nChildCount = 0;                  // the group's record count when the children were set
  Drawable* m_pDrawable = nullptr;        // owned
  EventListener* m_pOwner = nullptr;      // not owned
};
