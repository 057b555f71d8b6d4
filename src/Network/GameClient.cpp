// The game client: connecting to a planet's server, the request list of awaited replies and
// throttle marks, per-frame dispatch, keep-alive during silence and the late-reply report.
#include "Network/GameClient.h"

#include <cstdlib>

#include "Network/GameData.h"
#include "Platform/Clock.h"
#include "Utility/ClientObserver.h"
#include "Utility/AppServices.h"

GameClient* g_pGameClient = nullptr;

namespace {

constexpr const char* kTextNoConnection = "No connection / Incorrect server IP";
constexpr const char* kTextNetworkError = "Network Error             .";  // 13 blanks
constexpr const char* kTextNoResponse = "Sv not response";

constexpr uint32_t kKeepAliveSilence = 15000;  // ms of silence before a keep-alive
constexpr uint32_t kLateReply = 20000;         // an awaited reply older than this is late
constexpr uint32_t kLateCheckInterval = 5000;

}  // namespace

bool NetClient::Disconnect() {
  // Clearing the flag first makes a teardown racing on the other thread do nothing.
  if (m_bConnected.exchange(0) == 0) return false;
  m_Connection.Stop();
  m_Connection.ShutdownSocket();  // the socket's clean-up, under the send lock
  // A connect event raised before the thread was stopped may have set the flag again.
  if (!m_Connection.OnNetworkThread()) m_bConnected = 0;
  return true;
}

bool NetClient::SendPacket(const Packet& packet, uint8_t awaitReply, uint16_t interval) {
  if (packet.IsWriteFull()) return false;  // a field did not fit: the message would be wrong
  uint16_t opcode = packet.GetOpcode();
  uint32_t now = plat::GetMilliseconds();
  if (interval != 0) {
    bool found = false;
    for (RequestEntry& entry : m_vRequests) {
      if (entry.opcode != opcode) continue;
      found = true;
      // The interval of this call decides, whatever the entry found was registered with.
      if (now - entry.time > interval) {
        entry.time = now;
        break;
      }
      return false;
    }
    if (!found) m_vRequests.push_back({opcode, interval, now});
  } else if (awaitReply != 0) {
    uint16_t reply = static_cast<uint16_t>(opcode + 1);
    for (const RequestEntry& entry : m_vRequests)
      if (entry.opcode == reply && entry.interval == 0) return false;
    m_vRequests.push_back({reply, 0, now});
  }
  if (m_Connection.QueueSend(packet)) ObserveSend(opcode);
  return true;
}

bool NetClient::SendRequest(const Packet& packet, SendForm form) {
  const RequestRule* rule = FindRequestRule(packet.GetOpcode(), form);
  return rule != nullptr && SendPacket(packet, rule->await, rule->interval);
}

bool NetClient::IsPending(uint16_t opcode) {
  if (opcode == 0) {
    for (const RequestEntry& entry : m_vRequests)
      if (entry.interval == 0) return true;
    return false;
  }
  uint32_t now = plat::GetMilliseconds();
  for (size_t i = 0; i < m_vRequests.size(); ++i) {
    const RequestEntry& entry = m_vRequests[i];
    if (entry.opcode != opcode || entry.interval == 0) continue;
    if (now - entry.time <= entry.interval) return true;
    m_vRequests.erase(m_vRequests.begin() + static_cast<ptrdiff_t>(i));
    return false;
  }
  return false;
}

GameClient::GameClient() {
  uint32_t now = plat::GetMilliseconds();
  m_dwKeepAliveTime = now;
  m_dwLastRecvTime = now;
  m_dwCheckTime = now;
  g_pGameClient = this;
}

GameClient::~GameClient() {
  m_Connection.KillThread();
  m_Socket.Shutdown();
  if (g_pGameClient == this) g_pGameClient = nullptr;
}

bool GameClient::Connect(plat::WindowHandle mode, int serverIndex, const std::vector<std::string>* servers,
                         const std::vector<int32_t>* ports) {
  if (servers != nullptr && ports != nullptr) {
    m_pServers = servers;
    m_pPorts = ports;
  }
  if (m_pServers == nullptr || ports == nullptr) return false;
  ClearPending();
  m_Connection.KillThread();  // an earlier network thread has ended before the socket is reused

  size_t count = m_pServers->size();
  int index = serverIndex;
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    const char* address = index >= 0 && static_cast<size_t>(index) < count ? (*m_pServers)[index].c_str() : "";
    uint16_t port = 0;
    if (index >= 0 && static_cast<size_t>(index) < m_pPorts->size())
      port = static_cast<uint16_t>((*m_pPorts)[index] & 0xFFFF);
    m_Connection.SetTarget(&m_Socket, mode, m_pServers, m_pPorts, index, this);
    // Set before the thread runs: a connection that fails at once disconnects on that thread,
    // perhaps before StartThread has returned here, and that must stand.
    m_bConnected = 1;
    if (m_Connection.OpenSocket(address, port)) started = m_Connection.StartThread();
    if (!started) m_bConnected = 0;
    if (!started) index = DrawOtherServer(index, count);
  }
  m_nServerIndex = index;
  return started;
}

void GameClient::Process() {
  if (!IsConnected()) return;
  uint32_t now = plat::GetMilliseconds();
  Packet packet;
  if (m_Connection.PopReceived(packet)) {
    m_dwLastRecvTime = now;
    m_bKeepAlive = 0;
    Dispatch(packet);
  } else {
    NetEvents* events = m_pEvents.load();
    int screen = events != nullptr ? events->GetCurrentScreen() : -1;
    if (screen != SCREEN_INTRO && screen != SCREEN_LOGIN && screen != SCREEN_CHANNEL) {
      if (now - m_dwLastRecvTime > kKeepAliveSilence) {
        m_dwLastRecvTime = now;
        Packet keepAlive;
        keepAlive.Setup(REQ_KEEPALIVE);
        SendRequest(keepAlive);
        if (m_bKeepAlive == 0) {
          m_bKeepAlive = 1;
          m_dwKeepAliveTime = now;
        }
      }
      if (m_bKeepAlive == 1 && now - m_dwKeepAliveTime > kKeepAliveSilence) {
        m_dwKeepAliveTime = now;
        RequestNotice(POPUP_CODE_DISCONNECT_ALT, kTextNetworkError);
      }
    }
  }
  if (now - m_dwCheckTime > kLateCheckInterval) {
    m_dwCheckTime = now;
    for (size_t i = 0; i < m_vRequests.size(); ++i) {
      if (m_vRequests[i].interval == 0 && now - m_vRequests[i].time > kLateReply) {
        m_vRequests.erase(m_vRequests.begin() + static_cast<ptrdiff_t>(i));
        RequestNotice(POPUP_CODE_DISCONNECT, kTextNoResponse);
        break;
      }
    }
  }
}

void GameClient::Dispatch(Packet& packet) {
  packet.InitPointers();
  uint16_t opcode = packet.GetOpcode();
  ObserveReceive(opcode);
  for (size_t i = 0; i < m_vRequests.size(); ++i) {
    if (m_vRequests[i].opcode != opcode) continue;
    if (m_vRequests[i].interval == 0) m_vRequests.erase(m_vRequests.begin() + static_cast<ptrdiff_t>(i));
    break;  // a throttle mark with this opcode stops the search
  }
  auto it = m_Handlers.find(opcode);
  if (it != m_Handlers.end() && it->second) it->second(packet);
}

void GameClient::SetHandler(uint16_t opcode, PacketHandler handler) {
  if (handler)
    m_Handlers[opcode] = std::move(handler);
  else
    m_Handlers.erase(opcode);
}

void GameClient::OnNetworkEvent(int kind, int argument) {
  if (kind == NET_EVENT_CONNECTED)
    m_bConnected = 1;
  else if (kind == NET_EVENT_CLOSED)
    OnDisconnected();
}

void GameClient::OnDisconnected() {
  Disconnect();
  if (g_GameData.m_nConnState.load() != CONN_NONE) RequestNotice(POPUP_CODE_DISCONNECT_ALT, kTextNoConnection);
}
