// The network thread: connect, wait for socket events, frame received bytes, answer pings, write
// queued messages; the notices when a connection ends; reconnection to another server.
#include "Network/Connection.h"

#include <cstdlib>

#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"

namespace {

thread_local const Connection* t_pNetworkConnection = nullptr;  // the connection this thread runs

constexpr const char* kTextConnectionLost = "Connection is lost  .";
constexpr const char* kTextServerFullUtf8 = "由于服务器所容纳的人数已满,无法进入游戏,请使用其他服务器或请稍后再试.";

bool IsLoginOpcode(uint16_t opcode) { return opcode == REQ_GAME_LOGIN || opcode == REQ_ACCOUNT_LOGIN; }

}  // namespace

const char* ClosedNoticeText(bool loggedIn, uint32_t connectTime, uint32_t now) {
  if (loggedIn || now - connectTime > 20000) return kTextConnectionLost;
  return plat::Lit(kTextServerFullUtf8);
}

Connection::Connection()
    : m_SendQueue(SEND_QUEUE_MAX_MESSAGES, SEND_QUEUE_MAX_BYTES),
      m_RecvQueue(RECV_QUEUE_MAX_MESSAGES, RECV_QUEUE_MAX_BYTES) {}

Connection::~Connection() = default;

void Connection::SetTarget(TcpSocket* socket, plat::WindowHandle mode, const std::vector<std::string>* servers,
                           const std::vector<int32_t>* ports, int serverIndex, ConnectionOwner* owner) {
  m_pSocket = socket;
  m_hMode = mode;
  m_pServers = servers;
  m_pPorts = ports;
  m_nServerIndex = serverIndex;
  m_pOwner = owner;
}

bool Connection::OnNetworkThread() const { return t_pNetworkConnection == this; }

void Connection::ResetStreams() {
  {
    std::lock_guard<std::mutex> lock(m_RecvLock);
    m_RecvQueue.Drain();
    m_RecvArea.Reset();
  }
  std::lock_guard<std::mutex> lock(m_SendLock);
  m_SendQueue.Drain();
  m_nSendLeft = 0;
  m_nSendDone = 0;
  if (m_SendPacket.IsSecret()) m_SendPacket.Wipe();
}

bool Connection::StartThread() {
  if (OnNetworkThread()) return false;  // a network thread runs its reconnections itself
  KillThread();
  ResetStreams();
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  m_bStopRequested = false;
  try {
    m_Thread = std::thread(&Connection::NetworkThreadProc, this);
  } catch (...) {
    return false;
  }
  return true;
}

void Connection::KillThread() {
  if (OnNetworkThread()) return;
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_ThreadLock);
    if (!m_Thread.joinable()) return;
    m_bStopRequested = true;
    thread = std::move(m_Thread);
  }
  if (m_pSocket != nullptr) m_pSocket->GetHandle().Wake();
  thread.join();
}

void Connection::Stop() {
  Close();
  std::lock_guard<std::mutex> lock(m_SendLock);
  m_nSendLeft = 0;
  m_nSendDone = 0;
  if (m_SendPacket.IsSecret()) m_SendPacket.Wipe();
}

bool Connection::PopReceived(Packet& out) {
  if (m_RecvQueue.IsEmpty()) return false;  // most frames: nothing arrived, no lock taken
  std::lock_guard<std::mutex> lock(m_RecvLock);
  return m_RecvQueue.Pop(out);
}

bool Connection::OpenSocket(const char* address, uint16_t port) {
  if (m_pSocket == nullptr) return false;
  std::lock_guard<std::mutex> lock(m_SendLock);
  return m_pSocket->Open(address, port);
}

void Connection::Report(int kind, int argument) {
  if (m_pOwner != nullptr) m_pOwner->OnNetworkEvent(kind, argument);
}

int DrawOtherServer(int current, size_t count) {
  if (count <= 1) return current;
  int next;
  do {
    next = static_cast<int>(static_cast<size_t>(std::rand()) % count);
  } while (next == current);
  return next;
}

bool Connection::Reconnect() {
  if (++m_nReconnects > 3) return false;
  size_t count = m_pServers != nullptr ? m_pServers->size() : 0;
  int index = DrawOtherServer(m_nServerIndex, count);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (StopRequested()) return false;
    const char* address = index >= 0 && static_cast<size_t>(index) < count ? (*m_pServers)[index].c_str() : "";
    uint16_t port = 0;
    if (m_pPorts != nullptr && index >= 0 && static_cast<size_t>(index) < m_pPorts->size())
      port = static_cast<uint16_t>((*m_pPorts)[index] & 0xFFFF);
    m_nServerIndex = index;
    if (OpenSocket(address, port)) return true;
    index = DrawOtherServer(index, count);
  }
  return false;
}

void Connection::NetworkThreadProc(Connection* connection) {
  t_pNetworkConnection = connection;
  for (;;) {
    int result = connection->StopRequested() ? 0 : connection->Run();
    // A connection ended by another thread ends silently, as a terminated thread would.
    if (connection->StopRequested()) return;
    if (g_GameData.m_nConnState.load() <= CONN_CONNECTING) return;
    if (result == -1) {
      // The connection could not be made: this thread goes on with another server of the planet.
      if (connection->Reconnect()) continue;
      if (connection->StopRequested()) return;
      RequestNotice(POPUP_CODE_DISCONNECT_ALT, kTextConnectionLost);
    } else {
      RequestNotice(POPUP_CODE_DISCONNECT_ALT, ClosedNoticeText(g_GameData.m_bLoggedIn.load() == 1,
                                                                connection->m_dwConnectTime, plat::GetMilliseconds()));
    }
    connection->Report(NET_EVENT_CLOSED, 0);
    return;
  }
}

TcpConnection::~TcpConnection() {
  KillThread();
  if (m_pSocket != nullptr) {
    std::lock_guard<std::mutex> lock(m_SendLock);
    m_pSocket->Shutdown();
  }
}

int TcpConnection::Run() {
  m_RecvArea.Reset();  // bytes of an earlier connection never join this stream
  {
    std::lock_guard<std::mutex> lock(m_SendLock);
    if (!m_pSocket->Connect()) {
      m_pSocket->Shutdown();  // a failed connect leaves no descriptor behind
      return -1;
    }
  }
  m_dwConnectTime = plat::GetMilliseconds();
  for (;;) {
    int connectError = 0;
    uint32_t events = m_pSocket->GetHandle().WaitEvents(connectError);
    if (StopRequested()) return 0;
    if ((events & plat::SOCKET_EVENT_CONNECT) && connectError != 0) {
      std::lock_guard<std::mutex> lock(m_SendLock);
      m_pSocket->Shutdown();
      return -1;
    }
    if (events & plat::SOCKET_EVENT_READ) {
      int r = OnRead();
      if (r != 0) {
        Report(NET_EVENT_LOOP_END, r);
        return 0;
      }
      Report(NET_EVENT_READ, 0);
      if (!m_pSocket->IsOpen()) return 0;  // closed while the step's messages were handled
    }
    if (events & plat::SOCKET_EVENT_WRITE) {
      int r = OnWrite();
      if (r != 0) {
        Report(NET_EVENT_LOOP_END, r);
        return 0;
      }
      Report(NET_EVENT_WRITE, 0);
    }
    if (events & plat::SOCKET_EVENT_CONNECT) Report(NET_EVENT_CONNECTED, 0);
    if (events & plat::SOCKET_EVENT_CLOSE) {
      ShutdownSocket();
      Report(NET_EVENT_CLOSED, 0);
      return 0;
    }
    if (!m_pSocket->IsOpen()) return 0;  // shut down by an event's handling
  }
}

int TcpConnection::OnRead() {
  {
    std::lock_guard<std::mutex> lock(m_RecvLock);
    if (m_RecvArea.SpaceSize() == 0) m_RecvArea.CompactRecvBuffer();
  }
  int n = m_pSocket->Recv(m_RecvArea.Space(), m_RecvArea.SpaceSize());
  if (n < 0) {
    if (plat::GetSocketError() != plat::SOCKET_WOULD_BLOCK) {
      Report(NET_EVENT_CLOSED, 0);
      return 1;
    }
    n = 0;
  }
  m_RecvArea.Commit(static_cast<size_t>(n));
  bool lost = false;  // the connection broke: nothing more of this stream is framed
  while (!lost && !StopRequested()) {
    std::lock_guard<std::mutex> lock(m_RecvLock);
    int state = m_RecvArea.HasMessage();
    if (state == 0) break;
    if (state < 0) {
      lost = true;  // a length word outside 4 to 8192 cannot be framed: the stream is broken
    } else if (m_RecvArea.Front().GetOpcode() == EVT_PING) {
      // Answered at once, with the receive lock held (the send lock is taken inside it).
      Packet pong;
      pong.Setup(EVT_PING);
      lost = !PushSend(pong) || WriteStep() != 0;
    } else {
      Packet packet;
      m_RecvArea.CopyFront(packet);
      lost = !m_RecvQueue.Push(packet);  // a flood beyond the queue's bounds
    }
    if (lost)
      m_RecvArea.Reset();
    else
      m_RecvArea.CompactRecvBuffer();
  }
  if (!lost) return 0;
  Report(NET_EVENT_CLOSED, 0);
  return 1;
}

bool TcpConnection::PushSend(const Packet& packet) {
  std::lock_guard<std::mutex> lock(m_SendLock);
  if (!IsLoginOpcode(packet.GetOpcode())) return m_SendQueue.Push(packet);
  Packet masked(packet);
  MaskBytes(masked.GetBuffer() + PACKET_HEADER, packet.GetLength() - PACKET_HEADER, g_GameData.m_SessionKey[0]);
  return m_SendQueue.Push(masked);
}

int TcpConnection::WriteStep() {
  std::unique_lock<std::mutex> lock(m_SendLock);
  if (m_pSocket == nullptr) return 0;
  if (m_nSendLeft == 0) {
    if (m_pSocket->HasPending()) {
      // The rest of a partly written frame goes out before the next message.
      int flushed = m_pSocket->FlushPending();
      if (flushed < 0) return -1;
      if (flushed == 0) return 0;
    }
    if (!m_SendQueue.Pop(m_SendPacket)) return 0;
    m_nSendLeft = m_SendPacket.GetLength();
    m_nSendDone = 0;
  }
  if (m_nSendLeft > PACKET_MAX) return 1;
  int r = m_pSocket->Send(m_SendPacket.GetBuffer() + m_nSendDone, m_nSendLeft);
  if (r < 0) return plat::GetSocketError() == plat::SOCKET_WOULD_BLOCK ? 0 : -1;  // would block: stays current
  m_nSendLeft -= static_cast<size_t>(r);
  m_nSendDone += static_cast<size_t>(r);
  if (m_SendPacket.IsSecret()) m_SendPacket.Wipe();  // a login's bytes do not stay behind
  bool more = !m_SendQueue.IsEmpty();
  lock.unlock();
  // Messages queued behind this one get a write event of their own, so a backlog always drains.
  if (more) m_pSocket->GetHandle().RequestWriteEvent();
  return 0;
}

int TcpConnection::OnWrite() {
  int r = WriteStep();
  if (r != 0) Report(NET_EVENT_CLOSED, 0);
  return r;
}

bool TcpConnection::QueueSend(const Packet& packet) {
  size_t length = packet.GetLength();
  if (length > PACKET_MAX || length < PACKET_HEADER) return false;  // cannot be a message: dropped
  if (!PushSend(packet)) {
    Report(NET_EVENT_CLOSED, 0);  // the server reads nothing while its messages pile up
    return false;
  }
  OnWrite();
  return true;
}

void TcpConnection::Close() {
  bool onNetworkThread = OnNetworkThread();
  {
    std::lock_guard<std::mutex> lock(m_SendLock);
    if (m_pSocket != nullptr && m_pSocket->IsOpen()) {
      m_pSocket->SetLinger();
      if (onNetworkThread)
        m_pSocket->Shutdown();
      else
        m_pSocket->GetHandle().Interrupt();  // the thread may still be inside a wait on it
    }
  }
  if (!onNetworkThread) {
    KillThread();
    std::lock_guard<std::mutex> lock(m_SendLock);
    if (m_pSocket != nullptr) m_pSocket->Shutdown();
  }
  std::lock_guard<std::mutex> lock(m_RecvLock);
  m_RecvQueue.Drain();
}

void TcpConnection::ShutdownSocket() {
  std::lock_guard<std::mutex> lock(m_SendLock);
  if (m_pSocket != nullptr) m_pSocket->Shutdown();
}
