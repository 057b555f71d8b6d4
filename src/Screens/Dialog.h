// Dialog: the base of the popup dialogs. A dialog is modal: while it is open the screen's objects
// get no input, the dialog's controls have an input layer and a hit-rectangle table of their own,
// and everything the dialog made is taken down when it closes, leaving the screen's input, images
// and drawables as they were. The state manager drives it through DialogBase.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface/DialogBase.h"
#include "Utility/HitRectFile.h"
#include "Utility/UiNode.h"

class Control;
class Drawable;

class Dialog : public DialogBase {
 public:
  Dialog() = default;
  ~Dialog() override;

  // The usual release: the input mode back to 0, the dialog's own input rings freed, then
  // DestroyControls. A dialog that answers as it goes posts before calling it.
  int Release() override;
  // The opening steps of every dialog: the popup id, input mode 0x304 with the devices acquired,
  // and keyboard events for OnKeyboard (the key indices IK_RETURN and IK_ESCAPE). Subclasses call
  // it first.
  int Open(uint32_t popupId, intptr_t arg) override;
  // The frame control, and with it every other control, onto the back buffer while the window is
  // active.
  int Render() override;

  // Builds the dialog's layout: every subclass's constructor calls it (through BuildLayout).
  virtual void Build() = 0;
  virtual void OnPress(uint32_t controlId) = 0;    // CN_PRESS
  virtual void OnCommand(uint32_t controlId) = 0;  // CN_CLICK
  virtual void OnHover(uint32_t controlId) {}
  virtual void OnMove(uint32_t controlId) {}
  virtual void OnDoubleClick(uint32_t controlId) {}
  virtual void OnScrollForward(uint32_t controlId, intptr_t value, intptr_t delta) {}
  virtual void OnScrollBack(uint32_t controlId, intptr_t value, intptr_t delta) {}
  // Sets the input device's mode to 0 as the dialog goes.
  virtual void ResetInputMode();

  // Saves the screen's state below, gives the dialog an input layer of its own and builds popup
  // layout n (none for 0). A layout without definitions, or whose first definition makes no frame,
  // is refused as a format error: nothing is built. Returns the archive's close result.
  int BuildLayout(int n);
  // The definition's control under parent: as a screen's, with the dialog's rectangle table, no
  // chat log or balloon list, and the hit rectangles of an image control's children moved too.
  Control* CreateControl(const ControlDef& definition, Control* parent);
  // Takes down the controls, rectangles, images and drawables of the dialog and gives the screen
  // below its input layer, rectangles, enabled flags and input mode back.
  void DestroyControls();
  // The first control of the layout with that id (children of children are not searched); null.
  Control* FindControl(uint32_t id) const;
  // The control's drawable, and its rectangle on the screen as the input manager holds it (empty
  // when it has none).
  Drawable* DrawableOf(uint32_t id) const;
  Rect HitRect(uint32_t id) const;
  Control* GetFrame() const { return m_nControls > 0 ? m_ppControls[0] : nullptr; }
  // Switches off the buttons first .. first + count - 1 other than selected; returns first - selected.
  int ClearRadio(uint32_t selected, uint32_t first, int count);
  void SetButtonOn(uint32_t id);
  // The draw routine that dialogs with edit boxes give a drawable of their own in display layer 0
  // (Drawable::SetDrawCallback): every enabled edit box, at the drawable's place in the layer.
  static int DrawEditBoxesHook();
  int GetLayoutNumber() const { return m_nLayout; }
  // The last toast the dialog showed (code page 936), empty before the first.
  const std::string& GetLastToast() const { return m_LastToast; }

  // EventListener: notifications of the dialog's controls.
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override;
  void OnControlEvent(int32_t type, uint32_t controlId, intptr_t b, intptr_t c);

 protected:
  // The closing convention: effect (0 for none) once, the owner's OnMessage (15, popup id, result,
  // extra), then the request to close. Nothing once the dialog has answered.
  void Answer(int effect, int32_t result, intptr_t extra);
  // The keyboard convention: each key-down of the ring, Enter as OK and Escape as cancel, by
  // calling OnCommand with the button's id. Returns 1.
  int AnswerKeys(uint32_t okId, uint32_t cancelId);
  // The message toast, black on white, for the dialogs' short complaints and confirmations; the
  // text in code page 936, or a string-table entry.
  void Toast(const char* text);
  void ToastEntry(uint32_t entry);
  // Moves a control (its drawable, its hit rectangle, its rectangle as asked) on the music shop.
  void MoveControl(uint32_t id, int dx, int dy, bool drawable, bool hitRect, bool rect);

 private:
  // The controls of the layout; false when the layout is refused (nothing is left built).
  bool BuildControls();
  // Releases and deletes the controls (through the frame when it owns them) and the array.
  void FreeControls();

  int m_nLayout = 0;  // the popup layout number
  std::string m_LastToast;
  UiNode* m_pLayout = nullptr;       // the manager's popup layout; not owned
  Control** m_ppControls = nullptr;  // one entry per definition; the frame owns the others
  uint32_t m_nControls = 0;
  bool m_bFrameOwnsControls = false;  // the frame took the others as its children
  UiNode m_ChildNode;                 // the frame's child group: only its count is used
  std::vector<Rect> m_vRects;         // the hit rectangles; the input manager's table while current
  // The state of the screen below, taken by BuildLayout and given back by DestroyControls.
  bool m_bSaved = false;
  int32_t m_nSavedSurfaces = 0;
  int32_t m_nSavedDrawables = 0;
  uint32_t m_nSavedMode = 0;
  Rect* m_pSavedRects = nullptr;
  uint16_t m_nSavedRectCount = 0;
};
