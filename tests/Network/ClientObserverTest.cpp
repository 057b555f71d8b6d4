// What a program driving the client sees of the network: every message queued for sending and
// every received message dispatched, and nothing for a request that was refused.
#include <gtest/gtest.h>

#include <vector>

#include "Network/GameClient.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "Utility/ClientObserver.h"

namespace {

struct NetRecorder : ClientObserver {
  std::vector<int> sent, received;
  void OnPacketSent(uint16_t opcode) override { sent.push_back(opcode); }
  void OnPacketReceived(uint16_t opcode) override { received.push_back(opcode); }
};

TEST(ClientObserverTest, SeesSentAndDispatchedMessages) {
  plat::ManualClock clock;
  clock.ms = 1000;
  plat::InstallManualClock(&clock);
  NetRecorder recorder;
  SetClientObserver(&recorder);
  {
    GameClient client;
    Packet request;
    request.Setup(REQ_ROOM_LIST);
    EXPECT_TRUE(client.SendPacket(request, 1, 0));
    EXPECT_FALSE(client.SendPacket(request, 1, 0));  // awaited already: not sent, not seen
    Packet reply;
    reply.Setup(ACK_ROOM_LIST);
    client.Dispatch(reply);
  }
  SetClientObserver(nullptr);
  plat::InstallManualClock(nullptr);
  EXPECT_EQ(recorder.sent, std::vector<int>{REQ_ROOM_LIST});
  EXPECT_EQ(recorder.received, std::vector<int>{ACK_ROOM_LIST});
}

}  // namespace
