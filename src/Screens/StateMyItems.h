// StateMyItems: the my-items screen (screen 5). The player's avatar in its clothes, sixteen
// equipment boxes, the bag ten slots at a time, the balances, an info panel (level, experience,
// ranking, play pass) and the transfer list of rewards and gifts. Wearing, taking off, selling and
// transferring change the screen only when the server confirms them; MyItemsRules decides.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/PlayerInfo.h"
#include "Screens/MyItemsRules.h"
#include "Screens/ShopScreen.h"

class AvatarView;
class DXSurface;

class StateMyItems : public ShopScreen {
 public:
  enum : uint32_t {
    ID_LOBBY = 0x15200002,
    ID_SHOP = 0x15200003,
    ID_SELL = 0x15200004,
    ID_TRANSFER_BACK = 0x15200045,
    ID_TRANSFER_FORWARD = 0x15200046,
    ID_ALBUM = 0x15200063,
    ID_INFO = 0x15203032,
    ID_TRANSFER_ROW_FIRST = 0x1501C047,  // 5 transfer rows
    ID_BOX_FIRST = 0x15600013,           // boxes 0 to 10, then 12 to 15
    ID_BAG_FIRST = 0x15600022,           // 10 bag slots
    ID_BAG_VIEW = 0x15600042,
    ID_TRANSFER_VIEW = 0x15600043,
    ID_BAG_SCROLL = 0x1502102C,
    ID_AVATAR = 0x15700012,
    ID_GEM_BALANCE = 0x1540003C,
    ID_CASH_BALANCE = 0x1540003D,
    ID_BAG_COUNT_FIRST = 0x15400070,  // 10 count labels of the bag slots
    ID_INFO_PANEL = 0x15500030,       // the panel's picture
    ID_INFO_NAME = 0x15400031,
    ID_INFO_LEVEL = 0x15400033,
    ID_INFO_EXP = 0x15400034,
    ID_INFO_NEXT = 0x15400035,
    ID_INFO_RANK = 0x15400036,
    ID_INFO_PASS = 0x15400037,
    ID_INFO_LINE_FIRST = 0x15400038,   // 3 description lines of the pass
    ID_PAGE_DIGIT_FIRST = 0x1550004C,  // page tens, ones, count tens, ones
  };
  static constexpr int kMusic = 18;
  static constexpr uint32_t kInputMode = 0x30E;
  static constexpr int32_t kSaleCode = 4;
  static constexpr int32_t kAlbumCode = 99;
  static constexpr int kInfoLines = 3;
  enum View { VIEW_BAG = 0, VIEW_TRANSFER = 1 };

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  void OnCommand(uint32_t id) override;
  void OnDoubleClick(uint32_t id) override;
  void OnScrollForward(uint32_t id, intptr_t value, intptr_t delta) override;
  void OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) override;
  // Builds and sends the screen's requests: 5002 (a, b unused), 5004 (box a, slot b), 5007, and
  // 5023 for transfer record a when its check passes.
  void SendItemRequest(uint32_t opcode, uint32_t a, uint32_t b);

  // The view survives leaving the screen.
  static View GetView();
  static void SetView(View view);
  const uint32_t* GetBoxes() const { return m_aBoxes; }
  int GetAwaitedTransfer() const { return m_nAwaitedTransfer; }
  bool IsInfoShown() const { return m_bInfo; }

 private:
  void PaintPrices() override;
  void RefreshCart() override {}
  void ShowBoxes();
  void ReleaseBoxSprites();
  void ShowBagNow() { ShowBag(ID_BAG_FIRST, m_bInfo || GetView() == VIEW_TRANSFER ? 0 : ID_BAG_COUNT_FIRST); }
  void ShowTransfers();
  void ShowInfo();
  void ApplyView();
  int BoxOfControl(uint32_t id) const;

  uint32_t m_aBoxes[myitems::kBoxes] = {};
  std::vector<uint32_t> m_vHeld;  // items whose small pictures the boxes hold
  int m_nAwaitedTransfer = -1;
  bool m_bInfo = false;
  shop::PageCounter m_TransferPages;
  ControlDef m_AvatarDef;
  AvatarView* m_pAvatar = nullptr;
  DXSurface* m_pBalanceDigits = nullptr;
};
