// The announcer and whisper-target dialogs and the usable items' counts.
#include "Screens/ChatDialogs.h"

#include <cstdio>
#include <string_view>

#include "Avatar/Inventory.h"
#include "Controls/Control.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/Packet.h"
#include "Network/GameData.h"
#include "Network/ProtocolLobby.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "Utility/AbuseFilter.h"
#include "Vocabulary/StateIds.h"

int GetAnnouncerItemCount() { return g_Inventory.GetCount(ANNOUNCER_ITEM_A) + g_Inventory.GetCount(ANNOUNCER_ITEM_B); }

// The result is read back from the slot after the change instead of being calculated here, so it
// is the count the inventory really holds.
int UseUsableItem(int32_t itemId, int n) {
  const int slot = g_Inventory.FindItem(itemId);
  if (slot < 0) return 0;
  g_Inventory.AddCount(slot, -n);
  return g_Inventory.GetSlot(slot).m_nCount;
}

// A null nickname is treated as an empty one. The cut respects character boundaries because the
// limit is in bytes and could otherwise split a multibyte character. A negative result of Add also
// gives false.
bool TakeWhisperTargetFromPage(const char* nickname) {
  const std::string_view view = nickname ? nickname : "";
  const std::string name(view.substr(0, plat::CutAtCharBoundary(view, CHAT_WHISPER_NAME_MAX)));
  if (name.empty()) return false;
  return g_GameData.WhisperTargets.Add(name.c_str(), true) >= 0;
}

std::string WithoutCarriageReturns(const char* text) {
  std::string cleaned;
  // A null text yields an empty string, and line feeds are kept.
  for (const char* p = text; p && *p; ++p)
    if (*p != '\r') cleaned += *p;
  return cleaned;
}

int32_t AnnouncementExtra(const std::string& cleaned, uint8_t kind) {
  // Adding 45 before dividing rounds up: 100 bytes make 145 / 46 = 3 lines, and with kind 2 the
  // result is 3 << 8 | 2 = 770. An empty text would count 0 lines, but Announce returns before it
  // gets here with one.
  const int32_t lines =
      static_cast<int32_t>((cleaned.size() + DialogAnnouncer::kLineBytes - 1) / DialogAnnouncer::kLineBytes);
  return lines << 8 | kind;
}

// ---- DialogAnnouncer ----

DialogAnnouncer::DialogAnnouncer() { Build(); }

void DialogAnnouncer::Build() { BuildLayout(POPUP_ANNOUNCER); }

int DialogAnnouncer::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  BoxStyle style;
  style.maxLength = kMaxLength;
  style.multiLine = true;
  m_pBox = MakeBox(kPlace, style);
  // The cast relies on style.multiLine being set above; without it the box need not be a
  // MultiLineEditBox.
  static_cast<MultiLineEditBox*>(m_pBox)->SetMaxLines(kMaxLines);
  AddBoxesDrawable();
  // The three kind pictures are moved to their controls' rectangles and hidden until ShowKind
  // picks one. A kind without a control or drawable is skipped.
  for (uint32_t i = 0; i < 3; ++i) {
    Control* button = FindControl(kFirstKind + i);
    Drawable* d = button ? button->GetDrawable() : nullptr;
    if (!d) continue;
    Rect rect = {0, 0, 0, 0};
    if (g_pInputManager) g_pInputManager->GetRect(&rect, kFirstKind + i);
    d->SetPos(rect.left, rect.top);
    d->SetFrame(1, 0);
    d->SetVisible(0);
  }
  // Reopening forgets the previous choice; 0 stands until ShowKind stores 1 to 3.
  m_byKind = 0;
  char text[64];
  std::snprintf(text, sizeof(text), "Remaining announcer: %d", GetAnnouncerItemCount());
  m_pBox->SetText(text);  // all selected: typing replaces it
  return 1;
}

// Shows the picture of the chosen kind and hides the other two, then stores the kind counted from
// 1: kFirstKind + 1 becomes kind 2. The id must lie within the three kind ids, which OnCommand
// checks before calling.
void DialogAnnouncer::ShowKind(uint32_t id) {
  for (uint32_t i = 0; i < 3; ++i) {
    Control* button = FindControl(kFirstKind + i);
    if (Drawable* d = button ? button->GetDrawable() : nullptr) d->SetVisible(kFirstKind + i == id ? 1 : 0);
  }
  m_byKind = static_cast<uint8_t>(id - kFirstKind + 1);
}

void DialogAnnouncer::OnCommand(uint32_t controlId) {
  // The box is made in Open, while the constructor only builds the layout, so a command that comes
  // before Open is ignored.
  if (!m_pBox) return;
  if (controlId >= kFirstKind && controlId < kFirstKind + 3)
    ShowKind(controlId);
  else if (controlId == kCancel)
    Answer(0, 0, 0);
  else if (controlId == kOk)
    Announce();
}

void DialogAnnouncer::Announce() {
  const std::string typed = m_pBox->GetText();
  const std::string cleaned = WithoutCarriageReturns(typed.c_str());
  // A text of nothing but carriage returns is empty by now too; the dialog then stays open without
  // an answer.
  if (cleaned.empty()) return;
  if (g_pAbuseFilter && g_pAbuseFilter->Contains(typed.c_str())) {
    // The refusal replaces the typed text, and with no Answer given the dialog waits for another
    // try.
    m_pBox->SetText("[BAD WORD!]");
    return;
  }
  Packet packet;
  MakeMegaphone(packet, m_byKind, cleaned.c_str());
  Send(packet);
  // Answered only after the packet is handed to Send; the 1 tells acceptance from Cancel's 0, and
  // the extra value carries the line count and the kind.
  Answer(0, 1, AnnouncementExtra(cleaned, m_byKind));
}

// ---- DialogWhisperTarget ----

DialogWhisperTarget::DialogWhisperTarget() { Build(); }

void DialogWhisperTarget::Build() { BuildLayout(POPUP_WHISPER_TARGET); }

int DialogWhisperTarget::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowLabel(kLabel);
  BoxStyle style;
  style.maxLength = static_cast<int>(CHAT_WHISPER_NAME_MAX);
  m_pBox = MakeBox(kPlace, style);
  AddBoxesDrawable();
  // Remembered whatever the history holds, so that Cancel always puts a real position back.
  m_wOpenPos = g_GameData.WhisperTargets.m_wPos;
  // With an empty history the box is left as MakeBox made it.
  if (!g_GameData.WhisperTargets.m_vNames.empty()) ShowCurrent();
  return 1;
}

// Needs an existing box: Open calls it after MakeBox, and OnKeyDown checks the pointer first.
void DialogWhisperTarget::ShowCurrent() {
  if (const char* name = g_GameData.WhisperTargets.GetCurrent()) m_pBox->SetText(name);
}

void DialogWhisperTarget::OnKeyDown(uint32_t vk) {
  WhisperTargetList& list = g_GameData.WhisperTargets;
  // The check for an empty history also keeps size() - 1 below from wrapping round to a huge
  // index.
  if (!m_pBox || list.m_vNames.empty()) return;
  const uint16_t last = static_cast<uint16_t>(list.m_vNames.size() - 1);
  // The position is shared through g_GameData, so it is brought back into the list before it is
  // stepped. The steps stop at both ends and do not wrap: with three names, Down at position 2
  // stays at 2.
  if (list.m_wPos > last) list.m_wPos = last;
  if (vk == plat::VK_UP) {
    if (list.m_wPos > 0) --list.m_wPos;
  } else if (vk == plat::VK_DOWN) {
    if (list.m_wPos < last) ++list.m_wPos;
  } else {
    return;
  }
  ShowCurrent();
}

void DialogWhisperTarget::OnCommand(uint32_t controlId) {
  if (!m_pBox) return;
  if (controlId == kOk) {
    const std::string name = m_pBox->GetText();
    // An empty or overlong name leaves the dialog open and the history unchanged.
    if (name.empty() || name.size() > CHAT_WHISPER_NAME_MAX) return;
    g_GameData.WhisperTargets.Add(name.c_str(), true);
    Answer(0, 1, 0);
  } else if (controlId == kCancel) {
    // Up and Down move the shared position directly, so Cancel has to restore the one saved in
    // Open, or the whisper target would stay changed.
    g_GameData.WhisperTargets.m_wPos = m_wOpenPos;
    Answer(0, 0, 0);
  }
}
