// State: the base of every screen. It turns the notifications of the screen's controls into the
// operations below and answers the program-wide popup codes; the state manager drives it through
// StateBase.
#pragma once

#include <cstdint>

#include "Interface/StateBase.h"

class State : public StateBase {
 public:
  State() = default;
  ~State() override = default;

  // The program-wide codes, when the result is 1 (the quit question ends the program).
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  virtual void OnCommand(uint32_t controlId) {}  // a click
  virtual void OnPress(uint32_t controlId) {}    // a press
  virtual void OnHover(uint32_t controlId) {}
  virtual void OnMove(uint32_t controlId) {}
  virtual void OnDoubleClick(uint32_t controlId) {}
  virtual void OnScrollForward(uint32_t controlId, intptr_t value, intptr_t delta) {}
  virtual void OnScrollBack(uint32_t controlId, intptr_t value, intptr_t delta) {}

  // EventListener: control notifications become the operations above.
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override;
};
