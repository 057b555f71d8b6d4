// The item, payment and gift message writers and readers.
#include "Network/ProtocolShop.h"

#include "Network/Protocol.h"
#include "Network/ProtocolRead.h"

// Decodes the replies about balances, items, songs and gifts, and builds the matching requests.
// Readers follow the wire order and return false if the message ran out. Replies that begin with a
// result carry their other fields only when it is 0, and counted lists are bounded by the bytes
// present. Writers set the message id first and then append the arguments in order.
bool ReadCashReply(Packet& packet, CashReply& out) {
  out.m_nGem = packet.ReadU32();
  out.m_nCash = packet.ReadU32();
  out.m_nBalanceC = packet.ReadU32();
  // The inventory has no count on the wire, so INVENTORY_SLOTS fixes where the next balances
  // begin.
  for (uint32_t& id : out.m_aInventory) id = packet.ReadU32();
  out.m_nBalanceD = packet.ReadU32();
  out.m_nBalanceE = packet.ReadU32();
  ReadOwnedItems(packet, out.m_vOwnedItems);
  return !packet.IsReadShort();
}

bool ReadResultValue(Packet& packet, ResultValue& out) {
  out.m_nResult = packet.ReadS32();
  // On any other result m_nValue keeps its earlier content, so test m_nResult first.
  if (out.m_nResult == 0) out.m_nValue = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadItemMoveReply(Packet& packet, ItemMoveReply& out) {
  out.m_nResult = packet.ReadS32();
  if (out.m_nResult == 0) {
    out.m_nBox = packet.ReadU32();
    out.m_nValueB = packet.ReadU32();
    out.m_nBagSlot = packet.ReadU32();
    out.m_nValueD = packet.ReadU32();
  }
  return !packet.IsReadShort();
}

bool ReadPayReply(Packet& packet, PayReply& out) {
  out.m_nGem = packet.ReadU32();
  out.m_nCash = packet.ReadU32();
  out.m_nBalanceC = packet.ReadU32();
  // Ids beyond PLAYER_SONGS_MAX are still consumed; otherwise the two balances after the list
  // would be read from leftover ids.
  ReadRecords(packet, packet.ReadU32(), PLAYER_SONGS_MAX, out.m_vSongIds,
              [](Packet& p, uint16_t& id) { id = p.ReadU16(); });
  out.m_nBalanceD = packet.ReadU32();
  out.m_nBalanceE = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadGiftList(Packet& packet, int32_t& result, std::vector<GiftRecord>& out) {
  result = packet.ReadS32();
  // Cleared before the result is tested, so a refused request leaves no gifts from an earlier
  // list.
  out.clear();
  if (result != 0) return !packet.IsReadShort();
  // The four texts are cut to their fields, and a gift cut off by the message's end is not kept.
  ReadRecords(packet, packet.ReadU16(), NO_LIMIT, out, [](Packet& p, GiftRecord& g) {
    g.m_nGiftId = p.ReadU32();
    g.m_byKind = p.ReadU8();
    p.ReadString(g.m_szText1, sizeof g.m_szText1);
    p.ReadString(g.m_szText2, sizeof g.m_szText2);
    p.ReadString(g.m_szText3, sizeof g.m_szText3);
    p.ReadString(g.m_szText4, sizeof g.m_szText4);
  });
  return !packet.IsReadShort();
}

bool ReadTransferReply(Packet& packet, TransferReply& out) {
  out.m_nResult = packet.ReadS32();
  if (out.m_nResult == 0) out.m_byDetail = packet.ReadU8();
  return !packet.IsReadShort();
}

bool ReadPassInfo(Packet& packet, PassInfo& out) {
  out.m_nGem = packet.ReadU32();
  out.m_nCash = packet.ReadU32();
  out.m_nBalanceC = packet.ReadU32();
  out.m_nBalanceD = packet.ReadU32();
  out.m_nBalanceE = packet.ReadU32();
  out.m_nPassFlags = packet.ReadU32();
  packet.ReadString(out.m_szPassText, sizeof out.m_szPassText);
  out.m_nPassSeconds = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadPlayerSongs(Packet& packet, PlayerSongs& out) {
  out.m_bySlot = packet.ReadU8();
  // The song list ends the message, so its reader's result also covers the slot byte.
  return ReadPackedSongList(packet, out.m_Songs);
}

void MakeItemSell(Packet& packet, int32_t inventorySlot, uint32_t itemId) {
  packet.Setup(REQ_ITEM_SELL);
  // The cast keeps the bits of a negative slot: -1 goes out as 0xFFFFFFFF.
  packet.WriteU32(static_cast<uint32_t>(inventorySlot));
  packet.WriteU32(itemId);
}

void MakeItemMove(Packet& packet, uint32_t box, uint32_t bagSlot) {
  packet.Setup(REQ_ITEM_WEAR);
  packet.WriteU32(box);
  packet.WriteU32(bagSlot);
}

void MakeSongDownloaded(Packet& packet, uint16_t songId) {
  packet.Setup(REQ_SONG_DOWNLOADED);
  // Song id 5 goes out as 0x8005; an id that already has bit 15 set is unchanged.
  packet.WriteU16(uint16_t(songId | 0x8000));
}

void MakeGiftAccept(Packet& packet, uint32_t giftId) {
  packet.Setup(REQ_GIFT_ACCEPT);
  packet.WriteU32(giftId);
}

void MakeTransfer(Packet& packet, uint8_t kind, uint32_t number, uint32_t id, uint8_t freeSlot) {
  packet.Setup(REQ_ITEM_TRANSFER);
  packet.WriteU8(kind);
  packet.WriteU32(number);
  packet.WriteU32(id);
  // The byte is written for every kind, so the message keeps one length; freeSlot is ignored
  // unless kind is 0.
  packet.WriteU8(kind == 0 ? freeSlot : 0);
}
