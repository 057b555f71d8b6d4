// The handlers of the item, payment and gift messages, the players' song lists and the ping.
#include <algorithm>
#include <vector>

#include "Avatar/ShopCart.h"
#include "Handlers/HandlerSupport.h"
#include "Songs/SongList.h"
#include "Vocabulary/StateIds.h"

namespace handlers {

namespace {

constexpr int32_t kEquipmentBoxes = 16;  // the my-items screen's boxes

// The pass flags the client knows; any other value means no pass.
constexpr uint32_t kKnownPassFlags[] = {0,  1,  2,  3,   4,   5,   8,   9,   16,  17,   32,
                                        33, 64, 65, 128, 129, 256, 257, 512, 513, 1024, 1056};

// The value is compared as a whole, not bit by bit: 6 is unknown although 2 and 4 are both listed,
// and 1056 (1024 + 32) is known while 1025 is not.
bool IsKnownPass(uint32_t flags) {
  return std::find(std::begin(kKnownPassFlags), std::end(kKnownPassFlags), flags) != std::end(kKnownPassFlags);
}

// The payment screen buys (mode 0) rather than charges or pays for a gift.
bool IsPurchase() { return g_nPaymentMode == 0; }

// The account's five balances, as the cash and pass replies carry them.
template <typename Reply>
void StoreBalances(GameData& data, const Reply& reply) {
  data.m_nGem = reply.m_nGem;
  data.m_nCash = reply.m_nCash;
  data.m_nBalanceC = reply.m_nBalanceC;
  data.m_nBalanceD = reply.m_nBalanceD;
  data.m_nBalanceE = reply.m_nBalanceE;
}

}  // namespace

// The balances and the owned items are taken over in every payment mode, the inventory slots only
// while the payment screen buys.
void OnCash(HandlerContext& c, Packet& p) {
  CashReply reply;
  ReadCashReply(p, reply);
  StoreBalances(*c.data, reply);
  if (IsPurchase())
    for (int slot = 0; slot < INVENTORY_SLOTS; ++slot)
      c.inventory->SetSlot(slot, static_cast<int32_t>(reply.m_aInventory[slot]), 0);
  RebuildOwnedItems(c, reply.m_vOwnedItems);
  Post(c, ACK_CASH);
}

// The value in the reply is the new gem total and replaces the old one. A non-zero result leaves
// the balance alone and posts nothing.
void OnItemSell(HandlerContext& c, Packet& p) {
  ResultValue reply;
  ReadResultValue(p, reply);
  if (reply.m_nResult != 0) return;
  c.data->m_nGem = reply.m_nValue;
  Post(c, ACK_ITEM_SELL);
}

void OnItemWear(HandlerContext& c, Packet& p) {
  ItemMoveReply reply;
  ReadItemMoveReply(p, reply);
  if (reply.m_nResult != 0) return;
  // The screen wears or takes off by box and bag slot: a reply naming neither is not acted on.
  if (reply.m_nBox >= kEquipmentBoxes || reply.m_nBagSlot >= INVENTORY_SLOTS) return;
  Post(c, ACK_ITEM_WEAR, reply.m_nBox, reply.m_nBagSlot);
}

void OnPaySongs(HandlerContext& c, Packet& p) {
  PayReply reply;
  ReadPayReply(p, reply);
  // Outside a purchase, or with no songs loaded, no song is marked, but the reply is still posted
  // below.
  if (IsPurchase() && !c.data->m_vSongs.empty()) {
    for (SongEntry& entry : c.data->m_vSongs) {
      // A song already owned is passed over, so its flags stay as they are and it is not marked as
      // downloaded again.
      if (entry.m_bOwned != 0) continue;
      const uint32_t id = entry.GetSongId();
      const bool bought = std::any_of(reply.m_vSongIds.begin(), reply.m_vSongIds.end(),
                                      [id](uint16_t songId) { return SameSong(songId, id); });
      if (!bought) continue;
      entry.m_bOwned = 1;
      // The three difficulty bits are added with OR, which keeps the entry's other flags.
      entry.m_nFlags |= SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3;
      if (entry.m_bPresent != 0) SongList::MarkDownloaded(id);
    }
  }
  Post(c, ACK_PAY_SONGS);
}

void OnPayCharge(HandlerContext& c, Packet& p) {
  uint32_t cash = 0;
  ReadValue32(p, cash);
  c.data->m_nCash = cash;
  Post(c, ACK_PAY_CHARGE);
}

void OnPaymentEnter(HandlerContext& c, Packet&) { Post(c, ACK_PAYMENT_ENTER); }

void OnGiftList(HandlerContext& c, Packet& p) {
  int32_t result = 0;
  std::vector<GiftRecord> gifts;
  ReadGiftList(p, result, gifts);
  // A failed reply keeps the earlier gift list and posts nothing.
  if (result != 0) return;
  c.data->m_vGifts = std::move(gifts);
  Post(c, ACK_GIFT_LIST);
}

void OnItemTransfer(HandlerContext& c, Packet& p) {
  TransferReply reply;
  ReadTransferReply(p, reply);
  // The detail counts only under result 0, and a value outside 1 to 4 brings no notice. The post
  // after it goes out for every result and carries that result.
  if (reply.m_nResult == 0) {
    switch (reply.m_byDetail) {
      case 1:
      case 2:
        Notice(c, 0, "No Detail...");
        break;
      case 3:
        Notice(c, 0, "Database error!");
        break;
      case 4:
        Notice(c, 0, "Wild error appears!");
        break;
      default:
        break;
    }
  }
  Post(c, ACK_ITEM_TRANSFER, reply.m_nResult);
}

void OnPassInfo(HandlerContext& c, Packet& p) {
  PassInfo info;
  ReadPassInfo(p, info);
  GameData& data = *c.data;
  StoreBalances(data, info);
  data.m_nPassFlags = IsKnownPass(info.m_nPassFlags) ? info.m_nPassFlags : 0;
  CopyText(data.m_szPassText, info.m_szPassText);
  data.m_nPassSeconds = info.m_nPassSeconds;
  // The host's time at the handling of this reply, stored beside the seconds that came with it;
  // both are renewed together.
  data.m_dwPassStart = c.host->GetTime();
  // The call gets only the context, so the pass fields have to be stored before it.
  PushPassLine(c);
  Post(c, ACK_PASS_INFO);
}

void OnPlayerSongs(HandlerContext& c, Packet& p) {
  PlayerSongs songs;
  ReadPlayerSongs(p, songs);
  // The record can be the local player's own, not just one in the room's array; without a record
  // the list is dropped and nothing is posted.
  PlayerInfo* player = TargetRecord(c, songs.m_bySlot);
  if (player == nullptr) return;
  player->ApplySongList(songs.m_Songs);
  Post(c, EVT_PLAYER_SONGS, songs.m_bySlot);
}

// Replaces the gem total without posting anything, unlike the other balance handlers here.
void OnGemBalance(HandlerContext& c, Packet& p) {
  uint32_t gems = 0;
  ReadValue32(p, gems);
  c.data->m_nGem = gems;
}

// The ping's content is not read; the answer is an empty message with the ping's own code.
void OnPing(HandlerContext& c, Packet&) { SendEmpty(c, EVT_PING); }

}  // namespace handlers
