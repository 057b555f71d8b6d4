// The item shop screen: the catalogue, the preview avatar, the cart, the bag and the shop keeper.
#include "Screens/StateItemShop.h"

#include <cstring>
#include <random>

#include "Avatar/AvatarView.h"
#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "Controls/Button.h"
#include "Controls/ImageControls.h"
#include "Controls/Label.h"
#include "Controls/ScrollBar.h"
#include "Controls/TextPopup.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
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
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// Turns the chosen tab, sub-tab, brand and gender into a list of item or set ids, which the pager
// maps onto a fixed number of cells or rows. Each choice ends in Relist, which swaps the held
// sprites and redraws the cells; clicks, hovers and the price painter map a cell back to its id
// through the same CellItem and RowSet. Try-ons change a private copy of the player, while the
// cart, the bag and the balances are shared globals. Process moves the brand panel and the keeper
// from timestamps that the input handlers set.
constexpr int kEffectLobby = 35;
constexpr int kEffectTab = 10;
constexpr int kEffectBrand = 28;
constexpr int kEffectGender = 27;
constexpr int kVoiceFirst = 40;
constexpr int kVoiceLast = 46;
constexpr int kTalkVoiceFirst = 44;
constexpr int kPanelSteps = 48;
constexpr uint32_t kPanelStepMs = 10;
constexpr int kEntranceSteps = 12;
constexpr uint32_t kEntranceStepMs = 10;
constexpr uint32_t kCellFrameMs = 66;
constexpr int kCellFrames = 12;
constexpr int kLabelWidthLimit = 155;
constexpr int kLabelWidthFit = 149;
constexpr int kInterfaceArchive = 1;

// The cart flows' popup codes: purchase question and refusals, gift questions and refusals.
constexpr ShopScreen::CartCodes kCodes{111, 0, 112, 0, 0, SCREEN_ITEM_SHOP};

int g_nNextVoice = kTalkVoiceFirst;  // the keeper's voices in turn, across visits
// The fixed seed makes the keeper's blinking and talking follow the same random sequence in each
// run.
std::minstd_rand g_Random{12345};

// Without a timer this stays 0, so no interval ever elapses and the animations stand still.
uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }
void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}
// Gives 0 to n - 1; n must be above zero because it is the divisor.
int RandomBelow(int n) { return static_cast<int>(g_Random() % static_cast<uint32_t>(n)); }

}  // namespace

// The order matters: the preview and the gender must be set before ChooseTab, whose listing
// filters by gender and draws set cards for the preview's model. The brand buttons start disabled
// because the panel starts closed. LoadKeepers must run before ShowKeeper, which needs both its
// images and its position.
int StateItemShop::Enter(int32_t screen, intptr_t arg) {
  if (g_pDisplayManager) g_pDisplayManager->CheckVideoMemory(0);
  State::Enter(screen, arg);
  screens::SetInputMode(kInputMode);
  CreatePriceDrawable();
  m_EntryExtra.Take(g_MyInfo);
  m_Preview = g_MyInfo;
  m_PreviewDef.player = &m_Preview;
  m_pAvatar = SetupAvatarView(ID_AVATAR, m_PreviewDef);
  m_nGender = g_MyInfo.m_byModelKind != 0 ? 1 : 0;
  {
    const screens::ArchiveHold hold(kInterfaceArchive);
    m_pWonDigits = screens::LoadInterfaceImage("Shop_Font_ItemWon.kxs");
    m_pGemDigits = screens::LoadInterfaceImage("Shop_Font_ItemGem.kxs");
    m_pBalanceDigits = screens::LoadInterfaceImage("Shop_GemFont.kxs");
    m_pNewMark = screens::LoadInterfaceImage("NewMark.kxs");
  }
  SetButtonState(m_nGender == 1 ? ID_GENDER_MALE : ID_GENDER_FEMALE, 1);
  SetButtonState(m_nGender == 1 ? ID_GENDER_FEMALE : ID_GENDER_MALE, 0);
  EnableBrandButtons(false);
  ChooseTab(0);
  ShowBagNow();
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kMusic, 1);
  if (auto* label = dynamic_cast<Label*>(FindControl(ID_PLAYER_LABEL))) {
    std::string text = shop::LevelNameLabel(g_MyInfo.m_nLevel, g_MyInfo.m_szName);
    // A label of 155 or more is shortened until it measures below 149 with the dots added. At
    // least one character goes before the first new measurement, and a name that never fits ends
    // as the level and the dots alone.
    if (GetTextWidth(text.c_str(), static_cast<int>(text.size())) >= kLabelWidthLimit) {
      std::string name = g_MyInfo.m_szName;
      while (!name.empty()) {
        name.pop_back();
        text = shop::LevelNameLabel(g_MyInfo.m_nLevel, name.c_str()) + "....";
        if (GetTextWidth(text.c_str(), static_cast<int>(text.size())) < kLabelWidthFit) break;
      }
    }
    label->SetText(text.c_str());
  }
  SetCartView(false);
  LoadKeepers();
  ShowKeeper();
  StopVoices();
  PlayEffect(kVoiceFirst);
  return 1;
}

int StateItemShop::Leave() {
  // Puts the extra item taken in Enter back into the shared player record, so what a try-on did to
  // it does not outlast the visit.
  m_EntryExtra.Restore(g_MyInfo);
  g_ItemMgr.SetLoadAllSprites(false);
  ReleaseListedSprites();
  if (g_pTooltip) g_pTooltip->Hide(1);
  // The selection lives in the shared inventory and would otherwise still be set on the next
  // screen.
  g_Inventory.SetSelected(-1);
  for (Drawable*& keeper : m_pKeeper) keeper = nullptr;  // display layer 0 deletes them
  m_pAvatar = nullptr;
  ShopScreen::Leave();
  if (g_pInputManager) g_pInputManager->SetMode(0);
  return 0;
}

// ---- listing ----

void StateItemShop::ReleaseListedSprites() {
  // The held list has one entry for each successful load, so an item that occurs in two listed
  // sets is there twice and is released twice. Loads and releases must stay paired this way.
  for (uint32_t id : m_vHeldItems) g_ItemMgr.ReleaseItemSprites(id);
  m_vHeldItems.clear();
}

void StateItemShop::Relist() {
  if (m_bSetMode)
    ListSetsNow();
  else
    ListItemsNow();
}

// Sprites of the old list are released before the new ones load, and only ids that loaded are
// recorded for release. ShowCells has to come last, since the picture controls keep raw pointers
// to the old sprites until it replaces them. Each listing also starts again at scroll position 0.
void StateItemShop::ListItemsNow() {
  ReleaseListedSprites();
  m_vItems = shop::ListItems(shop::CategoryOf(m_nMainTab, m_nSubTab), m_nBrand, m_nGender);
  for (uint32_t id : m_vItems)
    if (g_ItemMgr.LoadItemSprites(id)) m_vHeldItems.push_back(id);
  // A sliding panel counts as open here, so the layout changes only once it has fully closed.
  m_Pager.Reset(static_cast<int>(m_vItems.size()), false, m_nPanel != PANEL_CLOSED);
  if (auto* bar = dynamic_cast<ScrollBar*>(FindControl(ID_LIST_SCROLL))) bar->SetRange(m_Pager.GetScrollRange(), 0);
  ShowCells();
}

void StateItemShop::ListSetsNow() {
  ReleaseListedSprites();
  // The counts are taken once per screen object and reused by later set listings.
  if (!m_SetCounts.IsCounted()) m_SetCounts.Count();
  m_vSets = shop::ListSets(m_nBrand, m_nGender);
  m_Pager.Reset(static_cast<int>(m_vSets.size()), true, m_nPanel != PANEL_CLOSED);
  // The range comes from the counted sets for this gender and brand, with one more position while
  // the panel is open or sliding.
  if (auto* bar = dynamic_cast<ScrollBar*>(FindControl(ID_LIST_SCROLL)))
    bar->SetRange(m_SetCounts.Get(m_nGender, m_nBrand) + (m_nPanel != PANEL_CLOSED ? 1 : 0), 0);
  // The item count in the record is capped at the array size, so a larger number in the data
  // cannot read past the set's items. A set id without a record is skipped here, and its row stays
  // hidden.
  for (uint32_t setId : m_vSets)
    if (const SetRecord* set = g_ItemMgr.GetSet(setId))
      for (int i = 0; i < std::min<int>(set->m_byItemCount, itemfile::kSetItems); ++i)
        if (g_ItemMgr.LoadItemSprites(set->m_aItems[i])) m_vHeldItems.push_back(set->m_aItems[i]);
  ShowCells();
}

// Returns 0 for an empty cell and for every cell in set mode, so callers can treat 0 as nothing to
// show or act on. The pager's negative index must be caught before the cast to size_t, where it
// would become a huge subscript.
uint32_t StateItemShop::CellItem(int cell) const {
  if (m_bSetMode) return 0;
  const int index = m_Pager.IndexInCell(cell);
  return index >= 0 ? m_vItems[static_cast<size_t>(index)] : 0;
}

// The counterpart of CellItem for set rows: 0 in item mode or when the row lies past the end of
// the list.
uint32_t StateItemShop::RowSet(int row) const {
  if (!m_bSetMode) return 0;
  const int index = m_Pager.IndexInCell(row);
  return index >= 0 ? m_vSets[static_cast<size_t>(index)] : 0;
}

// Updates both layouts on each call. In set mode CellItem gives 0 for all cells, which clears
// their pictures and names; in item mode the set cards are emptied and hidden. Switching modes
// therefore needs no separate clean-up.
void StateItemShop::ShowCells() {
  for (int cell = 0; cell < shop::kItemCells; ++cell) {
    const uint32_t id = CellItem(cell);
    const ItemRecord* item = id != 0 ? g_ItemMgr.GetItem(id) : nullptr;
    const uint32_t n = static_cast<uint32_t>(cell);
    if (auto* picture = dynamic_cast<IconControl*>(FindControl(ID_PICTURE_FIRST + n))) {
      picture->m_pImage = item ? item->m_pSprites[ITEM_SPRITE_SMALL] : nullptr;
      if (picture->m_pImage) picture->m_pImage->SetFrame(0);
      picture->SetEnabled(item != nullptr);
    }
    if (auto* label = dynamic_cast<Label*>(FindControl(ID_CELL_NAME_FIRST + n)))
      label->SetText(item ? item->m_strName.c_str() : "");
    ShowControl(FindControl(ID_CELL_FIRST + n), !m_bSetMode && item != nullptr);
    ShowControl(FindControl(ID_TRY_FIRST + n), !m_bSetMode && item != nullptr);
  }
  for (int row = 0; row < shop::kSetRows; ++row) {
    auto* card = dynamic_cast<AvatarCard*>(FindControl(ID_SET_ROW_FIRST + static_cast<uint32_t>(row)));
    if (card == nullptr) continue;
    const SetRecord* set = m_bSetMode ? g_ItemMgr.GetSet(RowSet(row)) : nullptr;
    // Id 0 is tested apart from the record, so a row without a set stays hidden whatever the
    // lookup returns for 0.
    if (set != nullptr && RowSet(row) != 0) {
      const AvatarCardInfo info = AvatarCardInfo::FromSet(*set);
      card->SetInfo(&info, m_Preview.m_byModelKind);
    } else {
      card->SetInfo(nullptr, 0);
    }
    ShowControl(card, m_bSetMode && set != nullptr && RowSet(row) != 0);
  }
}

void StateItemShop::RefreshAvatar() {
  if (m_pAvatar) m_pAvatar->SetAvatar(&m_Preview);
}

// ---- tabs, brands, gender ----

void StateItemShop::SetSetMode(bool on) {
  m_bSetMode = on;
  // The flag has to be set before Relist, because the listing loads its sprites while it is in
  // force. It belongs to the shared item manager and stays on when set mode ends; a gender change
  // or Leave turns it off.
  if (on) g_ItemMgr.SetLoadAllSprites(true);
  Relist();
}

// Shows only the sub-tabs that have a category under this tab and goes back to the first one. Both
// tab indices must be stored before SetSetMode, since the listing it starts reads them. Tab 0
// opens on the sets, the others on items.
void StateItemShop::ChooseTab(int tab) {
  if (tab < 0 || tab >= shop::kMainTabs) return;
  m_nMainTab = tab;
  SelectRadio(ID_TAB_FIRST + static_cast<uint32_t>(tab), ID_TAB_FIRST, shop::kMainTabs);
  for (int s = 0; s < shop::kSubTabs; ++s)
    ShowControl(FindControl(ID_SUBTAB_FIRST + static_cast<uint32_t>(s)), shop::CategoryOf(tab, s) != shop::kNoCategory);
  m_nSubTab = 0;
  SelectRadio(ID_SUBTAB_FIRST, ID_SUBTAB_FIRST, shop::kSubTabs);
  SetSetMode(tab == 0);
}

// A sub-tab without a category is refused before the sound and before any state changes. Unlike
// ChooseTab, this takes the mode from the category, so a sub-tab can switch between sets and
// items.
void StateItemShop::ChooseSubTab(int subTab) {
  if (shop::CategoryOf(m_nMainTab, subTab) == shop::kNoCategory) return;
  PlayEffect(kEffectTab);
  m_nSubTab = subTab;
  SelectRadio(ID_SUBTAB_FIRST + static_cast<uint32_t>(subTab), ID_SUBTAB_FIRST, shop::kSubTabs);
  SetSetMode(shop::CategoryOf(m_nMainTab, subTab) == shop::kSetList);
}

void StateItemShop::ChooseBrand(int brand) {
  if (brand < 1 || brand > shop::kBrandAll) return;
  PlayEffect(kEffectBrand);
  m_nBrand = brand;
  // The first button stands for all brands and brand n sits n places after it: brand 3 selects
  // 0x1420109D. OnPress does the reverse and turns offset 0 into kBrandAll.
  const uint32_t button = brand == shop::kBrandAll ? ID_BRAND_FIRST : ID_BRAND_FIRST + static_cast<uint32_t>(brand);
  SelectRadio(button, ID_BRAND_FIRST, 12);
  if (m_bSetMode) g_ItemMgr.SetLoadAllSprites(true);
  Relist();
  // The keeper's look depends on the brand, so a choice swaps the figure and replays its entrance.
  ShowKeeper();
}

// ---- the cart ----

void StateItemShop::RefreshCart() {
  ShowCartRows(ID_CART_ROW_FIRST, shop::kCartPageSize);
  ShowPageDigits({ID_PAGE_DIGIT_FIRST, ID_PAGE_DIGIT_FIRST + 1, ID_PAGE_DIGIT_FIRST + 2, ID_PAGE_DIGIT_FIRST + 3},
                 m_CartPages);
}

// The cart and the bag are alternatives: each control of one is shown exactly when those of the
// other are hidden. The view that comes up is then refilled, because its contents may have changed
// while it was hidden.
void StateItemShop::SetCartView(bool on) {
  m_bCartView = on;
  ShowControl(FindControl(ID_CART_PANEL), on);
  for (int r = 0; r < shop::kCartPageSize; ++r)
    ShowControl(FindControl(ID_CART_ROW_FIRST + static_cast<uint32_t>(r)), on);
  for (uint32_t id : {ID_BUY, ID_GIFT, ID_CART_BACK, ID_CART_FORWARD, ID_CART_LABEL}) ShowControl(FindControl(id), on);
  for (int d = 0; d < 4; ++d) ShowControl(FindControl(ID_PAGE_DIGIT_FIRST + static_cast<uint32_t>(d)), on);
  ShowControl(FindControl(ID_SELL), !on);
  for (int s = 0; s < shop::kBagShown; ++s) {
    ShowControl(FindControl(ID_BAG_FIRST + static_cast<uint32_t>(s)), !on);
    ShowControl(FindControl(ID_BAG_COUNT_FIRST + static_cast<uint32_t>(s)), !on);
  }
  ShowControl(FindControl(ID_BAG_SCROLL), !on);
  if (on)
    RefreshCart();
  else
    ShowBagNow();
}

// Changes only m_Preview; the view is then given the changed record. The gender passed is that of
// the previewed model, not the catalogue's gender filter.
void StateItemShop::TryOn(uint32_t id, bool doubleClick) {
  Show(shop::TryOnItem(m_Preview, m_Preview.m_byModelKind != 0 ? 1 : 0, id, doubleClick));
  RefreshAvatar();
}

void StateItemShop::SellSelected() {
  if (m_bCartView) return;
  // OnPacket does not read the data of the sale reply, so the slot is remembered here to tell it
  // which slot was sold.
  m_nSaleSlot = g_Inventory.GetSelected();
  Show(shop::OfferSale(m_nSaleSlot, kSaleCode));
}

// Handles three opcodes and ignores the rest. A sale reads the selected slot and its item id at
// the moment of sending, while the other two requests carry no data.
void StateItemShop::SendRequest(uint32_t opcode, intptr_t) {
  if (g_pGameClient == nullptr) return;
  if (opcode == REQ_ITEM_SELL) {
    const int slot = g_Inventory.GetSelected();
    Packet packet;
    MakeItemSell(packet, slot, static_cast<uint32_t>(g_Inventory.GetSlot(slot).m_nItemId));
    g_pGameClient->SendRequest(packet);
  } else if (opcode == REQ_LOBBY_RETURN || opcode == REQ_PAYMENT_ENTER) {
    screens::SendEmpty(static_cast<uint16_t>(opcode));
  }
}

// ---- input ----

void StateItemShop::OnCommand(uint32_t id) {
  if (id == ID_LOBBY) {
    PlayEffect(kEffectLobby);
    if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_LOBBY);
    SendRequest(REQ_LOBBY_RETURN, 0);
  } else if (id == ID_MY_ITEMS) {
    if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_MY_ITEMS);
  } else if (id == ID_SELL) {
    SellSelected();
  } else if (id == ID_BRAND_PREVIOUS) {
    ChooseBrand(shop::PreviousBrand(m_nBrand));
  } else if (id == ID_BRAND_NEXT) {
    ChooseBrand(shop::NextBrand(m_nBrand));
  } else if (InRange(id, ID_CELL_FIRST, shop::kItemCells)) {
    if (g_pShopCart == nullptr) return;
    const shop::CartChange change =
        shop::AddItemToCart(*g_pShopCart, CellItem(static_cast<int>(id - ID_CELL_FIRST)), g_GameData.m_nGem);
    // The cart is brought up before the added row is dealt with, and only if the bag was showing,
    // which avoids a needless refill.
    if (change.openCart && !m_bCartView) SetCartView(true);
    if (change.refreshed) CartAdded(ID_CART_ROW_FIRST, shop::kCartPageSize);
    RefreshCart();
    Show(change.message);
  } else if (InRange(id, ID_TRY_FIRST, shop::kItemCells)) {
    TryOn(CellItem(static_cast<int>(id - ID_TRY_FIRST)), false);
  } else if (id == ID_RESET) {
    // The extra item goes back into the player record first, so the copy on the next line picks it
    // up. The avatar's record keeps pointing at m_Preview, whose contents are replaced in place.
    m_EntryExtra.Restore(g_MyInfo);
    m_Preview = g_MyInfo;
    RefreshAvatar();
  } else if (id == ID_BUY) {
    // The lambda runs on the spot and counts the bag slots with item id 0, giving the purchase the
    // number of free slots.
    StartPurchase(kCodes, [] {
      int free = 0;
      for (int s = 0; s < INVENTORY_SLOT_COUNT; ++s) free += g_Inventory.GetSlot(s).m_nItemId == 0 ? 1 : 0;
      return free;
    }());
    RefreshCart();
  } else if (id == ID_GIFT) {
    StartGift(kCodes);
  } else if (id == ID_CART_BACK) {
    m_CartPages.Back();
    RefreshCart();
  } else if (id == ID_CART_FORWARD) {
    m_CartPages.Forward();
    RefreshCart();
  } else if (id == ID_PANEL) {
    // Clicks during a slide are ignored, so a slide always runs to its end. The brand buttons go
    // dead as soon as closing starts but come alive only when opening is complete. The pager uses
    // the panel layout in both directions until ProcessPanel settles the final state.
    if (m_nPanel == PANEL_SLIDING) return;
    m_bPanelOpening = m_nPanel == PANEL_CLOSED;
    m_nPanel = PANEL_SLIDING;
    m_nPanelSteps = 0;
    m_dwPanelTime = Now();
    if (!m_bPanelOpening) EnableBrandButtons(false);
    m_Pager.SetPanel(true);
    ShowCells();
  } else if (id == ID_GENDER_MALE || id == ID_GENDER_FEMALE) {
    PlayEffect(kEffectGender);
    // Filters the catalogue only; the preview avatar keeps its own model.
    m_nGender = id == ID_GENDER_MALE ? 1 : 0;
    SetButtonState(ID_GENDER_MALE, m_nGender == 1);
    SetButtonState(ID_GENDER_FEMALE, m_nGender == 0);
    g_ItemMgr.SetLoadAllSprites(false);
    Relist();
  } else if (InRange(id, ID_CART_ROW_FIRST, shop::kCartPageSize)) {
    RemoveCartRow(id, ID_CART_ROW_FIRST, shop::kCartPageSize);
    RefreshCart();
  } else if (InRange(id, ID_SET_ROW_FIRST, shop::kSetRows)) {
    auto* card = dynamic_cast<AvatarCard*>(FindControl(id));
    const uint32_t setId = RowSet(static_cast<int>(id - ID_SET_ROW_FIRST));
    if (card == nullptr || setId == 0 || g_pShopCart == nullptr) return;
    // One card reports two buttons under a single control id: 2 tries the set on, 1 puts it in the
    // cart. Other values do nothing.
    if (card->GetPressedButton() == 2) {
      Show(shop::TryOnSet(m_Preview, g_MyInfo, m_EntryExtra, g_MyInfo.m_byModelKind != 0 ? 1 : 0, setId));
      RefreshAvatar();
    } else if (card->GetPressedButton() == 1) {
      const shop::CartChange change = shop::AddSetToCart(*g_pShopCart, setId);
      if (change.openCart && !m_bCartView) SetCartView(true);
      if (change.refreshed) CartAdded(ID_CART_ROW_FIRST, shop::kCartPageSize);
      RefreshCart();
      Show(change.message);
    }
  } else if (InRange(id, ID_BAG_FIRST, shop::kBagShown)) {
    // The boxes show a window of the bag, so the slot is the window's start plus the box: with
    // m_nBagFirst at 4, the third box is slot 6.
    SelectBagSlot(m_nBagFirst + static_cast<int>(id - ID_BAG_FIRST));
  } else if (id == ID_CATALOGUE_VIEW || id == ID_CART_VIEW) {
    SetCartView(id == ID_CART_VIEW);
  }
}

void StateItemShop::OnPress(uint32_t id) {
  // Any press silences the keeper, including the greeting started by Enter.
  StopVoices();
  if (InRange(id, ID_TAB_FIRST, shop::kMainTabs)) {
    PlayEffect(kEffectTab);
    ChooseTab(static_cast<int>(id - ID_TAB_FIRST));
  } else if (InRange(id, ID_SUBTAB_FIRST, shop::kSubTabs)) {
    ChooseSubTab(static_cast<int>(id - ID_SUBTAB_FIRST));
  } else if (InRange(id, ID_BRAND_FIRST, 12)) {
    const int n = static_cast<int>(id - ID_BRAND_FIRST);
    ChooseBrand(n == 0 ? shop::kBrandAll : n);
  } else if (id == ID_KEEPER) {
    StopVoices();
    PlayEffect(g_nNextVoice);
    // Cycles through 44, 45, 46 and back to 44.
    g_nNextVoice = g_nNextVoice >= kVoiceLast ? kTalkVoiceFirst : g_nNextVoice + 1;
    // Talking goes on until OnMove clears the flag; it does not follow the length of the voice.
    m_bTalking = true;
    m_dwTalkInterval = 100;
    m_dwKeeperTime = Now();
  }
}

void StateItemShop::OnHover(uint32_t id) {
  const ItemRecord* item = nullptr;
  std::string text;
  if (InRange(id, ID_PICTURE_FIRST, shop::kItemCells)) {
    const uint32_t itemId = CellItem(static_cast<int>(id - ID_PICTURE_FIRST));
    item = itemId != 0 ? g_ItemMgr.GetItem(itemId) : nullptr;
    if (item) text = item->m_strDescription;
    // Recorded even for an empty cell, which is harmless because Process skips pictures without an
    // image.
    m_nHoverCell = static_cast<int>(id - ID_PICTURE_FIRST);
  } else if (InRange(id, ID_SET_ROW_FIRST, shop::kSetRows)) {
    if (const SetRecord* set = g_ItemMgr.GetSet(RowSet(static_cast<int>(id - ID_SET_ROW_FIRST))))
      text = set->m_strDescription;
  }
  if (!text.empty() && g_pTooltip) g_pTooltip->ShowAtCursor(text.c_str(), 0xFFFFFF, 0);
}

void StateItemShop::OnMove(uint32_t) {
  if (g_pTooltip) g_pTooltip->Hide(1);
  m_bTalking = false;
  m_nHoverCell = -1;
}

void StateItemShop::OnDoubleClick(uint32_t id) {
  if (InRange(id, ID_PICTURE_FIRST, shop::kItemCells)) TryOn(CellItem(static_cast<int>(id - ID_PICTURE_FIRST)), true);
}

// Reads the resulting position from the bar instead of the arguments, which is why OnScrollBack
// can forward to it unchanged.
void StateItemShop::OnScrollForward(uint32_t id, intptr_t, intptr_t) {
  auto* bar = dynamic_cast<ScrollBar*>(FindControl(id));
  if (bar == nullptr) return;
  if (id == ID_LIST_SCROLL) {
    m_Pager.ScrollTo(bar->GetPos());
    ShowCells();
  } else if (id == ID_BAG_SCROLL) {
    // One bar position moves the bag by two slots: position 3 asks for slot 6 as the first shown,
    // before clamping.
    m_nBagFirst = shop::ClampBagFirst(bar->GetPos() * 2);
    ShowBagNow();
  }
}

void StateItemShop::OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) { OnScrollForward(id, value, delta); }

void StateItemShop::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  // The cart flows get the answer first, and only what they decline is tested as a sale
  // confirmation. The base class is told in both cases.
  if (!OnCartPopup(kCodes, kind, code, result)) {
    if (kind == POPUP_CONFIRM && code == kSaleCode && result == 1) SendRequest(REQ_ITEM_SELL, 0);
  } else {
    RefreshCart();
  }
  State::OnPopupResult(kind, code, result, extra);
}

void StateItemShop::OnPacket(int32_t kind, intptr_t opcode, intptr_t, intptr_t) {
  if (kind != MSG_PACKET) return;
  if (opcode == ACK_PAYMENT_ENTER) {
    OnPaymentEnter(kCodes);
  } else if (opcode == ACK_ITEM_SELL) {
    // The bag changes only once the server has replied, not when the player confirms. The slot is
    // then forgotten, and both the bag and the list are drawn again; the list returns to its top.
    shop::ApplySale(g_GameData, m_nSaleSlot);
    m_nSaleSlot = -1;
    ShowBagNow();
    Relist();
  }
}

// ---- per frame ----

int StateItemShop::Process() {
  const uint32_t now = Now();
  ProcessPanel(now);
  ProcessKeeper(now);
  // The small picture under the mouse steps through its frames.
  if (now - m_dwCellTime >= kCellFrameMs) {
    m_dwCellTime = now;
    // One counter from 0 to 11 serves all pictures and is reduced by each image's own frame count:
    // at 7, a picture of 4 frames shows frame 3. Pictures that are not hovered go back to frame 0.
    m_nCellFrame = (m_nCellFrame + 1) % kCellFrames;
    for (int cell = 0; cell < shop::kItemCells; ++cell) {
      auto* picture = dynamic_cast<IconControl*>(FindControl(ID_PICTURE_FIRST + static_cast<uint32_t>(cell)));
      if (picture == nullptr || picture->m_pImage == nullptr || picture->m_pImage->GetFrameCount() <= 1) continue;
      picture->m_pImage->SetFrame(cell == m_nHoverCell ? m_nCellFrame % picture->m_pImage->GetFrameCount() : 0);
    }
  }
  return 0;
}

void StateItemShop::ProcessPanel(uint32_t now) {
  if (m_nPanel != PANEL_SLIDING) return;
  // Adding the fixed step instead of storing the current time makes up for slow frames: after 35
  // ms three steps are taken and 5 ms carry over. The 48 steps thus take about 480 ms at any frame
  // rate.
  while (now - m_dwPanelTime >= kPanelStepMs && m_nPanelSteps < kPanelSteps) {
    m_dwPanelTime += kPanelStepMs;
    ++m_nPanelSteps;
  }
  if (m_nPanelSteps < kPanelSteps) return;
  // The final state must be stored before Relist, which reads it for the page layout and the
  // scroll range.
  m_nPanel = m_bPanelOpening ? PANEL_OPEN : PANEL_CLOSED;
  EnableBrandButtons(m_nPanel == PANEL_OPEN);
  m_Pager.SetPanel(m_nPanel == PANEL_OPEN);
  Relist();
}

void StateItemShop::EnableBrandButtons(bool on) {
  for (int b = 0; b < 12; ++b)
    if (Control* button = FindControl(ID_BRAND_FIRST + static_cast<uint32_t>(b))) button->SetEnabled(on ? 1 : 0);
}

void StateItemShop::LoadKeepers() {
  const screens::ArchiveHold hold(kInterfaceArchive);
  // Loads all five looks with their three layers up front, so a brand change only swaps surfaces.
  for (int look = 0; look < 5; ++look)
    for (int which = 0; which < 3; ++which)
      m_pKeeperImages[look][which] = screens::LoadInterfaceImage(shop::KeeperSprite(look, which));
  Rect rect;
  // The figure stands where the layout places the keeper control; without that rectangle the
  // position is left unchanged.
  if (g_pInputManager && g_pInputManager->GetRect(&rect, ID_KEEPER)) {
    m_nKeeperX = rect.left;
    m_nKeeperY = rect.top;
  }
}

void StateItemShop::ShowKeeper() {
  const int look = shop::KeeperLook(m_nBrand);
  static constexpr int kModes[3] = {PLAY_STILL_FIRST, PLAY_STILL, PLAY_REPEAT};
  for (int which = 0; which < 3; ++which) {
    DXSurface* image = m_pKeeperImages[look][which];
    if (image == nullptr) continue;
    // Each layer's drawable is created once and later only gets another surface. A layer whose
    // image is missing is skipped and keeps what it had.
    if (m_pKeeper[which] == nullptr) {
      m_pKeeper[which] = new Drawable();
      m_pKeeper[which]->SetSurface(image, m_nKeeperX, m_nKeeperY, 0, 0, nullptr);
    } else {
      m_pKeeper[which]->AttachSurface(image, m_nKeeperX, m_nKeeperY, 0, 0, nullptr);
    }
    m_pKeeper[which]->SetPlayMode(kModes[which]);
    m_pKeeper[which]->SetVisible(which != 2);
  }
  // Step 1 starts the entrance; ProcessKeeper does no blinking or talking until the step is back
  // at 0.
  m_nEntranceStep = 1;
  m_dwKeeperTime = Now();
}

void StateItemShop::ProcessKeeper(uint32_t now) {
  Drawable* main = m_pKeeper[0];
  if (main == nullptr) return;
  if (m_nEntranceStep > 0) {
    if (now - m_dwKeeperTime < kEntranceStepMs) return;
    m_dwKeeperTime = now;
    const int a = m_nEntranceStep;
    // Steps 1 to 3 give -55, -60 and -65, a short move to the left; step 4 jumps to -46 and each
    // later one adds 6, so step 12 overshoots to +2. Step 13 uses offset 0 and ends the entrance
    // exactly on the layout position.
    const int dx = a <= 3 ? -5 * a - 50 : 6 * a - 70;
    for (Drawable* layer : m_pKeeper)
      if (layer) layer->SetPos(m_nKeeperX + (a > kEntranceSteps ? 0 : dx), m_nKeeperY);
    if (m_pKeeper[2]) m_pKeeper[2]->SetVisible(0);
    m_nEntranceStep = a > kEntranceSteps ? 0 : a + 1;
    return;
  }
  if (!m_bTalking) {
    if (now - m_dwKeeperTime >= 100) {
      m_dwKeeperTime = now;
      // While silent, the eye layer gets frame 0 or 1 at random every 100 ms, which makes an
      // irregular blink.
      if (m_pKeeper[1]) m_pKeeper[1]->SetFrame(RandomBelow(2), 0);
    }
    return;
  }
  if (now - m_dwKeeperTime < m_dwTalkInterval) return;
  m_dwKeeperTime = now;
  // The next burst follows after 100 to 349 ms, and its loop start and the second Play argument
  // vary too, so the mouth does not move in a visible rhythm.
  m_dwTalkInterval = 100 + static_cast<uint32_t>(RandomBelow(250));
  if (m_pKeeper[1]) m_pKeeper[1]->SetFrame(0, 0);
  if (Drawable* talk = m_pKeeper[2]) {
    talk->SetVisible(1);
    talk->SetLoopStart(2 + RandomBelow(2));
    talk->Play(1, 30 + RandomBelow(30), 0, 0);
  }
}

void StateItemShop::StopVoices() {
  if (g_pSoundManager == nullptr) return;
  // Covers the greeting and the talk voices as one range of slots, so a new voice must lie within
  // 40 to 46 to be stopped here.
  for (int v = kVoiceFirst; v <= kVoiceLast; ++v) g_pSoundManager->StopEffect(v);
}

// ---- the price painter ----

void StateItemShop::PaintPrices() {
  // RectAnchor fills both variables from a control's rectangle; where it fails, the number is left
  // out, so values from an earlier control are not reused.
  int right = 0, top = 0;
  if (RectAnchor(ID_GEM_BALANCE, right, top)) screens::PaintNumber(m_pBalanceDigits, g_GameData.m_nGem, right, top, 9);
  if (RectAnchor(ID_CASH_BALANCE, right, top))
    screens::PaintNumber(m_pBalanceDigits, g_GameData.m_nCash, right, top, 9);
  if (!m_bSetMode) {
    for (int cell = 0; cell < shop::kItemCells; ++cell) {
      const ItemRecord* item = g_ItemMgr.GetItem(CellItem(cell));
      if (item == nullptr || CellItem(cell) == 0) continue;
      Rect rect;
      if (!g_pInputManager || !g_pInputManager->GetRect(&rect, ID_CELL_FIRST + static_cast<uint32_t>(cell))) continue;
      if (item->m_nGemPrice != 0)
        screens::PaintNumber(m_pGemDigits, item->m_nGemPrice, rect.right - 10, rect.bottom - 14, 8);
      if (item->m_nCashPrice != 0)
        screens::PaintNumber(m_pWonDigits, item->m_nCashPrice, rect.right - 10, rect.bottom - 14, 8);
      if (item->IsNew() && m_pNewMark) m_pNewMark->Draw(nullptr, rect.left, rect.top);
    }
  } else {
    for (int row = 0; row < shop::kSetRows; ++row) {
      const SetRecord* set = g_ItemMgr.GetSet(RowSet(row));
      Rect rect;
      if (set == nullptr || RowSet(row) == 0 || !g_pInputManager ||
          !g_pInputManager->GetRect(&rect, ID_SET_ROW_FIRST + static_cast<uint32_t>(row)))
        continue;
      uint32_t regular = 0, sale = 0;
      // Adds up all kSetItems entries whatever the set's item count, so unused entries must hold
      // zero prices for the totals to be right. The regular total is always painted, the sale
      // total only for a set on sale, 75 pixels further right.
      for (int i = 0; i < itemfile::kSetItems; ++i) regular += set->m_aPrices[i], sale += set->m_aSalePrices[i];
      screens::PaintNumber(m_pWonDigits, regular, rect.right - 85, rect.bottom - 14, 8);
      if (set->m_bySale) screens::PaintNumber(m_pWonDigits, sale, rect.right - 10, rect.bottom - 14, 8);
    }
  }
  if (m_bCartView && g_pShopCart) {
    if (RectAnchor(ID_CART_CASH, right, top))
      screens::PaintNumber(m_pWonDigits, g_pShopCart->GetCashTotal(), right, top, 8);
    if (RectAnchor(ID_CART_GEM, right, top))
      screens::PaintNumber(m_pGemDigits, g_pShopCart->GetGemTotal(), right, top, 8);
  }
}
