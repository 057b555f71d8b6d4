// The my-items screen: boxes, bag, transfers and the info panel.
#include "Screens/StateMyItems.h"

#include <cstdio>
#include <cstring>

#include "Avatar/AvatarView.h"
#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Controls/Button.h"
#include "Controls/ImageControls.h"
#include "Controls/Label.h"
#include "Controls/ScrollBar.h"
#include "Display/DXSurface.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/ProtocolShop.h"
#include "Screens/GameWidget.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/ShopRows.h"
#include "Sound/SoundManager.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr int kEffectLobby = 35;
constexpr int kEffectTakeOff = 31;
constexpr uint32_t kPassColour = 0xD2B559;
constexpr size_t kPassLineBytes = 31;
constexpr int kNameWidth = 120;

StateMyItems::View g_nView = StateMyItems::VIEW_BAG;  // kept across visits

// The cast yields null for a missing control as well as for one of another type, so callers can
// pass the result of FindControl untested.
void SetLabel(Control* control, const std::string& text) {
  if (auto* label = dynamic_cast<Label*>(control)) label->SetText(text.c_str());
}

}  // namespace

StateMyItems::View StateMyItems::GetView() { return g_nView; }
void StateMyItems::SetView(View view) { g_nView = view; }

int StateMyItems::Enter(int32_t screen, intptr_t arg) {
  State::Enter(screen, arg);
  screens::SetInputMode(kInputMode);
  CreatePriceDrawable();
  m_pBalanceDigits = screens::LoadInterfaceImage("Shop_GemFont.kxs");
  m_AvatarDef.player = &g_MyInfo;
  // The avatar view has to exist before ShowBoxes, which hands it the player again. Its definition
  // needs the player set first, as done in the line above.
  m_pAvatar = SetupAvatarView(ID_AVATAR, m_AvatarDef);
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kMusic, 1);
  ShowBoxes();
  ApplyView();
  ShowInfo();
  return 1;
}

// m_vHeld has one entry for each successful load, repeated ids included, so each load is matched
// by exactly one release.
void StateMyItems::ReleaseBoxSprites() {
  for (uint32_t id : m_vHeld) g_ItemMgr.ReleaseItemSprites(id);
  m_vHeld.clear();
}

int StateMyItems::Leave() {
  // The selected bag slot is shared through g_Inventory, so it is cleared here and does not carry
  // over to the next screen.
  g_Inventory.SetSelected(-1);
  ReleaseBoxSprites();
  m_pAvatar = nullptr;
  ShopScreen::Leave();
  if (g_pInputManager) g_pInputManager->SetMode(0);
  return 0;
}

// Fifteen controls stand for boxes 0 to 15 without 11. Offsets up to 10 are the box number itself,
// and later ones are one higher: offset 11 is box 12, offset 14 is box 15. Offset 12 is therefore
// box 13, the control ShowInfo switches off under the panel. Any other id gives -1.
int StateMyItems::BoxOfControl(uint32_t id) const {
  if (id < ID_BOX_FIRST || id > ID_BOX_FIRST + 14) return -1;
  const int n = static_cast<int>(id - ID_BOX_FIRST);
  return n <= 10 ? n : n + 1;  // box 11 (the face) has no control
}

// Rebuilds all the box icons from the player's data. It runs on entry and again after each
// accepted wear reply, and also passes the player to the avatar view so that the figure follows
// the boxes.
void StateMyItems::ShowBoxes() {
  myitems::FillBoxes(g_MyInfo, m_aBoxes);
  // The old sprites must go before the loop fills the list again; a release after it would drop
  // the new ones too. The loop then gives every icon it finds a new picture or null, so none keeps
  // a released one.
  ReleaseBoxSprites();
  for (uint32_t id = ID_BOX_FIRST; id <= ID_BOX_FIRST + 14; ++id) {
    auto* icon = dynamic_cast<IconControl*>(FindControl(id));
    if (icon == nullptr) continue;
    const int box = BoxOfControl(id);
    // The extra box takes its item from the active item record instead of the filled array. An id
    // of 0 means an empty box.
    const uint32_t item = box == myitems::kExtraBox ? g_MyInfo.m_nActiveItem.m_nId : m_aBoxes[box];
    // Only a load that succeeded is noted, since only that one has to be released.
    if (item != 0 && g_ItemMgr.LoadItemSprites(item)) m_vHeld.push_back(item);
    const ItemRecord* record = item != 0 ? g_ItemMgr.GetItem(item) : nullptr;
    icon->m_pImage = record ? record->m_pSprites[ITEM_SPRITE_SMALL] : nullptr;
  }
  if (m_pAvatar) m_pAvatar->SetAvatar(&g_MyInfo);
}

// Shows the controls of the current view and hides those of the other. It only reads the view, so
// SetView has to come first, as in OnCommand.
void StateMyItems::ApplyView() {
  const bool transfer = GetView() == VIEW_TRANSFER;
  SetButtonState(ID_BAG_VIEW, !transfer);
  SetButtonState(ID_TRANSFER_VIEW, transfer);
  for (int r = 0; r < shop::kCartPageSize; ++r)
    ShowControl(FindControl(ID_TRANSFER_ROW_FIRST + static_cast<uint32_t>(r)), transfer);
  for (uint32_t id : {ID_TRANSFER_BACK, ID_TRANSFER_FORWARD}) ShowControl(FindControl(id), transfer);
  for (int d = 0; d < 4; ++d) ShowControl(FindControl(ID_PAGE_DIGIT_FIRST + static_cast<uint32_t>(d)), transfer);
  for (int s = 0; s < shop::kBagShown; ++s) {
    ShowControl(FindControl(ID_BAG_FIRST + static_cast<uint32_t>(s)), !transfer);
    ShowControl(FindControl(ID_BAG_COUNT_FIRST + static_cast<uint32_t>(s)), !transfer);
    // The count labels are emptied as well as hidden, so no old count is left in them.
    if (transfer) SetLabel(FindControl(ID_BAG_COUNT_FIRST + static_cast<uint32_t>(s)), "");
  }
  ShowControl(FindControl(ID_BAG_SCROLL), !transfer);
  ShowControl(FindControl(ID_SELL), !transfer);
  ShowBagNow();  // the hidden bag's icons let their pictures go
  if (transfer) ShowTransfers();
}

void StateMyItems::ShowTransfers() {
  const auto& list = g_GameData.m_vTransfers;
  // The pager gets the current list size before any row asks for its index, because the list may
  // have changed since the last call.
  m_TransferPages.Update(static_cast<int>(list.size()));
  for (int r = 0; r < shop::kCartPageSize; ++r) {
    auto* row = dynamic_cast<ItemRow*>(FindControl(ID_TRANSFER_ROW_FIRST + static_cast<uint32_t>(r)));
    if (row == nullptr) continue;
    const int index = m_TransferPages.IndexInRow(r);
    // On a page that is not full the last rows point past the end of the list; they are cleared
    // rather than read. The row gets its number counted from 1.
    if (index < static_cast<int>(list.size()))
      row->SetItem(list[static_cast<size_t>(index)], index + 1);
    else
      row->Clear();
  }
  ShowPageDigits({ID_PAGE_DIGIT_FIRST, ID_PAGE_DIGIT_FIRST + 1, ID_PAGE_DIGIT_FIRST + 2, ID_PAGE_DIGIT_FIRST + 3},
                 m_TransferPages);
}

void StateMyItems::ShowInfo() {
  ShowControl(FindControl(ID_INFO_PANEL), m_bInfo);
  // The loop runs through every id from the name to the last description line, so the panel's ids
  // must stay consecutive.
  for (uint32_t id = ID_INFO_NAME; id < ID_INFO_LINE_FIRST + kInfoLines; ++id) ShowControl(FindControl(id), m_bInfo);
  // Box 13's control lies under the panel; the album button lies on it.
  if (Control* box13 = FindControl(ID_BOX_FIRST + 12)) box13->SetEnabled(!m_bInfo);
  if (Control* album = FindControl(ID_ALBUM)) album->SetEnabled(m_bInfo);
  // A hidden panel is not filled. Opening it calls this method again, which fetches the current
  // values.
  if (!m_bInfo) return;
  std::string name = g_MyInfo.m_szName;
  if (GetTextWidth(name.c_str(), static_cast<int>(name.size())) > kNameWidth) {
    // The name loses one byte at a time from its end until it fits together with four dots. If
    // every character were 10 wide, a name of 13 would measure 130 and be cut to 8, since 80 + 40
    // is exactly 120. The test for an empty name ends the loop when even the dots are too wide.
    while (!name.empty() && GetTextWidth((name + "....").c_str(), static_cast<int>(name.size() + 4)) > kNameWidth)
      name.pop_back();
    name += "....";
  }
  SetLabel(FindControl(ID_INFO_NAME), name);
  char text[64];
  std::snprintf(text, sizeof text, " %d", static_cast<int>(g_MyInfo.m_nLevel));
  SetLabel(FindControl(ID_INFO_LEVEL), text);
  std::snprintf(text, sizeof text, " %u", g_GameData.m_nExp);
  SetLabel(FindControl(ID_INFO_EXP), text);
  // Without a value there is no next level to show, and the label is left blank.
  const std::optional<uint32_t> next = myitems::NextLevelExperience(g_MyInfo.m_nLevel);
  if (next)
    std::snprintf(text, sizeof text, " %u", *next);
  else
    text[0] = '\0';
  SetLabel(FindControl(ID_INFO_NEXT), text);
  // A ranking of 0 counts as none and leaves the label blank.
  if (g_GameData.m_nRanking != 0)
    std::snprintf(text, sizeof text, "  %uth", g_GameData.m_nRanking);
  else
    text[0] = '\0';
  SetLabel(FindControl(ID_INFO_RANK), text);
  const myitems::PassText pass = myitems::PassOf(g_GameData.m_nPassFlags);
  std::string passLine;
  if (pass.name != nullptr) {
    // The buffer is zeroed and one byte longer than the field, so the copied text ends properly
    // even when the field is filled to its last byte.
    char passText[sizeof g_GameData.m_szPassText + 1] = {};
    std::memcpy(passText, g_GameData.m_szPassText, sizeof g_GameData.m_szPassText);
    passLine = std::string(pass.name) + " (" + passText + ")";
  }
  if (auto* label = dynamic_cast<Label*>(FindControl(ID_INFO_PASS))) {
    label->SetColor(kPassColour);
    label->SetText(passLine.c_str());
  }
  // A std::string must not be built from a null pointer, so a pass without a description becomes
  // an empty text.
  const std::string description = pass.description != nullptr ? pass.description : "";
  // The position is declared outside the loop so that each line goes on where the last one
  // stopped. All the line labels are set each time, which also replaces text of an earlier pass.
  size_t at = 0;
  for (int line = 0; line < kInfoLines; ++line)
    SetLabel(FindControl(ID_INFO_LINE_FIRST + static_cast<uint32_t>(line)),
             myitems::NextLine(description, at, kPassLineBytes));
}

// The meaning of a and b depends on the opcode: box and bag slot for wearing, the index in the
// transfer list in a for a transfer. Selling ignores both and reads the selected slot itself.
void StateMyItems::SendItemRequest(uint32_t opcode, uint32_t a, uint32_t b) {
  if (g_pGameClient == nullptr) return;
  Packet packet;
  if (opcode == REQ_ITEM_SELL) {
    const int slot = g_Inventory.GetSelected();
    MakeItemSell(packet, slot, static_cast<uint32_t>(g_Inventory.GetSlot(slot).m_nItemId));
  } else if (opcode == REQ_ITEM_WEAR) {
    MakeItemMove(packet, a, b);
  } else if (opcode == REQ_LOBBY_RETURN) {
    packet.Setup(REQ_LOBBY_RETURN);
  } else if (opcode == REQ_ITEM_TRANSFER) {
    // The list may be shorter than when the row was drawn, so the index is checked before it is
    // used.
    if (a >= g_GameData.m_vTransfers.size()) return;
    const TransferRecord& record = g_GameData.m_vTransfers[a];
    const std::string refusal = myitems::CheckTransfer(g_MyInfo, record);
    // A refusal text means that the transfer is not allowed; it is shown and nothing is sent.
    if (!refusal.empty()) return screens::ShowMessage(refusal.c_str());
    // Only kind 0 names a bag slot in the request. A full bag gives a negative result and is sent
    // as 0xFF; other kinds send 0.
    const int free = g_Inventory.FindFree();
    MakeTransfer(packet, static_cast<uint8_t>(record.m_nKind), record.m_nNumber, record.m_nId,
                 record.m_nKind == 0 ? static_cast<uint8_t>(free < 0 ? 0xFF : free) : 0);
    // The index is kept only when the request went out. While it is 0 or more, OnCommand refuses
    // further transfer clicks, so a failed send does not block them.
    if (g_pGameClient->SendRequest(packet)) m_nAwaitedTransfer = static_cast<int>(a);
    return;
  } else {
    return;
  }
  g_pGameClient->SendRequest(packet);
}

void StateMyItems::OnCommand(uint32_t id) {
  if (id == ID_LOBBY) {
    if (g_pSoundManager) g_pSoundManager->PlayEffect(kEffectLobby, 0);
    if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_LOBBY);
    SendItemRequest(REQ_LOBBY_RETURN, 0, 0);
  } else if (id == ID_SHOP) {
    if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_ITEM_SHOP);
  } else if (id == ID_SELL) {
    if (GetView() != VIEW_BAG) return;
    // The slot is remembered for the reply: OnPacket applies the sale to it after the player has
    // confirmed and the server has answered.
    m_nSaleSlot = g_Inventory.GetSelected();
    Show(shop::OfferSale(m_nSaleSlot, kSaleCode));
  } else if (id == ID_TRANSFER_BACK || id == ID_TRANSFER_FORWARD) {
    if (GetView() != VIEW_TRANSFER) return;
    if (id == ID_TRANSFER_BACK)
      m_TransferPages.Back();
    else
      m_TransferPages.Forward();
    ShowTransfers();
  } else if (id == ID_ALBUM) {
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ALBUM_BROWSER, kAlbumCode, nullptr, 0);
  } else if (id == ID_INFO) {
    m_bInfo = !m_bInfo;
    ShowInfo();
    // The bag is redrawn after the panel is switched, since m_bInfo also decides whether bag
    // clicks count.
    ShowBagNow();
  } else if (id >= ID_TRANSFER_ROW_FIRST && id < ID_TRANSFER_ROW_FIRST + shop::kCartPageSize) {
    auto* row = dynamic_cast<ItemRow*>(FindControl(id));
    // One transfer at a time: a click is dropped while any reply is awaited or an earlier transfer
    // is still open.
    if (row == nullptr || !row->IsShown() || screens::AnyReplyAwaited() || m_nAwaitedTransfer >= 0) return;
    if (row->GetIndex() >= 0) SendItemRequest(REQ_ITEM_TRANSFER, static_cast<uint32_t>(row->GetIndex()), 0);
  } else if (id >= ID_BAG_FIRST && id < ID_BAG_FIRST + shop::kBagShown) {
    // The icons show a window of the bag that starts at m_nBagFirst. With 4 as the first slot, the
    // third icon selects slot 6.
    if (!m_bInfo) SelectBagSlot(m_nBagFirst + static_cast<int>(id - ID_BAG_FIRST));
  } else if (id == ID_BAG_VIEW || id == ID_TRANSFER_VIEW) {
    SetView(id == ID_TRANSFER_VIEW ? VIEW_TRANSFER : VIEW_BAG);
    ApplyView();
  }
}

// Puts on an item from the bag or takes one off a box. Nothing changes on the screen yet; the
// boxes and the bag are redrawn when the wear reply arrives in OnPacket.
void StateMyItems::OnDoubleClick(uint32_t id) {
  if (m_bInfo) return;
  if (id >= ID_BAG_FIRST && id < ID_BAG_FIRST + shop::kBagShown) {
    if (const auto request = myitems::WearFromBag(m_nBagFirst + static_cast<int>(id - ID_BAG_FIRST)))
      SendItemRequest(REQ_ITEM_WEAR, request->box, request->slot);
    return;
  }
  const int box = BoxOfControl(id);
  if (box < 0) return;
  bool bagFull = false;
  const auto request = myitems::TakeOffBox(g_MyInfo, box, bagFull);
  // No request has two causes: nothing to take off, which ends here silently, or a full bag, which
  // still plays the sound and shows a message.
  if (!request && !bagFull) return;
  if (g_pSoundManager) g_pSoundManager->PlayEffect(kEffectTakeOff, 0);
  if (bagFull) return screens::ShowMessage("Item Slot Full");
  SendItemRequest(REQ_ITEM_WEAR, request->box, request->slot);
}

void StateMyItems::OnScrollForward(uint32_t id, intptr_t, intptr_t) {
  if (id != ID_BAG_SCROLL) return;
  // One step of the bar moves the bag by two slots, so position 3 asks for slot 6 as the first
  // one, subject to the clamp.
  if (auto* bar = dynamic_cast<ScrollBar*>(FindControl(id))) m_nBagFirst = shop::ClampBagFirst(bar->GetPos() * 2);
  ShowBagNow();
}

// The new position is read from the bar itself and not from the arguments, so one handler serves
// both directions.
void StateMyItems::OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) { OnScrollForward(id, value, delta); }

void StateMyItems::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  if (kind == POPUP_CONFIRM && code == kSaleCode && result == 1) SendItemRequest(REQ_ITEM_SELL, 0, 0);
  State::OnPopupResult(kind, code, result, extra);
}

void StateMyItems::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {
  if (kind != MSG_PACKET) return;
  if (opcode == ACK_ITEM_WEAR) {
    // The box and the bag slot come as 32-bit patterns; they are checked before anything indexes.
    if (myitems::ApplyWear(g_MyInfo, static_cast<uint32_t>(data), static_cast<uint32_t>(length))) {
      // Both are redrawn because a wear moves an item between a box and the bag.
      ShowBoxes();
      ShowBagNow();
    }
  } else if (opcode == ACK_ITEM_SELL) {
    shop::ApplySale(g_GameData, m_nSaleSlot);
    // The sale is settled, so -1 marks that no slot is waiting for a reply.
    m_nSaleSlot = -1;
    ShowBagNow();
  } else if (opcode == ACK_ITEM_TRANSFER) {
    std::string message;
    const bool changed = myitems::ApplyTransfer(g_GameData, static_cast<int32_t>(data), m_nAwaitedTransfer, message);
    if (!message.empty()) screens::ShowMessage(message.c_str());
    // In the bag view the list is not visible and needs no redraw; ApplyView fills it when the
    // player switches over.
    if (changed && GetView() == VIEW_TRANSFER) ShowTransfers();
  }
}

// A balance whose rectangle the layout lacks is left out, and the other one is still painted.
void StateMyItems::PaintPrices() {
  int right = 0, top = 0;
  if (RectAnchor(ID_GEM_BALANCE, right, top)) screens::PaintNumber(m_pBalanceDigits, g_GameData.m_nGem, right, top, 9);
  if (RectAnchor(ID_CASH_BALANCE, right, top))
    screens::PaintNumber(m_pBalanceDigits, g_GameData.m_nCash, right, top, 9);
}
