// The test server's shop rules: selling, wearing and taking off, transfers, the payment's entry.
#include "server/ShopWorld.h"

#include <algorithm>

namespace srv {

namespace {

constexpr int32_t kRefused = -1;
constexpr uint32_t kBoxes = 16, kSlots = 30;

bool IsBasicFace(uint32_t id) { return id == 35 || id == 36; }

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
  std::copy(std::begin(account.inventory), std::end(account.inventory), m_aBag);
  m_vItemTransfers = account.transferItems;
  m_vSongTransfers = account.transferSongs;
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

}  // namespace srv
