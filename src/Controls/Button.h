// Button: the clickable image of every screen and popup. Its look is a multi-frame image whose
// frames it steps through by the style in its id (push, stays down, toggles, check box, latch,
// animated, ...); it keeps one on/off state and tells its owner of presses, clicks, double clicks,
// hovers and moves.
#pragma once

#include "Controls/Control.h"

// Button styles (id & 0xF000).
constexpr uint32_t BUTTON_PUSH = 0x0000;          // idle no frame, hovered frame 1, pressed the last
constexpr uint32_t BUTTON_STAYS_DOWN = 0x1000;    // keeps its pressed frame until reset
constexpr uint32_t BUTTON_TOGGLE = 0x2000;        // off, hovered off, on (frame 3)
constexpr uint32_t BUTTON_TOGGLE_PLAIN = 0x3000;  // a toggle without frame 3
constexpr uint32_t BUTTON_TOGGLE_FIRST = 0x4000;  // the same, showing frame 1 at rest
constexpr uint32_t BUTTON_ANIMATED = 0x5000;      // runs its frames when pressed and when reset
constexpr uint32_t BUTTON_ONE_STEP = 0x6000;      // plays once while down
constexpr uint32_t BUTTON_CHECK = 0x7000;         // check box: last frame on, nothing off
constexpr uint32_t BUTTON_LATCH = 0x8000;         // one frame on when pressed, until reset
constexpr uint32_t BUTTON_STILL = 0x9000;         // never changes frame or state
constexpr uint32_t BUTTON_HOVER_TOGGLE = 0xA000;  // a toggle that also shows the cursor over it

class Button : public Control {
 public:
  // Takes mouse input unless it lies in a screen control or in a scroll bar, loads its image and
  // sets the play mode of its style; 1.
  int Init(uint32_t id, intptr_t record) override;
  int OnMouse(int x, int y) override;

  // A press (reset 0) or a reset (reset 1) by the style; returns whether the owner is told of a
  // press (see the style table in Button.cpp). Without a drawable nothing changes and it returns
  // the state.
  int Toggle(int reset);
  // Stores NOT on, then Toggle (NOT on): SetState (1) always takes the press branch, SetState (0)
  // the reset branch. Never notifies.
  int SetState(int on);
  int IsOn() const { return m_nState; }

 private:
  // Keeps the current frame within the image's frames after a step.
  void KeepFrameInRange();
  void OnRelease();
  void OnEnter();
  void OnLeave();

  int32_t m_nState = 0;  // on/off for toggles, down/up for the buttons that stay down
};
