// The game client's request list (awaited replies, throttles), per-frame keep-alive, silence and
// late-reply notices, driven by a clock the test sets; no network thread runs here.
#include <gtest/gtest.h>

#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "NetTestSupport.h"
#include "Platform/Clock.h"

namespace {

const char* const kNetworkError = "Network Error             .";

class GameClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.ms = 100000;
    plat::InstallManualClock(&clock);
    g_GameData.Clear();
    SetAppServices(&events);
    client = std::make_unique<GameClient>();
    client->SetEvents(&events);
  }
  void TearDown() override {
    client.reset();
    SetAppServices(nullptr);
    plat::InstallManualClock(nullptr);
    g_GameData.Clear();
  }
  Packet Request(uint16_t opcode) {
    Packet p;
    p.Setup(opcode);
    return p;
  }
  // A reply as the dispatcher receives it.
  void Reply(uint16_t opcode) {
    Packet p;
    p.Setup(opcode);
    client->Dispatch(p);
  }
  void Advance(uint32_t ms) { clock.ms += ms; }
  size_t Sent() { return static_cast<size_t>(client->GetConnection().GetSendQueueCount()); }
  int CountNotices(const std::string& text) {
    int n = 0;
    for (auto& [code, t] : events.Notices()) n += t == text;
    return n;
  }

  plat::ManualClock clock;
  RecordingEvents events;
  std::unique_ptr<GameClient> client;
};

TEST_F(GameClientTest, AwaitedRequestIsSentOnceUntilItsReply) {
  EXPECT_TRUE(client->SendPacket(Request(REQ_ROOM_LIST), 1, 0));
  EXPECT_FALSE(client->SendPacket(Request(REQ_ROOM_LIST), 1, 0));
  EXPECT_EQ(Sent(), 1u);
  EXPECT_TRUE(client->IsPending(0));
  Reply(ACK_ROOM_LIST);
  EXPECT_FALSE(client->IsPending(0));
  EXPECT_TRUE(client->SendPacket(Request(REQ_ROOM_LIST), 1, 0));
  EXPECT_EQ(Sent(), 2u);

  // REQ_DISCONNECT awaits 0xFFF1 like any other request.
  EXPECT_TRUE(client->SendPacket(Request(REQ_DISCONNECT), 1, 0));
  ASSERT_EQ(client->GetRequests().size(), 2u);
  EXPECT_EQ(client->GetRequests()[1].opcode, 0xFFF1);
}

TEST_F(GameClientTest, ThrottledRequestIsRefusedWithinItsInterval) {
  EXPECT_TRUE(client->SendPacket(Request(REQ_LOBBY_CHAT), 1, 1000));
  Advance(1000);
  EXPECT_FALSE(client->SendPacket(Request(REQ_LOBBY_CHAT), 1, 1000));  // not more than 1000 ms
  EXPECT_TRUE(client->IsPending(REQ_LOBBY_CHAT));
  EXPECT_FALSE(client->IsPending(0));  // throttle marks are no awaited replies
  Advance(1);
  EXPECT_TRUE(client->SendPacket(Request(REQ_LOBBY_CHAT), 1, 1000));
  EXPECT_EQ(Sent(), 2u);
  ASSERT_EQ(client->GetRequests().size(), 1u);  // one mark, no awaited entry
  EXPECT_EQ(client->GetRequests()[0].interval, 1000);

  Advance(1001);
  EXPECT_FALSE(client->IsPending(REQ_LOBBY_CHAT));  // an expired mark is removed
  EXPECT_TRUE(client->GetRequests().empty());
}

TEST_F(GameClientTest, ThrottleIsJudgedByTheIntervalOfEachCall) {
  // A second send of the same opcode is measured against its own interval, not the one the mark
  // was made with.
  struct Case {
    uint16_t first;   // interval of the first send
    uint32_t wait;    // ms between the two sends
    uint16_t second;  // interval of the second send
    bool sent;
  };
  const Case cases[] = {
      {5000, 2000, 1000, true},
      {1000, 2000, 5000, false},
      {1000, 1000, 1000, false},
      {1000, 1001, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << " after " << c.wait);
    client->ClearPending();
    ASSERT_TRUE(client->SendPacket(Request(REQ_GAME_EXIT), 1, c.first));
    Advance(c.wait);
    EXPECT_EQ(client->SendPacket(Request(REQ_GAME_EXIT), 1, c.second), c.sent);
  }
}

TEST_F(GameClientTest, ThrottleMarkInFrontOfAnAwaitedEntryKeepsIt) {
  // A throttle mark with opcode 4003 stands before the awaited reply 4003 of REQ_ROOM_STAGE: the
  // reply's search stops at the mark, so the awaited entry stays and is reported late.
  ASSERT_TRUE(client->SendPacket(Request(EVT_ROOM_STAGE), 0, 1000));
  ASSERT_TRUE(client->SendPacket(Request(REQ_ROOM_STAGE), 1, 0));
  Reply(EVT_ROOM_STAGE);
  EXPECT_TRUE(client->IsPending(0));
  Advance(25001);
  client->OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  client->Process();
  EXPECT_EQ(CountNotices("Sv not response"), 1);
}

TEST_F(GameClientTest, LeavingAwaitsAReplyThatNeverComesWithoutALateNotice) {
  // REQ_DISCONNECT awaits 0xFFF1, which no server sends: the server closes the connection, after
  // which the late-reply check no longer runs, and the next Connect empties the list.
  client->OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  ASSERT_TRUE(SendRequest(Request(REQ_DISCONNECT)));
  ASSERT_EQ(client->GetRequests().size(), 1u);
  EXPECT_EQ(client->GetRequests()[0].opcode, 0xFFF1);
  client->OnNetworkEvent(NET_EVENT_CLOSED, 0);
  for (int i = 0; i < 4; ++i) {
    Advance(10000);
    client->Process();
  }
  EXPECT_EQ(CountNotices("Sv not response"), 0);
  EXPECT_TRUE(client->IsPending(0));  // until the next Connect
  std::vector<std::string> servers{"not-an-address"};
  std::vector<int32_t> ports{1};
  EXPECT_FALSE(client->Connect(nullptr, 0, &servers, &ports));
  EXPECT_TRUE(client->GetRequests().empty());
}

TEST_F(GameClientTest, OverflowedPacketIsRefused) {
  Packet p = Request(REQ_LOBBY_CHAT);
  std::string text(PACKET_MAX, 'x');
  EXPECT_FALSE(p.WriteString(text.c_str()));
  EXPECT_FALSE(client->SendPacket(p, 0, 0));
  EXPECT_EQ(Sent(), 0u);
}

TEST_F(GameClientTest, SilenceBringsKeepAlivesThenTheNetworkErrorNotice) {
  client->OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  Advance(15000);
  client->Process();
  EXPECT_EQ(Sent(), 0u);  // not more than 15 s yet
  Advance(1);
  client->Process();
  EXPECT_EQ(Sent(), 1u);  // the first keep-alive
  Advance(15000);
  client->Process();
  EXPECT_EQ(CountNotices(kNetworkError), 0);
  Advance(1);
  client->Process();
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(CountNotices(kNetworkError), 1);
  ASSERT_FALSE(events.Notices().empty());
  EXPECT_EQ(events.Notices().back().first, POPUP_CODE_DISCONNECT_ALT);
  Advance(15001);
  client->Process();
  EXPECT_EQ(CountNotices(kNetworkError), 2);   // repeated every 15 s of silence
  EXPECT_TRUE(client->GetRequests().empty());  // keep-alives await nothing
}

TEST_F(GameClientTest, NoKeepAliveOnLoginIntroAndChannelScreens) {
  client->OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  for (int screen : {SCREEN_LOGIN, SCREEN_INTRO, SCREEN_CHANNEL}) {
    events.m_nScreen = screen;
    for (int i = 0; i < 5; ++i) {
      Advance(16000);
      client->Process();
    }
  }
  EXPECT_EQ(Sent(), 0u);
  EXPECT_TRUE(events.Notices().empty());
}

TEST_F(GameClientTest, LateRepliesAreReportedOnePerCheck) {
  client->OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  events.m_nScreen = SCREEN_LOGIN;  // no keep-alive noise
  ASSERT_TRUE(client->SendPacket(Request(REQ_ROOM_LIST), 1, 0));
  ASSERT_TRUE(client->SendPacket(Request(REQ_USER_LIST), 1, 0));
  Advance(20000);
  client->Process();
  EXPECT_EQ(CountNotices("Sv not response"), 0);
  Advance(5001);  // 25 s old, and the check is due
  client->Process();
  EXPECT_EQ(CountNotices("Sv not response"), 1);
  EXPECT_EQ(events.Notices().back().first, POPUP_CODE_DISCONNECT);
  EXPECT_TRUE(client->IsPending(0));  // the second is still outstanding
  Advance(1000);
  client->Process();
  EXPECT_EQ(CountNotices("Sv not response"), 1);  // the next check is 5 s away
  Advance(4001);
  client->Process();
  EXPECT_EQ(CountNotices("Sv not response"), 2);
  EXPECT_FALSE(client->IsPending(0));
}

TEST_F(GameClientTest, OversizedAndUndersizedPacketsAreNeverQueued) {
  Packet p = Request(REQ_LOBBY_CHAT);
  p.SetLength(8193);
  EXPECT_FALSE(client->GetConnection().QueueSend(p));
  p.SetLength(3);
  EXPECT_FALSE(client->GetConnection().QueueSend(p));
  EXPECT_EQ(Sent(), 0u);
  EXPECT_TRUE(events.Notices().empty());
}

TEST_F(GameClientTest, ConnectNeedsAServerList) {
  std::vector<std::string> servers;
  std::vector<int32_t> ports;
  EXPECT_FALSE(client->Connect(nullptr, 0, nullptr, nullptr));
  EXPECT_FALSE(client->Connect(nullptr, 0, &servers, &ports));  // an empty list has no server
  servers = {"not-an-address", "300.1.1.1"};
  ports = {1, 2};
  EXPECT_FALSE(client->Connect(nullptr, 0, &servers, &ports));
  EXPECT_FALSE(client->IsConnected());
}

TEST_F(GameClientTest, ProtocolTableSendRules) {
  // Throttled requests carry the await flag and register no awaited reply.
  for (uint16_t op : {REQ_ROOM_CREATE, REQ_LOBBY_CHAT, REQ_WHISPER, REQ_GIFT_LIST, REQ_GAME_EXIT}) {
    const RequestRule* rule = FindRequestRule(op);
    ASSERT_NE(rule, nullptr) << op;
    EXPECT_EQ(rule->await, 1) << op;
    EXPECT_NE(rule->interval, 0) << op;
    EXPECT_TRUE(SendRequest(Request(op))) << op;
  }
  EXPECT_FALSE(client->IsPending(0));
  for (uint16_t op : {REQ_ACCOUNT_KEY, REQ_ACCOUNT_LOGIN, REQ_CHANNEL_LIST, REQ_DISCONNECT}) {
    EXPECT_TRUE(SendRequest(Request(op))) << op;
    EXPECT_FALSE(SendRequest(Request(op))) << op;
  }
  EXPECT_EQ(client->GetRequests().size(), 5u + 4u);
  EXPECT_FALSE(SendRequest(Request(ACK_CHANNEL_LIST)));  // not a client message
}

TEST(GameDataTest, ConstructedState) {
  GameData data;
  EXPECT_EQ(data.m_nPlanet, PLANET_NONE);
  for (int p = 0; p < PLANET_COUNT; ++p) {
    EXPECT_EQ(data.m_bPlanetJoined[p], 0);
    for (const ChannelRow& row : data.m_Planets[p]) EXPECT_EQ(row.m_nUsers | row.m_wChannelId | row.m_byOpen, 0u);
  }
  std::strcpy(data.m_szPassword, "secret");
  data.Clear();
  EXPECT_STREQ(data.m_szPassword, "");
  EXPECT_EQ(data.m_nConnState.load(), CONN_NONE);
}

}  // namespace
