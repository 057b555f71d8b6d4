// The lobby and room messages over loopback: the client's requests through its send path to the
// test server's world, and the world's replies through the network thread to the typed readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LoopbackFixture.h"
#include "NetTestSupport.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "server/TestServer.h"

namespace {

class LobbyOverLoopback : public LoopbackClientTest {
 protected:
  bool Connect(const srv::ServerOptions& options) { return StartServer(options) && ConnectClient(); }
  // Sends a request with its rule from the message table.
  bool Send(const Packet& p) { return client->SendRequest(p); }
};

TEST_F(LobbyOverLoopback, EntersTheLobbyCreatesListsAndJoinsRooms) {
  srv::ServerOptions options;
  options.lobbyAccount.name = "Neo";
  options.lobbyAccount.ownedSongs = {3, 4};
  srv::Room locked;
  locked.number = 50, locked.title = "Locked", locked.mode = 1, locked.passwordFlag = 1, locked.password = "pw";
  locked.members = {srv::RoomMember{}};
  locked.members[0].name = "Host";
  locked.members[0].host = 1;
  locked.players = 1;
  options.rooms = {locked};
  ASSERT_TRUE(Connect(options));

  LobbyEnterReply lobby;
  bool entered = false;
  client->SetHandler(ACK_LOBBY_ENTER, [&](Packet& p) { entered = ReadLobbyEnterReply(p, lobby); });
  RoomCreateReply created;
  bool createdSeen = false;
  client->SetHandler(ACK_ROOM_CREATE, [&](Packet& p) { createdSeen = ReadRoomCreateReply(p, created); });
  bool listed = false;
  client->SetHandler(ACK_ROOM_LIST,
                     [&](Packet& p) { listed = ReadRoomList(p, g_GameData.m_Rooms, g_GameData.m_nRoomCount); });
  std::vector<RoomJoinReply> joins;
  client->SetHandler(ACK_ROOM_JOIN, [&](Packet& p) {
    joins.emplace_back();
    EXPECT_TRUE(ReadRoomJoinReply(p, joins.back()));
  });
  ChatLine heard;
  client->SetHandler(EVT_LOBBY_CHAT, [&](Packet& p) { ReadChatLine(p, heard); });

  Packet p;
  MakeEmpty(p, REQ_LOBBY_ENTER);
  ASSERT_TRUE(Send(p));
  ASSERT_TRUE(Pump([&] { return entered; }));
  EXPECT_STREQ(lobby.m_szName, "Neo");
  EXPECT_EQ(lobby.m_vOwnedSongs, (std::vector<uint32_t>{3, 4}));

  MakeRoomCreate(p, "Mine", 1, 0, nullptr, 0, 0);
  ASSERT_TRUE(Send(p));
  EXPECT_FALSE(Send(p));  // throttled for 3 s
  ASSERT_TRUE(Pump([&] { return createdSeen; }));
  EXPECT_EQ(created.m_nResult, 0);
  ASSERT_EQ(server.GetRooms().size(), 2u);
  EXPECT_EQ(server.GetRooms()[1].password, "");  // the "1" of no password is no password

  MakeEmpty(p, REQ_ROOM_LIST);
  ASSERT_TRUE(Send(p));
  ASSERT_TRUE(Pump([&] { return listed; }));
  ASSERT_EQ(g_GameData.m_nRoomCount, 2u);
  EXPECT_STREQ(g_GameData.m_Rooms[0].m_szTitle, "Locked");
  EXPECT_EQ(g_GameData.m_Rooms[0].m_byPassword, 1);
  EXPECT_EQ(g_GameData.m_Rooms[1].m_nNumber, created.m_nNumber);

  // The lobby's join (four zero bytes) into a locked room is refused; the password dialog's join
  // gets in.
  MakeRoomJoin(p, 50, 0, nullptr);
  ASSERT_TRUE(Send(p));
  ASSERT_TRUE(Pump([&] { return joins.size() == 1; }));
  EXPECT_EQ(joins[0].m_nResult, -3);
  MakeRoomJoin(p, 50, 1, "pw");
  ASSERT_TRUE(Send(p));
  ASSERT_TRUE(Pump([&] { return joins.size() == 2; }));
  ASSERT_EQ(joins[1].m_nResult, 0);
  EXPECT_EQ(joins[1].m_bySlot, 1);
  EXPECT_STREQ(joins[1].m_szTitle, "Locked");
  EXPECT_EQ(joins[1].m_Slots[0].m_nState, 1u);
  EXPECT_STREQ(joins[1].m_Slots[0].m_Player.m_szName, "Host");
  EXPECT_EQ(server.GetRooms()[0].members.back().unavailable, 1);

  MakeLobbyChat(p, "hello all");
  ASSERT_TRUE(Send(p));
  ASSERT_TRUE(Pump([&] { return heard.m_szText[0] != 0; }));
  EXPECT_STREQ(heard.m_szName, "Neo");
  EXPECT_STREQ(heard.m_szText, "hello all");
  EXPECT_TRUE(server.GetErrors().empty());
}

}  // namespace
