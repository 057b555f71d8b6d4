// Writers and readers of the item, payment and gift messages.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/ProtocolLobby.h"

// ACK_CASH.
struct CashReply {
  uint32_t m_nGem = 0, m_nCash = 0, m_nBalanceC = 0;
  uint32_t m_aInventory[INVENTORY_SLOTS] = {};
  uint32_t m_nBalanceD = 0, m_nBalanceE = 0;
  std::vector<OwnedItemCount> m_vOwnedItems;
};
bool ReadCashReply(Packet& packet, CashReply& out);

// A signed result and, for result 0, one 32-bit value: ACK_ITEM_SELL (gems).
struct ResultValue {
  int32_t m_nResult = 0;
  uint32_t m_nValue = 0;
};
bool ReadResultValue(Packet& packet, ResultValue& out);

// ACK_ITEM_WEAR.
struct ItemMoveReply {
  int32_t m_nResult = 0;
  uint32_t m_nBox = 0, m_nValueB = 0, m_nBagSlot = 0, m_nValueD = 0;  // result 0
};
bool ReadItemMoveReply(Packet& packet, ItemMoveReply& out);

// ACK_PAY_SONGS: the bought songs' ids (at most 1024 kept).
struct PayReply {
  uint32_t m_nGem = 0, m_nCash = 0, m_nBalanceC = 0;
  std::vector<uint16_t> m_vSongIds;
  uint32_t m_nBalanceD = 0, m_nBalanceE = 0;
};
bool ReadPayReply(Packet& packet, PayReply& out);

// ACK_GIFT_LIST: result 0 brings the gifts.
bool ReadGiftList(Packet& packet, int32_t& result, std::vector<GiftRecord>& out);

// ACK_ITEM_TRANSFER.
struct TransferReply {
  int32_t m_nResult = 0;
  uint8_t m_byDetail = 0;  // result 0
};
bool ReadTransferReply(Packet& packet, TransferReply& out);

// ACK_PASS_INFO.
struct PassInfo {
  uint32_t m_nGem = 0, m_nCash = 0, m_nBalanceC = 0, m_nBalanceD = 0, m_nBalanceE = 0;
  uint32_t m_nPassFlags = 0;
  char m_szPassText[32] = {};
  uint32_t m_nPassSeconds = 0;
};
bool ReadPassInfo(Packet& packet, PassInfo& out);

// EVT_PLAYER_SONGS.
struct PlayerSongs {
  uint8_t m_bySlot = 0;
  PackedSongList m_Songs;
};
bool ReadPlayerSongs(Packet& packet, PlayerSongs& out);

// Writers of the item and payment requests.
void MakeItemSell(Packet& packet, int32_t inventorySlot, uint32_t itemId);  // REQ_ITEM_SELL
void MakeItemMove(Packet& packet, uint32_t box, uint32_t bagSlot);          // REQ_ITEM_WEAR
// REQ_SONG_DOWNLOADED: the id goes out with bit 15 set.
void MakeSongDownloaded(Packet& packet, uint16_t songId);
void MakeGiftAccept(Packet& packet, uint32_t giftId);  // REQ_GIFT_ACCEPT
// REQ_ITEM_TRANSFER: kind 0 (item) carries the first free inventory slot (0xFF none); kind 1 a 0.
void MakeTransfer(Packet& packet, uint8_t kind, uint32_t number, uint32_t id, uint8_t freeSlot);
