// NetClient and GameClient: the one object through which the program uses the network: connect,
// send with awaited replies or throttles, one dispatched message per frame, keep-alive, time-outs.
#pragma once

#include "Vocabulary/StateIds.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Network/Connection.h"
#include "Network/NetEvents.h"
#include "Network/Packet.h"
#include "Network/Protocol.h"
#include "Network/TcpSocket.h"
#include "Platform/Window.h"

// One entry of the request list: an awaited reply (interval 0; opcode = request + 1) or a throttle
// mark of a request opcode (interval != 0; time = when it was last sent).
struct RequestEntry {
  uint16_t opcode;
  uint16_t interval;  // ms
  uint32_t time;      // ms
};

using PacketHandler = std::function<void(Packet& packet)>;

class NetClient {
 public:
  NetClient() = default;
  virtual ~NetClient() = default;
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  virtual bool Connect(plat::WindowHandle mode, int serverIndex, const std::vector<std::string>* servers,
                       const std::vector<int32_t>* ports) = 0;
  virtual void Process() {}
  virtual void Dispatch(Packet& packet) = 0;

  // Stops the connection and closes the socket; true when it was connected.
  bool Disconnect();
  bool IsConnected() const { return m_bConnected.load() != 0; }
  void ClearPending() { m_vRequests.clear(); }
  // Queues a request: throttled when interval is not 0, else awaiting its reply when awaitReply is
  // set. False when refused (throttled, its reply already awaited, or a packet whose writes
  // overflowed).
  bool SendPacket(const Packet& packet, uint8_t awaitReply, uint16_t interval);
  // SendPacket with the request's rule from the protocol table: the way every request is sent.
  // False also for an opcode that the client does not send (in that form).
  bool SendRequest(const Packet& packet, SendForm form = SendForm::Usual);
  // Opcode 0: any awaited reply outstanding. Otherwise: the opcode's throttle mark is still running.
  bool IsPending(uint16_t opcode);

  int GetServerIndex() const { return m_nServerIndex; }
  const std::vector<RequestEntry>& GetRequests() const { return m_vRequests; }
  TcpSocket& GetSocket() { return m_Socket; }
  TcpConnection& GetConnection() { return m_Connection; }

 protected:
  TcpSocket m_Socket;                                    // reused for every connection (outlives the connection)
  TcpConnection m_Connection;                            // the connection and its network thread
  std::atomic<uint8_t> m_bConnected{0};                  // 1 once Connect started the thread (and on event 1)
  uint8_t m_bKeepAlive = 0;                              // 1 after a keep-alive was sent, 0 when a message arrives
  uint32_t m_dwCheckTime = 0;                            // last late-reply check
  uint32_t m_dwKeepAliveTime = 0;                        // first unanswered keep-alive
  uint32_t m_dwLastRecvTime = 0;                         // last message received (or keep-alive sent)
  const std::vector<std::string>* m_pServers = nullptr;  // owned by the application object
  const std::vector<int32_t>* m_pPorts = nullptr;
  int m_nServerIndex = 0;                 // server in use
  std::vector<RequestEntry> m_vRequests;  // awaited replies and throttle marks (main thread only)
};

class GameClient : public NetClient, public ConnectionOwner {
 public:
  GameClient();
  ~GameClient() override;

  // Connects to server serverIndex of the list (the lists replace the stored ones when both are
  // given); up to 3 servers are tried. True when a network thread was started.
  bool Connect(plat::WindowHandle mode, int serverIndex, const std::vector<std::string>* servers,
               const std::vector<int32_t>* ports) override;
  // Once per frame: one received message dispatched, keep-alive, silence and late-reply notices.
  void Process() override;
  // Removes the message's awaited-reply entry and calls its handler (unknown opcodes are ignored).
  void Dispatch(Packet& packet) override;

  void OnNetworkEvent(int kind, int argument) override;
  void OnDisconnected();

  // The handler of a server message (null removes it).
  void SetHandler(uint16_t opcode, PacketHandler handler);
  // Where the current screen comes from (null: no screen, so the keep-alive rules apply).
  void SetEvents(NetEvents* events) { m_pEvents.store(events); }

 private:
  std::atomic<NetEvents*> m_pEvents{nullptr};
  std::unordered_map<uint16_t, PacketHandler> m_Handlers;  // by opcode
};

extern GameClient* g_pGameClient;
