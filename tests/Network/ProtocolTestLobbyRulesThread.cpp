// The test server's lobby rules with two clients over loopback: lobby lines reach every player,
// a whisper reaches only the one named and a whisper to nobody (or to oneself) is refused, the
// join checks are the server's own (level limits, single-player rooms, playing, full, password),
// and only a room's host may rename it or kick a player.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackFixture.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"

namespace {

class LobbyRulesOverLoopback : public LoopbackClientTest {
 protected:
  // Both clients connected; the second one records what it hears.
  void Start(srv::ServerOptions options) {
    ASSERT_TRUE(StartServer(options));
    ASSERT_TRUE(ConnectClient());
    other = std::make_unique<GameClient>();
    other->SetEvents(&events);
    ASSERT_TRUE(other->Connect(nullptr, 0, &servers, &ports));
    ASSERT_TRUE(server.WaitForAccepted(2, 5000));
    for (GameClient* c : {client.get(), other.get()}) {
      Heard& h = c == client.get() ? first : second;
      c->SetHandler(EVT_LOBBY_CHAT, [&h](Packet& p) {
        ChatLine line;
        ReadChatLine(p, line);
        h.lines.push_back(std::string(line.m_szName) + ": " + line.m_szText);
      });
      c->SetHandler(EVT_WHISPER, [&h](Packet& p) {
        ChatLine line;
        ReadChatLine(p, line);
        h.whispers.push_back(std::string(line.m_szName) + ": " + line.m_szText);
      });
      c->SetHandler(ACK_WHISPER, [&h](Packet& p) {
        WhisperReply reply;
        ReadWhisperReply(p, reply);
        h.whisperResults.push_back(reply.m_nResult);
      });
      c->SetHandler(ACK_ROOM_JOIN, [&h](Packet& p) {
        RoomJoinReply reply;
        ReadRoomJoinReply(p, reply);
        h.joins.push_back(reply.m_nResult);
      });
      c->SetHandler(EVT_ROOM_TITLE, [&h](Packet& p) {
        char title[64] = {};
        ReadRoomTitle(p, title);
        h.titles.push_back(title);
      });
      c->SetHandler(EVT_ROOM_EXPELLED, [&h](Packet&) { ++h.expelled; });
      c->SetHandler(ACK_LOBBY_ENTER, [&h](Packet&) { ++h.entered; });
    }
    // One after the other, so that the first is "Player" and the second "Player2".
    for (GameClient* c : {client.get(), other.get()}) {
      Heard& h = c == client.get() ? first : second;
      Packet enter;
      MakeEmpty(enter, REQ_LOBBY_ENTER);
      ASSERT_TRUE(c->SendRequest(enter));
      ASSERT_TRUE(Both([&h] { return h.entered == 1; }));
    }
  }
  // Runs both clients' frames until cond holds.
  bool Both(const std::function<bool()>& cond) {
    return WaitUntil([&] {
      client->Process();
      other->Process();
      return cond();
    });
  }
  // Lets both clients take what arrived in a short while.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      client->Process();
      other->Process();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void TearDown() override {
    if (other) other->Disconnect();
    other.reset();
    LoopbackClientTest::TearDown();
  }

  struct Heard {
    std::vector<std::string> lines, whispers, titles;
    std::vector<int32_t> whisperResults, joins;
    int expelled = 0;
    int entered = 0;
  };
  std::unique_ptr<GameClient> other;
  Heard first, second;
};

// Two players are told apart by their connection: the second "Player" is "Player2".
TEST_F(LobbyRulesOverLoopback, ChatReachesEveryoneAndAWhisperOnlyItsTarget) {
  srv::ServerOptions options;
  options.lobbyAccount.name = "Player";
  options.bots = {{"Rival", 12, "hi back", "got it"}};
  Start(options);

  Packet p;
  MakeLobbyChat(p, "hello all");
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Both([&] { return first.lines.size() == 2 && second.lines.size() == 2; }));
  EXPECT_EQ(first.lines, (std::vector<std::string>{"Player: hello all", "Rival: hi back"}));
  EXPECT_EQ(second.lines, first.lines);

  MakeWhisper(p, "Player2", "psst");
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Both([&] { return first.whisperResults.size() == 1 && second.whispers.size() == 1; }));
  EXPECT_EQ(first.whisperResults[0], 0);
  EXPECT_EQ(second.whispers[0], "Player: psst");
  EXPECT_TRUE(first.whispers.empty());

  // The scripted player whispers back; a name nobody has, and one's own, are refused.
  clock.ms += 2000;  // past the whisper's throttle
  MakeWhisper(p, "Rival", "and you?");
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Both([&] { return first.whispers.size() == 1; }));
  EXPECT_EQ(first.whispers[0], "Rival: got it");
  for (const char* nobody : {"Nobody", "Player"}) {
    clock.ms += 2000;
    MakeWhisper(p, nobody, "hello?");
    ASSERT_TRUE(client->SendRequest(p));
  }
  ASSERT_TRUE(Both([&] { return first.whisperResults.size() == 4; }));
  EXPECT_EQ(first.whisperResults, (std::vector<int32_t>{0, 0, -1, -1}));
  Settle();
  EXPECT_EQ(second.whispers.size(), 1u);
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST_F(LobbyRulesOverLoopback, TheServerChecksJoinsAndTheHostsRights) {
  srv::ServerOptions options;
  srv::AddDemoLobby(options);
  options.lobbyAccount.level = 3;
  Start(options);

  // Room 2 takes levels 20 to 40, room 5 is a single-player room, 4 is playing, 3 is full, 1 is
  // locked, 99 does not exist; room 0 takes the player.
  Packet p;
  for (uint32_t room : {2u, 5u, 4u, 3u, 1u, 99u}) {
    MakeRoomJoin(p, room, 0, nullptr);
    ASSERT_TRUE(other->SendRequest(p));
    ASSERT_TRUE(Both([&] { return second.joins.size() == 1; })) << room;
    const std::vector<int32_t> wanted = {room == 2 || room == 99 ? srv::JOIN_FAILED
                                         : room == 5             ? srv::JOIN_SINGLE
                                         : room == 4             ? srv::JOIN_PLAYING
                                         : room == 3             ? srv::JOIN_FULL
                                                                 : srv::JOIN_WRONG_PASSWORD};
    EXPECT_EQ(second.joins, wanted) << room;
    second.joins.clear();
  }

  // The first client makes a room and hosts it; the second joins it.
  MakeRoomCreate(p, "Mine", 1, 0, nullptr, 0, 0);
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Both([&] { return server.GetRooms().size() == 8; }));
  const uint32_t mine = server.GetRooms().back().number;
  EXPECT_EQ(mine, 7u);  // its place in the list
  MakeRoomJoin(p, mine, 0, nullptr);
  ASSERT_TRUE(other->SendRequest(p));
  ASSERT_TRUE(Both([&] { return second.joins.size() == 1; }));
  EXPECT_EQ(second.joins[0], 0);

  // A player who is not the host can neither rename the room nor kick anybody.
  MakeRoomTitle(p, "Taken over");
  ASSERT_TRUE(other->SendRequest(p));
  MakeRoomKick(p, 0);
  ASSERT_TRUE(other->SendRequest(p));
  Settle();
  EXPECT_TRUE(first.titles.empty());
  EXPECT_EQ(server.GetRooms().back().title, "Mine");
  EXPECT_EQ(server.GetRooms().back().members.size(), 2u);

  // The host can.
  MakeRoomTitle(p, "Renamed");
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Both([&] { return first.titles.size() == 1 && second.titles.size() == 1; }));
  EXPECT_EQ(second.titles[0], "Renamed");
  MakeRoomKick(p, 1);
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Both([&] { return second.expelled == 1; }));
  // The kicked player's slot is free again; the host keeps slot 0.
  EXPECT_EQ(server.GetRooms().back().players, 1u);
  EXPECT_LT(server.GetRooms().back().members[1].connection, 0);
  EXPECT_TRUE(server.GetErrors().empty());
}

}  // namespace
