// Connection and TcpConnection: one TCP connection run by a network thread of its own, with the
// send and receive queues, the write step, receive reassembly, ping answers and reconnection.
#pragma once

#include "Vocabulary/StateIds.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Network/Packet.h"
#include "Network/PacketQueue.h"
#include "Network/TcpSocket.h"
#include "Platform/Window.h"

// Connection events given to the owner.
enum {
  NET_EVENT_CONNECTED = 1,  // the connect completed
  NET_EVENT_READ = 2,       // a read step ended normally
  NET_EVENT_WRITE = 3,      // a write step ended normally
  NET_EVENT_CLOSED = 4,     // the connection is closed or lost
  NET_EVENT_LOOP_END = 5,   // a read or write step failed (argument: its result)
};

// What the connection tells its owner (the game client), possibly on the network thread. The
// connection holds none of its locks when it calls, so the owner may stop or close it. Notices go
// to the player through AppServices.
class ConnectionOwner {
 public:
  virtual ~ConnectionOwner() = default;
  virtual void OnNetworkEvent(int kind, int argument) = 0;
};

// The notice of a connection that ended: "Connection is lost  ." when logged in or after 20 s of
// connection, else the server-full text.
const char* ClosedNoticeText(bool loggedIn, uint32_t connectTime, uint32_t now);

// A random server index other than current among count servers (current when there is only one).
int DrawOtherServer(int current, size_t count);

// Bounds of the connection's queues, far above what a game produces: the largest legal burst (the
// lobby's full room, user and song lists with events for every room) is a few hundred messages
// and well under a megabyte. A server that exceeds them breaks the protocol: the connection closes.
constexpr size_t RECV_QUEUE_MAX_MESSAGES = 32768;
constexpr size_t RECV_QUEUE_MAX_BYTES = 8u << 20;
constexpr size_t SEND_QUEUE_MAX_MESSAGES = 4096;
constexpr size_t SEND_QUEUE_MAX_BYTES = 2u << 20;

// Locks: the receive lock guards the receive queue's framing side and the receive area, the send
// lock the current send packet, its bookkeeping and the socket's send side; they are always taken
// in that order (a ping is answered with the receive lock held), and both are released before an
// event is reported to the owner, so the owner may close the connection from its handling.
class Connection {
 public:
  Connection();
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual int Run() = 0;
  virtual int OnWrite() = 0;
  virtual int OnRead() = 0;
  virtual void Close() = 0;

  void SetTarget(TcpSocket* socket, plat::WindowHandle mode, const std::vector<std::string>* servers,
                 const std::vector<int32_t>* ports, int serverIndex, ConnectionOwner* owner);
  // Starts the network thread of a new connection: an earlier thread is ended first, and the
  // queues, the receive area and the current send packet start empty, so nothing of an earlier
  // connection is sent or dispatched on this one. Not on the network thread. False when the
  // thread cannot be started.
  bool StartThread();
  // Close, then forget the current send packet.
  void Stop();
  // Ends the network thread from another thread: it is woken and joined (never terminated, so no
  // lock stays taken). Nothing when called on the network thread itself.
  void KillThread();
  // Queues a packet and runs one write step on the calling thread, which holds none of the
  // connection's locks. False when the packet was not queued.
  virtual bool QueueSend(const Packet& packet) = 0;
  // Main thread: one received packet; false when there is none.
  bool PopReceived(Packet& out);

  // Opens the socket for another server, under the send lock.
  bool OpenSocket(const char* address, uint16_t port);
  int GetServerIndex() const { return m_nServerIndex.load(); }
  int GetReconnectCount() const { return m_nReconnects.load(); }
  int GetSendQueueCount() const { return m_SendQueue.GetCount(); }
  int GetRecvQueueCount() const { return m_RecvQueue.GetCount(); }
  // True on the network thread of this connection.
  bool OnNetworkThread() const;

 protected:
  // Tells the owner; never called with a lock of the connection held.
  void Report(int kind, int argument);
  bool StopRequested() const { return m_bStopRequested.load(); }
  static void NetworkThreadProc(Connection* connection);
  // Opens the socket for another server of the planet, up to 3 tries; false after the third
  // reconnection cycle. The network thread then runs the new connection itself.
  bool Reconnect();

  ConnectionOwner* m_pOwner = nullptr;                   // the game client
  plat::WindowHandle m_hMode = nullptr;                  // handed over by the game client, stored only
  TcpSocket* m_pSocket = nullptr;                        // owned by the game client
  const std::vector<std::string>* m_pServers = nullptr;  // owned by the caller
  const std::vector<int32_t>* m_pPorts = nullptr;        // low 16 bits: the port
  std::atomic<int> m_nServerIndex{0};                    // server in use
  PacketQueue m_SendQueue, m_RecvQueue;
  size_t m_nSendLeft = 0;                    // bytes of the current send packet still to send
  size_t m_nSendDone = 0;                    // bytes of it already sent
  RecvArea m_RecvArea;                       // receive area and fill count
  Packet m_SendPacket;                       // current send packet
  std::mutex m_RecvLock, m_SendLock;         // always taken in this order; see above
  std::atomic<uint32_t> m_dwConnectTime{0};  // millisecond clock when the connection was made
  std::atomic<int> m_nReconnects{0};         // reconnection cycles, never reset (one client per process)

 private:
  // Empties the queues, the receive area and the current send packet (no thread runs).
  void ResetStreams();

  std::mutex m_ThreadLock;                    // guards the thread object and the stop request
  std::thread m_Thread;                       // the network thread
  std::atomic<bool> m_bStopRequested{false};  // another thread ends this connection
};

class TcpConnection : public Connection {
 public:
  ~TcpConnection() override;
  int Run() override;
  // One write step; a failure reports event 4.
  int OnWrite() override;
  // Receive reassembly: frames the received bytes into the receive queue and answers pings. It
  // stops framing as soon as the connection is lost (a failed ping answer, a broken stream, a
  // full queue), reports event 4 and returns 1.
  int OnRead() override;
  void Close() override;
  // Applies the login mask to opcodes 1000 and 1007, queues a copy (a packet longer than 8192 bytes
  // is dropped) and runs one write step. A full send queue means a server that reads nothing: the
  // packet is dropped and the connection reported lost, as for a failed send.
  bool QueueSend(const Packet& packet) override;
  void ShutdownSocket();

 private:
  // The write step without its report: 0 when it ended normally (sent, nothing to send, or the
  // socket would block), otherwise the connection is lost and the caller reports event 4 once it
  // holds no lock.
  int WriteStep();
  // Masks a login and pushes a copy to the send queue, under the send lock; false when full.
  bool PushSend(const Packet& packet);
};
