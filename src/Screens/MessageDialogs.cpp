// The notice, the questions and the wait dialog.
#include "Screens/MessageDialogs.h"

#include <cstring>

#include "Controls/Label.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Platform/Window.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// Puts short texts and questions on screen and turns the way they are closed into an answer for
// the owner. Each dialog builds its layout while it is constructed, is given its text through
// SetParam and copies that text into its labels in Open, so a text set after Open is not shown. On
// the music shop screen Open also shifts the frame, buttons and labels, except in DialogWait. The
// questions answer from OnCommand, while the notice only asks to be closed there and answers in
// Release.
bool OnMusicShop() { return g_pStateManager && g_pStateManager->GetCurrentScreenId() == SCREEN_MUSIC_SHOP; }

}  // namespace

// ---- DialogMessage ----

DialogMessage::DialogMessage() { Build(); }

void DialogMessage::Build() { BuildLayout(POPUP_MESSAGE); }

int DialogMessage::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  const uint32_t ok = MessageDialogId(POPUP_MESSAGE, MSGDLG_OK);
  const uint32_t label = MessageDialogId(POPUP_MESSAGE, MSGDLG_NOTICE_LABEL);
  if (OnMusicShop()) {
    MoveControl(MessageDialogId(POPUP_MESSAGE, MSGDLG_FRAME), kShopDialogDx, kShopDialogDy, true, false, false);
    MoveControl(ok, kShopDialogDx, kShopDialogDy, true, true, false);
    MoveControl(label, kShopDialogDx, kShopDialogDy, false, false, true);
  }
  if (m_pText)
    if (auto* text = dynamic_cast<Label*>(FindControl(label))) text->SetText(m_pText);
  return 1;
}

int DialogMessage::Process() {
  // An auto-close time of 0 keeps the notice up until something else closes it. The timeout goes
  // through OnCommand, so it takes the same path as a click on OK.
  if (m_nAutoCloseMs != 0 && g_pTickTimer &&
      g_pTickTimer->Elapsed(m_nOpenTime, static_cast<uint32_t>(m_nAutoCloseMs), 1))
    OnCommand(MessageDialogId(POPUP_MESSAGE, MSGDLG_OK));
  return 0;
}

// With a single button, the same id stands for both the accepting and the refusing key.
int DialogMessage::OnKeyboard() {
  const uint32_t ok = MessageDialogId(POPUP_MESSAGE, MSGDLG_OK);
  return AnswerKeys(ok, ok);
}

void DialogMessage::OnKeyDown(uint32_t vk) {
  if (vk == plat::VK_RETURN || vk == plat::VK_ESCAPE || vk == plat::VK_SPACE)
    OnCommand(MessageDialogId(POPUP_MESSAGE, MSGDLG_OK));
}

// Asks for popup 0, that is none. No answer is posted here, because Release posts it for every way
// the notice can go.
void DialogMessage::OnCommand(uint32_t controlId) {
  if (controlId == MessageDialogId(POPUP_MESSAGE, MSGDLG_OK) && g_pStateManager)
    g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

int DialogMessage::Release() {
  PostResult(1, 0);  // nothing when silent
  return Dialog::Release();
}

// ---- DialogConfirm, DialogConfirmAlt, DialogConfirmText ----

DialogConfirm::DialogConfirm(int kind) : m_nKind(kind) { Build(); }

// Called from the constructor after m_nKind is set, so this one body builds the layouts of kinds
// 2, 3 and 6.
void DialogConfirm::Build() { BuildLayout(m_nKind); }

void DialogConfirm::ShowQuestion(int dx, int dy) {
  if (OnMusicShop()) {
    MoveControl(Id(MSGDLG_FRAME), dx, dy, true, false, false);
    MoveControl(Id(MSGDLG_OK), dx, dy, true, true, false);
    MoveControl(Id(MSGDLG_NO), dx, dy, true, true, false);
    MoveControl(Id(MSGDLG_LABEL), dx, dy, false, false, true);
  }
  if (m_pText)
    if (auto* label = dynamic_cast<Label*>(FindControl(Id(MSGDLG_LABEL)))) label->SetText(m_pText);
}

int DialogConfirm::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowQuestion(kShopDialogDx, kShopDialogDy);
  return 1;
}

int DialogConfirmAlt::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowQuestion(kShopDialogDx, 0);
  return 1;
}

int DialogConfirm::OnKeyboard() { return AnswerKeys(Id(MSGDLG_OK), Id(MSGDLG_NO)); }

void DialogConfirm::OnCommand(uint32_t controlId) {
  if (controlId == Id(MSGDLG_OK))
    Answer(1, 1, 0);
  else if (controlId == Id(MSGDLG_NO))
    Answer(2, 0, 0);
}

// Clearing all lines first keeps a shorter text from showing leftovers of an earlier one. For
// example "a::b" gives "a" and "b" and leaves three lines empty. m_pText stays null in this class,
// as Open reads m_Lines instead.
void DialogConfirmText::SetParam(const char* text) {
  std::memset(m_Lines, 0, sizeof(m_Lines));
  if (!text || !text[0]) return;
  // The pieces are cut from a copy: the manager's popup text is shared with the popups after this.
  const char* p = text;
  int line = 0;
  while (*p && line < kLines) {
    const char* end = std::strchr(p, ':');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length > 0) {
      // One byte is kept for the terminator: a piece of 300 bytes is stored as its first 259.
      const size_t kept = length < kLineSize - 1 ? length : kLineSize - 1;
      std::memcpy(m_Lines[line], p, kept);
      m_Lines[line][kept] = '\0';
      ++line;
    }
    // The last piece has no ':' after it; going on would step from a null pointer.
    if (!end) break;
    p = end + 1;
  }
}

int DialogConfirmText::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  const bool shop = OnMusicShop();
  if (shop) {
    MoveControl(Id(MSGDLG_FRAME), kShopDialogDx, 0, true, false, false);
    MoveControl(Id(MSGDLG_OK), kShopDialogDx, 0, true, true, false);
    MoveControl(Id(MSGDLG_NO), kShopDialogDx, 0, true, true, false);
  }
  for (int i = 0; i < kLines; ++i) {
    const uint32_t id = Id(MSGDLG_LABEL + static_cast<uint32_t>(i));
    if (shop) MoveControl(id, kShopDialogDx, 0, false, false, true);
    auto* label = dynamic_cast<Label*>(FindControl(id));
    if (!label) continue;
    // Unused lines are set too, as empty texts, so their labels show nothing old.
    label->SetText(m_Lines[i]);
    if (i == 1) label->SetColor(kSecondLineColor);
    if (i == 4) label->SetColor(kFifthLineColor);
  }
  return 1;
}

// ---- DialogWait ----

DialogWait::DialogWait() { Build(); }

void DialogWait::Build() { BuildLayout(POPUP_WAIT); }

// The label's rectangle is taken from the input manager's entry for the same id; without an input
// manager it is set to an empty one.
int DialogWait::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  auto* label = dynamic_cast<Label*>(FindControl(kLabel));
  if (!label) return 1;
  Rect rect = {0, 0, 0, 0};
  if (g_pInputManager) g_pInputManager->GetRect(&rect, kLabel);
  label->SetRect(rect);
  if (m_pText) label->SetText(m_pText);
  return 1;
}
