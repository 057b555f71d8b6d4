// The test server's shop: an account's balances, bag, worn items and held transfers, and the
// answers to the item requests with the server's own checks (the item in the slot the client
// names, the box it is worn in, the price a sale refunds, a free slot for a transfer); and the
// payment screen's entry.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/ServerMessages.h"

namespace srv {

// What the shop knows of an item: its prices, its box on the my-items screen (16 none; 0 the
// instrument) and whether it is counted.
struct ShopItem {
  uint32_t id = 0;
  uint32_t gemPrice = 0, cashPrice = 0;
  uint8_t box = 16;
  uint8_t counted = 0;
};
// The demo world's items.
std::vector<ShopItem> DemoShopItems();

using Reply = std::pair<uint16_t, std::vector<uint8_t>>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

// What a song costs on the demo's payment page (in cash).
constexpr uint32_t kDemoSongCashPrice = 10;

// A cart the payment page was posted: its items ("aidN"), songs ("sidN") and whether it is a gift.
struct ShopOrder {
  std::vector<uint32_t> items, songs;
  bool gift = false;
};

class ShopWorld {
 public:
  ShopWorld() : m_vItems(DemoShopItems()) {}
  // The account as the lobby entry reports it: its balances, bag and transfers.
  void Enter(const LobbyAccount& account);
  // The answers to a shop request; false for a message that is not one.
  bool Handle(const ClientMessage& message, std::vector<Reply>& replies);
  // The payment or gift page posted the cart (path and form fields as the site read them): the
  // order waits for the game's payment request. Pages and fields of other kinds change nothing;
  // an order with an unknown item, a set or a song id outside 1..65535 is refused (false).
  bool PlaceOrder(const std::string& path, const FormFields& fields);
  uint32_t GetCash() const { return m_nCash; }

  uint32_t GetGems() const { return m_nGems; }
  const uint32_t* GetBag() const { return m_aBag; }
  uint32_t GetWorn(int box) const { return box >= 0 && box < 16 ? m_aWorn[box] : 0; }

 private:
  const ShopItem* Find(uint32_t id) const;
  // The payment requests: the order's items (5000), its songs or the whole gift (5010).
  Reply PayItems();
  Reply PaySongs();

  ShopOrder m_Order;
  std::vector<uint16_t> m_vOwnedSongs;
  std::vector<std::pair<uint32_t, uint32_t>> m_vOwnedItems;

  std::vector<ShopItem> m_vItems;
  uint32_t m_nGems = 0, m_nCash = 0, m_nBalanceC = 0, m_nBalanceD = 0, m_nBalanceE = 0;
  uint32_t m_aBag[30] = {};
  uint32_t m_aWorn[16] = {};
  std::vector<Transfer> m_vItemTransfers, m_vSongTransfers;
};

}  // namespace srv
