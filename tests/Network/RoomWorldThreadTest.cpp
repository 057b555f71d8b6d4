// The test server's waiting room over loopback: a scripted player joins and gets ready, the host's
// rights (a player who does not host is answered but changes nothing), the host leaving hands the
// room on, kicks close and open slots and put players out, and the start waits for everyone but
// the host.
#include <gtest/gtest.h>

#include <vector>

#include "LoopbackFixture.h"
#include "NetTestSupport.h"
#include "Network/GameClient.h"
#include "Network/Protocol.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"
#include "server/TestServer.h"

namespace {

class RoomOverLoopback : public LoopbackClientTest {
 protected:
  bool Enter(std::vector<srv::ScriptStep> after) {
    srv::ServerOptions options;
    options.script = {srv::ScriptStep::Connect(), srv::ScriptStep::JoinRoom(1, 1001)};
    options.script.insert(options.script.end(), after.begin(), after.end());
    client->SetHandler(ACK_ROOM_JOIN, [this](Packet& p) { joined = ReadRoomJoinReply(p, join); });
    client->SetHandler(EVT_PLAYER_JOINED, [this](Packet& p) {
      PlayerJoined j;
      if (ReadPlayerJoined(p, j)) joins.push_back(j.m_bySlot);
    });
    client->SetHandler(EVT_PLAYER_LEFT, [this](Packet& p) {
      PlayerLeft l;
      if (ReadPlayerLeft(p, l)) lefts.push_back(l);
    });
    for (uint16_t op : {EVT_SLOT_CHANGED, EVT_PLAYER_READY}) {
      client->SetHandler(op, [this, op](Packet& p) {
        SlotValue v;
        if (ReadSlotValue(p, v)) (op == EVT_SLOT_CHANGED ? slots : readies).push_back(v);
      });
    }
    client->SetHandler(ACK_GAME_START, [this](Packet& p) {
      GameStartReply r;
      if (ReadGameStartReply(p, r)) starts.push_back(r.m_nResult);
    });
    return StartServer(options) && ConnectClient() && Pump([this] { return joined; });
  }
  void Kick(uint8_t slot) {
    client->ClearPending();
    Packet p;
    MakeRoomKick(p, slot);
    ASSERT_TRUE(client->SendRequest(p));
  }
  void Start() {
    client->ClearPending();
    Packet p;
    MakeEmpty(p, REQ_GAME_START);
    ASSERT_TRUE(client->SendRequest(p));
  }

  bool joined = false;
  RoomJoinReply join;
  std::vector<uint8_t> joins;
  std::vector<PlayerLeft> lefts;
  std::vector<SlotValue> slots, readies;
  std::vector<uint32_t> starts;
};

TEST_F(RoomOverLoopback, TheHostsRightsPassOnWhenTheHostLeaves) {
  ASSERT_TRUE(
      Enter({srv::ScriptStep::JoinPlayer("Guest", 1), srv::ScriptStep::Wait(1200), srv::ScriptStep::LeavePlayer(0)}));
  ASSERT_EQ(join.m_bySlot, 1);
  ASSERT_TRUE(Pump([this] { return !joins.empty() && !readies.empty(); }));
  EXPECT_EQ(joins[0], 2);
  EXPECT_EQ(readies[0].m_bySlot, 2);  // the scripted player gets ready by itself
  EXPECT_EQ(readies[0].m_byValue, 1);

  // Not the host: answered, nothing changes.
  Kick(5);
  Start();
  ASSERT_TRUE(Pump([this] { return !slots.empty() && !starts.empty(); }));
  EXPECT_EQ(slots[0].m_byValue, 0);
  EXPECT_EQ(starts[0], 1u);

  // The host leaves: the client hosts.
  ASSERT_TRUE(Pump([this] { return !lefts.empty(); }));
  EXPECT_EQ(lefts[0].m_bySlot, 0);
  EXPECT_EQ(lefts[0].m_byNewHost, 1);

  // An open slot is closed, then opened; a player is put out.
  Kick(5);
  ASSERT_TRUE(Pump([this] { return slots.size() == 2; }));
  EXPECT_EQ(slots[1].m_bySlot, 5);
  EXPECT_EQ(slots[1].m_byValue, 2);
  Kick(5);
  ASSERT_TRUE(Pump([this] { return slots.size() == 3; }));
  EXPECT_EQ(slots[2].m_byValue, 0);
  Kick(2);
  ASSERT_TRUE(Pump([this] { return slots.size() == 4; }));
  EXPECT_EQ(slots[3].m_bySlot, 2);
  EXPECT_EQ(slots[3].m_byValue, 3);
  // Alone, the host may start.
  Start();
  ASSERT_TRUE(Pump([this] { return starts.size() == 2; }));
  EXPECT_EQ(starts[1], 0u);
}

TEST_F(RoomOverLoopback, TheStartWaitsUntilEveryoneIsReady) {
  ASSERT_TRUE(Enter({srv::ScriptStep::LeavePlayer(0), srv::ScriptStep::JoinPlayer("Guest", 1)}));
  ASSERT_TRUE(Pump([this] { return !lefts.empty() && !joins.empty(); }));
  Start();  // the new player is not ready yet
  ASSERT_TRUE(Pump([this] { return !starts.empty(); }));
  EXPECT_EQ(starts[0], 1u);
  ASSERT_TRUE(Pump([this] { return !readies.empty(); }));
  Start();
  ASSERT_TRUE(Pump([this] { return starts.size() == 2; }));
  EXPECT_EQ(starts[1], 0u);
}

// A room the client created itself: its host counts as ready, so the start waits only for the
// scripted player who joined it.
TEST_F(RoomOverLoopback, TheHostOfACreatedRoomStartsOnceTheOthersAreReady) {
  srv::ServerOptions options;
  options.script = {srv::ScriptStep::Connect(), srv::ScriptStep::ExpectMessage(REQ_ROOM_CREATE),
                    srv::ScriptStep::JoinPlayer("Guest", 1)};
  bool created = false;
  client->SetHandler(ACK_ROOM_CREATE, [&created](Packet&) { created = true; });
  client->SetHandler(EVT_PLAYER_READY, [this](Packet& p) {
    SlotValue v;
    if (ReadSlotValue(p, v)) readies.push_back(v);
  });
  client->SetHandler(ACK_GAME_START, [this](Packet& p) {
    GameStartReply r;
    if (ReadGameStartReply(p, r)) starts.push_back(r.m_nResult);
  });
  ASSERT_TRUE(StartServer(options) && ConnectClient());
  Packet p;
  MakeRoomCreate(p, "Mine", 1, 0, nullptr, 0, 0);
  ASSERT_TRUE(client->SendRequest(p));
  ASSERT_TRUE(Pump([&created] { return created; }));
  ASSERT_TRUE(Pump([this] { return !readies.empty(); }));
  Start();
  ASSERT_TRUE(Pump([this] { return !starts.empty(); }));
  EXPECT_EQ(starts[0], 0u);
}

}  // namespace
