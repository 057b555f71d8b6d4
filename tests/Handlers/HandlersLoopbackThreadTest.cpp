// The handlers against the loopback test server: real bytes on a real socket through the network
// thread and the game client's dispatch into the handler table, and from there into the state
// manager's queues. The server's world answers the logins of its accounts; its scripted mode
// sends chosen messages at chosen times.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Handlers/GameHandlerHost.h"
#include "Handlers/HandlerContext.h"
#include "Handlers/Handlers.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/StringTable.h"
#include "TestSupport/TestServices.h"
#include "Utility/ArchiveAccess.h"
#include "server/ServerMessages.h"
#include "server/ServerScript.h"
#include "server/TestServer.h"

namespace {

// The game's host with what the application object adds recorded.
class LoopbackHost : public GameHandlerHost {
 public:
  void LeaveLoginServer() override { ++leaves; }
  void ShowNoticePopup(const char* text, uint32_t, uint32_t) override { notices.push_back(text); }
  int leaves = 0;
  std::vector<std::string> notices;
};

class HandlersOverLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    g_GameData.Clear();
    g_MyInfo.Clear();
    for (PlayerInfo& player : g_RoomPlayers) player.Clear();
    SetAppServices(&services);
    SetArchiveAccess(nullptr);  // no archive: the records here carry no item pictures
    context.host = &host;
    InstallHandlers(client, context);
  }
  void TearDown() override {
    client.Disconnect();
    server.Stop();
    g_GameData.Clear();
    g_MyInfo.Clear();
    for (PlayerInfo& player : g_RoomPlayers) player.Clear();
    SetAppServices(nullptr);
  }
  bool Start(const srv::ServerOptions& options) {
    if (!server.Start(options)) return false;
    servers = {"127.0.0.1"};
    ports = {server.GetPort()};
    g_GameData.m_nConnState = CONN_CONNECTING;
    return client.Connect(nullptr, 0, &servers, &ports);
  }
  // Frames of the client (one dispatched message each) until cond holds, in at most 10 s.
  bool Pump(const std::function<bool()>& cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      client.Process();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
  }
  // The state manager's next kind-17 message, taken; {0, 0, 0} while none is queued.
  std::array<intptr_t, 3> TakePacket() {
    const StateMessage m = states.PopMessage(MSG_PACKET);
    return {m.a, m.b, m.c};
  }
  bool WaitForPacket(intptr_t code, std::array<intptr_t, 3>& out) {
    return Pump([&] {
      while (states.GetMessageCount() > 0) {
        out = TakePacket();
        if (out[0] == code) return true;
      }
      return false;
    });
  }
  static std::string Entry(uint32_t id) {
    char text[256];
    plat::LoadStringResource(id, text, sizeof text);
    return text;
  }
  // The login screen's part: the key, then the account login once the key reply was handled.
  void AccountLogin(const char* id, const char* password) {
    Packet key;
    MakeEmpty(key, REQ_ACCOUNT_KEY);
    EXPECT_TRUE(client.SendRequest(key));
    std::array<intptr_t, 3> packet{};
    EXPECT_TRUE(WaitForPacket(ACK_ACCOUNT_KEY, packet));
    Packet login;
    MakeAccountLogin(login, id, password);
    EXPECT_TRUE(client.SendRequest(login));
    // The answer is handled once the request's awaited reply is gone.
    EXPECT_TRUE(Pump([&] { return !client.IsPending(0); }));
  }

  testsupport::NoticeRecorder services;
  StateManager states;
  LoopbackHost host;
  HandlerContext context;
  GameClient client;
  srv::TestServer server;
  std::vector<std::string> servers;
  std::vector<int32_t> ports;
};

TEST_F(HandlersOverLoopback, TheServersLoginAnswersReachTheStateManager) {
  srv::ServerOptions options;
  options.accounts = {{"player", "secret"}, {"blocked", "any", srv::LOGIN_ADMINISTRATOR}};
  ASSERT_TRUE(Start(options));

  struct Case {
    const char* id;
    const char* password;
    uint32_t code;
    std::string notice;
  };
  const Case refusals[] = {
      {"player", "wrong", POPUP_CODE_DISCONNECT_ALT, Entry(65)},   // wrong password
      {"nobody", "secret", POPUP_CODE_DISCONNECT_ALT, Entry(65)},  // unknown account
      {"blocked", "any", 0, "-101 Error. Please inquire of Administrator."},
  };
  for (const Case& test : refusals) {
    SCOPED_TRACE(test.id);
    AccountLogin(test.id, test.password);
    std::array<intptr_t, 3> packet{};
    ASSERT_TRUE(WaitForPacket(ACK_ACCOUNT_LOGIN, packet));
    EXPECT_EQ(states.GetNextPopupId(), uint32_t(POPUP_MESSAGE) << 16 | test.code);
    EXPECT_EQ(states.GetPopupText(), test.notice);
    EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_NONE);
    EXPECT_EQ(host.leaves, 0);
    states.RequestPopup(0, 0, nullptr, 0);
  }

  AccountLogin("player", "secret");
  ASSERT_TRUE(Pump([&] { return host.leaves == 1; }));
  EXPECT_NE(g_GameData.m_nLoginTicket, 0u);
  EXPECT_EQ(states.GetNextScreen(), SCREEN_CHANNEL);
  EXPECT_EQ(states.GetNextPopupId(), 0u);

  // The game login with the ticket on a planet: the channel list follows; a second connection of
  // the same account is refused as already in the game.
  Packet gameKey;
  MakeEmpty(gameKey, REQ_GAME_KEY);
  ASSERT_TRUE(client.SendRequest(gameKey));
  std::array<intptr_t, 3> packet{};
  ASSERT_TRUE(WaitForPacket(ACK_GAME_KEY, packet));
  g_GameData.m_nPlanet = 1;
  Packet gameLogin;
  MakeGameLogin(gameLogin, "player", "secret", g_GameData.m_nLoginTicket);
  ASSERT_TRUE(client.SendRequest(gameLogin));
  ASSERT_TRUE(Pump([&] { return g_GameData.m_bLoggedIn.load() == 1; }));
  EXPECT_TRUE(server.WaitFor(REQ_CHANNEL_LIST, 1, 5000));
  ASSERT_TRUE(WaitForPacket(ACK_CHANNEL_LIST, packet));

  GameClient second;
  InstallHandlers(second, context);
  ASSERT_TRUE(second.Connect(nullptr, 0, &servers, &ports));
  MakeEmpty(gameKey, REQ_GAME_KEY);
  ASSERT_TRUE(second.SendRequest(gameKey));
  auto pumpSecond = [&](const std::function<bool()>& cond) {
    for (int i = 0; i < 10000 && !cond(); ++i) {
      second.Process();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
  };
  ASSERT_TRUE(pumpSecond([&] { return !second.IsPending(0); }));
  MakeGameLogin(gameLogin, "player", "secret", g_GameData.m_nLoginTicket);
  ASSERT_TRUE(second.SendRequest(gameLogin));
  ASSERT_TRUE(pumpSecond([&] { return states.GetPopupText() == Entry(66); }));
  EXPECT_EQ(states.GetNextPopupId(), uint32_t(POPUP_MESSAGE) << 16 | POPUP_CODE_DISCONNECT_ALT);
  second.Disconnect();
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST_F(HandlersOverLoopback, AScriptSendsChosenMessagesAtChosenTimes) {
  srv::Room room;
  room.title = "Loop";
  room.mode = 1;
  room.maxPlayers = 3;
  room.members.resize(1);
  room.members[0].name = "Host";
  room.members[0].host = 1;
  srv::ServerOptions options;
  options.world = false;
  std::string error;
  ASSERT_TRUE(srv::ParseScript(R"(connect
send EVT_ROOM_TITLE "Renamed by script"
send EVT_ROOM_CHAT "Host" "/hello"
send EVT_PLAYER_SYNC u8:0 u16:0 u16:640 00 01 u8:7*6
send EVT_PLAYER_LEFT u8:9 u8:0 u16:0
send EVT_SLOT_CHANGED u8:255 u8:2
at 300
send ACK_GAME_START u32:2
)",
                               options.script, error))
      << error;
  // The join, built with the server's own codec, goes first.
  options.script.insert(options.script.begin() + 1,
                        srv::ScriptStep::SendMessage(ACK_ROOM_JOIN, srv::RoomJoinPayload(room, 1, 0)));
  const auto connected = std::chrono::steady_clock::now();
  ASSERT_TRUE(Start(options));

  std::array<intptr_t, 3> packet{};
  ASSERT_TRUE(WaitForPacket(EVT_ROOM_TITLE, packet));
  EXPECT_EQ(g_MyInfo.m_bySlot, 1);
  EXPECT_STREQ(g_RoomPlayers[0].m_szName, "Host");
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 2);
  EXPECT_EQ(states.GetNextScreen(), SCREEN_WAITING);
  EXPECT_STREQ(g_GameData.m_Room.m_szTitle, "Renamed by script");
  ASSERT_TRUE(WaitForPacket(EVT_ROOM_CHAT, packet));
  EXPECT_EQ(packet[1], 0x000A0000);       // the hello macro from slot 0
  ASSERT_TRUE(WaitForPacket(0, packet));  // a life of the sync, whose code is its kind
  EXPECT_EQ(packet[1], 0);
  EXPECT_EQ(g_RoomPlayers[0].m_wLife, 640);
  EXPECT_EQ(g_MyInfo.m_byRank, 1);

  // The slots outside the room reached the handlers and changed nothing; the start refusal came
  // no earlier than its time.
  ASSERT_TRUE(Pump([&] { return states.GetPopupText() == std::string("Team Error"); }));
  EXPECT_GE(std::chrono::steady_clock::now() - connected, std::chrono::milliseconds(300));
  EXPECT_EQ(states.GetMessageCount(), 0);
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 2);
  for (uint8_t state : {g_GameData.m_Room.m_bySlotState[0], g_GameData.m_Room.m_bySlotState[1]}) EXPECT_EQ(state, 1);
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[2], 0);
  EXPECT_TRUE(server.WaitForScript(5000));
  EXPECT_TRUE(server.GetErrors().empty());
}

}  // namespace
