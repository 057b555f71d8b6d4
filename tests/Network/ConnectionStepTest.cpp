// The connection's read and write steps over a socket that plays the server: pings answered inside
// the framing, a connection that dies in the middle of a read, and servers that flood the receive
// queue or stop reading while they ping. Deterministic: no network and no thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Network/Connection.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "TestSupport/FakeSocket.h"

namespace {

using testsupport::FakeSocket;

struct RecordingOwner : ConnectionOwner {
  void OnNetworkEvent(int kind, int) override { events.push_back(kind); }
  int Count(int kind) const {
    int n = 0;
    for (int e : events) n += e == kind;
    return n;
  }
  std::vector<int> events;
};

std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

void Append(std::vector<uint8_t>& stream, const std::vector<uint8_t>& message) {
  stream.insert(stream.end(), message.begin(), message.end());
}

// n messages of one opcode, each with a payload of size bytes that starts with its number.
std::vector<uint8_t> Messages(uint16_t opcode, size_t n, size_t size) {
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < n; ++i) {
    std::vector<uint8_t> payload = U32(static_cast<uint32_t>(i));
    payload.resize(size, 'x');
    Append(stream, FakeSocket::Message(opcode, payload));
  }
  return stream;
}

class ConnectionStep : public ::testing::Test {
 protected:
  void SetUp() override {
    g_GameData.Clear();
    connection.SetTarget(&socket, nullptr, nullptr, nullptr, 0, &owner);
  }
  void TearDown() override { g_GameData.Clear(); }
  // Read events until the socket has nothing more; the results of the steps.
  std::vector<int> ReadAll() {
    std::vector<int> results;
    while (socket.HasInput()) results.push_back(connection.OnRead());
    return results;
  }

  FakeSocket socket;
  RecordingOwner owner;
  TcpConnection connection;
};

TEST_F(ConnectionStep, PingsAreAnsweredAtOnceAndNeverQueued) {
  std::vector<uint8_t> stream = FakeSocket::Message(EVT_PING);
  Append(stream, FakeSocket::Message(EVT_ROOM_REMOVED, U32(7)));
  Append(stream, FakeSocket::Message(EVT_PING));
  socket.Feed(stream);
  EXPECT_EQ(connection.OnRead(), 0);
  EXPECT_EQ(socket.m_vSent, (std::vector<uint16_t>{EVT_PING, EVT_PING}));
  EXPECT_EQ(connection.GetRecvQueueCount(), 1);
  EXPECT_TRUE(owner.events.empty());
}

TEST_F(ConnectionStep, AFailedPingAnswerEndsTheStreamThere) {
  // The server pings, sends, then resets: the answer fails, and nothing after the ping is framed.
  std::vector<uint8_t> stream = FakeSocket::Message(EVT_ROOM_REMOVED, U32(1));
  Append(stream, FakeSocket::Message(EVT_PING));
  Append(stream, FakeSocket::Message(EVT_ROOM_REMOVED, U32(2)));
  Append(stream, FakeSocket::Message(EVT_ANNOUNCE, {'a', 0, 1, 'b', 0}));
  socket.Feed(stream);
  socket.m_SendMode = FakeSocket::SendMode::Fail;
  EXPECT_EQ(connection.OnRead(), 1);
  EXPECT_EQ(owner.events, std::vector<int>{NET_EVENT_CLOSED});
  ASSERT_EQ(connection.GetRecvQueueCount(), 1);  // what came before the ping
  Packet p;
  ASSERT_TRUE(connection.PopReceived(p));
  EXPECT_EQ(p.ReadU32(), 1u);
}

TEST_F(ConnectionStep, MessagesOfADeadConnectionAreNeverDispatched) {
  RecordingEvents events;
  SetAppServices(&events);
  GameClient client;
  client.SetEvents(&events);
  int dispatched = 0;
  client.SetHandler(EVT_ROOM_REMOVED, [&](Packet&) { ++dispatched; });
  client.GetConnection().SetTarget(&socket, nullptr, nullptr, nullptr, 0, &client);
  client.OnNetworkEvent(NET_EVENT_CONNECTED, 0);

  std::vector<uint8_t> stream = FakeSocket::Message(EVT_PING);
  Append(stream, Messages(EVT_ROOM_REMOVED, 3, 4));
  socket.Feed(stream);
  socket.m_SendMode = FakeSocket::SendMode::Fail;
  EXPECT_EQ(client.GetConnection().OnRead(), 1);
  EXPECT_FALSE(client.IsConnected());  // the game client disconnected on the lost connection
  EXPECT_EQ(client.GetConnection().GetRecvQueueCount(), 0);

  // Whatever connects next, the old server's messages are gone.
  client.OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  for (int frame = 0; frame < 5; ++frame) client.Process();
  EXPECT_EQ(dispatched, 0);
  client.GetConnection().SetTarget(nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  SetAppServices(nullptr);
}

TEST_F(ConnectionStep, TheLargestLegalBurstPassesWhileNothingIsPopped) {
  // A lobby entry at its fullest: the four lists at the largest message size, an event of each
  // kind for all 120 rooms and a channel's worth of chat lines, all before the main thread pops one.
  std::vector<uint8_t> stream;
  for (uint16_t op : {ACK_ROOM_LIST, ACK_USER_LIST, ACK_MUSIC_LIST, ACK_GIFT_LIST})
    Append(stream, FakeSocket::Message(op, std::vector<uint8_t>(PACKET_MAX - PACKET_HEADER, 1)));
  for (uint16_t op : {EVT_ROOM_ADDED, EVT_ROOM_UPDATE, EVT_ROOM_STATE, EVT_ROOM_ROW_SONG, EVT_ROOM_ROW_VALUES})
    Append(stream, Messages(op, 120, 40));
  Append(stream, Messages(EVT_LOBBY_CHAT, 300, 100));
  socket.Feed(stream);
  for (int r : ReadAll()) ASSERT_EQ(r, 0);
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(connection.GetRecvQueueCount(), 4 + 5 * 120 + 300);
}

TEST_F(ConnectionStep, AFloodBeyondTheReceiveBoundsBreaksTheConnection) {
  struct Case {
    const char* name;
    size_t payload;  // bytes of each message's payload
    size_t fits;     // messages the queue takes
  };
  const Case cases[] = {
      {"small messages", 4, RECV_QUEUE_MAX_MESSAGES},
      {"large messages", PACKET_MAX - PACKET_HEADER, RECV_QUEUE_MAX_BYTES / PACKET_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSocket server;
    RecordingOwner watcher;
    TcpConnection fresh;
    fresh.SetTarget(&server, nullptr, nullptr, nullptr, 0, &watcher);
    server.Feed(Messages(EVT_ROOM_REMOVED, c.fits, c.payload));
    while (server.HasInput()) ASSERT_EQ(fresh.OnRead(), 0);
    EXPECT_EQ(fresh.GetRecvQueueCount(), static_cast<int>(c.fits));
    EXPECT_TRUE(watcher.events.empty());
    server.Feed(Messages(EVT_ROOM_REMOVED, 2, c.payload));
    EXPECT_EQ(fresh.OnRead(), 1);
    EXPECT_EQ(watcher.events, std::vector<int>{NET_EVENT_CLOSED});
    EXPECT_EQ(fresh.GetRecvQueueCount(), static_cast<int>(c.fits));  // nothing beyond the bound
  }
}

TEST_F(ConnectionStep, AServerThatPingsWithoutReadingBreaksTheConnection) {
  // Every answer waits behind the first, which the socket never takes: once the send queue is
  // full the next answer, or the next request of the main thread, ends the connection.
  socket.m_SendMode = FakeSocket::SendMode::WouldBlock;
  std::vector<uint8_t> pings;
  for (size_t i = 0; i < SEND_QUEUE_MAX_MESSAGES + 1; ++i) Append(pings, FakeSocket::Message(EVT_PING));
  socket.Feed(pings);
  for (int r : ReadAll()) ASSERT_EQ(r, 0);
  EXPECT_EQ(connection.GetSendQueueCount(), static_cast<int>(SEND_QUEUE_MAX_MESSAGES));  // the first is current
  EXPECT_TRUE(owner.events.empty());

  Packet keepAlive;
  keepAlive.Setup(REQ_KEEPALIVE);
  EXPECT_FALSE(connection.QueueSend(keepAlive));
  EXPECT_EQ(owner.Count(NET_EVENT_CLOSED), 1);

  socket.FeedMessage(EVT_PING);
  EXPECT_EQ(connection.OnRead(), 1);
  EXPECT_EQ(owner.Count(NET_EVENT_CLOSED), 2);
  EXPECT_EQ(connection.GetSendQueueCount(), static_cast<int>(SEND_QUEUE_MAX_MESSAGES));
}

TEST(PacketQueueTest, BoundsCountMessagesAndBytesAndSecretsKeepTheirMark) {
  Packet keepAlive, chat, login, out;
  keepAlive.Setup(REQ_KEEPALIVE);  // 4 bytes
  chat.Setup(REQ_ROOM_CHAT);
  chat.WriteString("hello");  // 10 bytes
  MakeAccountLogin(login, "id", "pw");

  PacketQueue byCount(3, 100);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(byCount.Push(keepAlive));
  EXPECT_FALSE(byCount.Push(keepAlive));
  PacketQueue byBytes(10, 20);
  EXPECT_TRUE(byBytes.Push(chat));
  EXPECT_TRUE(byBytes.Push(chat));
  EXPECT_FALSE(byBytes.Push(keepAlive));
  EXPECT_EQ(byBytes.GetBytes(), 20u);
  ASSERT_TRUE(byBytes.Pop(out));
  EXPECT_EQ(byBytes.GetBytes(), 10u);
  EXPECT_TRUE(byBytes.Push(login));

  ASSERT_TRUE(byBytes.Pop(out));
  EXPECT_EQ(out.GetOpcode(), REQ_ROOM_CHAT);
  EXPECT_FALSE(out.IsSecret());
  ASSERT_TRUE(byBytes.Pop(out));
  EXPECT_EQ(out.GetOpcode(), REQ_ACCOUNT_LOGIN);
  EXPECT_TRUE(out.IsSecret());
  char id[8];
  out.ReadString(id, sizeof id);
  EXPECT_STREQ(id, "id");
  EXPECT_TRUE(byBytes.IsEmpty());
  EXPECT_EQ(byBytes.GetBytes(), 0u);
}

}  // namespace
