// A socket that plays the server without a network, for the connection's read and write steps:
// each receive takes the next scripted chunk of server bytes (cut to the room it is given), and
// each send is recorded or fails as the test says.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "Network/Packet.h"
#include "Network/TcpSocket.h"
#include "Platform/Socket.h"

namespace testsupport {

class FakeSocket : public TcpSocket {
 public:
  enum class SendMode { Accept, WouldBlock, Fail };
  static constexpr int kConnectionReset = 10054;  // the failure a reset connection reports

  // Server bytes for one receive (a chunk longer than the receive's room is taken over several).
  void Feed(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) m_Chunks.push_back(bytes);
  }
  // One server message: length word, opcode, payload.
  void FeedMessage(uint16_t opcode, const std::vector<uint8_t>& payload = {}) { Feed(Message(opcode, payload)); }
  static std::vector<uint8_t> Message(uint16_t opcode, const std::vector<uint8_t>& payload = {}) {
    const size_t length = payload.size() + PACKET_HEADER;
    std::vector<uint8_t> bytes{uint8_t(length), uint8_t(length >> 8), uint8_t(opcode), uint8_t(opcode >> 8)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
  }
  bool HasInput() const { return !m_Chunks.empty(); }

  int Recv(uint8_t* buffer, size_t size) override {
    if (m_Chunks.empty()) {
      plat::SetSocketError(m_bResetWhenDrained ? kConnectionReset : plat::SOCKET_WOULD_BLOCK);
      return -1;
    }
    std::vector<uint8_t>& chunk = m_Chunks.front();
    const size_t n = std::min(size, chunk.size());
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (chunk.empty()) m_Chunks.pop_front();
    return static_cast<int>(n);
  }
  // bytes is a whole packet (length word first); the opcode of each accepted one is kept.
  int Send(const uint8_t* bytes, size_t length) override {
    if (m_SendMode != SendMode::Accept) {
      plat::SetSocketError(m_SendMode == SendMode::WouldBlock ? plat::SOCKET_WOULD_BLOCK : kConnectionReset);
      return -1;
    }
    m_vSent.push_back(static_cast<uint16_t>(bytes[2] | bytes[3] << 8));
    return static_cast<int>(length);
  }
  void Shutdown() override {
    ++m_nShutdowns;
    TcpSocket::Shutdown();
  }

  SendMode m_SendMode = SendMode::Accept;
  bool m_bResetWhenDrained = false;  // once its bytes are taken, the server resets the connection
  std::vector<uint16_t> m_vSent;     // opcodes of the accepted sends
  int m_nShutdowns = 0;

 private:
  std::deque<std::vector<uint8_t>> m_Chunks;
};

}  // namespace testsupport
