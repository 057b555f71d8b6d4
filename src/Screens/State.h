// State: the base of every screen. Entering builds the screen's controls from its layout and
// hit-rectangle file; the base finds them by id, turns their notifications into the operations
// below, forwards popup results and server messages, answers the program-wide popup codes, draws
// the controls and takes everything down when the screen is left. The state manager drives it
// through StateBase.
#pragma once

#include <cstdint>
#include <vector>

#include "Interface/StateBase.h"
#include "Utility/HitRectFile.h"
#include "Utility/UiNode.h"

class AvatarView;
class Control;
class Drawable;
class DXSurface;

class State : public StateBase {
 public:
  State() = default;
  ~State() override;

  // Stores the number, loads the layout's hit rectangles and builds its controls; 0 for number 0.
  int Enter(int32_t screen, intptr_t arg) override;
  // Frees the rectangles, the screen's images, drawables, quads and controls, and stops the music
  // and the effects.
  int Leave() override;
  // The program-wide codes, when the result is 1: 4091 the cursor switch, 4093 and 4095 leaving
  // the server, 4094 the end of the program.
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  // Every top-level control onto the back buffer, while the window is active.
  int Draw() override;
  virtual void OnCommand(uint32_t controlId) {}  // a click
  virtual void OnPress(uint32_t controlId) {}    // a press
  virtual void OnHover(uint32_t controlId) {}
  virtual void OnMove(uint32_t controlId) {}
  virtual void OnDoubleClick(uint32_t controlId) {}
  virtual void OnScrollForward(uint32_t controlId, intptr_t value, intptr_t delta) {}
  virtual void OnScrollBack(uint32_t controlId, intptr_t value, intptr_t delta) {}
  // Builds and sends the request of that opcode; nothing in the base.
  virtual void SendRequest(uint32_t opcode, intptr_t value) {}
  // The login screen ends its connecting state (busy 0) when a network notice resets it in place;
  // nothing on other screens.
  virtual void EndConnecting(int busy) {}

  // An id below 4096 is a 1-based position among the top-level controls; any other id is looked
  // for among them (children are not searched). Null when none.
  Control* FindControl(uint32_t id) override;
  // Push buttons back to their normal face after a popup took the mouse.
  void ResetPushButtons() override;
  // The definition's control (and its children) under parent, as Enter builds them; play screens
  // use it for controls of their own. Null for a kind without a class.
  Control* CreateControl(const ControlDef& definition, Control* parent);
  // Switches on the button selected among the ids first .. first + count - 1 and off the others
  // that differ; returns selected - first.
  int SelectRadio(uint32_t selected, uint32_t first, int count);
  void SetButtonState(uint32_t id, int on);
  // Shows and enables a control, or hides and disables it; nothing for null.
  static void ShowControl(Control* control, bool on);
  // Shows a player record in the screen's avatar view of that id: the caller's record (whose
  // player the caller has set) gets the view's id and an empty text, the view is initialised again
  // with it and its origin goes to its left - 90 and top - 60. Null when the id names no avatar view.
  AvatarView* SetupAvatarView(uint32_t id, ControlDef& record);
  // Makes the drawable in the caller's slot on first use and shows the image at (x, y) in display
  // layer 0.
  void ShowSurface(Drawable** slot, DXSurface* surface, int x, int y, uint16_t drawMode, DXSurface* target);

  // EventListener: control notifications become the operations above.
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override;

  const std::vector<Control*>& GetControls() const { return m_vControls; }
  const UiNode* GetLayout() const { return m_pLayout; }

 protected:
  std::vector<Control*> m_vControls;  // top-level controls in creation order; each owns its children
  UiNode* m_pLayout = nullptr;        // the manager's layout of this screen; not owned
  std::vector<Rect> m_vRects;         // the hit rectangles; the input manager's table while current
};
