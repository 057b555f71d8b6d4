// A room game over loopback against the test server's scripted room: the join and the start, every
// player's loading (the server's own player after its delay), the syncs echoed to their sender as
// well, the results once every player has sent one, the album's stages and the return to the room.
#include <gtest/gtest.h>

#include <vector>

#include "LoopbackFixture.h"
#include "NetTestSupport.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Network/ProtocolRoom.h"
#include "server/TestServer.h"

namespace {

class GameOverLoopback : public LoopbackClientTest {
 protected:
  // The client connected and put into a scripted room of that mode; the game started.
  bool StartGame(uint32_t mode, uint32_t albumSongs = 1) {
    srv::ServerOptions options;
    options.scriptedLoadMs = 100;
    options.scriptedSyncMs = 50;
    options.script = {srv::ScriptStep::Connect(), srv::ScriptStep::JoinRoom(mode, 1001, 2, albumSongs),
                      srv::ScriptStep::StartGame(42)};
    client->SetHandler(ACK_ROOM_JOIN, [this](Packet& p) { joined = ReadRoomJoinReply(p, join); });
    client->SetHandler(ACK_GAME_START, [this](Packet& p) { started = ReadGameStartReply(p, start); });
    client->SetHandler(EVT_PLAYER_LOADED, [this](Packet& p) {
      uint8_t slot = 0;
      if (ReadSlot(p, slot)) loaded.push_back(slot);
    });
    client->SetHandler(EVT_PLAYER_SYNC, [this](Packet& p) {
      PlayerSync sync;
      if (ReadPlayerSync(p, sync)) syncs.push_back(sync);
    });
    for (uint16_t op : {EVT_GAME_RESULT, EVT_GAME_RESULT2}) {
      client->SetHandler(op, [this, op](Packet& p) {
        std::vector<GameResultEntry> entries;
        if (ReadGameResult(p, entries)) results.push_back({op, entries});
      });
    }
    client->SetHandler(EVT_BACK_TO_ROOM, [this](Packet& p) { ReadBackToRoom(p, back); });
    return StartServer(options) && ConnectClient() && Pump([this] { return joined && started; });
  }
  void Send(const Packet& p) { ASSERT_TRUE(client->SendRequest(p)); }
  void SendResult(uint32_t score) {
    PlayerInfo record;
    record.AddCool(10);
    record.AddMiss(2);
    record.SetScore(score);
    record.SetLife(1000);
    Packet p;
    MakeGameResult(p, record);
    Send(p);
  }

  bool joined = false, started = false;
  RoomJoinReply join;
  GameStartReply start;
  std::vector<uint8_t> loaded;
  std::vector<PlayerSync> syncs;
  std::vector<std::pair<uint16_t, std::vector<GameResultEntry>>> results;
  BackToRoom back{0xFF, 0};
};

TEST_F(GameOverLoopback, AVersusGameFromTheStartToTheRoom) {
  ASSERT_TRUE(StartGame(1));
  EXPECT_EQ(join.m_nResult, 0);
  EXPECT_EQ(join.m_bySlot, 1);
  EXPECT_EQ(join.m_byMode, 1);
  ASSERT_GE(join.m_nSlots, 1);
  EXPECT_EQ(join.m_Slots[0].m_nState, 1u);
  EXPECT_STREQ(join.m_Slots[0].m_Player.m_szName, "Rival");
  EXPECT_EQ(join.m_Slots[0].m_Player.m_byMaster, 1);
  EXPECT_EQ(start.m_nResult, 0u);
  EXPECT_EQ(start.m_nSeed, 42u);

  // Both players' loaded reports, the client's own included; then the scripted player's syncs.
  Packet p;
  MakeGameLoaded(p, 0);
  Send(p);
  ASSERT_TRUE(Pump([this] { return loaded.size() == 2; }));
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), 1), loaded.end());
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), 0), loaded.end());
  ASSERT_TRUE(Pump([this] { return !syncs.empty(); }));
  EXPECT_EQ(syncs[0].m_bySlot, 0);
  EXPECT_EQ(syncs[0].m_wValue, 1000);
  EXPECT_EQ(syncs[0].m_byRanks[0], 0);  // its growing score leads
  // The client's own sync comes back to it, with its place in the ranking.
  syncs.clear();
  MakeGameSync(p, 0, 900, 1, 99999);
  Send(p);
  ASSERT_TRUE(Pump([this] {
    for (const PlayerSync& s : syncs)
      if (s.m_bySlot == 1) return true;
    return false;
  }));
  for (const PlayerSync& s : syncs) {
    if (s.m_bySlot != 1) continue;
    EXPECT_EQ(s.m_wKind, 0);
    EXPECT_EQ(s.m_wValue, 900);
    EXPECT_EQ(s.m_byRanks[0], 1);
    EXPECT_EQ(s.m_byRanks[2], 0xFF);
  }
  // One result for both, the better score winning.
  SendResult(99999);
  ASSERT_TRUE(Pump([this] { return !results.empty(); }));
  ASSERT_EQ(results[0].first, EVT_GAME_RESULT);
  ASSERT_EQ(results[0].second.size(), 2u);
  for (const GameResultEntry& e : results[0].second) {
    EXPECT_EQ(e.m_nPresent, 1u);
    EXPECT_EQ(e.m_Result.m_byResultFlag, e.m_bySlot == 1 ? 1 : 2);
    if (e.m_bySlot == 1) {
      EXPECT_EQ(e.m_Result.m_wCool, 10);
      EXPECT_EQ(e.m_Result.m_nScore, 99999u);
    }
  }
  // Back in the room.
  MakeEmpty(p, REQ_GAME_EXIT);
  Send(p);
  ASSERT_TRUE(Pump([this] { return back.m_bySlot == 1; }));
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST_F(GameOverLoopback, AnAlbumsStagesEndWithTheLastResult) {
  ASSERT_TRUE(StartGame(2, 2));
  Packet p;
  for (int stage = 0; stage < 2; ++stage) {
    loaded.clear();
    MakeGameLoaded(p, 0);
    Send(p);
    ASSERT_TRUE(Pump([this] { return loaded.size() == 2; })) << stage;
    SendResult(1000);
    ASSERT_TRUE(Pump([this, stage] { return results.size() == static_cast<size_t>(stage + 1); }));
  }
  EXPECT_EQ(results[0].first, EVT_GAME_RESULT);
  EXPECT_EQ(results[1].first, EVT_GAME_RESULT2);
}

}  // namespace
