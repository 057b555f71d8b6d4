// The handler table against the protocol's message table, its installation on the game client,
// and every handler on empty and hostile payloads.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "HandlersFixture.h"
#include "Network/GameClient.h"
#include "Network/Protocol.h"

namespace {

using namespace handlertest;

class HandlerTable : public HandlerTest {};

// Checks both directions: each table entry must belong to a server message, and each message the
// server can send must have an entry. A new message in the protocol table therefore fails here
// until it gets a handler.
TEST_F(HandlerTable, EveryServerMessageHasItsHandlerAndNothingElseHasOne) {
  size_t count = 0;
  const HandlerEntry* table = GetHandlerTable(count);
  std::set<uint16_t> handled;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_TRUE(IsServerMessage(table[i].opcode)) << table[i].opcode;
    EXPECT_NE(table[i].handler, nullptr);
    EXPECT_TRUE(handled.insert(table[i].opcode).second) << "twice: " << table[i].opcode;
    // Opcodes must rise strictly from entry to entry, so a new handler has to be inserted at its
    // place and not appended.
    if (i > 0) EXPECT_LT(table[i - 1].opcode, table[i].opcode);
  }
  size_t messages = 0;
  const MessageInfo* info = GetMessageTable(messages);
  // The test is for "not Out", so a message that travels both ways needs a handler too.
  for (size_t i = 0; i < messages; ++i)
    if (info[i].direction != MessageDirection::Out) EXPECT_EQ(handled.count(info[i].opcode), 1u) << info[i].name;
  // A request only the client sends has no handler, and HandleMessage reports that by returning
  // false.
  EXPECT_EQ(FindHandler(REQ_LOBBY_ENTER), nullptr);
  Packet request = Message(REQ_ROOM_LIST, {});
  EXPECT_FALSE(HandleMessage(context, request));
}

TEST_F(HandlerTable, TheInstalledTableIsWhatTheClientDispatches) {
  GameClient client;
  InstallHandlers(client, context);
  Packet message = Message(EVT_ROOM_TITLE, srv::MessageWriter().Str("Dispatched").Data());
  client.Dispatch(message);
  EXPECT_STREQ(g_GameData.m_Room.m_szTitle, "Dispatched");
  EXPECT_EQ(host.Packets(), (Packets{{EVT_ROOM_TITLE, 0, 0}}));

  // After removal the same opcode is dispatched with a different title. If a handler were still
  // installed, the new text would replace "Dispatched".
  RemoveHandlers(client);
  Packet again = Message(EVT_ROOM_TITLE, srv::MessageWriter().Str("Not any more").Data());
  client.Dispatch(again);
  EXPECT_STREQ(g_GameData.m_Room.m_szTitle, "Dispatched");
}

// Whatever the bytes, no handler reads or writes outside the records, and the bounds hold.
TEST_F(HandlerTable, EveryHandlerTakesEmptyShortAndHostilePayloads) {
  // The lengths are nothing at all, less than one 32-bit field, a middling size, and the most that
  // fits in a packet beside its header. Bytes of 0xFF turn counts and indexes into their largest
  // value, or -1 when signed.
  std::vector<std::vector<uint8_t>> payloads = {{},
                                                std::vector<uint8_t>(3, 0xFF),
                                                std::vector<uint8_t>(64, 0xFF),
                                                std::vector<uint8_t>(PACKET_MAX - PACKET_HEADER, 0xFF)};
  // A one-byte count reads as 1 here, so loops over entries really run; a 32-bit field reads as
  // 0x01010101, which is still far too large for an index.
  std::vector<uint8_t> counting(PACKET_MAX - PACKET_HEADER, 0x01);  // small counts and slot 1
  payloads.push_back(counting);
  size_t count = 0;
  const HandlerEntry* table = GetHandlerTable(count);
  // Two screens, two planets, five payloads and two master states give 40 calls of each handler.
  // Nothing is reset in between, so handlers also run on whatever the earlier ones left in the
  // globals.
  for (int32_t screen : {SCREEN_WAITING, SCREEN_PLAY}) {
    host.screen = screen;
    for (int32_t planet : {PLANET_NONE, 0}) {
      g_GameData.m_nPlanet = planet;
      for (const std::vector<uint8_t>& payload : payloads) {
        for (size_t i = 0; i < count; ++i) {
          for (uint8_t master : {uint8_t(0), uint8_t(1)}) {
            // Set again before each message, since the handlers share g_MyInfo and one of them may
            // have changed it.
            g_MyInfo.SetMaster(master);
            Receive(table[i].opcode, payload);
          }
        }
      }
    }
  }
  // Counts may equal the number of rows, but an index such as m_bySlot must stay below its limit,
  // hence LE here and LT there.
  EXPECT_LE(g_GameData.m_nRoomCount, uint32_t(ROOM_ROWS));
  EXPECT_LE(g_GameData.m_Channels.m_nCount, uint32_t(CHANNEL_ROWS));
  EXPECT_LT(g_MyInfo.m_bySlot, ROOM_SLOTS);
  EXPECT_LE(g_MyInfo.m_nSongCount, PLAYER_SONGS_MAX);
  // A length below the array size proves that the terminator lies inside the field.
  EXPECT_LT(std::strlen(g_MyInfo.m_szName), sizeof g_MyInfo.m_szName);
  EXPECT_LT(std::strlen(g_GameData.m_Room.m_szTitle), sizeof g_GameData.m_Room.m_szTitle);
  for (uint8_t flag : g_GameData.m_Room.m_byTeamResult) EXPECT_LE(flag, 1);
  for (const PushedLine& line : host.lines) EXPECT_LT(line.text.size(), 256u);
  for (const Posted& m : host.messages) {
    // Slots posted to the screens are room slots.
    const bool bySlot = m.a == EVT_PLAYER_JOINED || m.a == EVT_PLAYER_LEFT || m.a == EVT_SLOT_CHANGED ||
                        m.a == EVT_PLAYER_TEAM || m.a == EVT_PLAYER_ITEM || m.a == EVT_PLAYER_READY ||
                        m.a == EVT_PLAYER_LOADED || m.a == EVT_PLAYER_OUT || m.a == EVT_BACK_TO_ROOM ||
                        m.a == EVT_PLAYER_SONG_UNAVAILABLE || m.a == EVT_PLAYER_SONGS || m.a == 0 || m.a == 1;
    if (m.kind == MSG_PACKET && bySlot) EXPECT_LT(m.b, ROOM_SLOTS) << m.a;
    // Chat messages carry the slot in the low 16 bits of the second argument, so the upper half is
    // masked off first: 0x00020003 means slot 3.
    if (m.kind == MSG_PACKET && (m.a == EVT_ROOM_CHAT || m.a == EVT_ROOM_CHAT2)) EXPECT_LT(m.b & 0xFFFF, ROOM_SLOTS);
  }
}

}  // namespace
