// How screens and dialogs build the controls of their layouts: the class by kind and sub-kind,
// the rectangle from the owner's hit-rectangle table, the parent, the owner, Init, and the children
// of the control's child group, built the same way.
#pragma once

#include <cstdint>

#include "Controls/Control.h"

struct ControlBuild {
  const UiNode* layout = nullptr;  // the owner's layout: its groups hold the children
  bool rects = false;              // the layout names a hit-rectangle file
  EventListener* owner = nullptr;  // the screen's or dialog's listener
  bool dialog = false;             // dialog rules: no chat log or balloon list; a child of an
                                   // image control has its hit rectangle moved too
};

// A control's notification to the screen's or dialog's operation of its type (CN_PRESS to OnPress,
// CN_CLICK to OnCommand, ...); other types (enter and leave among them) go nowhere.
template <class Owner>
void RouteNotification(Owner& owner, int32_t type, uint32_t controlId, intptr_t value, intptr_t change) {
  switch (type) {
    case CN_PRESS:
      owner.OnPress(controlId);
      break;
    case CN_CLICK:
      owner.OnCommand(controlId);
      break;
    case CN_DOUBLECLICK:
      owner.OnDoubleClick(controlId);
      break;
    case CN_HOVER:
      owner.OnHover(controlId);
      break;
    case CN_MOVE:
      owner.OnMove(controlId);
      break;
    case CN_SCROLLFWD:
      owner.OnScrollForward(controlId, value, change);
      break;
    case CN_SCROLLBACK:
      owner.OnScrollBack(controlId, value, change);
      break;
    default:
      break;
  }
}

// A new control of the class the id chooses for a screen (or a dialog); null for a kind without a
// class there.
Control* NewLayoutControl(uint32_t id, bool dialog);
// Builds the definition's control (with its children) under parent; null when its kind makes
// none. A layout group already used by a control's ancestors is not used again, so a layout whose
// groups name themselves cannot build forever.
Control* BuildControl(const ControlBuild& build, const ControlDef& definition, Control* parent);
