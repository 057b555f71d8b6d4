// Connection and TcpConnection: one TCP connection run by a network thread of its own, with the
// send and receive queues, the write step, receive reassembly, ping answers and reconnection.
#pragma once

#include "Interface/StateIds.h"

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

constexpr uint16_t OPCODE_PING = 6000;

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

class Connection {
 public:
  Connection() = default;
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual int Run() = 0;
  virtual int OnWrite() = 0;
  virtual int OnRead() = 0;
  virtual void Close() = 0;

  void SetTarget(TcpSocket* socket, plat::WindowHandle mode, const std::vector<std::string>* servers,
                 const std::vector<int32_t>* ports, int serverIndex, ConnectionOwner* owner);
  // Starts the network thread. False when it cannot be started (or a stop was asked meanwhile).
  bool StartThread();
  // Close, then forget the current send packet.
  void Stop();
  // Ends the network thread from another thread: it is woken and joined (never terminated, so no
  // lock stays taken). Nothing when called on the network thread itself.
  void KillThread();
  virtual bool QueueSend(const Packet& packet) = 0;
  // Main thread: one received packet; false when there is none.
  bool PopReceived(Packet& out);

  // Opens the socket for another server, under the send lock.
  bool OpenSocket(const char* address, uint16_t port);
  int GetServerIndex() const { return m_nServerIndex.load(); }
  int GetReconnectCount() const { return m_nReconnects.load(); }
  int GetSendQueueCount() const { return m_SendQueue.GetCount(); }
  int GetRecvQueueCount() const { return m_RecvQueue.GetCount(); }
  // True on a network thread of this connection.
  bool OnNetworkThread() const;

 protected:
  void Report(int kind, int argument);
  bool StopRequested() const { return m_bStopRequested.load(); }
  static void NetworkThreadProc(Connection* connection);
  // Another server of the planet, up to 3 tries; false after the third reconnection cycle.
  bool Reconnect();

  ConnectionOwner* m_pOwner = nullptr;                   // the game client
  plat::WindowHandle m_hMode = nullptr;                  // handed over by the game client, stored only
  TcpSocket* m_pSocket = nullptr;                        // owned by the game client
  const std::vector<std::string>* m_pServers = nullptr;  // owned by the caller
  const std::vector<int32_t>* m_pPorts = nullptr;        // low 16 bits: the port
  std::atomic<int> m_nServerIndex{0};                    // server in use
  PacketQueue m_SendQueue, m_RecvQueue;
  size_t m_nSendLeft = 0;  // bytes of the current send packet still to send
  size_t m_nSendDone = 0;  // bytes of it already sent
  RecvArea m_RecvArea;     // receive area and fill count
  Packet m_SendPacket;     // current send packet
  // Always taken in this order. Recursive: a write step run under the receive lock (the ping
  // answer) may report event 4, whose handling closes the connection and drains the receive queue.
  std::recursive_mutex m_RecvLock, m_SendLock;
  std::atomic<uint32_t> m_dwConnectTime{0};  // millisecond clock when the connection was made
  std::atomic<int> m_nReconnects{0};         // reconnection cycles, never reset (one client per process)

 private:
  std::mutex m_ThreadLock;                    // guards the thread objects and the stop request
  std::thread m_Thread;                       // the current network thread
  std::thread m_Retired;                      // a network thread that started its successor
  std::atomic<bool> m_bStopRequested{false};  // another thread ends this connection
};

class TcpConnection : public Connection {
 public:
  ~TcpConnection() override;
  int Run() override;
  int OnWrite() override;
  int OnRead() override;
  void Close() override;
  // Applies the login mask to opcodes 1000 and 1007, queues a copy (a packet longer than 8192 bytes
  // is dropped) and runs one write step on the calling thread.
  bool QueueSend(const Packet& packet) override;
  void ShutdownSocket();
};
