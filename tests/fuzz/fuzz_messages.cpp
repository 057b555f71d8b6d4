// Fuzz target: the typed readers of server messages and the dispatcher, on packets of any
// length word and payload.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Packet p;
  size_t n = size < PACKET_MAX ? size : PACKET_MAX;
  std::memcpy(p.GetBuffer(), data, n);  // the length word is whatever the input says

  static GameClient client;
  static bool registered = false;
  if (!registered) {
    registered = true;
    client.SetHandler(ACK_ACCOUNT_KEY, [](Packet& q) { KeyReply k; ReadKeyReply(q, k); StoreKeyReply(k); });
    client.SetHandler(ACK_GAME_KEY, [](Packet& q) { KeyReply k; ReadKeyReply(q, k); StoreKeyReply(k); });
    client.SetHandler(ACK_ACCOUNT_LOGIN, [](Packet& q) { AccountLoginReply r; ReadAccountLoginReply(q, r); });
    client.SetHandler(ACK_GAME_LOGIN, [](Packet& q) { int32_t r; ReadGameLoginReply(q, r); });
    client.SetHandler(ACK_CHANNEL_LIST, [](Packet& q) { ReadChannelList(q, g_GameData.m_Channels); });
    client.SetHandler(ACK_CHANNEL_ENTER, [](Packet& q) { ChannelEnterReply r; ReadChannelEnterReply(q, r); });
    client.SetHandler(EVT_ANNOUNCE, [](Packet& q) { Announcement a; ReadAnnounce(q, a); });
  }
  // Every reader on the same bytes, whatever the opcode says.
  {
    Packet q = p;
    q.InitPointers();
    KeyReply k;
    ReadKeyReply(q, k);
  }
  {
    Packet q = p;
    q.InitPointers();
    ChannelTable table;
    ReadChannelList(q, table);
    if (table.m_nCount > CHANNEL_ROWS) __builtin_trap();
  }
  {
    Packet q = p;
    q.InitPointers();
    Announcement a;
    ReadAnnounce(q, a);
    if (std::strlen(a.sender) >= sizeof a.sender || std::strlen(a.text) >= sizeof a.text) __builtin_trap();
  }
  {
    Packet q = p;
    q.InitPointers();
    ChannelEnterReply r;
    ReadChannelEnterReply(q, r);
    AccountLoginReply a;
    ReadAccountLoginReply(q, a);
  }
  client.Dispatch(p);
  return 0;
}
