// Dialog: the base of the popup dialogs; the state manager drives it through DialogBase.
#pragma once

#include <cstdint>

#include "Interface/DialogBase.h"

class Dialog : public DialogBase {
 public:
  Dialog() = default;
  ~Dialog() override = default;

  // LATER: building the dialog's layout and controls, routing their notifications to the
  // dialog's operations and drawing its frame, once controls exist.
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override { return 0; }
};
