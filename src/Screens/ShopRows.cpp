// The cart rows, the transfer rows and the avatar cards.
#include "Screens/ShopRows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Avatar/AvatarView.h"
#include "Avatar/ItemCaptions.h"
#include "Avatar/ItemMgr.h"
#include "Display/Drawable.h"
#include "Network/PlayerInfo.h"
#include "Screens/ShopRules.h"
#include "Songs/SongList.h"

namespace {

// Fills the child controls of list rows and avatar cards from copied records and turns mouse input
// into notices to the owner. A row or card is first given its children, then its record; the
// record call raises the shown or filled flag, and UpdateFrames leaves the highlight or buttons
// alone until that flag is set. The enum values are positions in the child group, so they must
// follow the order of the interface layout.
enum RowChild { INDEX = 0, TYPE_ICON = 1, NAME = 2, TEXT = 3, HIGHLIGHT = 4 };
enum CardChild {
  FRAME = 0,
  AVATAR = 1,
  OWNER_NAME = 2,
  ITEM_NAMES = 3,
  INFO = 8,
  FIRST_BUTTON = 9,
  SECOND_BUTTON = 10
};

constexpr int32_t kTransferSong = 1;

}  // namespace

int HighlightRow::OnMouse(int x, int y) {
  PressedArea(HIGHLIGHT, false);
  return 1;
}

void HighlightRow::Clear() {
  // With the flag down UpdateFrames returns early, so the highlight blanked below stays blank even
  // under the cursor.
  m_bShown = 0;
  ShowFrame(TYPE_ICON, 0);
  ShowFrame(HIGHLIGHT, 0);
  for (int i : {INDEX, NAME, TEXT}) SetLabel(i, "");
}

void HighlightRow::UpdateFrames() {
  if (!m_bShown) return;
  // A press held while the cursor slides off falls back to frame 1, and shows 3 again if the
  // cursor returns before the pressed flag drops.
  ShowFrame(HIGHLIGHT, !CursorIn(HIGHLIGHT) ? 1 : m_bPressed ? 3 : 2);
}

void PriceRow::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  for (int i : {INDEX, NAME, TEXT}) MoveEdges(i, 0, 2, 0, 0);
  MoveEdges(TEXT, 0, 0, 20, 0);
  PlaceChildren(PLAY_STILL_FIRST);
}

std::string PriceRow::PriceText(const CartEntry& entry) {
  if (entry.m_nCashPrice == 0 && entry.m_nGemPrice == 0) return {};
  // A cash price wins when both are set. An item with only a gem price of 1200 gives "    1200G",
  // padded to eight places so that prices line up.
  const bool cash = entry.m_nCashPrice != 0;
  const uint32_t price = cash ? entry.m_nCashPrice : entry.m_nGemPrice;
  char unit = 0;
  switch (entry.m_nKind) {
    case CART_ITEM:
    case CART_SONG:
      unit = cash ? 'M' : 'G';
      break;
    case CART_SET:
      // For a set the unit comes from its id, not from which of the two prices is filled.
      unit = IsGemSet(entry.m_nId) ? 'G' : 'M';
      break;
    default:
      return {};
  }
  char text[32];
  std::snprintf(text, sizeof text, "%8u%c", price, unit);
  return text;
}

void PriceRow::SetEntry(const CartEntry& entry, int index) {
  m_bShown = 1;
  m_Entry = entry;
  // The terminator is forced in the row's own copy, because the label below reads the name as a C
  // string.
  m_Entry.m_szName[sizeof m_Entry.m_szName - 1] = '\0';
  char text[16];
  std::snprintf(text, sizeof text, "%d", index);
  SetLabel(INDEX, text);
  // The icon frames follow the order of the cart kinds from CART_ITEM to CART_SET, shifted by one
  // because frame 0 is the blank that Clear uses.
  if (entry.m_nKind >= CART_ITEM && entry.m_nKind <= CART_SET) ShowFrame(TYPE_ICON, entry.m_nKind + 1);
  SetLabel(NAME, m_Entry.m_szName);
  SetLabel(TEXT, PriceText(m_Entry).c_str());
}

void ItemRow::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  for (int i : {INDEX, NAME, TEXT}) MoveEdges(i, 0, 2, 0, 0);
  MoveEdges(NAME, 0, 0, 10, 0);
  MoveEdges(TEXT, 5, 0, 20, 0);
  PlaceChildren(PLAY_STILL_FIRST);
}

void ItemRow::SetItem(const TransferRecord& record, int index) {
  m_bShown = 1;
  m_Record = record;
  // Callers count from 1 and GetIndex from 0, so the row numbered 1 answers 0.
  m_nIndex = index - 1;
  char text[16];
  std::snprintf(text, sizeof text, "%d", index);
  SetLabel(INDEX, text);
  const bool song = record.m_nKind == kTransferSong;
  ShowFrame(TYPE_ICON, song ? 2 : 1);
  // A record that names nothing the catalogues know shows no name (not the previous record's).
  m_strName.clear();
  if (song) {
    if (const SongEntry* entry = SongList::FindSong(record.m_nId)) m_strName = SongTitle(*entry);
  } else if (g_ItemMgr.IsKnownItem(record.m_nId)) {
    // The pointer is used without a null test, which relies on IsKnownItem having accepted the id
    // just before.
    const ItemRecord& item = *g_ItemMgr.GetItem(record.m_nId);
    m_strName = item.m_strName + "(" + ItemCategoryCaption(item.m_byCategory) + ")";
  }
  SetLabel(NAME, m_strName.c_str());
  // The length is bounded by the array, so a name that fills it without a terminator is not read
  // past its end.
  SetLabel(TEXT, std::string(record.m_szName, strnlen(record.m_szName, sizeof record.m_szName)).c_str());
}

AvatarCardInfo AvatarCardInfo::FromSet(const SetRecord& set) {
  AvatarCardInfo info;
  info.m_nKey = set.m_nId;
  info.m_nItemCount = std::min<uint32_t>(set.m_byItemCount, itemfile::kSetItems);
  // The whole array is copied whatever the count, so the set's array must not be longer than
  // kItems.
  std::copy(std::begin(set.m_aItems), std::end(set.m_aItems), info.m_aItems);
  info.m_strName = set.m_strName;
  return info;
}

int AvatarCard::OnMouse(int x, int y) {
  InputEvent event;
  // The queue is emptied in one call, and the position is tested with CursorIn rather than with x
  // and y.
  while (m_pMouseQueue != nullptr && m_pMouseQueue->Pop(event)) {
    const int32_t key = event.GetKey();
    switch (event.GetKind()) {
      case CN_PRESS:
        if (CursorIn(FIRST_BUTTON)) {
          Notify(CN_PRESS, key, 0);
          m_bFirstPressed = 1;
          m_nPressedButton = 1;
        }
        if (CursorIn(SECOND_BUTTON)) {
          Notify(CN_PRESS, key, 0);
          m_bSecondPressed = 1;
          m_nPressedButton = 2;
        }
        break;
      case CN_CLICK:
        if (CursorIn(FIRST_BUTTON) || CursorIn(SECOND_BUTTON)) Notify(CN_CLICK, key, 0);
        // Both flags drop wherever the release happens, so a press dragged off a button does not
        // stick. m_nPressedButton is kept, so the owner can still ask which button was meant.
        m_bFirstPressed = m_bSecondPressed = 0;
        break;
      case CN_HOVER:
        if (CursorIn(AVATAR)) Notify(CN_HOVER, key, 0);
        break;
      case CN_MOVE:
        Notify(CN_MOVE, key, 0);
        break;
      default:
        break;
    }
  }
  return 1;
}

void AvatarCard::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  PlaceChildren(PLAY_STILL_FIRST);
}

Rect AvatarCard::GetInfoRect() const {
  const Control* info = GetChild(INFO);
  return info != nullptr ? info->GetRect() : Rect{0, 0, 0, 0};
}

void AvatarCard::SetInfo(const AvatarCardInfo* record, uint8_t modelKind) {
  m_nOwnerKey = 0;
  ShowFrame(FRAME, 1);
  // Clears labels 2 to 7 first, so a set with two items does not keep the last three item names of
  // the card's previous set.
  for (int i = OWNER_NAME; i < ITEM_NAMES + kItemNames; ++i) SetLabel(i, "");
  auto* view = dynamic_cast<AvatarView*>(GetChild(AVATAR));
  if (record == nullptr) {
    m_bFilled = 0;
    if (view != nullptr) {
      view->SetAvatar(nullptr);
      view->SetOriginFromRect();
    }
    ShowFrame(FRAME, 0);
    return;
  }
  m_bFilled = 1;
  m_nOwnerKey = record->m_nKey;
  // The record holds 15 items at most, whatever its count says.
  const int count = static_cast<int>(std::min<uint32_t>(record->m_nItemCount, AvatarCardInfo::kItems));
  PlayerInfo wearer;
  wearer.SetModelKind(modelKind);
  for (int k = 0; k < count; ++k) {
    const uint32_t id = record->m_aItems[k];
    const int category = AvatarView::CategoryOf(id);
    // An id without a category has no place on the avatar and is skipped. Of two items in one
    // category the later one stays on.
    if (category < 0) continue;
    // An instrument is entered twice, as the active item and under its category.
    if (shop::IsInstrumentCategory(category)) wearer.SetActiveItem(id);
    wearer.SetEquipId(category, id);
  }
  SetLabel(OWNER_NAME, record->m_strName.c_str());
  if (view != nullptr) {
    view->SetClipRect(AvatarView::kCardClip);
    view->SetAvatar(&wearer);
    view->SetOriginFromRect();
  }
  // The avatar wears every item with a category, but only the first five have name labels: a set
  // of seven leaves two unnamed.
  for (int k = 0; k < count && k < kItemNames; ++k) {
    const ItemRecord* item =
        g_ItemMgr.IsKnownItem(record->m_aItems[k]) ? g_ItemMgr.GetItem(record->m_aItems[k]) : nullptr;
    SetLabel(ITEM_NAMES + k, item != nullptr ? item->m_strName.c_str() : "");
  }
}

void AvatarCard::UpdateFrames() {
  if (!m_bFilled) return;
  // The pressed look needs the cursor on that button: 0 away from it, 1 over it, 2 over it while
  // pressed.
  auto look = [this](int child, int32_t pressed) { return !CursorIn(child) ? 0 : pressed ? 2 : 1; };
  ShowFrame(FIRST_BUTTON, look(FIRST_BUTTON, m_bFirstPressed));
  ShowFrame(SECOND_BUTTON, look(SECOND_BUTTON, m_bSecondPressed));
}
