// EntryDialog: what the dialogs with edit boxes share (the room dialogs, the announcer and the
// whisper target): boxes made over the places of their layout and owned by the dialog, a drawable
// of their own in display layer 0 that draws them, and a label over its hit rectangle showing the
// popup's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controls/EditBox.h"
#include "Screens/Dialog.h"
#include "Utility/HitRectFile.h"

class Drawable;
class Packet;

class EntryDialog : public Dialog {
 public:
  static constexpr uint32_t kToastMs = 1500;

  ~EntryDialog() override;
  void SetParam(const char* text) override { m_pText = text; }
  // The boxes' drawable out of layer 0, the boxes deleted, then the usual release.
  int Release() override;
  void OnPress(uint32_t controlId) override {}
  int Process() override { return 0; }

  // The dialog's boxes in the order made.
  EditBox* GetBox(size_t i) const { return i < m_vBoxes.size() ? m_vBoxes[i].get() : nullptr; }

 protected:
  struct BoxStyle {
    uint32_t flags = 0;
    uint32_t textColor = 0;
    int weight = 400;
    int maxLength = 0;
    int dx = 0, dy = 0;  // the place's left and top moved by this much
    bool multiLine = false;
  };

  // The place's rectangle on the screen: its control's, else its hit rectangle.
  Rect PlaceOf(uint32_t id) const;
  // A box over the place (12-pixel font, no background, caret in the text colour), focused.
  EditBox* MakeBox(uint32_t placeId, const BoxStyle& style);
  // The drawable that draws the enabled boxes, added to layer 0.
  void AddBoxesDrawable();
  // The label over its hit rectangle, showing text (the popup's text when null).
  void ShowLabel(uint32_t labelId, const char* text = nullptr);
  // A request through the game client with its rule from the protocol table; false when refused.
  virtual bool Send(const Packet& packet);

  const char* m_pText = nullptr;  // the manager's popup text (text kinds); not owned

 private:
  std::vector<std::unique_ptr<EditBox>> m_vBoxes;
  Drawable* m_pBoxesDrawable = nullptr;  // in layer 0 while the dialog is open
};
