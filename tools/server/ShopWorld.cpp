// The test server's shop rules: selling, wearing and taking off, transfers, the payment's entry.
#include "server/ShopWorld.h"

#include <algorithm>
#include <charconv>

namespace srv {

namespace {

constexpr int32_t kRefused = -1;
constexpr uint32_t kBoxes = 16, kSlots = 30;

bool IsBasicFace(uint32_t id) { return id == 35 || id == 36; }

// The number of a whole decimal text; false for anything else.
bool ParseId(const std::string& text, uint32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Whether the key is the prefix followed by a position number ("aid1").
bool IsNumberedKey(const std::string& key, const char* prefix) {
  const std::string p(prefix);
  uint32_t n = 0;
  return key.size() > p.size() && key.compare(0, p.size(), p) == 0 && ParseId(key.substr(p.size()), n);
}

}  // namespace

std::vector<ShopItem> DemoShopItems() {
  // id, gem price, cash price, box, counted
  std::vector<ShopItem> items = {{100, 0, 500, 1, 0}, {101, 40, 0, 1, 0}, {102, 0, 300, 7, 0},  {103, 0, 800, 5, 0},
                                 {104, 0, 800, 5, 0}, {105, 0, 0, 6, 0},  {106, 120, 0, 10, 0}, {107, 0, 0, 0, 0},
                                 {108, 0, 0, 0, 0},   {109, 0, 0, 14, 0}, {110, 0, 0, 12, 0},   {35, 0, 0, 11, 0},
                                 {36, 0, 0, 11, 0}};
  for (uint32_t k = 0; k < 6; ++k) items.push_back({200 + k, 10, 0, 16, static_cast<uint8_t>(2 + k)});
  return items;
}

const ShopItem* ShopWorld::Find(uint32_t id) const {
  auto it = std::find_if(m_vItems.begin(), m_vItems.end(), [id](const ShopItem& i) { return i.id == id; });
  return it != m_vItems.end() ? &*it : nullptr;
}

void ShopWorld::Enter(const LobbyAccount& account) {
  m_nGems = account.gems;
  m_nCash = account.cash;
  m_nBalanceC = account.balanceC;
  m_nBalanceD = account.balanceD;
  m_nBalanceE = account.balanceE;
  std::copy(std::begin(account.inventory), std::end(account.inventory), m_aBag);
  m_vItemTransfers = account.transferItems;
  m_vSongTransfers = account.transferSongs;
  m_vOwnedSongs = account.ownedSongs;
  m_vOwnedItems = account.ownedItems;
  m_Order = {};
  std::fill(std::begin(m_aWorn), std::end(m_aWorn), 0u);
  m_aWorn[0] = account.equipment.active;
  for (uint32_t id : account.equipment.ids)
    if (const ShopItem* item = Find(id); item != nullptr && item->box < kBoxes && item->box != 0)
      m_aWorn[item->box] = id;
}

bool ShopWorld::Handle(const ClientMessage& message, std::vector<Reply>& replies) {
  MessageReader in(message.payload);
  MessageWriter out;
  switch (message.opcode) {
    case 5002: {  // REQ_ITEM_SELL: the slot and the item the client believes is in it
      const uint32_t slot = in.U32(), id = in.U32();
      const ShopItem* item = Find(id);
      if (!in.ok() || slot >= kSlots || m_aBag[slot] != id || id == 0 || IsBasicFace(id) || item == nullptr) {
        out.U32(static_cast<uint32_t>(kRefused));
      } else {
        m_aBag[slot] = 0;
        // A counted item gives nothing back.
        if (item->counted == 0) m_nGems += item->gemPrice != 0 ? item->gemPrice / 4 : item->cashPrice * 2;
        out.U32(0).U32(m_nGems);
      }
      replies.push_back({5003, out.Data()});
      return true;
    }
    case 5004: {  // REQ_ITEM_WEAR: a box and a bag slot
      const uint32_t box = in.U32(), slot = in.U32();
      bool done = false;
      if (in.ok() && box < kBoxes && slot < kSlots) {
        if (m_aBag[slot] != 0) {
          // Wearing: the item's own box, the instrument's 0.
          const ShopItem* item = Find(m_aBag[slot]);
          if (item != nullptr && item->box == box) {
            std::swap(m_aBag[slot], m_aWorn[box]);
            done = true;
          }
        } else if (m_aWorn[box] != 0) {  // taking off into the empty slot
          std::swap(m_aBag[slot], m_aWorn[box]);
          done = true;
        }
      }
      if (done)
        out.U32(0).U32(box).U32(0).U32(slot).U32(0);
      else
        out.U32(static_cast<uint32_t>(kRefused));
      replies.push_back({5005, out.Data()});
      return true;
    }
    case 5000:  // REQ_CASH: the payment page's items are paid and the balances and bag reported
      replies.push_back(PayItems());
      return true;
    case 5010:  // REQ_PAY_SONGS: the songs of the order, or the whole gift
      replies.push_back(PaySongs());
      return true;
    case 5013:  // REQ_PAY_CHARGE: the cash charge page's outcome, the cash balance
      out.U32(m_nCash);
      replies.push_back({5014, out.Data()});
      return true;
    case 5015:  // REQ_PAYMENT_ENTER: the payment screen may open
      replies.push_back({5016, {}});
      return true;
    case 5023: {  // REQ_ITEM_TRANSFER: kind, number, id, the free slot for an item
      const uint8_t kind = in.U8();
      const uint32_t number = in.U32(), id = in.U32();
      const uint8_t slot = in.U8();
      auto& list = kind == 0 ? m_vItemTransfers : m_vSongTransfers;
      auto it =
          std::find_if(list.begin(), list.end(), [&](const Transfer& t) { return t.number == number && t.id == id; });
      const bool itemFits = kind != 0 || (slot < kSlots && m_aBag[slot] == 0);
      if (!in.ok() || kind > 1 || it == list.end() || !itemFits) {
        out.U32(static_cast<uint32_t>(kRefused));
      } else {
        if (kind == 0) m_aBag[slot] = id;
        list.erase(it);
        out.U32(0).U8(0);
      }
      replies.push_back({5024, out.Data()});
      return true;
    }
    default:
      return false;
  }
}

bool ShopWorld::PlaceOrder(const std::string& path, const FormFields& fields) {
  const bool gift = path == "/gift/gift_input.asp";
  if (!gift && path != "/payment/payment_input.asp") return false;
  ShopOrder order;
  order.gift = gift;
  for (const auto& [key, value] : fields) {
    uint32_t id = 0;
    const bool item = IsNumberedKey(key, "aid"), song = IsNumberedKey(key, "sid"), set = IsNumberedKey(key, "tid");
    if (!item && !song && !set) continue;  // the game id and the page's own fields
    // The demo shop sells no sets; every id must be one the shop knows.
    if (set || !ParseId(value, id)) return false;
    if (item && (Find(id) == nullptr || id == 0 || IsBasicFace(id))) return false;
    if (song && (id == 0 || id > 0xFFFF)) return false;
    (item ? order.items : order.songs).push_back(id);
  }
  m_Order = std::move(order);
  return true;
}

Reply ShopWorld::PayItems() {
  // Own purchases only: a gift is paid with its songs' request.
  if (!m_Order.gift && !m_Order.items.empty()) {
    uint64_t cash = 0, gems = 0;
    for (uint32_t id : m_Order.items) {
      const ShopItem* item = Find(id);
      cash += item->cashPrice;
      gems += item->gemPrice;
    }
    const auto freeSlots = static_cast<size_t>(std::count(std::begin(m_aBag), std::end(m_aBag), 0u));
    // Nothing is bought unless the whole order is paid and fits the bag.
    if (cash <= m_nCash && gems <= m_nGems && freeSlots >= m_Order.items.size()) {
      m_nCash -= static_cast<uint32_t>(cash);
      m_nGems -= static_cast<uint32_t>(gems);
      for (uint32_t id : m_Order.items) {
        *std::find(std::begin(m_aBag), std::end(m_aBag), 0u) = id;
        if (Find(id)->counted == 0) continue;
        auto owned = std::find_if(m_vOwnedItems.begin(), m_vOwnedItems.end(), [id](auto& e) { return e.first == id; });
        if (owned == m_vOwnedItems.end())
          m_vOwnedItems.push_back({id, 1});
        else
          ++owned->second;
      }
    }
    m_Order.items.clear();
  }
  MessageWriter out;
  out.U32(m_nGems).U32(m_nCash).U32(m_nBalanceC);
  for (uint32_t id : m_aBag) out.U32(id);
  out.U32(m_nBalanceD).U32(m_nBalanceE).U32(static_cast<uint32_t>(m_vOwnedItems.size()));
  for (auto [id, count] : m_vOwnedItems) out.U32(id).U32(count);
  return {5001, out.Data()};
}

Reply ShopWorld::PaySongs() {
  std::vector<uint16_t> bought;
  auto owned = [this](uint32_t id) {
    return std::find(m_vOwnedSongs.begin(), m_vOwnedSongs.end(), static_cast<uint16_t>(id)) != m_vOwnedSongs.end();
  };
  uint64_t cash = uint64_t{kDemoSongCashPrice} * m_Order.songs.size(), gems = 0;
  if (m_Order.gift)
    for (uint32_t id : m_Order.items) {
      cash += Find(id)->cashPrice;
      gems += Find(id)->gemPrice;
    }
  // A song already owned cannot be bought again; a gift goes to someone else and may be.
  const bool songsFree = m_Order.gift || std::none_of(m_Order.songs.begin(), m_Order.songs.end(), owned);
  const bool anything = !m_Order.songs.empty() || (m_Order.gift && !m_Order.items.empty());
  if (anything && songsFree && cash <= m_nCash && gems <= m_nGems) {
    m_nCash -= static_cast<uint32_t>(cash);
    m_nGems -= static_cast<uint32_t>(gems);
    if (!m_Order.gift)
      for (uint32_t id : m_Order.songs) {
        m_vOwnedSongs.push_back(static_cast<uint16_t>(id));
        bought.push_back(static_cast<uint16_t>(id));
      }
  }
  m_Order = {};
  MessageWriter out;
  out.U32(m_nGems).U32(m_nCash).U32(m_nBalanceC).U32(static_cast<uint32_t>(bought.size()));
  for (uint16_t id : bought) out.U16(id);
  out.U32(m_nBalanceD).U32(m_nBalanceE);
  return {5011, out.Data()};
}

}  // namespace srv
