// StateItemShop: the item shop (screen 4). The player browses the catalogue's items and sets by
// tab, category and brand, tries them on a preview avatar, collects them in the cart, sells from
// the bag and starts the purchase or gift that the payment screen continues. The rules are
// ShopRules'; this screen shows them.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/PlayerInfo.h"
#include "Screens/ShopScreen.h"

class AvatarView;
class DXSurface;
class Drawable;

class StateItemShop : public ShopScreen {
 public:
  // Layout ids the screen looks up.
  enum : uint32_t {
    ID_LOBBY = 0x14200002,
    ID_MY_ITEMS = 0x14200003,
    ID_SELL = 0x14200005,
    ID_BRAND_PREVIOUS = 0x14200008,
    ID_BRAND_NEXT = 0x14200009,
    ID_CELL_FIRST = 0x14200018,       // 8 item cells
    ID_CELL_NAME_FIRST = 0x14400020,  // 8 name labels of the cells
    ID_TRY_FIRST = 0x14200063,        // 8 try-on buttons
    ID_RESET = 0x1420006B,
    ID_BUY = 0x1420006F,
    ID_GIFT = 0x14200070,
    ID_CART_BACK = 0x14200071,
    ID_CART_FORWARD = 0x14200072,
    ID_PANEL = 0x14200098,
    ID_TAB_FIRST = 0x1420100A,     // 5 main tabs
    ID_SUBTAB_FIRST = 0x14208012,  // 6 sub-tabs
    ID_BRAND_FIRST = 0x1420109A,   // 12 brand buttons: all, 1 .. 11
    ID_GENDER_MALE = 0x14202006,
    ID_GENDER_FEMALE = 0x14202007,
    ID_CART_ROW_FIRST = 0x1401B075,   // 5 cart rows
    ID_SET_ROW_FIRST = 0x1401D087,    // 4 set rows
    ID_BAG_FIRST = 0x1460003D,        // 10 bag slots
    ID_BAG_COUNT_FIRST = 0x144000C0,  // 10 count labels of the bag slots
    ID_PICTURE_FIRST = 0x14600035,    // 8 item pictures
    ID_KEEPER = 0x14600052,
    ID_CATALOGUE_VIEW = 0x1460006C,
    ID_CART_VIEW = 0x1460006D,
    ID_CART_PANEL = 0x1450006E,
    ID_CART_LABEL = 0x14400074,
    ID_PLAYER_LABEL = 0x144000B4,
    ID_PAGE_DIGIT_FIRST = 0x1450007A,  // page tens, ones, count tens, ones
    ID_LIST_SCROLL = 0x14022047,
    ID_BAG_SCROLL = 0x14023048,
    ID_AVATAR = 0x14700034,
    // The screen rectangles of the numbers the price painter draws.
    ID_GEM_BALANCE = 0x144000B0,
    ID_CASH_BALANCE = 0x144000B1,
    ID_CART_CASH = 0x144000B2,
    ID_CART_GEM = 0x144000B3,
  };
  static constexpr int kMusic = 17;
  static constexpr uint32_t kInputMode = 0x30E;
  static constexpr int32_t kSaleCode = 5;

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  int Process() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  void OnCommand(uint32_t id) override;
  void OnPress(uint32_t id) override;
  void OnHover(uint32_t id) override;
  void OnMove(uint32_t id) override;
  void OnDoubleClick(uint32_t id) override;
  void OnScrollForward(uint32_t id, intptr_t value, intptr_t delta) override;
  void OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) override;
  void SendRequest(uint32_t opcode, intptr_t value) override;

  // For tests and the drive scripts.
  const PlayerInfo& GetPreview() const { return m_Preview; }
  bool IsSetMode() const { return m_bSetMode; }
  bool IsCartView() const { return m_bCartView; }
  int GetBrand() const { return m_nBrand; }
  uint8_t GetShownGender() const { return m_nGender; }
  const std::vector<uint32_t>& GetList() const { return m_bSetMode ? m_vSets : m_vItems; }
  const shop::ListPager& GetPager() const { return m_Pager; }
  int GetPanelState() const { return m_nPanel; }

 private:
  enum Panel { PANEL_CLOSED = 0, PANEL_SLIDING = 1, PANEL_OPEN = 2 };

  void PaintPrices() override;
  void RefreshCart() override;
  void SetCartView(bool on);
  void ChooseTab(int tab);
  void ChooseSubTab(int subTab);
  void ChooseBrand(int brand);
  void SetSetMode(bool on);
  void Relist();
  void ListItemsNow();
  void ListSetsNow();
  void ShowCells();
  void RefreshAvatar();
  void ShowBagNow() { ShowBag(ID_BAG_FIRST, ID_BAG_COUNT_FIRST); }
  void ReleaseListedSprites();
  uint32_t CellItem(int cell) const;
  uint32_t RowSet(int row) const;
  void TryOn(uint32_t id, bool doubleClick);
  void SellSelected();
  // The twelve brand buttons of the panel, enabled or disabled together.
  void EnableBrandButtons(bool on);
  void LoadKeepers();
  void ShowKeeper();
  void ProcessKeeper(uint32_t now);
  void ProcessPanel(uint32_t now);
  void StopVoices();
  static bool InRange(uint32_t id, uint32_t first, int count) {
    return id >= first && id < first + static_cast<uint32_t>(count);
  }

  int m_nMainTab = 0;
  int m_nSubTab = 0;
  int m_nBrand = shop::kBrandAll;
  bool m_bSetMode = true;
  uint8_t m_nGender = 0;
  std::vector<uint32_t> m_vItems;      // the listed items
  std::vector<uint32_t> m_vSets;       // the listed sets
  std::vector<uint32_t> m_vHeldItems;  // items whose sprites the listing holds
  shop::ListPager m_Pager;
  shop::SetCounts m_SetCounts;
  PlayerInfo m_Preview;     // what the avatar view shows
  ControlDef m_PreviewDef;  // the avatar view's record, pointing at m_Preview
  AvatarView* m_pAvatar = nullptr;
  shop::ItemPairSnapshot m_EntryExtra;  // the local player's extra item at entry
  int m_nPanel = PANEL_CLOSED;
  bool m_bPanelOpening = false;
  int m_nPanelSteps = 0;
  uint32_t m_dwPanelTime = 0;
  int m_nHoverCell = -1;
  int m_nCellFrame = 0;
  uint32_t m_dwCellTime = 0;
  // The shop keeper: main figure, closed eyes, talking, for the shown brand's look.
  DXSurface* m_pKeeperImages[5][3] = {};
  Drawable* m_pKeeper[3] = {};
  int m_nKeeperX = 0, m_nKeeperY = 0;
  int m_nEntranceStep = 0;
  uint32_t m_dwKeeperTime = 0;
  bool m_bTalking = false;
  uint32_t m_dwTalkInterval = 100;
  DXSurface* m_pWonDigits = nullptr;
  DXSurface* m_pGemDigits = nullptr;
  DXSurface* m_pBalanceDigits = nullptr;
  DXSurface* m_pNewMark = nullptr;
};
