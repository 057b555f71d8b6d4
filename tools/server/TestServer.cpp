// The test server's thread: accepting on 127.0.0.1, decoding client frames, the minimal world's
// answers, pings and the script, all over one poll loop.
#include "server/TestServer.h"
#include "server/ServerClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace srv {

// Runs a game server for tests on one background thread. Each pass of ThreadMain polls the sockets
// without the lock, then under m_Lock accepts, reads and answers clients, advances the script,
// games and rooms, and sends what was queued. Queue only appends to a client's output, FlushClient
// sends it, and CloseClient merely marks the client, which the loop erases at the end of the pass.
// Test threads look at the state through methods that take the same lock, wait on m_Changed for
// progress, and use Wake to make the loop act at once.
uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

namespace {

// getrandom may be interrupted or deliver fewer bytes than asked, so it is repeated until the
// buffer is full.
void RandomBytes(uint8_t* out, size_t n) {
  while (n > 0) {
    ssize_t r = getrandom(out, n, 0);
    if (r <= 0) continue;
    out += r;
    n -= static_cast<size_t>(r);
  }
}

// The two login requests, whose payloads arrive masked and are unmasked in ReadClient.
bool IsLogin(uint16_t opcode) { return opcode == 1000 || opcode == 1007; }

}  // namespace

// Returns a non-blocking listening socket, or -1 with nothing left open. Port 0 lets the system
// choose one, and boundPort reports the port really bound.
int TestServer::ListenLoopback(uint16_t port, int receiveBuffer, uint16_t& boundPort) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  // Lets a restarted server bind its port again while old connections still linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Set before listen so that accepted sockets inherit the size; 0 keeps the system's default.
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only
  socklen_t len = sizeof sa;
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    close(fd);
    return -1;
  }
  boundPort = ntohs(sa.sin_port);
  return fd;
}

TestServer::TestServer() = default;
// A std::thread destroyed while still joinable ends the program, so the thread is joined here.
TestServer::~TestServer() { Stop(); }

bool TestServer::Start(const ServerOptions& options) {
  // Ends an earlier run first, so Start can also restart the server.
  Stop();
  m_Options = options;
  m_nListenFd = ListenLoopback(options.port, options.receiveBuffer, m_nPort);
  if (m_nListenFd < 0) return false;
  if (!ListenPlanets()) {
    // Stop also releases the main listener opened just before.
    Stop();
    return false;
  }
  m_nWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  m_bStop = false;
  m_bRunning = true;
  // An empty script counts as done from the start, so WaitForScript returns at once.
  m_bScriptDone = m_Options.script.empty();
  m_bReading = true;
  m_nAccepted = 0;
  m_nStep = m_nExpectCursor = 0;
  m_nConnectsSeen = 0;
  m_nStepStart = 0;
  // Until a client connects, the script's "at" steps count from here.
  m_nConnectTime = NowMs();
  m_Received.clear();
  m_Errors.clear();
  m_Rooms = m_Options.rooms;
  m_Places.clear();
  m_nNextRoom = 1;
  // New rooms are numbered above the highest given one: with rooms 3 and 7 the next is 8.
  for (const Room& r : m_Rooms) m_nNextRoom = std::max(m_nNextRoom, r.number + 1);
  // The thread starts last because everything above is set without the lock.
  m_Thread = std::thread(&TestServer::ThreadMain, this);
  return true;
}

// The order matters: the thread polls these descriptors, so it must have ended before they are
// closed. Resetting them to -1 lets Stop be called again.
void TestServer::Stop() {
  m_bStop = true;
  Wake();
  if (m_Thread.joinable()) m_Thread.join();
  if (m_nListenFd >= 0) close(m_nListenFd);
  if (m_nWakeFd >= 0) close(m_nWakeFd);
  m_nListenFd = m_nWakeFd = -1;
  for (int fd : m_vPlanetFds) close(fd);
  m_vPlanetFds.clear();
  m_vPlanetPorts.clear();
}

// Makes the loop's poll return at once instead of after its time-out.
void TestServer::Wake() {
  if (m_nWakeFd < 0) return;
  uint64_t one = 1;
  // The result can be ignored: a write that fails because the counter is full still leaves the
  // descriptor readable, so poll wakes anyway.
  ssize_t r = write(m_nWakeFd, &one, sizeof one);
  (void)r;
}

void TestServer::ThreadMain() {
  uint64_t start = NowMs();
  uint64_t lastPing = start;
  while (!m_bStop) {
    std::vector<pollfd> fds;
    std::vector<Client*> polled;  // the client of fds[listeners + i]
    // The order is fixed: the wake descriptor at 0, the main listener at 1, the planets' from 2,
    // then the clients.
    fds.push_back({m_nWakeFd, POLLIN, 0});
    fds.push_back({m_nListenFd, POLLIN, 0});
    for (int fd : m_vPlanetFds) fds.push_back({fd, POLLIN, 0});
    const size_t listeners = fds.size();
    {
      // Held only while the list is built, so that test threads can queue and look up during the
      // poll.
      std::lock_guard<std::mutex> lock(m_Lock);
      for (auto& c : m_Clients) {
        // With reading off, input stays in the system's buffers until they fill and the peer can
        // send no more.
        short want = m_bReading ? POLLIN : 0;
        // Asked for only with output waiting; an idle socket is nearly always writable and would
        // make poll return at once every time.
        if (!c->out.empty()) want |= POLLOUT;
        fds.push_back({c->fd, want, 0});
        // The pointer outlives a growing m_Clients, since the vector holds unique_ptrs, and closed
        // clients are erased only after this list has been used.
        polled.push_back(c.get());
      }
    }
    // The 10 ms limit keeps script waits, games and pings moving when no socket has anything to
    // report.
    poll(fds.data(), fds.size(), 10);
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      // Resets the counter; otherwise the descriptor would stay readable and poll would stop
      // waiting.
      ssize_t r = read(m_nWakeFd, &v, sizeof v);
      (void)r;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    uint64_t now = NowMs();
    // The main listener at index 1 becomes planet 0, the first planet listener at index 2 becomes
    // planet 1.
    for (size_t i = 1; i < listeners; ++i)
      if (fds[i].revents) AcceptOn(fds[i].fd, static_cast<int>(i) - 1);
    for (size_t i = 0; i < polled.size(); ++i) {
      // Hang-ups and errors go to ReadClient too, where recv reports them and the client gets
      // closed.
      if (!polled[i]->closed && m_bReading && (fds[i + listeners].revents & (POLLIN | POLLHUP | POLLERR)))
        ReadClient(*polled[i]);
    }
    // Runs after the reads, so a message that just came in can satisfy an expect step in the same
    // pass, and before the flush, so what it queues leaves in this pass too.
    RunScript();
    RunGames(now);
    RunRooms(now);
    // An interval of 0 turns pings off.
    if (m_Options.pingIntervalMs != 0 && now - lastPing >= m_Options.pingIntervalMs) {
      lastPing = now;
      for (auto& c : m_Clients) Queue(*c, EncodeServerMessage(6000, {}));
    }
    for (auto& c : m_Clients) FlushClient(*c);
    size_t before = m_Clients.size();
    // Clients are removed only here, after the loops over m_Clients, because flushing may close
    // some as well.
    std::erase_if(m_Clients, [](const std::unique_ptr<Client>& c) { return c->closed; });
    if (m_Clients.size() != before) m_Changed.notify_all();
    // Counted from the thread's start, not from the last progress. It ends the server even when
    // the script is done, but only an unfinished script is an error.
    if (now - start > m_Options.timeoutMs) {
      if (!m_bScriptDone) AddError("time-out before script step " + std::to_string(m_nStep));
      break;
    }
    if (m_bScriptDone && m_Options.stopAfterScript) {
      // The last step's bytes may still be queued, so the loop goes on until each client's output
      // is empty.
      bool flushed = true;
      for (auto& c : m_Clients) flushed = flushed && c->out.empty();
      if (flushed) break;
    }
  }
  // The loop's own lock was released on leaving its body, so taking it again here does not
  // deadlock.
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& c : m_Clients) CloseClient(*c);
  m_Clients.clear();
  m_bRunning = false;
  m_Changed.notify_all();
}

// Takes connections until accept4 has no more, since several may have arrived since the last poll.
// Planet 0 stands for the main listener.
void TestServer::AcceptOn(int listenFd, int planet) {
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int one = 1;
    // Small frames go out at once instead of being held back to be merged with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto client = std::make_unique<Client>();
    client->fd = fd;
    // Ids count from 1, which leaves 0 free to mean the newest connection in FindClient.
    client->id = ++m_nAccepted;
    m_ClientPlanets[client->id] = planet;
    // The client is still added and counted as accepted; the loop erases it at the end of the
    // pass.
    if (m_Options.closeAtAccept) CloseClient(*client);
    m_Clients.push_back(std::move(client));
    m_Changed.notify_all();
  }
}

// Reads until the socket has nothing more, handing the chunks to the client's decoder, which gives
// back whole messages.
void TestServer::ReadClient(Client& client) {
  uint8_t buffer[16384];
  for (;;) {
    ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
      CloseClient(client);
      return;
    }
    if (n < 0) return;
    // After a decoding failure the rest of the stream cannot be followed, so the error is kept and
    // the connection ends.
    if (!client.decoder.Feed(buffer, static_cast<size_t>(n))) {
      AddError("connection " + std::to_string(client.id) + ": " + client.decoder.Error());
      CloseClient(client);
      return;
    }
    ClientMessage message;
    // One chunk may complete several messages or none.
    while (client.decoder.Next(message)) {
      // Unmasked before it is recorded, so that tests and the world's rules both see the plain
      // fields.
      if (IsLogin(message.opcode)) UnmaskLogin(message.payload, client.loginKey[0]);
      m_Received.push_back({client.id, message});
      m_Changed.notify_all();
      if (m_Options.world) HandleWorld(client, message);
    }
  }
}

// Offers the message to the channel rules first, then to the cases here, the lobby rules and at
// last HandleLobbyWorld, which passes on what it does not know to rooms, shop and game. The first
// to take it ends the search.
void TestServer::HandleWorld(Client& client, const ClientMessage& message) {
  if (HandleChannelWorld(client, message)) return;
  MessageReader in(message.payload);
  MessageWriter out;
  switch (message.opcode) {
    case 1009:  // REQ_ACCOUNT_KEY -> ACK_ACCOUNT_KEY: login key block first
    case 1011:  // REQ_GAME_KEY -> ACK_GAME_KEY: second key block first
      RandomBytes(client.loginKey, sizeof client.loginKey);
      RandomBytes(client.secondKey, sizeof client.secondKey);
      if (client.loginKey[0] == 0) client.loginKey[0] = 0x5A;  // always a real mask
      // Three bytes precede the keys. The login key therefore starts at byte 3 in message 1010
      // and, behind the 16-byte second key, at byte 19 in 1012; RunScript relies on these offsets.
      out.U16(0).U8(0);
      if (message.opcode == 1009)
        out.Bytes(client.loginKey, 32).Bytes(client.secondKey, 16);
      else
        out.Bytes(client.secondKey, 16).Bytes(client.loginKey, 32);
      // Each answer's opcode is its request's plus one: 1009 gets 1010, 1011 gets 1012.
      Queue(client, EncodeServerMessage(message.opcode + 1, out.Data()));
      break;
    case 1007: {  // REQ_ACCOUNT_LOGIN: id, password
      std::string id = in.Str(), password = in.Str();
      // A payload that cannot be read is answered like an unknown account.
      const int32_t answer = in.ok() ? AccountLoginAnswer(id, password) : LOGIN_NO_SUCH_ACCOUNT;
      out.U32(static_cast<uint32_t>(answer));
      if (answer == LOGIN_OK) {
        uint32_t ticket;
        RandomBytes(reinterpret_cast<uint8_t*>(&ticket), sizeof ticket);
        // The ticket links the two logins: GameLoginAnswer accepts it only with the id stored
        // here.
        m_Tickets[ticket] = id;
        out.U32(ticket);
      }
      Queue(client, EncodeServerMessage(1008, out.Data()));
      break;
    }
    case 1000: {  // REQ_GAME_LOGIN: id, password, ticket
      std::string id = in.Str(), password = in.Str();
      uint32_t ticket = in.U32();
      const int32_t answer = in.ok() ? GameLoginAnswer(client, id, password, ticket) : LOGIN_NO_SUCH_ACCOUNT;
      // Set only on success; from then until this connection closes, another login with the id is
      // refused.
      if (answer == LOGIN_OK) client.inGame = id;
      out.U32(static_cast<uint32_t>(answer));
      Queue(client, EncodeServerMessage(1001, out.Data()));
      break;
    }
    case 6001:  // REQ_KEEPALIVE: an empty answer, so that the client hears from us
      Queue(client, EncodeServerMessage(6002, {}));
      break;
    case 0xFFF0:  // REQ_DISCONNECT: the client leaves
      // Only marked, so that FlushClient sends what is queued before it closes the socket.
      client.closing = true;
      break;
    default:
      if (!HandleLobbyRules(client, message)) HandleLobbyWorld(client, message);
      break;
  }
}

void TestServer::HandleLobbyWorld(Client& client, const ClientMessage& message) {
  if (HandleRoomWorld(client.id, message)) return;
  const LobbyAccount& account = m_Options.lobbyAccount;
  MessageReader in(message.payload);
  MessageWriter out;
  switch (message.opcode) {
    case 2002: {  // REQ_ROOM_LIST
      // The count sent must equal the rows that follow, so both use the capped number.
      size_t n = std::min(m_Rooms.size(), kMaxRooms);
      out.U32(static_cast<uint32_t>(n));
      for (size_t i = 0; i < n; ++i) WriteRoomRow(out, m_Rooms[i]);
      Queue(client, EncodeServerMessage(2003, out.Data()));
      break;
    }
    case 3005:  // REQ_ROOM_LEAVE outside a room (a room's own leave is the waiting room's)
      Queue(client, EncodeServerMessage(3006, out.U32(0).Data()));
      break;
    // The lobby's entry, user list, chat, room creation and joins are the lobby rules'
    // (ServerLobby.cpp).
    case 3011: {  // REQ_ROOM_CHAT: heard back as a room line
      std::string text = in.Str();
      if (!in.ok()) break;
      out.Str(account.name).Str(text);
      Queue(client, EncodeServerMessage(3012, out.Data()));
      break;
    }
    default: {
      std::vector<Reply> replies;
      // The shop fills replies only for its own requests. For others it returns false and the game
      // world takes over, leaving the list empty.
      if (!m_Shop.Handle(message, replies)) HandleGameWorld(client.id, message);
      for (const Reply& reply : replies) Queue(client, EncodeServerMessage(reply.first, reply.second));
      break;
    }
  }
}

// The first account with the id decides. A preset answer other than LOGIN_OK wins before the
// password is looked at, and a wrong password gets the same answer as an unknown id.
int32_t TestServer::AccountLoginAnswer(const std::string& id, const std::string& password) const {
  for (const Account& a : m_Options.accounts) {
    if (a.id != id) continue;
    if (a.answer != LOGIN_OK) return a.answer;
    return a.password == password ? LOGIN_OK : LOGIN_NO_SUCH_ACCOUNT;
  }
  return LOGIN_NO_SUCH_ACCOUNT;
}

// Checks the account, then that the ticket was given to the same id, then that no other open
// connection plays it. The asking client is left out, so it does not block itself.
int32_t TestServer::GameLoginAnswer(const Client& client, const std::string& id, const std::string& password,
                                    uint32_t ticket) const {
  const int32_t answer = AccountLoginAnswer(id, password);
  if (answer != LOGIN_OK) return answer;
  auto t = m_Tickets.find(ticket);
  if (t == m_Tickets.end() || t->second != id) return LOGIN_NO_SUCH_ACCOUNT;
  for (const auto& other : m_Clients)
    if (other.get() != &client && !other->closed && other->inGame == id) return LOGIN_ALREADY_IN_GAME;
  return LOGIN_OK;
}

// Runs as many steps as it can in one pass. A step that must wait returns and is tried again on
// the next pass; one that breaks out of the switch is finished, even when it recorded an error.
void TestServer::RunScript() {
  const auto& script = m_Options.script;
  while (m_nStep < script.size()) {
    const ScriptStep& step = script[m_nStep];
    switch (step.kind) {
      case ScriptStep::WaitConnect:
        // Compares totals, so a connection made before the script got here still counts, and each
        // connect step uses up one.
        if (m_nAccepted.load() <= m_nConnectsSeen) return;
        ++m_nConnectsSeen;
        m_nConnectTime = NowMs();
        break;
      case ScriptStep::Expect: {
        // The search starts behind the last match and passes over other opcodes. With 1009, 1007
        // and 6001 received, expecting 1007 moves the cursor to 2, and the 1009 can no longer
        // match.
        size_t i = m_nExpectCursor;
        while (i < m_Received.size() && m_Received[i].message.opcode != step.opcode) ++i;
        if (i >= m_Received.size()) return;
        // Another payload is recorded as an error, but the step still counts as met and the script
        // goes on.
        if (step.checkPayload && m_Received[i].message.payload != step.bytes)
          AddError("script step " + std::to_string(m_nStep) + ": " + MessageName(step.opcode) + " has another payload");
        m_nExpectCursor = i + 1;
        break;
      }
      case ScriptStep::Send:
      case ScriptStep::SendRaw: {
        Client* client = FindClient(0);
        if (client == nullptr) {
          AddError("script step " + std::to_string(m_nStep) + ": no connection to send to");
          break;
        }
        if (step.kind == ScriptStep::Send) {
          // A scripted key message replaces the client's login key too, or ReadClient would unmask
          // the next login with the wrong one. The sizes are offset plus key: 3 + 32 and 19 + 32.
          if (step.opcode == 1010 && step.bytes.size() >= 35) std::memcpy(client->loginKey, step.bytes.data() + 3, 32);
          if (step.opcode == 1012 && step.bytes.size() >= 51) std::memcpy(client->loginKey, step.bytes.data() + 19, 32);
          Queue(*client, EncodeServerMessage(step.opcode, step.bytes));
        } else {
          Queue(*client, step.bytes);
        }
        FlushClient(*client);
        break;
      }
      case ScriptStep::Close:
        if (Client* client = FindClient(0)) {
          // Sends what the socket takes right now; closing drops the rest.
          FlushClient(*client);
          CloseClient(*client);
        }
        break;
      case ScriptStep::At:
        if (NowMs() - m_nConnectTime < step.ms) return;
        break;
      case ScriptStep::Join:
      case ScriptStep::Start: {
        Client* client = FindClient(0);
        if (client == nullptr) {
          AddError("script step " + std::to_string(m_nStep) + ": no connection to put into a room");
          break;
        }
        size_t slot = 0;
        Room* room = RoomOf(client->id, &slot);
        if (step.kind == ScriptStep::Join)
          JoinScripted(client->id, step);
        else if (room != nullptr)
          StartRoomGame(*room, step.args.empty() ? 0 : step.args[0]);
        else
          AddError("script step " + std::to_string(m_nStep) + ": the connection is in no room");
        FlushClient(*client);
        break;
      }
      case ScriptStep::Lobby:  // the lobby entry of the world's account with these gems and bag
        if (Client* client = FindClient(0)) {
          LobbyAccount account = m_Options.lobbyAccount;
          account.gems = step.args.empty() ? account.gems : step.args[0];
          // The first argument is the gem balance, so argument i fills bag slot i - 1.
          for (size_t i = 1; i < step.args.size() && i <= 30; ++i) account.inventory[i - 1] = step.args[i];
          // The basic face of the model (its place in the list is the face's, 10).
          if (account.equipment.ids[10] == 0) account.equipment.ids[10] = account.model != 0 ? 35 : 36;
          // The shop gets the same account the client is sent, so its checks agree with the bag on
          // the client's screen.
          m_Shop.Enter(account);
          Queue(*client, EncodeServerMessage(2001, LobbyEnterPayload(account)));
          FlushClient(*client);
        }
        break;
      case ScriptStep::Player:
      case ScriptStep::Leave: {
        Client* client = FindClient(0);
        if (client == nullptr) {
          AddError("script step " + std::to_string(m_nStep) + ": no connection with a room");
          break;
        }
        if (step.kind == ScriptStep::Player)
          ScriptedJoin(client->id, std::string(step.bytes.begin(), step.bytes.end()),
                       static_cast<uint8_t>(step.args[0]));
        else
          ScriptedLeave(client->id, step.args[0]);
        FlushClient(*client);
        break;
      }
      case ScriptStep::Sleep: {
        uint64_t now = NowMs();
        // 0 means the wait has not begun. It is set back to 0 afterwards so that the next sleep
        // measures its own time.
        if (m_nStepStart == 0) m_nStepStart = now;
        if (now - m_nStepStart < step.ms) return;
        m_nStepStart = 0;
        break;
      }
    }
    ++m_nStep;
    m_Changed.notify_all();
  }
  if (!m_bScriptDone) {
    m_bScriptDone = true;
    m_Changed.notify_all();
  }
}

// Only stores the bytes; they leave with the next FlushClient.
void TestServer::Queue(Client& client, const std::vector<uint8_t>& bytes) {
  if (client.closed) return;
  client.out.insert(client.out.end(), bytes.begin(), bytes.end());
}

void TestServer::FlushClient(Client& client) {
  while (!client.closed && !client.out.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process.
    ssize_t n = send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
    if (n < 0) {
      // The socket is full: the rest stays queued, and the loop asks poll for POLLOUT.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      CloseClient(client);
      return;
    }
    client.out.erase(client.out.begin(), client.out.begin() + n);
  }
  // A requested close happens only once the output is empty.
  if (!client.closed && client.closing && client.out.empty()) CloseClient(client);
}

// Closes the socket but leaves the entry in m_Clients, so it can be called while looping over the
// list. A second call does nothing.
void TestServer::CloseClient(Client& client) {
  if (client.closed) return;
  close(client.fd);
  client.fd = -1;
  client.closed = true;
  client.out.clear();
  m_Changed.notify_all();
}

// Searches from the newest connection back and skips closed ones; 0 takes the first open one
// found.
TestServer::Client* TestServer::FindClient(int connection) {
  for (auto it = m_Clients.rbegin(); it != m_Clients.rend(); ++it) {
    Client& c = **it;
    if (c.closed) continue;
    if (connection == 0 || c.id == connection) return &c;
  }
  return nullptr;
}

// Takes no lock itself: the caller must hold m_Lock, which cannot be locked twice by one thread.
void TestServer::AddError(const std::string& text) {
  m_Errors.push_back(text);
  m_Changed.notify_all();
}

std::vector<Received> TestServer::GetReceived() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Received;
}

size_t TestServer::CountReceived(uint16_t opcode) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  size_t n = 0;
  for (const Received& r : m_Received) n += r.message.opcode == opcode;
  return n;
}

// Counts from the start of the run, so messages that came before the call count too. False means
// the time ran out.
bool TestServer::WaitFor(uint16_t opcode, size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_Lock);
  return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    size_t n = 0;
    for (const Received& r : m_Received) n += r.message.opcode == opcode;
    return n >= count;
  });
}

// Counts connections ever accepted in this run, including those closed since.
bool TestServer::WaitForAccepted(int count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_Lock);
  return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_nAccepted.load() >= count; });
}

// Also true at once when nobody has connected yet.
bool TestServer::WaitForNoConnections(uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_Lock);
  return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (const auto& c : m_Clients)
      if (!c->closed) return false;
    return true;
  });
}

bool TestServer::WaitForScript(uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_Lock);
  return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_bScriptDone.load(); });
}

bool TestServer::PlaceShopOrder(const std::string& path, const FormFields& fields) {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Shop.PlaceOrder(path, fields);
}

std::vector<std::string> TestServer::GetErrors() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Errors;
}

void TestServer::SendMessage(uint16_t opcode, const std::vector<uint8_t>& payload, int connection) {
  SendRaw(EncodeServerMessage(opcode, payload), connection);
}

// The bytes are dropped when no such connection is open. Wake comes after the lock is released, so
// the loop does not wake just to wait for it.
void TestServer::SendRaw(const std::vector<uint8_t>& bytes, int connection) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (Client* c = FindClient(connection)) Queue(*c, bytes);
  }
  Wake();
}

std::vector<Room> TestServer::GetRooms() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Rooms;
}

void TestServer::SetReading(bool on) {
  m_bReading = on;
  Wake();
}

void TestServer::CloseConnection(int connection) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Marked rather than closed, so the loop sends the queued bytes first.
    if (Client* c = FindClient(connection)) c->closing = true;
  }
  Wake();
}

}  // namespace srv
