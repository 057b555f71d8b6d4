// The network thread against the loopback test server: login through the key exchange, channel
// list and keep-alive, pings, sends that would block, hostile servers, the notices when a
// connection ends, reconnection and descriptor hygiene. Also built under ThreadSanitizer.
#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "LoopbackFixture.h"
#include "NetTestSupport.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "TestSupport/FakeSocket.h"
#include "ByteStream/ByteStream.h"
#include "server/TestServer.h"

namespace {

const char* const kLost = "Connection is lost  .";
const char* const kNoConnection = "No connection / Incorrect server IP";

// The sockets this process holds (other descriptors come and go with the runtime and sanitizers).
int CountDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(d)) {
      char link[64] = {};
      const std::string path = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t length = readlink(path.c_str(), link, sizeof(link) - 1);
      if (length > 0 && std::strncmp(link, "socket:", 7) == 0) ++n;
    }
    closedir(d);
  }
  return n;
}

// A loopback port on which nothing listens.
int DeadPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  close(fd);
  return ntohs(sa.sin_port);
}

class NetworkThread : public LoopbackClientTest {
 protected:
  bool HasNotice(const std::string& text) {
    for (auto& [code, t] : events.Notices())
      if (t == text) return true;
    return false;
  }
  std::string LastNotice() {
    auto n = events.Notices();
    return n.empty() ? std::string() : n.back().second;
  }
  // A chat line of 6004 bytes that starts with its number.
  bool SendChat(uint32_t number) {
    Packet p;
    p.Setup(REQ_ROOM_CHAT);
    std::vector<uint8_t> body(6000, uint8_t(number));
    p.WriteU32(number);
    p.Write(body.data(), body.size());
    return client->SendPacket(p, 0, 0);
  }
  // Connects to a server that stops reading, then sends numbered chat lines until the socket
  // backs up and one waits in the send queue. The number sent; 0 when it never backed up.
  uint32_t ConnectAndBackUp() {
    srv::ServerOptions options;
    options.receiveBuffer = 4096;
    if (!StartServer(options) || !ConnectClient()) return 0;
    if (!WaitUntil([&] { return client->GetSocket().IsEstablished(); })) return 0;
    server.SetReading(false);
    uint32_t sent = 0;
    while (client->GetConnection().GetSendQueueCount() == 0 && sent < 5000)
      if (!SendChat(sent++)) return 0;
    return sent < 5000 ? sent : 0;
  }
};

TEST_F(NetworkThread, LogsInThroughTheKeyExchangeReadsChannelsAndStaysAlive) {
  srv::ServerOptions options;
  for (uint16_t c = 0; c < 3; ++c) options.channels.push_back({0, uint16_t(c + 1), 100, uint32_t(10 * c), 1});
  ASSERT_TRUE(StartServer(options));

  std::atomic<int> keepAliveAnswers{0};
  int32_t gameLogin = -99;
  client->SetHandler(ACK_ACCOUNT_KEY, [&](Packet& p) {
    KeyReply keys;
    ASSERT_TRUE(ReadKeyReply(p, keys));
    StoreKeyReply(keys);
    Packet login;
    MakeAccountLogin(login, "player", "secret");
    EXPECT_TRUE(SendRequest(login));
  });
  client->SetHandler(ACK_ACCOUNT_LOGIN, [&](Packet& p) {
    AccountLoginReply reply;
    ASSERT_TRUE(ReadAccountLoginReply(p, reply));
    ASSERT_EQ(reply.result, 0);
    g_GameData.m_nLoginTicket = reply.ticket;
    Packet key;
    MakeEmpty(key, REQ_GAME_KEY);
    EXPECT_TRUE(SendRequest(key));
  });
  client->SetHandler(ACK_GAME_KEY, [&](Packet& p) {
    KeyReply keys;
    ASSERT_TRUE(ReadKeyReply(p, keys));
    StoreKeyReply(keys);
    g_GameData.m_nConnState = CONN_GAME_LOGIN;
    Packet login;
    MakeGameLogin(login, "player", "secret", g_GameData.m_nLoginTicket);
    EXPECT_TRUE(SendRequest(login));
  });
  client->SetHandler(ACK_GAME_LOGIN, [&](Packet& p) {
    ASSERT_TRUE(ReadGameLoginReply(p, gameLogin));
    if (gameLogin == 0) g_GameData.m_bLoggedIn = 1;
    Packet list;
    MakeEmpty(list, REQ_CHANNEL_LIST);
    EXPECT_TRUE(SendRequest(list));
  });
  client->SetHandler(ACK_CHANNEL_LIST, [&](Packet& p) { ReadChannelList(p, g_GameData.m_Channels); });
  client->SetHandler(6002, [&](Packet&) { ++keepAliveAnswers; });

  g_GameData.m_nConnState = CONN_CONNECTING;
  ASSERT_TRUE(ConnectClient());
  Packet key;
  MakeEmpty(key, REQ_ACCOUNT_KEY);
  ASSERT_TRUE(SendRequest(key));  // may go out before the connect has finished
  ASSERT_TRUE(Pump([&] { return g_GameData.m_Channels.m_nCount == 3; }));
  EXPECT_EQ(gameLogin, 0);
  EXPECT_EQ(g_GameData.m_Channels.m_Rows[2].m_wChannelId, 3);
  EXPECT_EQ(g_GameData.m_Channels.m_Rows[2].m_nUsers, 20u);
  EXPECT_FALSE(client->IsPending(0));

  // The server unmasked the two logins with the mask byte it gave; the frames' table positions
  // run on from frame to frame (the length words are not masked).
  auto received = server.GetReceived();
  ASSERT_EQ(received.size(), 5u);  // 1009, 1007, 1011, 1000, 1002
  uint32_t expected = 0;
  for (const srv::Received& r : received) {
    EXPECT_EQ(r.message.tableStart, expected) << srv::MessageName(r.message.opcode);
    expected = uint32_t((expected + r.message.frameSize - 2) % 744);
    if (r.message.opcode == REQ_ACCOUNT_LOGIN) {
      EXPECT_EQ(r.message.payload,
                (std::vector<uint8_t>{'p', 'l', 'a', 'y', 'e', 'r', 0, 's', 'e', 'c', 'r', 'e', 't', 0}));
    }
  }
  EXPECT_EQ(received[0].message.frameSize, 42u);
  EXPECT_EQ(received[1].message.tableStart, 40u);
  EXPECT_TRUE(server.GetErrors().empty());

  // Silence on the lobby: a keep-alive after 15 s; its answer resets the silence, so no error.
  clock.ms += 15001;
  client->Process();
  ASSERT_TRUE(Pump([&] { return keepAliveAnswers.load() == 1; }));
  clock.ms += 15001;
  client->Process();
  ASSERT_TRUE(Pump([&] { return keepAliveAnswers.load() == 2; }));
  EXPECT_FALSE(HasNotice("Network Error             ."));
  EXPECT_TRUE(client->IsConnected());
}

TEST_F(NetworkThread, PingIsAnsweredAtOnceAndNeverQueued) {
  srv::ServerOptions options;
  options.script = {srv::ScriptStep::Connect(), srv::ScriptStep::SendMessage(EVT_PING),
                    srv::ScriptStep::ExpectPayload(EVT_PING, {}), srv::ScriptStep::SendMessage(EVT_PING),
                    srv::ScriptStep::ExpectMessage(EVT_PING)};
  ASSERT_TRUE(StartServer(options));
  ASSERT_TRUE(ConnectClient());
  ASSERT_TRUE(server.WaitForScript(5000));  // without a single frame of the main loop
  EXPECT_EQ(server.CountReceived(EVT_PING), 2u);
  EXPECT_EQ(client->GetConnection().GetRecvQueueCount(), 0);
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST_F(NetworkThread, SendsThatWouldBlockGoOutWholeAndInOrder) {
  uint32_t sent = ConnectAndBackUp();
  ASSERT_GT(sent, 0u) << "the socket never backed up";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SendChat(sent++));  // queued behind the blocked one
  server.SetReading(true);
  // The backlog drains by write events alone, with no further send from this thread.
  ASSERT_TRUE(server.WaitFor(REQ_ROOM_CHAT, sent, 10000)) << server.CountReceived(REQ_ROOM_CHAT);
  EXPECT_TRUE(server.GetErrors().empty());  // every frame unmasked from the right table index
  auto received = server.GetReceived();
  for (uint32_t i = 0; i < sent; ++i) {
    const auto& payload = received[i].message.payload;
    ASSERT_EQ(payload.size(), 6004u);
    EXPECT_EQ(ByteReader(payload).U32(), static_cast<uint32_t>(i));
  }
}

TEST_F(NetworkThread, NewConnectStartsTheSendTableAgain) {
  ASSERT_TRUE(StartServer());
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(ConnectClient());
    Packet key;
    MakeEmpty(key, REQ_ACCOUNT_KEY);
    ASSERT_TRUE(client->SendPacket(key, 0, 0));
    ASSERT_TRUE(client->SendPacket(key, 0, 0));
    ASSERT_TRUE(server.WaitFor(REQ_ACCOUNT_KEY, size_t(2 * round), 5000));
    client->Disconnect();
  }
  auto received = server.GetReceived();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[2].connection, 2);
  EXPECT_EQ(received[2].message.tableStart, 0u);
  EXPECT_EQ(received[3].message.tableStart, 40u);
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST_F(NetworkThread, LeavingTheServerBringsNoLateReplyNotice) {
  // The reply of REQ_DISCONNECT never comes: the server closes the connection once it has read it.
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(ConnectClient());
  Packet leave;
  MakeEmpty(leave, REQ_DISCONNECT);
  ASSERT_TRUE(SendRequest(leave));
  EXPECT_TRUE(client->IsPending(0));
  ASSERT_TRUE(Pump([&] { return !client->IsConnected(); }));
  EXPECT_EQ(server.CountReceived(REQ_DISCONNECT), 1u);
  for (int i = 0; i < 6; ++i) {
    clock.ms += 5001;
    client->Process();
  }
  EXPECT_FALSE(HasNotice("Sv not response"));
  ASSERT_TRUE(ConnectClient());
  EXPECT_FALSE(client->IsPending(0));
}

TEST_F(NetworkThread, ANewConnectionSendsNothingLeftFromTheLastOne) {
  // Requests that a dead connection could not write are dropped: they were meant for its server
  // (and a login among them would be masked with its key).
  ASSERT_GT(ConnectAndBackUp(), 0u) << "the socket never backed up";
  server.CloseConnection(1);
  ASSERT_TRUE(Pump([&] { return !client->IsConnected(); }));
  server.SetReading(true);

  ASSERT_TRUE(ConnectClient());
  Packet key;
  MakeEmpty(key, REQ_ACCOUNT_KEY);
  ASSERT_TRUE(SendRequest(key));
  ASSERT_TRUE(server.WaitFor(REQ_ACCOUNT_KEY, 1, 5000));
  ASSERT_TRUE(Pump([&] { return !client->IsPending(0); }));  // its reply came back
  for (const srv::Received& r : server.GetReceived())
    if (r.connection == 2) EXPECT_EQ(r.message.opcode, REQ_ACCOUNT_KEY);
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST_F(NetworkThread, ANewConnectionStartsWithAnEmptyReceiveQueue) {
  struct Owner : ConnectionOwner {
    void OnNetworkEvent(int, int) override {}
  } owner;
  ASSERT_TRUE(StartServer());
  testsupport::FakeSocket fake;
  TcpSocket socket;
  TcpConnection connection;
  connection.SetTarget(&fake, nullptr, nullptr, nullptr, 0, &owner);
  fake.FeedMessage(EVT_ROOM_REMOVED, {1, 0, 0, 0});
  ASSERT_EQ(connection.OnRead(), 0);
  ASSERT_EQ(connection.GetRecvQueueCount(), 1);  // left behind when that connection ended

  connection.SetTarget(&socket, nullptr, &servers, &ports, 0, &owner);
  ASSERT_TRUE(connection.OpenSocket("127.0.0.1", server.GetPort()));
  ASSERT_TRUE(connection.StartThread());
  EXPECT_EQ(connection.GetRecvQueueCount(), 0);
  connection.Stop();
}

TEST_F(NetworkThread, AServerFloodingTheReceiveQueueLosesTheConnection) {
  ASSERT_TRUE(StartServer());
  g_GameData.m_nConnState = CONN_GAME_LOGIN;
  g_GameData.m_bLoggedIn = 1;
  ASSERT_TRUE(ConnectClient());
  ASSERT_TRUE(server.WaitForAccepted(1, 5000));
  // More small messages than the queue takes, while the main thread pops none.
  std::vector<uint8_t> flood;
  for (size_t i = 0; i <= RECV_QUEUE_MAX_MESSAGES; ++i) {
    auto m = srv::EncodeServerMessage(EVT_ROOM_REMOVED, {uint8_t(i), 0, 0, 0});
    flood.insert(flood.end(), m.begin(), m.end());
  }
  server.SendRaw(flood);
  // The game client's notice, then the network thread's, then the game client's again.
  ASSERT_TRUE(WaitUntil([&] { return HasNotice(kLost) && LastNotice() == kNoConnection; }));
  EXPECT_FALSE(client->IsConnected());
  EXPECT_EQ(client->GetConnection().GetRecvQueueCount(), 0);
  ASSERT_TRUE(server.WaitForNoConnections(5000));
}

struct HostileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool closes;  // the client must end the connection
};

class HostileServer : public NetworkThread, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServer, NeverCrashesTheClient) {
  ASSERT_TRUE(StartServer());
  g_GameData.m_nConnState = CONN_GAME_LOGIN;
  g_GameData.m_bLoggedIn = 1;
  std::atomic<int> handled{0};
  client->SetHandler(ACK_CHANNEL_LIST, [&](Packet& p) {
    ReadChannelList(p, g_GameData.m_Channels);
    ++handled;
  });
  client->SetHandler(EVT_ANNOUNCE, [&](Packet& p) {
    Announcement a;
    ReadAnnounce(p, a);
    EXPECT_LT(std::strlen(a.sender), sizeof a.sender);
    ++handled;
  });
  ASSERT_TRUE(ConnectClient());
  ASSERT_TRUE(server.WaitForAccepted(1, 5000));
  server.SendRaw(GetParam().bytes);
  if (GetParam().closes) {
    ASSERT_TRUE(Pump([&] { return !client->IsConnected(); }));
    ASSERT_TRUE(server.WaitForNoConnections(5000));
    ASSERT_TRUE(WaitUntil([&] { return HasNotice(kLost) && LastNotice() == kNoConnection; }));
  } else {
    ASSERT_TRUE(Pump([&] { return handled.load() == 1; }));
    EXPECT_LE(g_GameData.m_Channels.m_nCount, 300u);
    EXPECT_TRUE(client->IsConnected());
  }
}

std::vector<uint8_t> HugeChannelList() {
  // Claims 0xFFFFFFFF rows but carries 400 of them, then ends inside a row.
  srv::MessageWriter w;
  w.U32(0xFFFFFFFF);
  for (int i = 0; i < 400; ++i) w.U16(0).U16(uint16_t(i)).U32(0).U32(1).U8(1);
  w.U16(7);
  return srv::EncodeServerMessage(ACK_CHANNEL_LIST, w.Data());
}

std::vector<uint8_t> UnterminatedAnnounce() {
  std::vector<uint8_t> text(500, 'A');  // no zero anywhere
  return srv::EncodeServerMessage(EVT_ANNOUNCE, text);
}

INSTANTIATE_TEST_SUITE_P(Streams, HostileServer,
                         ::testing::Values(HostileCase{"length_below_header", {2, 0, 0x10, 0x27, 0, 0, 0, 0}, true},
                                           HostileCase{"length_zero", {0, 0, 0, 0}, true},
                                           HostileCase{"length_above_8192", {0x01, 0x20, 0xEB, 0x03, 1, 2, 3}, true},
                                           HostileCase{"huge_channel_count", HugeChannelList(), false},
                                           HostileCase{"unterminated_strings", UnterminatedAnnounce(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkThread, ServerClosingWithin20SecondsBeforeLoginMeansFull) {
  srv::ServerOptions options;
  options.closeAtAccept = true;
  ASSERT_TRUE(StartServer(options));
  g_GameData.m_nConnState = CONN_GAME_LOGIN;
  ASSERT_TRUE(ConnectClient());
  const std::string full = plat::Lit("由于服务器所容纳的人数已满,无法进入游戏,请使用其他服务器或请稍后再试.");
  ASSERT_TRUE(WaitUntil([&] { return LastNotice() == kNoConnection && HasNotice(full); }));
  // The thread's notice comes first; the game client's own replaces it right after.
  auto notices = events.Notices();
  size_t fullAt = 0;
  for (size_t i = 0; i < notices.size(); ++i)
    if (notices[i].second == full) fullAt = i;
  ASSERT_LT(fullAt + 1, notices.size());
  EXPECT_EQ(notices[fullAt + 1].second, kNoConnection);
  EXPECT_EQ(notices[fullAt].first, POPUP_CODE_DISCONNECT_ALT);
  EXPECT_FALSE(client->IsConnected());
}

TEST_F(NetworkThread, LoggedInPlayerLosingTheConnectionSeesConnectionLost) {
  srv::ServerOptions options;
  options.closeAtAccept = true;
  ASSERT_TRUE(StartServer(options));
  g_GameData.m_nConnState = CONN_GAME_LOGIN;
  g_GameData.m_bLoggedIn = 1;
  ASSERT_TRUE(ConnectClient());
  ASSERT_TRUE(WaitUntil([&] { return HasNotice(kLost) && LastNotice() == kNoConnection; }));
}

TEST_F(NetworkThread, PhaseTwoEndsSilently) {
  srv::ServerOptions options;
  options.closeAtAccept = true;
  ASSERT_TRUE(StartServer(options));
  g_GameData.m_nConnState = CONN_NONE;
  ASSERT_TRUE(ConnectClient());
  ASSERT_TRUE(WaitUntil([&] { return !client->IsConnected(); }));
  ASSERT_TRUE(server.WaitForNoConnections(5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(events.Notices().empty());  // no session: nothing to tell
}

TEST_F(NetworkThread, ReconnectionMovesToAnotherServerWithoutLeakingDescriptors) {
  ASSERT_TRUE(StartServer());
  int baseline = CountDescriptors();
  servers = {"127.0.0.1", "127.0.0.1"};
  ports = {DeadPort(), server.GetPort()};
  g_GameData.m_nConnState = CONN_GAME_LOGIN;
  ASSERT_TRUE(ConnectClient(0));
  ASSERT_TRUE(server.WaitForAccepted(1, 5000));
  ASSERT_TRUE(WaitUntil([&] { return client->GetSocket().IsEstablished(); }));
  EXPECT_EQ(client->GetConnection().GetServerIndex(), 1);
  EXPECT_EQ(client->GetConnection().GetReconnectCount(), 1);
  EXPECT_TRUE(client->IsConnected());
  Packet key;
  MakeEmpty(key, REQ_ACCOUNT_KEY);
  ASSERT_TRUE(client->SendPacket(key, 0, 0));
  ASSERT_TRUE(server.WaitFor(REQ_ACCOUNT_KEY, 1, 5000));
  // A deliberate disconnect leaves the connection phase first, so its close brings no notice.
  g_GameData.m_nConnState = CONN_NONE;
  client->Disconnect();
  // The server's end of the connection lives in this process too: wait until it has closed it.
  ASSERT_TRUE(server.WaitForNoConnections(5000));
  EXPECT_EQ(CountDescriptors(), baseline);
  EXPECT_TRUE(events.Notices().empty()) << LastNotice();
}

TEST_F(NetworkThread, FourthReconnectionCycleFailsAtOnce) {
  int baseline = CountDescriptors();
  servers = {"127.0.0.1", "127.0.0.1", "127.0.0.1"};
  ports = {DeadPort(), DeadPort(), DeadPort()};
  g_GameData.m_nConnState = CONN_GAME_LOGIN;
  ASSERT_TRUE(ConnectClient(0));
  ASSERT_TRUE(WaitUntil([&] { return LastNotice() == kNoConnection; }));
  EXPECT_EQ(client->GetConnection().GetReconnectCount(), 4);
  EXPECT_TRUE(HasNotice(kLost));
  EXPECT_FALSE(client->IsConnected());
  client->GetConnection().KillThread();
  EXPECT_EQ(CountDescriptors(), baseline);

  // The count lives as long as the client: the next failure ends without any new cycle.
  events.ClearNotices();
  ASSERT_TRUE(ConnectClient(1));
  ASSERT_TRUE(WaitUntil([&] { return LastNotice() == kNoConnection; }));
  EXPECT_EQ(client->GetConnection().GetReconnectCount(), 5);
}

TEST_F(NetworkThread, ConnectAndDisconnectUnderPingsAndSendsNeverDeadlock) {
  srv::ServerOptions options;
  options.pingIntervalMs = 1;
  ASSERT_TRUE(StartServer(options));
  for (int round = 0; round < 15; ++round) {
    ASSERT_TRUE(ConnectClient());
    for (int i = 0; i < 20; ++i) {
      Packet p;
      p.Setup(REQ_ROOM_CHAT);
      p.WriteString("hello there");
      client->SendPacket(p, 0, 0);
      client->Process();
      if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client->Disconnect();
    EXPECT_FALSE(client->IsConnected());
  }
  EXPECT_GE(server.CountReceived(EVT_PING), 1u);
  EXPECT_TRUE(server.GetErrors().empty());
}

}  // namespace
