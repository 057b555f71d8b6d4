// InputEvent: one entry of an event ring, six 32-bit words.
#pragma once

#include <cstdint>

// Event kinds of the keyboard and mouse rings.
constexpr int32_t EVK_DOWN = 1;      // key or button down
constexpr int32_t EVK_UP = 2;        // key or button up
constexpr int32_t EVK_DBLCLICK = 3;  // double click
constexpr int32_t EVK_REST = 4;      // the mouse rested (value 500)
constexpr int32_t EVK_MOVE = 5;      // a move, or the end of a rest (value 500)
constexpr int32_t EVK_ENTER = 11;    // the cursor entered the object
constexpr int32_t EVK_LEAVE = 12;    // the cursor left the object

struct InputEvent {
  int32_t m_nKey = 0;       // key index, scan code or 0
  int32_t m_nKind = 0;      // EVK_ kind
  int32_t m_nValue = 0;     // kind-dependent value
  int32_t m_nReserved = 0;  // always 0
  double m_dTime = 0.0;     // a lane event's key time stamp in milliseconds; 0 otherwise

  static InputEvent Make(int32_t key, int32_t kind, int32_t value = 0, double time = 0.0) {
    InputEvent e;
    e.m_nKey = key;
    e.m_nKind = kind;
    e.m_nValue = value;
    e.m_dTime = time;
    return e;
  }

  int32_t GetKey() const { return m_nKey; }
  int32_t GetKind() const { return m_nKind; }
  int32_t GetValue() const { return m_nValue; }
  double GetTime() const { return m_dTime; }
  void SetKey(int32_t key) { m_nKey = key; }
  void SetKind(int32_t kind) { m_nKind = kind; }
  void SetValue(int32_t value) { m_nValue = value; }
  void SetTime(double ms) { m_dTime = ms; }
};
static_assert(sizeof(InputEvent) == 24, "an input event is six 32-bit words");
