// The page viewer, the received-gift list, the info panel and the item information.
#include "Screens/ViewerDialogs.h"

#include <string>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Controls/Control.h"
#include "Controls/EditCore.h"
#include "Controls/Label.h"
#include "Display/Drawable.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Platform/Text.h"
#include "Sound/SoundManager.h"

namespace viewerrules {

// Returns frame numbers, not digits: frame 1 shows 0, so each digit is raised by one. A count of
// 12 gives {2, 3}, 7 gives {1, 8}, and a negative count is shown as 0.
Digits CountDigits(int count) {
  if (count > 9) return {count / 10 + 1, count % 10 + 1};
  return {1, (count < 0 ? 0 : count) + 1};
}

// Turns a zero-based index into the one-based position on show, as frames like those of
// CountDigits. Index 8 is position 9 and gives {1, 10}; index 9 is position 10 and gives {2, 1}.
// An empty list shows 0, not 1.
Digits ShownDigits(int index, int count) {
  if (count <= 0) return {1, 1};
  const int n = index + 1;
  if (index > 8) return {n / 10 + 1, n % 10 + 1};
  return {1, n % 10 + 1};
}

// With 3 gifts, index 5 becomes 2. An empty list gives 0, so callers must still check the count
// before using the result as an index.
int BoundGiftIndex(int index, int count) {
  if (count <= 0 || index < 0) return 0;
  return index >= count ? count - 1 : index;
}

// The effect number is the position in the table. A number past its end gives an empty string,
// never null.
const char* EffectName(uint32_t effect) {
  static const char* const kNames[kEffectNames] = {"无", "额外奖金", "镜象", "Random", "混乱", "隐藏", "突现", "黑暗"};
  return effect < kEffectNames ? kNames[effect] : "";
}

void ThirdTextLines(const char* text, std::vector<std::string>& lines) {
  SplitTextByBytes(text ? text : "", lines, 20);
}

// The first line is narrower than those after it: the text is cut at 20 bytes, the first piece
// kept, and the others joined and cut again at 30. Pieces of 20, 20, 20 and 5 bytes leave a rest
// of 45, which makes lines of 30 and 15. Text that yields no pieces leaves lines untouched.
void FourthTextLines(const char* text, std::vector<std::string>& lines) {
  std::vector<std::string> pieces;
  SplitTextByBytes(text ? text : "", pieces, 20);
  if (pieces.empty()) return;
  // Pushed before the second split, which has to add its lines behind this one.
  lines.push_back(pieces[0]);
  std::string rest;
  for (size_t i = 1; i < pieces.size(); ++i) rest += pieces[i];
  SplitTextByBytes(rest, lines, 30);
}

}  // namespace viewerrules

namespace {

void ClosePopup() {
  if (g_pStateManager) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

// Does nothing when the layout has no drawable under the id.
void SetFrame(const Dialog& dialog, uint32_t id, int frame) {
  if (Drawable* d = dialog.DrawableOf(id)) d->SetFrame(frame, 0);
}

// The control's drawable to the top-left corner of its rectangle.
void PlaceAtRect(const Dialog& dialog, uint32_t id) {
  Control* control = dialog.FindControl(id);
  if (!control || !control->GetDrawable()) return;
  control->GetDrawable()->SetPos(control->GetRect().left, control->GetRect().top);
}

void PlayEffect(int effect) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(effect, 0);
}

}  // namespace

// ---- DialogPageViewer ----

DialogPageViewer::DialogPageViewer() { Build(); }

void DialogPageViewer::Build() { BuildLayout(POPUP_PAGE_VIEWER); }

int DialogPageViewer::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  // Relies on the ids from kPage to kPageTens forming one unbroken run.
  for (uint32_t id = kPage; id <= kPageTens; ++id) PlaceAtRect(*this, id);
  ShowPage();
  return 1;
}

void DialogPageViewer::ShowPage() {
  SetFrame(*this, kPageUnits, m_nPage + 1);
  SetFrame(*this, kPageTens, 1);
  SetFrame(*this, kCountUnits, m_nCount + 1);
  SetFrame(*this, kCountTens, 1);
  SetFrame(*this, kPage, m_nPage + 2);
}

void DialogPageViewer::OnCommand(uint32_t controlId) {
  if (controlId == kPrevious) {
    // Adding m_nCount - 1 steps back without going below zero: page 0 of 4 becomes 3. The count is
    // the divisor here and for the next page, so it must be at least 1.
    m_nPage = (m_nPage + m_nCount - 1) % m_nCount;
    ShowPage();
  } else if (controlId == kNext) {
    m_nPage = (m_nPage + 1) % m_nCount;
    ShowPage();
  } else if (controlId == kClose) {
    Answer(0, 1, 0);
  }
}

// ---- DialogRecordList ----

DialogRecordList::DialogRecordList() : m_nCount(static_cast<int32_t>(g_GameData.m_vGifts.size())) { Build(); }

void DialogRecordList::Build() { BuildLayout(POPUP_RECORD_LIST); }

int DialogRecordList::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  for (uint32_t id : {kShownUnits, kShownTens, kCountUnits, kCountTens}) PlaceAtRect(*this, id);
  // ShowGift has to precede ShowCounter: it refreshes m_nCount and bounds m_nIndex, and the
  // counter is drawn from both.
  ShowGift();
  ShowCounter();
  return 1;
}

// An id that is missing or is not a Label is skipped; a null text is how ShowGift empties a line.
void DialogRecordList::SetLabel(uint32_t id, const char* text) {
  if (auto* label = dynamic_cast<Label*>(FindControl(id))) label->SetText(text);
}

// Redraws the whole gift from the current list instead of keeping a copy, then reports the shown
// gift's id to the screen. Used on opening and after each step through the list.
void DialogRecordList::ShowGift() {
  const auto& gifts = g_GameData.m_vGifts;
  m_nCount = static_cast<int32_t>(gifts.size());
  // Gifts may have gone while the list was open: the index never passes the last one.
  m_nIndex = viewerrules::BoundGiftIndex(m_nIndex, m_nCount);
  // The labels of the third and fourth texts, as far as the layout has them.
  auto labelsFrom = [this](uint32_t first, uint32_t end) {
    // Counts labels with consecutive ids and stops at the first gap or at end, so the layout
    // decides how many lines are shown. Text beyond the last label is dropped.
    uint32_t n = 0;
    while (first + n < end && dynamic_cast<Label*>(FindControl(first + n))) ++n;
    return n;
  };
  const uint32_t thirdLabels = labelsFrom(kThirdText, kFourthText);
  // Starts one id later because the fourth text's first, shorter line has its own label,
  // kFourthText.
  const uint32_t fourthLabels = labelsFrom(kFourthText + 1, kShownUnits);
  std::vector<std::string> third, fourth;
  if (m_nCount > 0) {
    const GiftRecord& gift = gifts[static_cast<size_t>(m_nIndex)];
    SetLabel(kSecondText, gift.m_szText2);
    SetLabel(kFirstText, gift.m_szText1);
    viewerrules::ThirdTextLines(gift.m_szText3, third);
    viewerrules::FourthTextLines(gift.m_szText4, fourth);
  } else {
    // The empty list shows no gift and tells the screen of none.
    SetLabel(kSecondText, nullptr);
    SetLabel(kFirstText, nullptr);
  }
  // Runs over the labels, not the lines, so labels a shorter text does not reach are emptied and
  // keep nothing of the previous gift.
  for (uint32_t i = 0; i < thirdLabels; ++i) SetLabel(kThirdText + i, i < third.size() ? third[i].c_str() : nullptr);
  SetLabel(kFourthText, fourth.empty() ? nullptr : fourth[0].c_str());
  for (uint32_t j = 0; j < fourthLabels; ++j)
    SetLabel(kFourthText + 1 + j, j + 1 < fourth.size() ? fourth[j + 1].c_str() : nullptr);
  // Carries the gift's id, whereas the kUse message from OnCommand carries only 0.
  if (m_nCount > 0 && g_pStateManager)
    g_pStateManager->PostMessage(MSG_PACKET, kEvent, kShown, gifts[static_cast<size_t>(m_nIndex)].m_nGiftId);
}

void DialogRecordList::SetDigits(uint32_t tensId, uint32_t unitsId, viewerrules::Digits digits) {
  SetFrame(*this, tensId, digits.tens);
  SetFrame(*this, unitsId, digits.units);
}

void DialogRecordList::ShowCounter() {
  SetDigits(kCountTens, kCountUnits, viewerrules::CountDigits(m_nCount));
  SetDigits(kShownTens, kShownUnits, viewerrules::ShownDigits(m_nIndex, m_nCount));
}

void DialogRecordList::OnCommand(uint32_t controlId) {
  if (controlId == kClose) {
    if (m_bClosed) return;  // one closing message, however many keys came in the frame
    m_bClosed = true;
    ClosePopup();
    if (g_pStateManager) g_pStateManager->PostMessage(MSG_PACKET, kEvent, kClose, 0);
    return;
  }
  // Use leaves the list open and only posts a message. It is ignored with no gifts or while the
  // game client has a request pending.
  if (controlId == kUse) {
    const bool awaiting = g_pGameClient && g_pGameClient->IsPending(0);
    if (!g_GameData.m_vGifts.empty() && !awaiting && g_pStateManager)
      g_pStateManager->PostMessage(MSG_PACKET, kEvent, kUse, 0);
    return;
  }
  // Read afresh, since the list may have shrunk since the last ShowGift. With index 5 and 3 gifts
  // left, next goes to 0, while previous goes to 4 and ShowGift then bounds it to 2.
  const int32_t count = static_cast<int32_t>(g_GameData.m_vGifts.size());
  if (count == 0) return;
  if (controlId == kPrevious) {
    // The two directions differ at the ends: previous stops at the first gift, while next wraps
    // from the last to the first.
    if (m_nIndex == 0) return;
    --m_nIndex;
  } else if (controlId == kNext) {
    m_nIndex = m_nIndex + 1 >= count ? 0 : m_nIndex + 1;
  } else {
    return;
  }
  ShowGift();
  ShowCounter();
}

// ---- DialogInfoPanel ----

DialogInfoPanel::DialogInfoPanel() { Build(); }

void DialogInfoPanel::Build() { BuildLayout(POPUP_INFO_PANEL); }

void DialogInfoPanel::OnCommand(uint32_t controlId) {
  if (controlId != kClose) return;
  PlayEffect(1);
  ClosePopup();
}

// ---- DialogItemInfo ----

DialogItemInfo::DialogItemInfo() {
  // The selection is read once, at construction, so a later change in the inventory does not alter
  // this dialog. When no valid slot is selected, the id and count keep their initial values.
  const int selected = g_Inventory.GetSelected();
  if (Inventory::IsSlot(selected)) {
    const InventorySlot slot = g_Inventory.GetSlot(selected);
    m_nItemId = slot.m_nItemId;
    m_nCount = slot.m_nCount;
  }
  Build();
}

void DialogItemInfo::Build() { BuildLayout(POPUP_ITEM_INFO); }

int DialogItemInfo::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowItem();
  return 1;
}

// An id the catalogue does not know empties the name, effect and description, while the count is
// still shown. Without a sprite the icon is left as it was.
void DialogItemInfo::ShowItem() {
  const uint32_t id = static_cast<uint32_t>(m_nItemId);
  if (Control* icon = FindControl(kIcon); icon && icon->GetDrawable())
    if (DXSurface* sprite = g_ItemMgr.GetItemSprite(id, 2)) {
      Drawable* d = icon->GetDrawable();
      d->AttachSurface(sprite, icon->GetRect().left + 22, icon->GetRect().top + 10, 0, 1, d->GetTarget());
      d->SetPlayMode(2);
    }
  const ItemRecord* item = g_ItemMgr.GetItem(id);
  // Sets text and outline together for each label and skips ids the layout does not have as a
  // Label.
  auto show = [this](uint32_t labelId, const char* text) {
    auto* label = dynamic_cast<Label*>(FindControl(labelId));
    if (!label) return;
    label->SetText(text);
    label->SetOutline(0, 3, 4);
  };
  show(kName, item ? item->m_strName.c_str() : nullptr);
  show(kCount, std::to_string(m_nCount).c_str());
  // The effect number is a byte of the catalogue: only the table's own entries name an effect.
  show(kEffect, item ? plat::Lit(viewerrules::EffectName(item->m_byCounted)) : nullptr);
  std::vector<std::string> lines;
  if (item) SplitTextByBytes(item->m_strDescription, lines, kLineBytes);
  // Goes through all kLines labels: unused ones are emptied, and description lines past the last
  // label are not shown.
  for (int i = 0; i < kLines; ++i)
    show(kFirstLine + static_cast<uint32_t>(i), static_cast<size_t>(i) < lines.size() ? lines[i].c_str() : nullptr);
}

void DialogItemInfo::OnCommand(uint32_t controlId) {
  if (controlId != kClose) return;
  PlayEffect(1);
  ClosePopup();
}
