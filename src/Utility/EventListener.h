// EventListener: how a control reports to its owner and how screens receive messages.
#pragma once

#include <cstdint>

class EventListener {
 public:
  virtual ~EventListener() = default;
  // A control reports a press, click, hover and so on (type) to its owner.
  virtual int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) = 0;
  // A message for a screen (kind 15: a popup's result); nothing by default.
  virtual int OnMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) { return 0; }
};
