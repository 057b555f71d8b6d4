// The typed message readers and writers against the test server's own codec: server messages
// built by the server and read by the client, client requests built by the client and read by the
// server, bounds on counts and texts, and hostile payloads of every reader.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "server/ServerCodec.h"
#include "server/ServerMessages.h"

namespace {

// A server message as the client's receive path hands it to a reader.
Packet Received(uint16_t opcode, const std::vector<uint8_t>& payload) {
  // The encoder returns the whole message, header included, so it is copied to the very start of
  // the packet's buffer. Nothing here checks that it fits: a payload added to these tests must
  // stay within the buffer, and the longest text below already takes 8188 bytes.
  std::vector<uint8_t> wire = srv::EncodeServerMessage(opcode, payload);
  Packet p;
  std::memcpy(p.GetBuffer(), wire.data(), wire.size());
  // The pointers are set only once the bytes are in place, so that reading starts at this
  // message's payload and not at whatever the fresh packet held.
  p.InitPointers();
  return p;
}

// GetLength counts the header as well, so the end is measured from the buffer's start, not from
// the payload's. A packet without fields gives an empty vector.
std::vector<uint8_t> Payload(const Packet& p) {
  return std::vector<uint8_t>(p.GetBuffer() + PACKET_HEADER, p.GetBuffer() + p.GetLength());
}

// The values differ from slot to slot (100 to 114, and 700 for the active one), so a reader that
// skips or swaps an id is caught by ExpectEquipment. The two functions must be changed together.
srv::Equipment SomeEquipment() {
  srv::Equipment e;
  e.active = 700;
  for (int i = 0; i < 15; ++i) e.ids[i] = 100 + i;
  return e;
}

void ExpectEquipment(const EquipmentList& e) {
  EXPECT_EQ(e.m_nActive, 700u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(e.m_aIds[i], 100u + i);
}

// Every number set here is nonzero, so a field the reader misses does not pass as a default. Two
// of them arrive changed: team 1 is read as 2, and the host flag is read as 0 when the member is
// written for a player who joins.
srv::RoomMember SomeMember(const std::string& name) {
  srv::RoomMember m;
  m.name = name;
  m.level = 17;
  m.model = 2;
  m.host = 1;
  m.team = 1;
  m.ready = 1;
  m.unavailable = 2;
  m.equipment = SomeEquipment();
  m.songs = {0x8123, 0x0005};
  return m;
}

// One server message in both directions: build yields the payload without a header, and check must
// use the reader that belongs to that payload. The check returns void because the ASSERT macros
// leave the lambda with a plain return; a failed one ends that case and the loop goes on to the
// next.
struct ServerCase {
  const char* name;
  uint16_t opcode;
  std::function<std::vector<uint8_t>()> build;
  std::function<void(Packet&)> check;  // reads with the client's reader and checks the fields
};

TEST(ProtocolMessages, ServerMessagesReadAsTheServerWroteThem) {
  const std::vector<ServerCase> cases = {
      {"lobby entry", ACK_LOBBY_ENTER,
       [] {
         srv::LobbyAccount a;
         a.name = "Neo";
         // The numbers run on from 11 without a repeat, so two neighbouring fields read in the
         // wrong order give a wrong value instead of an equal one.
         a.gems = 11, a.cash = 12, a.balanceC = 13, a.level = 14, a.afterLevel1 = 15, a.afterLevel2 = 16,
         a.afterLevel3 = 17, a.exp = 18, a.afterExp = 19;
         a.announceRight = 1;
         a.equipment = SomeEquipment();
         // The first and the last of the 30 places are filled, which pins both ends of the
         // fixed-length inventory; one entry too few or too many would also shift the owned songs
         // after it.
         a.inventory[0] = 501, a.inventory[29] = 529;
         a.ownedSongs = {7, 9};
         a.giftWord = 0x03000055;
         // Items and songs are two lists on the server but come out as one on the client: the item
         // first with kind 0, then the songs with kind 1. One item and two songs therefore make
         // three transfers, and index 2 is the second song, whose id is the 6 of {5, 6, "other"}.
         a.transferItems = {{1, 2, "ring"}};
         a.transferSongs = {{3, 4, "song"}, {5, 6, "other"}};
         a.balanceD = 20, a.balanceE = 21;
         a.ownedItems = {{800, 3}};
         return srv::LobbyEnterPayload(a);
       },
       [](Packet& p) {
         LobbyEnterReply r;
         ASSERT_TRUE(ReadLobbyEnterReply(p, r));
         EXPECT_STREQ(r.m_szName, "Neo");
         // The account above does not set this value, so the 1 comes from a default; changing that
         // default breaks this line.
         EXPECT_EQ(r.m_byModelKind, 1);
         EXPECT_EQ(r.m_nGem, 11u);
         EXPECT_EQ(r.m_nAfterLevel1, 15u);
         EXPECT_EQ(r.m_nAfterLevel3, 17u);
         EXPECT_EQ(r.m_nAfterExp, 19u);
         EXPECT_EQ(r.m_byAnnounceRight, 1);
         ExpectEquipment(r.m_Equipment);
         EXPECT_EQ(r.m_aInventory[0], 501u);
         EXPECT_EQ(r.m_aInventory[29], 529u);
         EXPECT_EQ(r.m_vOwnedSongs, (std::vector<uint32_t>{7, 9}));
         // The word is kept whole, its top byte included: 0x03000055 shifted right by 24 gives 3.
         EXPECT_EQ(r.m_nGiftWord >> 24, 3u);
         ASSERT_EQ(r.m_vTransfers.size(), 3u);
         EXPECT_EQ(r.m_vTransfers[0].m_nKind, 0);
         EXPECT_STREQ(r.m_vTransfers[0].m_szName, "ring");
         EXPECT_EQ(r.m_vTransfers[2].m_nKind, 1);
         EXPECT_EQ(r.m_vTransfers[2].m_nId, 6u);
         EXPECT_EQ(r.m_nBalanceE, 21u);
         ASSERT_EQ(r.m_vOwnedItems.size(), 1u);
         EXPECT_EQ(r.m_vOwnedItems[0].m_nCount, 3u);
       }},
      {"room list", ACK_ROOM_LIST,
       [] {
         srv::MessageWriter w;
         w.U32(2);
         srv::Room a;
         // The song travels in 16 bits and is unpacked by the reader: 0x8123 becomes 0x123 with
         // the 8 moved to the top four bits, which is the value checked below.
         a.number = 9, a.title = "Come in", a.passwordFlag = 1, a.song = 0x8123, a.difficulty = 2, a.mode = 1;
         a.speed = 3, a.maxPlayers = 6, a.players = 2, a.levelLow = 1, a.levelHigh = 30, a.rowValues = {5, 6};
         a.rowWord = 0xBEEF;
         srv::Room b;
         // The same 16 bits mean something else in mode 2. 0x4321 must land unsplit in m_nAlbumId
         // and leave m_nSong at 0, so the reader has to look at the mode before it unpacks the
         // song.
         b.number = 10, b.mode = 2, b.song = 0x4321;  // an album room: its album id
         srv::WriteRoomRow(w, a);
         srv::WriteRoomRow(w, b);
         return w.Data();
       },
       [](Packet& p) {
         static RoomEntry rows[ROOM_ROWS];
         // Index 5 lies beyond the two rows sent, so it becomes 0 only if the reader clears the
         // rows it does not fill. Without that, a shorter list would leave rooms of an earlier one
         // behind it.
         rows[5].m_nNumber = 99;  // a stale row is cleared
         uint32_t count = 0;
         ASSERT_TRUE(ReadRoomList(p, rows, count));
         ASSERT_EQ(count, 2u);
         EXPECT_EQ(rows[0].m_nNumber, 9u);
         EXPECT_EQ(rows[0].m_byState, 1);
         EXPECT_STREQ(rows[0].m_szTitle, "Come in");
         EXPECT_EQ(rows[0].m_nSong, 0x123u | 8u << 28);
         // The server's room has no such flag set above: the levels 1 to 30 lead to a 1 here, and
         // the second room, which names no levels, to a 0.
         EXPECT_EQ(rows[0].m_byLevelLimit, 1);
         EXPECT_EQ(rows[0].m_vRowValues, (std::vector<uint32_t>{5, 6}));
         EXPECT_EQ(rows[0].m_wRowWord, 0xBEEF);
         EXPECT_EQ(rows[1].m_nAlbumId, 0x4321u);
         EXPECT_EQ(rows[1].m_nSong, 0u);
         EXPECT_EQ(rows[1].m_byLevelLimit, 0);
         EXPECT_EQ(rows[5].m_nNumber, 0u);
       }},
      {"room join", ACK_ROOM_JOIN,
       [] {
         srv::Room r;
         r.title = "Den", r.song = 0x1010, r.stage = 4, r.mode = 1, r.difficulty = 1, r.speed = 2, r.maxPlayers = 4;
         // Only slot 0 has a member, while the joining player gets slot 1 and team 0 through the
         // arguments of RoomJoinPayload.
         r.members = {SomeMember("Host")};
         r.rings = {0x80000007, 12};
         r.rowWord = 77;
         return srv::RoomJoinPayload(r, 1, 0);
       },
       [](Packet& p) {
         RoomJoinReply r;
         ASSERT_TRUE(ReadRoomJoinReply(p, r));
         EXPECT_EQ(r.m_bySlot, 1);
         EXPECT_EQ(r.m_byTeam, 1);  // kept + 1
         EXPECT_STREQ(r.m_szTitle, "Den");
         EXPECT_EQ(r.m_nStage, 4u);
         EXPECT_EQ(r.m_byMode, 1);
         // The seven entries are the other seats of an eight-seat room; the player's own is left
         // out. An index is therefore not a slot number: with the player in slot 1, index 0 is
         // slot 0 but index 1 is already slot 2. Code that looks for a seat must compare m_bySlot.
         ASSERT_EQ(r.m_nSlots, 7);
         EXPECT_EQ(r.m_Slots[0].m_bySlot, 0);
         EXPECT_EQ(r.m_Slots[0].m_nState, 1u);
         EXPECT_STREQ(r.m_Slots[0].m_Player.m_szName, "Host");
         EXPECT_EQ(r.m_Slots[0].m_Player.m_byMaster, 1);
         EXPECT_EQ(r.m_Slots[0].m_Player.m_byTeam, 2);
         EXPECT_EQ(r.m_Slots[0].m_Player.m_bySongUnavailable, 2);
         ExpectEquipment(r.m_Slots[0].m_Player.m_Equipment);
         // A player's songs stay in their packed 16-bit form, unlike the room's own song, which is
         // unpacked when it is read.
         EXPECT_EQ(r.m_Slots[0].m_Player.m_Songs.m_vSongs, (std::vector<uint16_t>{0x8123, 5}));
         EXPECT_EQ(r.m_Slots[1].m_bySlot, 2);
         // The three states seen here are 1 for a seat with a player, 0 for a free one and 2 for
         // one the room does not offer. Only an entry of state 1 has player fields to check.
         EXPECT_EQ(r.m_Slots[1].m_nState, 0u);
         EXPECT_EQ(r.m_Slots[6].m_nState, 2u);  // beyond the room's four places
         EXPECT_EQ(r.m_vRings, (std::vector<uint32_t>{0x80000007, 12}));
         EXPECT_EQ(r.m_wRoomWord, 77);
         EXPECT_FALSE(r.HasBadSlot());
       }},
      {"room join refused", ACK_ROOM_JOIN, [] { return srv::MessageWriter().U32(uint32_t(-3)).Data(); },
       [](Packet& p) {
         // A refusal is a complete message of four bytes, so the reader returns true and the
         // caller must look at m_nResult to learn that the join failed. The reader must stop after
         // the result, as no slots follow.
         RoomJoinReply r;
         ASSERT_TRUE(ReadRoomJoinReply(p, r));
         EXPECT_EQ(r.m_nResult, -3);
         EXPECT_EQ(r.m_nSlots, 0);
       }},
      {"player joined", EVT_PLAYER_JOINED,
       [] {
         srv::MessageWriter w;
         w.U8(3);
         // The member has host set to 1, yet the last argument of false makes it arrive with
         // m_byMaster 0: somebody who comes into a room later is not its host.
         srv::WriteRoomMember(w, SomeMember("Kid"), false);
         return w.Data();
       },
       [](Packet& p) {
         PlayerJoined j;
         ASSERT_TRUE(ReadPlayerJoined(p, j));
         EXPECT_EQ(j.m_bySlot, 3);
         EXPECT_STREQ(j.m_Player.m_szName, "Kid");
         EXPECT_EQ(j.m_Player.m_byMaster, 0);
         EXPECT_EQ(j.m_Player.m_byTeam, 2);
         EXPECT_EQ(j.m_Player.m_bySongUnavailable, 2);
         EXPECT_EQ(j.m_Player.m_Songs.m_nCount, 2u);
         // The song list is the last field, so nothing left over means that the optional parts of
         // the record were read exactly as they were written.
         EXPECT_EQ(p.GetRemaining(), 0u);
       }},
      {"game result", EVT_GAME_RESULT,
       [] {
         srv::MessageWriter w;
         w.U32(3);
         // The score of 70000 does not fit 16 bits: a reader that took only two bytes would get
         // 4464 and shift the fields behind it.
         srv::Result r{1, 2, 3, 4, 5, 6, 70000, 8, 9, 10, 1};
         w.U8(0).U32(1);
         srv::WriteResult(w, r);
         w.U8(4);         // mission byte
         w.U8(2).U32(0);  // absent
         w.U8(9).U32(0);  // a slot of 8 or more carries a result but no mission byte
         srv::WriteResult(w, r);
         return w.Data();
       },
       [](Packet& p) {
         std::vector<GameResultEntry> e;
         ASSERT_TRUE(ReadGameResult(p, e));
         ASSERT_EQ(e.size(), 3u);
         EXPECT_TRUE(e[0].m_bHasResult);
         EXPECT_EQ(e[0].m_Result.m_nScore, 70000u);
         EXPECT_EQ(e[0].m_Result.m_byResultFlag, 1);
         EXPECT_EQ(e[0].m_byMission, 4);
         // A zero in the presence word ends the entry at once. If the reader took a result here
         // anyway, it would eat the bytes of slot 9 and the third entry would be wrong.
         EXPECT_FALSE(e[1].m_bHasResult);
         EXPECT_TRUE(e[2].m_bHasResult);
         // Slot 9 shows that the mission byte depends on the slot as well as on the result. The
         // message ends after this result, so looking for the byte would be a read past the end.
         EXPECT_FALSE(e[2].m_bHasMission);
         EXPECT_EQ(e[2].m_Result.m_nExp, 10u);
       }},
      {"player sync", EVT_PLAYER_SYNC,
       [] { return srv::MessageWriter().U8(2).U16(0).U16(640).Bytes("\x02\x00\x01\x03\x04\x05\x06\x07", 8).Data(); },
       [](Packet& p) {
         PlayerSync s;
         ASSERT_TRUE(ReadPlayerSync(p, s));
         EXPECT_EQ(s.m_bySlot, 2);
         EXPECT_EQ(s.m_wValue, 640);
         // The second rank byte is a zero, which is why the bytes are written with an explicit
         // length of 8; rank 7 arriving as 7 shows that the zero did not cut them short.
         EXPECT_EQ(s.m_byRanks[0], 2);
         EXPECT_EQ(s.m_byRanks[7], 7);
       }},
      {"user list", ACK_USER_LIST, [] { return srv::MessageWriter().U32(1).Str("id7").Str("Nick").U32(33).Data(); },
       [](Packet& p) {
         std::vector<ChannelUser> u;
         ASSERT_TRUE(ReadUserList(p, u));
         ASSERT_EQ(u.size(), 1u);
         EXPECT_STREQ(u[0].m_szUserId, "id7");
         EXPECT_STREQ(u[0].m_szName, "Nick");
         EXPECT_EQ(u[0].m_nLevel, 33u);
       }},
      {"whisper failed", ACK_WHISPER, [] { return srv::MessageWriter().U32(uint32_t(-1)).Str("Gone").Data(); },
       [](Packet& p) {
         WhisperReply w;
         ASSERT_TRUE(ReadWhisperReply(p, w));
         EXPECT_EQ(w.m_nResult, -1);
         EXPECT_STREQ(w.m_szTarget, "Gone");
         // This failed reply stops after the target's name. The text must come out as an empty
         // string, neither missing bytes counted as a short read nor leftovers from before.
         EXPECT_STREQ(w.m_szText, "");
       }},
      {"room added", EVT_ROOM_ADDED,
       [] { return srv::MessageWriter().U32(4).Str("New").U8(3).U8(1).U8(2).U8(9).U16(5).Data(); },
       [](Packet& p) {
         RoomAdded a;
         ASSERT_TRUE(ReadRoomAdded(p, a));
         EXPECT_EQ(a.m_nNumber, 4u);
         EXPECT_STREQ(a.m_szTitle, "New");
         EXPECT_EQ(a.m_byMode, 3);
         EXPECT_EQ(a.m_byLevelHigh, 9);
         EXPECT_EQ(a.m_wRowWord, 5);
       }},
      {"rings", EVT_ROOM_RINGS, [] { return srv::MessageWriter().U8(1).U32(2).U32(5).U32(6).Data(); },
       [](Packet& p) {
         RoomRings r;
         ASSERT_TRUE(ReadRoomRings(p, r));
         // The leading 1 says that a count and the values follow.
         EXPECT_EQ(r.m_vRings, (std::vector<uint32_t>{5, 6}));
       }},
      {"no rings", EVT_ROOM_RINGS, [] { return srv::MessageWriter().U8(0).Data(); },
       [](Packet& p) {
         // With a leading 0 the message is a single byte and has no count. Reading one regardless
         // would run past the end and turn a plain "no rings" into an error.
         RoomRings r;
         ASSERT_TRUE(ReadRoomRings(p, r));
         EXPECT_TRUE(r.m_vRings.empty());
       }},
      {"music list", ACK_MUSIC_LIST,
       [] { return srv::MessageWriter().U16(1).U16(42).U16(100).U16(200).U16(300).U32(9).Data(); },
       [](Packet& p) {
         std::vector<MusicListEntry> m;
         ASSERT_TRUE(ReadMusicList(p, m));
         ASSERT_EQ(m.size(), 1u);
         EXPECT_EQ(m[0].m_wSongId, 42);
         EXPECT_EQ(m[0].m_wNotes[2], 300);
         EXPECT_EQ(m[0].m_nPrice, 9u);
       }},
      {"mission clear", EVT_MISSION_CLEAR,
       [] {
         srv::MessageWriter w;
         srv::WriteTransferList(w, {}, {{8, 9, "prize"}});
         return w.Data();
       },
       [](Packet& p) {
         std::vector<TransferRecord> t;
         ASSERT_TRUE(ReadTransferList(p, t));
         ASSERT_EQ(t.size(), 1u);
         // The item list is written empty, so the only record comes from the song list. Its kind
         // of 1 tells that the kind follows the list, not the position among the records.
         EXPECT_EQ(t[0].m_nKind, 1);
         EXPECT_STREQ(t[0].m_szName, "prize");
       }},
      {"cash", ACK_CASH,
       [] {
         srv::MessageWriter w;
         w.U32(1).U32(2).U32(3);
         for (int i = 0; i < 30; ++i) w.U32(600 + i);
         // These are the two balances, then a count of one owned item with id 77 and count 2. The
         // balance of 5 is read correctly only if exactly 30 inventory words came before it.
         return w.U32(4).U32(5).U32(1).U32(77).U32(2).Data();
       },
       [](Packet& p) {
         CashReply c;
         ASSERT_TRUE(ReadCashReply(p, c));
         EXPECT_EQ(c.m_nCash, 2u);
         EXPECT_EQ(c.m_aInventory[29], 629u);
         EXPECT_EQ(c.m_nBalanceE, 5u);
         ASSERT_EQ(c.m_vOwnedItems.size(), 1u);
         EXPECT_EQ(c.m_vOwnedItems[0].m_nItemId, 77u);
       }},
      {"bought songs", ACK_PAY_SONGS,
       [] { return srv::MessageWriter().U32(1).U32(2).U32(3).U32(2).U16(11).U16(12).U32(4).U32(5).Data(); },
       [](Packet& p) {
         PayReply r;
         ASSERT_TRUE(ReadPayReply(p, r));
         // The count takes 32 bits but each id only 16. Reading the ids as 32-bit words would
         // swallow the balances, which the 5 on the next line guards against.
         EXPECT_EQ(r.m_vSongIds, (std::vector<uint16_t>{11, 12}));
         EXPECT_EQ(r.m_nBalanceE, 5u);
       }},
      {"gifts", ACK_GIFT_LIST,
       [] { return srv::MessageWriter().U32(0).U16(1).U32(31).U8(2).Str("a").Str("b").Str("c").Str("d").Data(); },
       [](Packet& p) {
         // The result starts at -9, a value the message does not contain, so the 0 expected below
         // can only have been set by the reader.
         int32_t result = -9;
         std::vector<GiftRecord> g;
         ASSERT_TRUE(ReadGiftList(p, result, g));
         EXPECT_EQ(result, 0);
         ASSERT_EQ(g.size(), 1u);
         EXPECT_EQ(g[0].m_nGiftId, 31u);
         EXPECT_STREQ(g[0].m_szText4, "d");
       }},
      {"pass info", ACK_PASS_INFO,
       [] { return srv::MessageWriter().U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).Str("Monthly").U32(3600).Data(); },
       [](Packet& p) {
         PassInfo i;
         ASSERT_TRUE(ReadPassInfo(p, i));
         EXPECT_EQ(i.m_nPassFlags, 6u);
         EXPECT_STREQ(i.m_szPassText, "Monthly");
         EXPECT_EQ(i.m_nPassSeconds, 3600u);
       }},
      {"item move", ACK_ITEM_WEAR, [] { return srv::MessageWriter().U32(0).U32(3).U32(4).U32(5).U32(6).Data(); },
       [](Packet& p) {
         ItemMoveReply r;
         ASSERT_TRUE(ReadItemMoveReply(p, r));
         EXPECT_EQ(r.m_nBox, 3u);
         EXPECT_EQ(r.m_nValueD, 6u);
       }},
      {"game start", ACK_GAME_START, [] { return srv::MessageWriter().U32(0).U32(0xC0FFEE).Data(); },
       [](Packet& p) {
         GameStartReply r;
         ASSERT_TRUE(ReadGameStartReply(p, r));
         EXPECT_EQ(r.m_nSeed, 0xC0FFEEu);
       }},
  };
  // Each case gets a packet of its own. IsReadShort must be asked after the check, and it tells
  // only that no read went past the end; a reader that stops early is noticed where a case looks
  // at GetRemaining or at its last field.
  for (const ServerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Packet p = Received(c.opcode, c.build());
    c.check(p);
    EXPECT_FALSE(p.IsReadShort());
  }
}

// The mirror of ServerCase: build fills a packet with the client's writer, and check takes the
// fields with the server's reader. Each read moves the reader on, so the expectations must stand
// in the order of the fields on the wire.
struct ClientCase {
  const char* name;
  std::function<void(Packet&)> build;
  uint16_t opcode;
  std::function<void(srv::MessageReader&)> check;  // reads as the server does
};

TEST(ProtocolMessages, ClientRequestsReadAsTheServerExpectsThem) {
  const std::vector<ClientCase> cases = {
      {"room create without password", [](Packet& p) { MakeRoomCreate(p, "Hall", 1, 0, "typed", 2, 40); },
       REQ_ROOM_CREATE,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.Str(), "Hall");
         EXPECT_EQ(in.U8(), 1);
         EXPECT_EQ(in.U8(), 0);
         // The flag of 0 decides here, not the text: the "typed" handed to the writer does not go
         // out, and "1" stands in its place. The server has to treat that "1" together with the
         // flag, or the room would be locked.
         EXPECT_EQ(in.Str(), "1");  // no password typed
         EXPECT_EQ(in.U8(), 2);
         EXPECT_EQ(in.U8(), 40);
       }},
      {"room join from the lobby", [](Packet& p) { MakeRoomJoin(p, 12, 1, nullptr); }, REQ_ROOM_JOIN,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U32(), 12u);
         EXPECT_EQ(in.U8(), 1);
         // A null password is sent as four bytes, not as an empty text of one. They are read as
         // one number so that the loop's check for leftover bytes holds.
         EXPECT_EQ(in.U32(), 0u);  // four zero bytes
       }},
      {"room join with password", [](Packet& p) { MakeRoomJoin(p, 12, 0, "pw"); }, REQ_ROOM_JOIN,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U32(), 12u);
         EXPECT_EQ(in.U8(), 0);
         EXPECT_EQ(in.Str(), "pw");
       }},
      {"room song", [](Packet& p) { MakeRoomSong(p, 0x123u | 8u << 28, 2, 5); }, REQ_ROOM_SONG,
       [](srv::MessageReader& in) {
         // Packing undoes the reader's unpacking: the low 12 bits 0x123 stay, and the 8 from the
         // top four bits moves down to make 0x8123.
         EXPECT_EQ(in.U16(), 0x8123);
         EXPECT_EQ(in.U8(), 2);
         EXPECT_EQ(in.U8(), 5);
       }},
      {"team counted from 0", [](Packet& p) { MakeRoomTeam(p, 2); }, REQ_ROOM_TEAM,
       [](srv::MessageReader& in) { EXPECT_EQ(in.U32(), 1u); }},
      {"sync of the life", [](Packet& p) { MakeGameSync(p, 0, 700, 9, 123456); }, REQ_GAME_SYNC,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U16(), 0);
         EXPECT_EQ(in.U16(), 700);
         EXPECT_EQ(in.U32(), 9u);
         EXPECT_EQ(in.U32(), 123456u);
       }},
      {"game result",
       [](Packet& p) {
         PlayerInfo me;
         // Seven counters hold 1 to 7 in the order they are sent, so the loop in the check finds
         // any swap. The score is above 65535 and needs its full 32 bits, and the life of 1 is the
         // smallest that is not zero.
         me.m_wCool = 1, me.m_wGood = 2, me.m_wBad = 3, me.m_wMiss = 4, me.m_wMaxCombo = 5, me.m_wJamTotal = 6;
         me.m_wMaxJamCombo = 7, me.m_nScore = 80000, me.m_wLife = 1;
         MakeGameResult(p, me);
       },
       REQ_GAME_RESULT,
       [](srv::MessageReader& in) {
         for (int i = 1; i <= 7; ++i) EXPECT_EQ(in.U16(), i);
         EXPECT_EQ(in.U32(), 80000u);
         EXPECT_EQ(in.U8(), 1);  // ceil(0.0995)
       }},
      {"rings",
       [](Packet& p) {
         std::vector<RingEntry> rings(2);
         // The top bit is part of the value and must pass through untouched; the ring in the
         // second place has it clear.
         rings[0].m_nValue = 0x80000005;
         rings[1].m_nValue = 6;
         MakeRoomRings(p, rings);
       },
       REQ_ROOM_RINGS,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U32(), 2u);
         EXPECT_EQ(in.U32(), 0x80000005u);
         EXPECT_EQ(in.U32(), 6u);
       }},
      {"song list of a record",
       [](Packet& p) {
         PlayerInfo me;
         // The songs are put into the record packed and sent unchanged; the count is set
         // separately and goes first, as 32 bits.
         me.SetSong(0, 0x8123);
         me.SetSong(1, 0x0042);
         me.SetSongCount(2);
         MakeSongList(p, me);
       },
       REQ_SONG_LIST,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U32(), 2u);
         EXPECT_EQ(in.U16(), 0x8123);
         EXPECT_EQ(in.U16(), 0x0042);
       }},
      {"whisper", [](Packet& p) { MakeWhisper(p, "Kid", "hi"); }, REQ_WHISPER,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.Str(), "Kid");
         EXPECT_EQ(in.Str(), "hi");
       }},
      {"megaphone", [](Packet& p) { MakeMegaphone(p, 3, "all"); }, REQ_MEGAPHONE,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U8(), 3);
         EXPECT_EQ(in.Str(), "all");
       }},
      {"song downloaded", [](Packet& p) { MakeSongDownloaded(p, 0x123); }, REQ_SONG_DOWNLOADED,
       [](srv::MessageReader& in) { EXPECT_EQ(in.U16(), 0x8123); }},
      {"sell from no slot", [](Packet& p) { MakeItemSell(p, -1, 0); }, REQ_ITEM_SELL,
       [](srv::MessageReader& in) {
         // The server sees -1 as 32 bits of ones, so "no slot" cannot be mistaken for slot 0.
         EXPECT_EQ(in.U32(), 0xFFFFFFFFu);
         EXPECT_EQ(in.U32(), 0u);
       }},
      {"song transfer", [](Packet& p) { MakeTransfer(p, 1, 7, 8, 5); }, REQ_ITEM_TRANSFER,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U8(), 1);
         EXPECT_EQ(in.U32(), 7u);
         EXPECT_EQ(in.U32(), 8u);
         EXPECT_EQ(in.U8(), 0);  // songs carry 0, not the free slot
       }},
      {"album choice", [](Packet& p) { MakeRoomAlbum(p, 321, 4); }, REQ_ROOM_ALBUM,
       [](srv::MessageReader& in) {
         EXPECT_EQ(in.U32(), 321u);
         EXPECT_EQ(in.U8(), 4);
       }},
  };
  for (const ClientCase& c : cases) {
    SCOPED_TRACE(c.name);
    Packet p;
    c.build(p);
    EXPECT_EQ(p.GetOpcode(), c.opcode);
    // Every request in the table must also have its rule, since the client's SendRequest works
    // with that rule; a writer alone would not be enough to get a new message sent.
    EXPECT_NE(FindRequestRule(c.opcode), nullptr);
    std::vector<uint8_t> payload = Payload(p);
    srv::MessageReader in(payload);
    c.check(in);
    // The two checks belong together: ok() fails when the server expects more than was written,
    // and a remainder shows that the client wrote more than the server takes.
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(ProtocolMessages, LifePercentCoversTheWholeRange) {
  // The percentage is rounded up: a life of 1 still gives 1, 10 is the last to give 1, and 11
  // already gives 2. Of these cases only life 0 gives 0, so a player who is barely alive is not
  // reported as dead, and 995 already reaches 100.
  const std::pair<uint16_t, uint8_t> cases[] = {{0, 0},  {1, 1},    {5, 1},     {10, 1},
                                                {11, 2}, {500, 50}, {995, 100}, {1000, 100}};
  for (auto [life, percent] : cases) EXPECT_EQ(LifePercent(life), percent) << life;
}

TEST(ProtocolMessages, SongsTravelPackedAndLiveStored) {
  // The stored form leaves 16 bits free between the two parts: 0x8123 becomes 0x80000123. A song
  // number must be converted before it is compared with one of the other form.
  EXPECT_EQ(StoreSong(0x8123), 0x123u | 8u << 28);
  EXPECT_EQ(PackSong(0x123u | 8u << 28), 0x8123);
  // All bits set is the widest case: 0xFFFF is stored as 0xF0000FFF and packs back to 0xFFFF, so
  // neither part loses a bit.
  EXPECT_EQ(PackSong(StoreSong(0xFFFF)), 0xFFFF);
}

// Counts beyond the kept arrays: the surplus is read and dropped, and the fields after it are
// still read in their places.
TEST(ProtocolMessages, SurplusRecordsAreReadAndDropped) {
  {
    srv::MessageWriter w;
    w.U32(130);
    for (uint32_t i = 0; i < 130; ++i) {
      srv::Room r;
      // The rooms are numbered from 1, so room 120 in the last kept row shows that the first 120
      // were kept and the last ten dropped.
      r.number = i + 1;
      srv::WriteRoomRow(w, r);
    }
    Packet p = Received(ACK_ROOM_LIST, w.Data());
    static RoomEntry rows[ROOM_ROWS];
    uint32_t count = 0;
    EXPECT_TRUE(ReadRoomList(p, rows, count));
    EXPECT_EQ(count, 120u);
    EXPECT_EQ(rows[119].m_nNumber, 120u);
    EXPECT_EQ(p.GetRemaining(), 0u);
  }
  {
    srv::LobbyAccount a;
    // Of the 1100 songs 1024 are kept. If the other 76 were not read, the next field would be
    // filled with a 5 from the list; the gift word and the balance below would then be wrong.
    a.ownedSongs.assign(1100, 5);
    a.giftWord = 0x02000000;
    a.balanceE = 99;
    Packet p = Received(ACK_LOBBY_ENTER, srv::LobbyEnterPayload(a));
    LobbyEnterReply r;
    EXPECT_TRUE(ReadLobbyEnterReply(p, r));
    EXPECT_EQ(r.m_vOwnedSongs.size(), 1024u);
    EXPECT_EQ(r.m_nGiftWord, 0x02000000u);
    EXPECT_EQ(r.m_nBalanceE, 99u);
  }
  {
    srv::MessageWriter w;
    w.U8(1);
    srv::WriteSongList(w, std::vector<uint16_t>(1500, 0x8001));
    Packet p = Received(EVT_PLAYER_SONGS, w.Data());
    PlayerSongs s;
    EXPECT_TRUE(ReadPlayerSongs(p, s));
    // m_nCount keeps the number the message named, while the vector holds what was stored, here
    // 1500 against 1024. Whoever walks the songs must go by the vector's size.
    EXPECT_EQ(s.m_Songs.m_nCount, 1500u);
    EXPECT_EQ(s.m_Songs.m_vSongs.size(), 1024u);
    PlayerInfo player;
    player.ApplySongList(s.m_Songs);
    // ApplySongList takes over the stored number and not the 1500, so the record's count does not
    // reach beyond its songs.
    EXPECT_EQ(player.m_nSongCount, 1024);
  }
}

TEST(ProtocolMessages, TextsAreCutToTheirFields) {
  // The title is far longer than its field: 127 characters are kept and the last byte is left for
  // the ending zero.
  std::string longTitle(300, 'T');
  Packet p = Received(EVT_ROOM_RETITLED, srv::MessageWriter().U32(3).Str(longTitle).Data());
  RoomRetitled r;
  EXPECT_TRUE(ReadRoomRetitled(p, r));
  EXPECT_EQ(std::strlen(r.m_szTitle), 127u);
  Packet q = Received(EVT_ROOM_CHAT, srv::MessageWriter().Str(std::string(40, 'N')).Str("after").Data());
  ChatLine line;
  EXPECT_TRUE(ReadChatLine(q, line));
  EXPECT_EQ(std::strlen(line.m_szName), 23u);
  EXPECT_STREQ(line.m_szText, "after");  // the cut name's rest is skipped, not read as the text
}

// Every reader over hostile payloads: nothing, a huge count and nothing behind it, and a text
// without its zero filling the message. None may crash, loop for long or leave a text unended.
TEST(ProtocolMessages, HostilePayloadsAreRefusedSafely) {
  static RoomEntry rows[ROOM_ROWS];
  // Each entry wraps a reader so that all can be called alike, with a fresh result object or
  // vector except for the shared room rows, and returns the reader's own verdict. A new reader
  // should get a line here.
  const std::vector<std::pair<const char*, std::function<bool(Packet&)>>> readers = {
      {"lobby entry",
       [](Packet& p) {
         LobbyEnterReply r;
         bool ok = ReadLobbyEnterReply(p, r);
         return ok && r.m_szName[23] == 0;
       }},
      {"room list",
       [](Packet& p) {
         uint32_t n = 0;
         bool ok = ReadRoomList(p, rows, n);
         // This holds whether or not the list is accepted: callers use the count to walk the rows,
         // so even a claimed 0xFFFFFFFF must not come out larger than the array.
         EXPECT_LE(n, uint32_t(ROOM_ROWS));
         return ok;
       }},
      {"room added",
       [](Packet& p) {
         RoomAdded r;
         return ReadRoomAdded(p, r);
       }},
      {"room create",
       [](Packet& p) {
         RoomCreateReply r;
         return ReadRoomCreateReply(p, r);
       }},
      {"retitled",
       [](Packet& p) {
         RoomRetitled r;
         return ReadRoomRetitled(p, r);
       }},
      {"update",
       [](Packet& p) {
         RoomUpdate r;
         return ReadRoomUpdate(p, r);
       }},
      {"users",
       [](Packet& p) {
         std::vector<ChannelUser> u;
         return ReadUserList(p, u);
       }},
      {"chat",
       [](Packet& p) {
         ChatLine c;
         return ReadChatLine(p, c);
       }},
      {"banner",
       [](Packet& p) {
         char t[1024];
         return ReadBanner(p, t);
       }},
      {"whisper",
       [](Packet& p) {
         WhisperReply w;
         return ReadWhisperReply(p, w);
       }},
      {"room state",
       [](Packet& p) {
         RoomStateChange r;
         return ReadRoomState(p, r);
       }},
      {"room song change",
       [](Packet& p) {
         RoomSongChange r;
         return ReadRoomSongChange(p, r);
       }},
      {"row values",
       [](Packet& p) {
         RoomRowValues r;
         return ReadRoomRowValues(p, r);
       }},
      {"room join",
       [](Packet& p) {
         RoomJoinReply r;
         return ReadRoomJoinReply(p, r);
       }},
      {"room title",
       [](Packet& p) {
         char t[64];
         return ReadRoomTitle(p, t);
       }},
      {"joined",
       [](Packet& p) {
         PlayerJoined j;
         return ReadPlayerJoined(p, j);
       }},
      {"left",
       [](Packet& p) {
         PlayerLeft l;
         return ReadPlayerLeft(p, l);
       }},
      {"slot value",
       [](Packet& p) {
         SlotValue s;
         return ReadSlotValue(p, s);
       }},
      {"room song",
       [](Packet& p) {
         RoomSong s;
         return ReadRoomSong(p, s);
       }},
      {"item",
       [](Packet& p) {
         PlayerItem i;
         return ReadPlayerItem(p, i);
       }},
      {"start",
       [](Packet& p) {
         GameStartReply r;
         return ReadGameStartReply(p, r);
       }},
      {"sync",
       [](Packet& p) {
         PlayerSync s;
         return ReadPlayerSync(p, s);
       }},
      {"result",
       [](Packet& p) {
         std::vector<GameResultEntry> e;
         return ReadGameResult(p, e);
       }},
      {"back",
       [](Packet& p) {
         BackToRoom b;
         return ReadBackToRoom(p, b);
       }},
      {"rings",
       [](Packet& p) {
         RoomRings r;
         return ReadRoomRings(p, r);
       }},
      {"music",
       [](Packet& p) {
         std::vector<MusicListEntry> m;
         return ReadMusicList(p, m);
       }},
      {"transfers",
       [](Packet& p) {
         std::vector<TransferRecord> t;
         return ReadTransferList(p, t);
       }},
      {"cash",
       [](Packet& p) {
         CashReply c;
         return ReadCashReply(p, c);
       }},
      {"item move",
       [](Packet& p) {
         ItemMoveReply r;
         return ReadItemMoveReply(p, r);
       }},
      {"pay",
       [](Packet& p) {
         PayReply r;
         return ReadPayReply(p, r);
       }},
      {"gifts",
       [](Packet& p) {
         int32_t r;
         std::vector<GiftRecord> g;
         return ReadGiftList(p, r, g);
       }},
      {"pass",
       [](Packet& p) {
         PassInfo i;
         return ReadPassInfo(p, i);
       }},
      {"player songs",
       [](Packet& p) {
         PlayerSongs s;
         return ReadPlayerSongs(p, s);
       }},
      {"record",
       [](Packet& p) {
         PlayerInfo i;
         i.ReadName(p);
         i.ReadEquipment(p);
         i.ReadSongList(p);
         // These three methods are called without looking at a verdict, so each must cope with a
         // packet that has already run out. The packet's short flag has to stay set through the
         // later calls to give the answer here.
         return !p.IsReadShort();
       }},
  };
  // Only the empty payload must be refused by every reader; the others must merely be survived.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> payloads = {
      {"empty", {}},
      {"huge counts", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"all ones", std::vector<uint8_t>(64, 0xFF)},
      {"unended text", std::vector<uint8_t>(8188, 'A')},
      {"result 0 then text",
       [] {
         // Four zero bytes pass as a result of 0, so readers that stop at a refusal go on into the
         // rest. There a count is read as 0x42424242, and a text finds no zero to end it.
         std::vector<uint8_t> v(4, 0);
         v.insert(v.end(), 8000, 'B');
         return v;
       }()},
  };
  for (const auto& [payloadName, bytes] : payloads) {
    for (const auto& [readerName, read] : readers) {
      SCOPED_TRACE(std::string(payloadName) + " / " + readerName);
      // The opcode is the same for all of them because the readers are called directly and not
      // chosen by it. A new packet for each pair keeps one reader's position and short flag from
      // touching the next.
      Packet p = Received(ACK_ROOM_JOIN, bytes);
      bool ok = read(p);
      // Other payloads may rightly be accepted: "huge counts" begins with a 0, which a list with
      // its count in front takes as a complete empty list. An empty payload lacks even the first
      // field, so no reader may return true.
      if (bytes.empty()) EXPECT_FALSE(ok);
      // More left than was sent would mean that the read position had moved outside the payload.
      EXPECT_LE(p.GetRemaining(), bytes.size());
    }
  }
}

}  // namespace
