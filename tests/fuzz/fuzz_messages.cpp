// Fuzz target: every typed reader of server messages, the player record's readers and the
// dispatcher, on packets of any length word and payload.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"

namespace {

// Runs a reader on a fresh copy of the packet, with its cursors at the payload.
template <typename Fn>
void OnCopy(const Packet& p, Fn read) {
  // Each reader moves the packet's cursors, so it gets its own copy. The original stays unchanged
  // and a reader's result does not depend on which ones ran before it.
  Packet q = p;
  q.InitPointers();
  read(q);
}

// N comes from the array type, so the limit follows the field if its size changes. An N-byte field
// may hold at most N - 1 characters.
template <size_t N>
void CheckText(const char (&text)[N]) {
  if (std::strlen(text) >= N) __builtin_trap();
}

// Every reader of the lobby, room and shop messages on the same bytes.
void ReadEverything(const Packet& p) {
  // The rows are static and keep their contents between inputs. The check below walks all of them,
  // not just the first n, so rows this message did not fill must hold terminated titles too.
  static RoomEntry rows[ROOM_ROWS];
  OnCopy(p, [](Packet& q) {
    LobbyEnterReply r;
    ReadLobbyEnterReply(q, r);
    CheckText(r.m_szName);
    // The owned songs come from a count in hostile-length data, so the list must stay within the
    // same limit as a player's song list.
    if (r.m_vOwnedSongs.size() > PLAYER_SONGS_MAX) __builtin_trap();
  });
  OnCopy(p, [](Packet& q) {
    uint32_t n = 0;
    ReadRoomList(q, rows, n);
    if (n > ROOM_ROWS) __builtin_trap();
    for (const RoomEntry& r : rows) CheckText(r.m_szTitle);
  });
  OnCopy(p, [](Packet& q) {
    RoomAdded r;
    ReadRoomAdded(q, r);
    CheckText(r.m_szTitle);
  });
  OnCopy(p, [](Packet& q) {
    RoomCreateReply r;
    ReadRoomCreateReply(q, r);
  });
  OnCopy(p, [](Packet& q) {
    RoomRetitled r;
    ReadRoomRetitled(q, r);
    CheckText(r.m_szTitle);
  });
  OnCopy(p, [](Packet& q) {
    RoomUpdate r;
    ReadRoomUpdate(q, r);
  });
  OnCopy(p, [](Packet& q) {
    std::vector<ChannelUser> u;
    ReadUserList(q, u);
    for (const ChannelUser& x : u) {
      CheckText(x.m_szName);
      CheckText(x.m_szUserId);
    }
  });
  OnCopy(p, [](Packet& q) {
    ChatLine c;
    ReadChatLine(q, c);
    CheckText(c.m_szName);
    CheckText(c.m_szText);
  });
  OnCopy(p, [](Packet& q) {
    char t[1024];
    ReadBanner(q, t);
    CheckText(t);
  });
  OnCopy(p, [](Packet& q) {
    WhisperReply w;
    ReadWhisperReply(q, w);
    CheckText(w.m_szTarget);
    CheckText(w.m_szText);
  });
  OnCopy(p, [](Packet& q) {
    RoomStateChange r;
    ReadRoomState(q, r);
  });
  OnCopy(p, [](Packet& q) {
    RoomSongChange r;
    ReadRoomSongChange(q, r);
  });
  OnCopy(p, [](Packet& q) {
    RoomRowValues r;
    ReadRoomRowValues(q, r);
  });
  // Two readers share this copy, so the second goes on from where the first left the cursor. Other
  // blocks below with two readers work the same way.
  OnCopy(p, [](Packet& q) {
    int32_t v;
    ReadResult32(q, v);
    uint32_t u;
    ReadValue32(q, u);
  });
  OnCopy(p, [](Packet& q) {
    RoomJoinReply r;
    ReadRoomJoinReply(q, r);
    CheckText(r.m_szTitle);
    // This must come before the loop, which uses m_nSlots as its bound on m_Slots.
    if (r.m_nSlots < 0 || r.m_nSlots > JOIN_SLOTS) __builtin_trap();
    // The answer is not used: the players are applied whether or not a slot is bad, so the apply
    // step meets odd values as well.
    r.HasBadSlot();
    // One record takes all the players in turn, so each is applied over what the previous one
    // left.
    PlayerInfo info;
    for (int i = 0; i < r.m_nSlots; ++i) ApplyRoomPlayer(info, r.m_Slots[i].m_Player);
  });
  OnCopy(p, [](Packet& q) {
    char t[64];
    ReadRoomTitle(q, t);
    CheckText(t);
  });
  OnCopy(p, [](Packet& q) {
    PlayerJoined j;
    ReadPlayerJoined(q, j);
    PlayerInfo info;
    ApplyRoomPlayer(info, j.m_Player);
    // The count is checked at both ends, as a negative one would pass a test of the upper limit
    // alone.
    if (info.m_nSongCount < 0 || info.m_nSongCount > PLAYER_SONGS_MAX) __builtin_trap();
  });
  OnCopy(p, [](Packet& q) {
    PlayerLeft l;
    ReadPlayerLeft(q, l);
  });
  OnCopy(p, [](Packet& q) {
    SlotValue s;
    ReadSlotValue(q, s);
    uint8_t slot;
    ReadSlot(q, slot);
  });
  OnCopy(p, [](Packet& q) {
    RoomSong s;
    ReadRoomSong(q, s);
    PlayerItem i;
    ReadPlayerItem(q, i);
  });
  OnCopy(p, [](Packet& q) {
    GameStartReply r;
    ReadGameStartReply(q, r);
  });
  OnCopy(p, [](Packet& q) {
    PlayerSync s;
    ReadPlayerSync(q, s);
  });
  OnCopy(p, [](Packet& q) {
    std::vector<GameResultEntry> e;
    ReadGameResult(q, e);
  });
  OnCopy(p, [](Packet& q) {
    BackToRoom b;
    ReadBackToRoom(q, b);
  });
  OnCopy(p, [](Packet& q) {
    RoomRings r;
    ReadRoomRings(q, r);
  });
  OnCopy(p, [](Packet& q) {
    std::vector<MusicListEntry> m;
    ReadMusicList(q, m);
    if (m.size() > PLAYER_SONGS_MAX) __builtin_trap();
  });
  OnCopy(p, [](Packet& q) {
    std::vector<TransferRecord> t;
    ReadTransferList(q, t);
    for (auto& r : t) CheckText(r.m_szName);
  });
  OnCopy(p, [](Packet& q) {
    CashReply c;
    ReadCashReply(q, c);
  });
  OnCopy(p, [](Packet& q) {
    ResultValue r;
    ReadResultValue(q, r);
    ItemMoveReply m;
    ReadItemMoveReply(q, m);
  });
  OnCopy(p, [](Packet& q) {
    PayReply r;
    ReadPayReply(q, r);
    if (r.m_vSongIds.size() > PLAYER_SONGS_MAX) __builtin_trap();
  });
  OnCopy(p, [](Packet& q) {
    // The result and the records are read in one call; the texts are checked for each record that
    // was produced, and an empty list passes.
    int32_t r;
    std::vector<GiftRecord> g;
    ReadGiftList(q, r, g);
    for (auto& x : g) {
      CheckText(x.m_szText1);
      CheckText(x.m_szText4);
    }
  });
  OnCopy(p, [](Packet& q) {
    TransferReply r;
    ReadTransferReply(q, r);
  });
  OnCopy(p, [](Packet& q) {
    PassInfo i;
    ReadPassInfo(q, i);
    CheckText(i.m_szPassText);
  });
  OnCopy(p, [](Packet& q) {
    PlayerSongs s;
    ReadPlayerSongs(q, s);
  });
  OnCopy(p, [](Packet& q) {
    // The field readers run one after another on one cursor. With a short payload the later ones
    // start where little or nothing is left, and they are still called.
    PlayerInfo info;
    info.ReadSlot(q);
    info.ReadName(q);
    CheckText(info.m_szName);
    info.ReadLevel(q);
    info.ReadModelKind(q);
    info.ReadMaster(q);
    info.ReadTeam(q);
    info.ReadReady(q);
    info.ReadSongUnavailable(q);
    info.ReadEquipment(q);
    info.ReadSongList(q);
    info.ReadJamCount(q);
    info.ReadLife(q);
    info.ReadPlaySeed(q);
    info.ReadResult(q);
    if (info.m_nSongCount < 0 || info.m_nSongCount > PLAYER_SONGS_MAX) __builtin_trap();
    // Removes a song that is known to be in the list, and only when there is one, so m_aSongId[0]
    // is a counted entry.
    if (size_t(info.m_nSongCount) > 0) info.RemoveSong(info.m_aSongId[0]);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Packet p;
  // Input beyond PACKET_MAX is dropped, which keeps the copy inside the packet's buffer.
  size_t n = size < PACKET_MAX ? size : PACKET_MAX;
  // The input overwrites the packet from its very first byte, so the length word need not agree
  // with the bytes copied: a 10-byte input can claim thousands.
  std::memcpy(p.GetBuffer(), data, n);  // the length word is whatever the input says

  // The client lives for the whole run and the flag lets the handlers be registered on the first
  // accepted input only.
  static GameClient client;
  static bool registered = false;
  if (!registered) {
    registered = true;
    // Both key replies go on to StoreKeyReply, so these two handlers exercise the storing step as
    // well as the reader.
    client.SetHandler(ACK_ACCOUNT_KEY, [](Packet& q) {
      KeyReply k;
      ReadKeyReply(q, k);
      StoreKeyReply(k);
    });
    client.SetHandler(ACK_GAME_KEY, [](Packet& q) {
      KeyReply k;
      ReadKeyReply(q, k);
      StoreKeyReply(k);
    });
    client.SetHandler(ACK_ACCOUNT_LOGIN, [](Packet& q) {
      AccountLoginReply r;
      ReadAccountLoginReply(q, r);
    });
    client.SetHandler(ACK_GAME_LOGIN, [](Packet& q) {
      int32_t r;
      ReadGameLoginReply(q, r);
    });
    // This handler fills the global channel table, while the direct call further down fills a
    // local one.
    client.SetHandler(ACK_CHANNEL_LIST, [](Packet& q) { ReadChannelList(q, g_GameData.m_Channels); });
    client.SetHandler(ACK_CHANNEL_ENTER, [](Packet& q) {
      ChannelEnterReply r;
      ReadChannelEnterReply(q, r);
    });
    client.SetHandler(EVT_ANNOUNCE, [](Packet& q) {
      Announcement a;
      ReadAnnounce(q, a);
    });
  }
  // Every reader on the same bytes, whatever the opcode says.
  {
    // The blocks from here on do by hand what OnCopy does: copy the packet, rewind its cursors,
    // then read.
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
    // The count may equal CHANNEL_ROWS, which is a full table.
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
  ReadEverything(p);
  // Dispatching comes on top of the direct calls because it depends on the opcode: an input whose
  // opcode has no handler here would otherwise reach none of the readers.
  client.Dispatch(p);
  return 0;
}
