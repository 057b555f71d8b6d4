// The message table's send rules and the login and channel message writers and readers.
#include "Network/Protocol.h"

#include <algorithm>
#include <cstring>

#include "Network/GameClient.h"

namespace {

// Client requests and how they are sent (await flag, throttle interval).
constexpr RequestRule kRules[] = {
    {REQ_GAME_LOGIN, 1, 0},    {REQ_CHANNEL_LIST, 1, 0},  {REQ_CHANNEL_ENTER, 1, 0},
    {REQ_ACCOUNT_LOGIN, 1, 0}, {REQ_ACCOUNT_KEY, 1, 0},   {REQ_GAME_KEY, 1, 0},
    {REQ_LOBBY_ENTER, 1, 0},   {REQ_ROOM_LIST, 1, 0},     {REQ_ROOM_CREATE, 1, 3000},
    {REQ_USER_LIST, 1, 0},     {REQ_LOBBY_CHAT, 1, 1000}, {REQ_BANNER, 1, 5000},
    {REQ_WHISPER, 1, 1000},    {REQ_LOBBY_LEAVE, 1, 0},   {REQ_SONG_LIST, 0, 0},
    {REQ_MEGAPHONE, 1, 1000},  {REQ_ROOM_TITLE, 1, 0},    {REQ_ROOM_JOIN, 1, 0},
    {REQ_ROOM_LEAVE, 1, 0},    {REQ_ROOM_KICK, 1, 0},     {REQ_ROOM_CHAT, 1, 1000},
    {REQ_ROOM_SONG, 1, 0},     {REQ_ROOM_4002, 1, 1000},  {REQ_ROOM_TEAM, 1, 1000},
    {REQ_ROOM_ITEM, 1, 2000},  {REQ_ROOM_READY, 1, 1000}, {REQ_GAME_START, 1, 0},
    {REQ_GAME_LOADED, 0, 0},   {REQ_GAME_SYNC, 0, 0},     {REQ_GAME_RESULT, 0, 0},
    {REQ_GAME_EXIT, 1, 5000},  {REQ_ROOM_4023, 1, 1000},  {REQ_SONG_CHECK, 1, 0},
    {REQ_ROOM_4027, 1, 0},     {REQ_MUSIC_LIST, 1, 0},    {REQ_CASH, 1, 0},
    {REQ_ITEM_5002, 1, 0},     {REQ_ITEM_5004, 1, 0},     {REQ_SHOP_5006, 0, 0},
    {REQ_SHOP_5007, 0, 0},     {REQ_PAY_5010, 1, 0},      {REQ_SONG_DOWNLOADED, 0, 0},
    {REQ_PAY_5013, 1, 0},      {REQ_SHOP_5015, 1, 0},     {REQ_GIFT_LIST, 1, 30000},
    {REQ_SHOP_5019, 0, 0},     {REQ_ITEM_5023, 1, 0},     {REQ_PASS_INFO, 0, 0},
    {REQ_SHOP_5028, 1, 0},     {EVT_PING, 0, 0},          {REQ_KEEPALIVE, 0, 0},
    {REQ_DISCONNECT, 1, 0},
};

// Server messages the client reads.
constexpr uint16_t kIncoming[] = {
    1001, 1003, 1005, 1008, 1010, 1012, 1013, 2001, 2003, 2005, 2006, 2007, 2008, 2009, 2011, 2013,
    2014, 2016, 2018, 2019, 2020, 2022, 2023, 2025, 2027, 3001, 3003, 3004, 3006, 3007, 3009, 3010,
    3012, 3013, 3014, 4001, 4003, 4005, 4007, 4009, 4011, 4013, 4015, 4017, 4018, 4022, 4024, 4026,
    4028, 4029, 4031, 4032, 5001, 5003, 5005, 5011, 5014, 5016, 5018, 5024, 5026, 5027, 5029, 6000,
};

void CopyBlock(Packet& packet, uint8_t* out, size_t n) { packet.Read(out, n); }

}  // namespace

const RequestRule* FindRequestRule(uint16_t opcode) {
  for (const RequestRule& rule : kRules)
    if (rule.opcode == opcode) return &rule;
  return nullptr;
}

bool IsKnownOpcode(uint16_t opcode) {
  if (FindRequestRule(opcode) != nullptr) return true;
  return std::find(std::begin(kIncoming), std::end(kIncoming), opcode) != std::end(kIncoming);
}

bool SendRequest(const Packet& packet) {
  if (g_pGameClient == nullptr) return false;
  const RequestRule* rule = FindRequestRule(packet.GetOpcode());
  if (rule == nullptr) return false;  // not a client message
  return g_pGameClient->SendPacket(packet, rule->await, rule->interval);
}

void MakeEmpty(Packet& packet, uint16_t opcode) { packet.Setup(opcode); }

void MakeAccountLogin(Packet& packet, const char* userId, const char* password) {
  packet.Setup(REQ_ACCOUNT_LOGIN);
  packet.SetSecret();
  packet.WriteString(userId);
  packet.WriteString(password);
}

void MakeGameLogin(Packet& packet, const char* userId, const char* password, uint32_t ticket) {
  packet.Setup(REQ_GAME_LOGIN);
  packet.SetSecret();
  packet.WriteString(userId);
  packet.WriteString(password);
  packet.WriteU32(ticket);
}

void MakeChannelEnter(Packet& packet, uint16_t serverNumber, uint16_t channelId) {
  packet.Setup(REQ_CHANNEL_ENTER);
  packet.WriteU16(serverNumber);
  packet.WriteU16(channelId);
}

bool ReadKeyReply(Packet& packet, KeyReply& out) {
  packet.ReadU16();  // ignored
  packet.ReadU8();   // ignored
  if (packet.GetOpcode() == ACK_GAME_KEY) {
    CopyBlock(packet, out.secondKey, sizeof out.secondKey);
    CopyBlock(packet, out.loginKey, sizeof out.loginKey);
  } else {
    CopyBlock(packet, out.loginKey, sizeof out.loginKey);
    CopyBlock(packet, out.secondKey, sizeof out.secondKey);
  }
  return !packet.IsReadShort();
}

void StoreKeyReply(const KeyReply& reply) {
  std::memcpy(g_GameData.m_SessionKey, reply.loginKey, sizeof reply.loginKey);
  std::memcpy(g_GameData.m_SessionKey2, reply.secondKey, sizeof reply.secondKey);
}

bool ReadAccountLoginReply(Packet& packet, AccountLoginReply& out) {
  out.result = packet.ReadS32();
  out.ticket = out.result == 0 ? packet.ReadU32() : 0;
  return !packet.IsReadShort();
}

bool ReadGameLoginReply(Packet& packet, int32_t& result) {
  result = packet.ReadS32();
  return !packet.IsReadShort();
}

bool ReadChannelList(Packet& packet, ChannelTable& table) {
  uint32_t count = packet.ReadU32();
  uint32_t kept = std::min<uint32_t>(count, CHANNEL_ROWS);
  for (uint32_t i = 0; i < count; ++i) {
    ChannelRow row;
    row.m_wServer = packet.ReadU16();
    row.m_wChannelId = packet.ReadU16();
    row.m_nCapacity = packet.ReadU32();
    row.m_nUsers = packet.ReadU32();
    row.m_byOpen = packet.ReadU8();
    if (packet.IsReadShort()) {
      // The message ended inside the rows: keep only the rows that arrived whole.
      kept = std::min(kept, i);
      break;
    }
    if (i < kept) table.m_Rows[i] = row;
  }
  table.m_nCount = kept;
  return !packet.IsReadShort();
}

bool ReadChannelEnterReply(Packet& packet, ChannelEnterReply& out) {
  out.result = packet.ReadS32();
  if (out.result == 0) {
    out.songMode = packet.ReadU32();
    out.ranking = packet.ReadU32();
  } else if (out.result == 1) {
    out.reason = packet.ReadU32();
  }
  return !packet.IsReadShort();
}

bool ReadAnnounce(Packet& packet, Announcement& out) {
  packet.ReadString(out.sender, sizeof out.sender);
  out.kind = packet.ReadU8();
  packet.ReadString(out.text, sizeof out.text);
  return !packet.IsReadShort();
}
