// The dialogs with edit boxes: their boxes, the boxes' drawable and the text label.
#include "Screens/EntryDialog.h"

#include "Controls/Control.h"
#include "Controls/Label.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Network/GameClient.h"

// Gives dialogs their edit boxes, one drawable that paints them through a callback, and label and
// send helpers. MakeBox places and stores each box, AddBoxesDrawable puts the drawable on the
// display layer, and Release takes down both before the base class.
EntryDialog::~EntryDialog() {
  // The manager releases every dialog; this catches one that was not.
  delete m_pBoxesDrawable;
}

int EntryDialog::Release() {
  // The drawable goes before the boxes its callback draws. The delete below relies on this call
  // clearing the pointer whenever it frees the object.
  if (m_pBoxesDrawable && g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pBoxesDrawable, 0);
  delete m_pBoxesDrawable;  // one that never reached the layer
  m_pBoxesDrawable = nullptr;
  m_vBoxes.clear();
  return Dialog::Release();
}

// A control's own rectangle wins over the input manager's; with neither, the result is all zeros.
Rect EntryDialog::PlaceOf(uint32_t id) const {
  if (Control* place = FindControl(id)) return place->GetRect();
  Rect rect = {0, 0, 0, 0};
  if (g_pInputManager) g_pInputManager->GetRect(&rect, id);
  return rect;
}

EditBox* EntryDialog::MakeBox(uint32_t placeId, const BoxStyle& style) {
  Rect rect = PlaceOf(placeId);
  // Only left and top move, so the box grows: left 100, right 200 and dx 4 give a width of 104.
  rect.left -= style.dx;
  rect.top -= style.dy;
  std::unique_ptr<EditBox> box;
  if (style.multiLine)
    box = std::make_unique<MultiLineEditBox>();
  else
    box = std::make_unique<EditBox>();
  box->Create(EditBox::MainWindow(), rect, style.flags, style.textColor, EditBox::kTransparent, 12, 0, style.weight);
  box->SetMaxLength(style.maxLength);
  box->SetCaretColor(style.textColor);
  // The newest box takes the focus. Moving the unique_ptr leaves the box at the same address, so
  // this pointer stays good.
  g_pFocusedEdit = box.get();
  m_vBoxes.push_back(std::move(box));
  return m_vBoxes.back().get();
}

void EntryDialog::AddBoxesDrawable() {
  if (m_pBoxesDrawable) return;
  m_pBoxesDrawable = new Drawable();
  m_pBoxesDrawable->SetDrawCallback(&Dialog::DrawEditBoxesHook);
  if (g_pDisplayManager) g_pDisplayManager->AddDrawable(m_pBoxesDrawable, 0);
}

void EntryDialog::ShowLabel(uint32_t labelId, const char* text) {
  auto* label = dynamic_cast<Label*>(FindControl(labelId));
  if (!label) return;
  Rect rect = {0, 0, 0, 0};
  if (g_pInputManager && g_pInputManager->GetRect(&rect, labelId)) label->SetRect(rect);
  // A null text falls back to the dialog's own m_pText.
  label->SetText(text ? text : m_pText);
}

bool EntryDialog::Send(const Packet& packet) { return g_pGameClient && g_pGameClient->SendRequest(packet); }
