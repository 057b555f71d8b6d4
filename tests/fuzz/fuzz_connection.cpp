// Fuzz target: the connection's read loop over a socket that plays the server. The input is cut
// into receives of a fuzzed size, may be replayed many times over (floods beyond the queues'
// bounds), pings are answered through a socket that takes, refuses or fails its sends, and the
// main thread pops now and then. What comes out of the receive queue must be exactly the
// stream's messages without its pings, in order, up to where the connection was lost.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Network/Connection.h"
#include "Network/Protocol.h"
#include "TestSupport/FakeSocket.h"

namespace {

struct CountingOwner : ConnectionOwner {
  void OnNetworkEvent(int kind, int) override { closed += kind == NET_EVENT_CLOSED; }
  int closed = 0;
};

// The stream's whole messages other than pings, as an independent framer sees them.
std::vector<std::vector<uint8_t>> Frame(const std::vector<uint8_t>& stream) {
  std::vector<std::vector<uint8_t>> out;
  size_t pos = 0;
  while (stream.size() - pos >= 4) {
    size_t length = stream[pos] | stream[pos + 1] << 8;
    if (length < 4 || length > PACKET_MAX || stream.size() - pos < length) break;
    uint16_t opcode = static_cast<uint16_t>(stream[pos + 2] | stream[pos + 3] << 8);
    if (opcode != EVT_PING) out.emplace_back(stream.begin() + pos, stream.begin() + pos + length);
    pos += length;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t piece = 1 + (size_t(data[0]) * 37) % 9000;  // receive sizes from 1 byte to beyond the area
  const uint8_t flags = data[1];
  const size_t repeat = 1 + (data[2] % 8 == 0 ? data[2] : data[2] % 4);  // mostly few, sometimes up to 249
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < repeat; ++i) stream.insert(stream.end(), data + 3, data + size);

  testsupport::FakeSocket socket;
  socket.m_SendMode = static_cast<testsupport::FakeSocket::SendMode>((flags & 3) % 3);
  CountingOwner owner;
  TcpConnection connection;
  connection.SetTarget(&socket, nullptr, nullptr, nullptr, 0, &owner);
  const int popEvery = flags >> 4;  // 0: the main thread pops nothing until the end

  std::vector<std::vector<uint8_t>> popped;
  auto pop = [&] {
    Packet p;
    if (!connection.PopReceived(p)) return false;
    const size_t length = p.GetLength();
    if (length < 4 || length > PACKET_MAX || p.GetOpcode() == EVT_PING) __builtin_trap();
    popped.emplace_back(p.GetBuffer(), p.GetBuffer() + length);
    return true;
  };

  bool lost = false;
  int reads = 0;
  for (size_t pos = 0; pos < stream.size() && !lost; pos += piece) {
    const size_t n = std::min(piece, stream.size() - pos);
    socket.Feed(std::vector<uint8_t>(stream.begin() + pos, stream.begin() + pos + n));
    while (socket.HasInput() && !lost) {
      const int r = connection.OnRead();
      if (r != 0 && r != 1) __builtin_trap();
      if (owner.closed != r) __builtin_trap();  // a lost connection is reported once, and only then
      lost = r == 1;
      if (connection.GetRecvQueueCount() > static_cast<int>(RECV_QUEUE_MAX_MESSAGES) ||
          connection.GetSendQueueCount() > static_cast<int>(SEND_QUEUE_MAX_MESSAGES))
        __builtin_trap();
      if (popEvery != 0 && ++reads % popEvery == 0) pop();
      if ((flags & 4) && !lost) {
        // A request of the main thread: a refusing or failing socket loses the connection too.
        Packet keepAlive;
        keepAlive.Setup(REQ_KEEPALIVE);
        connection.QueueSend(keepAlive);
        if (owner.closed > 1) __builtin_trap();
        lost = owner.closed == 1;
      }
    }
  }
  while (pop()) {
  }

  const std::vector<std::vector<uint8_t>> expected = Frame(stream);
  if (popped.size() > expected.size()) __builtin_trap();
  for (size_t i = 0; i < popped.size(); ++i)
    if (popped[i] != expected[i]) __builtin_trap();
  // Without a loss every whole message arrived; a loss keeps at most a prefix.
  if (!lost && popped.size() != expected.size()) __builtin_trap();
  return 0;
}
