// Button: the style table of presses and resets, and the frames of release, enter and leave.
//
// Toggle (reset) by style; R is what it returns (the owner hears CN_PRESS when R is not 0):
//   0x0000 push         press and reset: state 1, Pause (last frame); R 1
//   0x1000 stays down   press: when down nothing (R 0), else state 1, Pause (R 1); reset: state 0, Rewind (R 0)
//   0x2000 toggle       StepFrames (1), state flips, on shows frame 3; R the new state
//   0x3000, 0x4000      StepFrames (1), state flips; R the new state
//   0x5000 animated     press: unless on, state 1, loop start last, Play (5, 30) (R 1);
//                       reset: state 0, loop start 1, frame 1, Play (2, 30) (R 0)
//   0x6000 one step     press: when down nothing (R 0), else state 1, Play (0, 30) (R 1); reset: state 0, Rewind (R 0)
//   0x7000 check box    state flips: on Pause (last frame), off no frame (frame count 1); R the new state
//   0x8000 latch        press: when down nothing (R 0), else state 1, StepFrames (1) (R 1); reset: state 0, Rewind (R 0)
//   0xA000              state flips: on Pause, off Rewind; R 1
//   0x9000, 0xB000 up   nothing; R the state
#include "Controls/Button.h"

#include "Controls/ControlImage.h"
#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/InputManager.h"

int Button::Init(uint32_t id, intptr_t record) {
  const bool inScrollBar = m_pParent && IsScrollBarId(m_pParent->GetGroupId());
  if (!m_pParent || (IsPopupControl(id) && !inScrollBar)) EnableInputQueues(0, 1);
  Control::Init(id, record);
  const ControlDef* def = RecordOf(record);
  if (!def || !def->text[0]) return 1;

  const int archive = controls::CurrentArchive();
  const bool screen = IsScreenControl(id), popup = IsPopupControl(id);
  const bool attach = screen || popup;
  int x = 0, y = 0;
  if (!screen && popup && g_pInputManager) {
    Rect frame = {0, 0, 0, 0};
    g_pInputManager->GetRect(&frame, 1);
    x = frame.left;
    y = frame.top;
  }
  const std::string extension = controls::ExtensionOf(def->text);
  if (extension == "kxs") {
    DXSurface* surface = controls::LoadSurface(def->text, archive, SURFACE_GROUP_SCREEN);
    if (surface && attach) m_pDrawable->AttachSurface(surface, x, y, 0, DRAWMODE_OPAQUE, nullptr);
  } else if (extension == "kxt") {
    controls::AttachTexture(*m_pDrawable, def->text, archive, x, y);
  } else {
    DXSprite* sprite = controls::LoadSprite(def->text, archive, SURFACE_GROUP_SCREEN);
    if (sprite && attach) m_pDrawable->AttachSprite(sprite, x, y, 0, DRAWMODE_KEYED, nullptr);
  }

  switch (ControlStyle(id)) {
    case BUTTON_PUSH:
    case BUTTON_STAYS_DOWN:
    case BUTTON_ONE_STEP:
    case BUTTON_CHECK:
    case BUTTON_HOVER_TOGGLE:
      m_pDrawable->SetPlayMode(PLAY_ONCE);
      break;
    case BUTTON_TOGGLE:
      m_pDrawable->SetPlayMode(PLAY_STILL);
      m_pDrawable->SetLoopStart(1);
      break;
    case BUTTON_TOGGLE_PLAIN:
    case BUTTON_LATCH:
    case BUTTON_STILL:
      m_pDrawable->SetPlayMode(PLAY_STILL);
      break;
    case BUTTON_TOGGLE_FIRST:
      m_pDrawable->SetPlayMode(PLAY_STILL_FIRST);
      break;
    case BUTTON_ANIMATED:
      m_pDrawable->SetPlayMode(PLAY_REPEAT);
      break;
    default:
      break;  // the mode the attaching set
  }
  return 1;
}

void Button::KeepFrameInRange() {
  // A frame step never points past the image's frames (a one-frame image, or none).
  const SurfaceBase* image = m_pDrawable->GetImage();
  const int frames = image ? image->GetFrameCount() : 0;
  if (m_pDrawable->GetCurrentFrame() > frames) m_pDrawable->SetFrame(frames, 0);
}

int Button::Toggle(int reset) {
  if (!m_pDrawable) return m_nState;
  Drawable& d = *m_pDrawable;
  int result = m_nState;
  switch (ControlStyle(m_nGroupId)) {
    case BUTTON_PUSH:
      m_nState = 1;
      d.Pause();
      result = 1;
      break;
    case BUTTON_STAYS_DOWN:
    case BUTTON_ONE_STEP:
    case BUTTON_LATCH:
      if (reset) {
        m_nState = 0;
        d.Rewind();
        result = 0;
      } else if (m_nState == 1) {
        result = 0;
      } else {
        m_nState = 1;
        const uint32_t style = ControlStyle(m_nGroupId);
        if (style == BUTTON_STAYS_DOWN)
          d.Pause();
        else if (style == BUTTON_ONE_STEP)
          d.Play(0, 30, 0, 0);
        else
          d.StepFrames(1);
        result = 1;
      }
      break;
    case BUTTON_TOGGLE:
    case BUTTON_TOGGLE_PLAIN:
    case BUTTON_TOGGLE_FIRST:
      d.StepFrames(1);
      m_nState = !m_nState;
      if (m_nState == 1 && ControlStyle(m_nGroupId) == BUTTON_TOGGLE) d.SetFrame(3, 0);
      result = m_nState;
      break;
    case BUTTON_ANIMATED:
      if (reset) {
        m_nState = 0;
        d.SetLoopStart(1);
        d.SetFrame(1, 0);
        d.Play(2, 30, 0, 0);
        result = 0;
      } else {
        if (m_nState != 1) {
          m_nState = 1;
          d.SetLoopStart(-1);
          d.Play(5, 30, 0, 0);
        }
        result = 1;
      }
      break;
    case BUTTON_CHECK:
      m_nState = !m_nState;
      if (m_nState == 1)
        d.Pause();
      else
        d.SetFrame(0, 1);
      result = m_nState;
      break;
    case BUTTON_HOVER_TOGGLE:
      m_nState = !m_nState;
      if (m_nState == 1)
        d.Pause();
      else
        d.Rewind();
      result = 1;
      break;
    default:
      break;
  }
  KeepFrameInRange();
  return result;
}

int Button::SetState(int on) {
  m_nState = !on;
  return Toggle(!on);
}

void Button::OnRelease() {
  // The frames of the cursor coming in, except that a push button comes up and a button that stays
  // down stays down.
  const uint32_t style = ControlStyle(m_nGroupId);
  if (style == BUTTON_PUSH) m_nState = 0;
  if (style != BUTTON_STAYS_DOWN) OnEnter();
}

void Button::OnEnter() {
  Drawable& d = *m_pDrawable;
  switch (ControlStyle(m_nGroupId)) {
    case BUTTON_PUSH:
      d.RewindPastStart();
      break;
    case BUTTON_STAYS_DOWN:
    case BUTTON_TOGGLE:
    case BUTTON_CHECK:
      if (m_nState == 0) d.RewindPastStart();
      break;
    case BUTTON_ONE_STEP:
      if (m_nState == 0) d.Pause();
      break;
    case BUTTON_HOVER_TOGGLE:
      if (m_nState == 0 && d.GetFrameCount() != 0) d.RewindPastStart();
      break;
    default:
      break;
  }
}

void Button::OnLeave() {
  Drawable& d = *m_pDrawable;
  switch (ControlStyle(m_nGroupId)) {
    case BUTTON_PUSH:
      d.Rewind();
      break;
    case BUTTON_STAYS_DOWN:
    case BUTTON_TOGGLE:
    case BUTTON_ONE_STEP:
    case BUTTON_CHECK:
    case BUTTON_HOVER_TOGGLE:
      if (m_nState == 0) d.Rewind();
      break;
    default:
      break;
  }
}

int Button::OnMouse(int x, int y) {
  InputEvent event;
  while (m_pMouseQueue && m_pMouseQueue->Pop(event)) {
    switch (event.GetKind()) {
      case EVK_DOWN:
        if (Toggle(0) != 0) Notify(CN_PRESS, 1, 0);
        break;
      case EVK_UP:
        if (m_pDrawable) {
          OnRelease();
          KeepFrameInRange();
        }
        Notify(CN_CLICK, 0, 0);
        break;
      case EVK_DBLCLICK:
        Notify(CN_DOUBLECLICK, 0, 0);
        break;
      case EVK_REST:
        if (event.GetValue() == 500) Notify(CN_HOVER, 0, 0);
        break;
      case EVK_MOVE:
        Notify(CN_MOVE, 0, 0);
        break;
      case EVK_ENTER:
      case EVK_LEAVE:
        if (m_pDrawable) {
          if (event.GetKind() == EVK_ENTER)
            OnEnter();
          else
            OnLeave();
          KeepFrameInRange();
        }
        break;
      default:
        break;
    }
  }
  return 1;
}
