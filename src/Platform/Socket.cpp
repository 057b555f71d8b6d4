// The TCP client socket over non-blocking POSIX sockets, poll and an eventfd waker.
#include "Platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Each thread keeps its own last error, so a failed send in one thread does not overwrite the code
// of a failed receive in another. Success leaves it unchanged.
thread_local int t_nSocketError = 0;

int SetError(int code) {
  t_nSocketError = code;
  return -1;
}

// errno to the game's result codes: would-block keeps its value, the rest stay errno values.
int TranslateErrno(int e) {
  if (e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS) return SOCKET_WOULD_BLOCK;
  if (e == EBADF || e == ENOTSOCK) return SOCKET_NOT_SOCKET;
  return e == 0 ? SOCKET_NOT_SOCKET : e;
}

}  // namespace

bool ParseIPv4(const char* text, uint32_t& address) {
  if (text == nullptr) return false;
  in_addr a{};
  if (inet_pton(AF_INET, text, &a) != 1) return false;
  address = ntohl(a.s_addr);
  return true;
}

int GetSocketError() { return t_nSocketError; }
void SetSocketError(int code) { t_nSocketError = code; }

// The eventfd outlives each socket, so Wake also reaches a WaitEvents that has no socket to poll.
TcpClientSocket::TcpClientSocket() { m_nWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

TcpClientSocket::~TcpClientSocket() {
  Shutdown();
  if (m_nWakeFd >= 0) close(m_nWakeFd);
}

bool TcpClientSocket::Create() {
  Shutdown();
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetError(TranslateErrno(errno));
    return false;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  m_bWantWrite = false;
  m_nState = kCreated;
  // Stored last, so a thread that sees the new descriptor also sees its fresh state.
  m_nFd = fd;
  return true;
}

bool TcpClientSocket::Connect(uint32_t address, uint16_t port) {
  int fd = m_nFd.load();
  if (fd < 0) return SetError(SOCKET_NOT_SOCKET), false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(address);
  // Even a connect that completes at once stays in this state until WaitEvents sees the socket
  // writable and reports it.
  m_nState = kConnecting;
  m_bWantWrite = true;  // the end of the connect shows as the socket becoming writable
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
  // An interrupted connect carries on in the background, so it counts as started.
  if (errno == EINPROGRESS || errno == EINTR) return true;
  m_nState = kCreated;
  m_bWantWrite = false;
  SetError(TranslateErrno(errno));
  return false;
}

int TcpClientSocket::Send(const void* data, size_t size) {
  int fd = m_nFd.load();
  int state = m_nState.load();
  if (fd < 0 || state == kClosed) return SetError(SOCKET_NOT_SOCKET);
  if (state != kConnected) {
    // Nothing can be written before the connect has finished: wait for its write event.
    m_bWantWrite = true;
    return SetError(SOCKET_WOULD_BLOCK);
  }
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE. The
  // count returned may be less than size; the caller must send the rest.
  ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int>(n);
  int code = TranslateErrno(errno);
  if (code == SOCKET_WOULD_BLOCK) {
    m_bWantWrite = true;
    Wake();  // the waiting thread must add the write interest to its poll
  }
  return SetError(code);
}

int TcpClientSocket::Recv(void* buffer, size_t size) {
  int fd = m_nFd.load();
  if (fd < 0) return SetError(SOCKET_NOT_SOCKET);
  ssize_t n = recv(fd, buffer, size, 0);
  // Zero for a non-empty buffer means the peer has ended its side; it is not an error.
  if (n >= 0) return static_cast<int>(n);
  return SetError(TranslateErrno(errno));
}

void TcpClientSocket::SetLinger(bool on, int seconds) {
  int fd = m_nFd.load();
  if (fd < 0) return;
  linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = seconds;
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void TcpClientSocket::Shutdown() {
  // The exchange hands the descriptor to one caller only; a second close could hit an unrelated
  // file that reuses the number.
  int fd = m_nFd.exchange(-1);
  m_nState = kNone;
  m_bWantWrite = false;
  if (fd < 0) return;
  shutdown(fd, SHUT_RD);
  close(fd);
}

// Ends both directions but leaves the descriptor open for Shutdown to close, so its number cannot
// be reused while another thread still polls it.
void TcpClientSocket::Interrupt() {
  int fd = m_nFd.load();
  if (fd >= 0) {
    m_nState = kClosed;
    shutdown(fd, SHUT_RDWR);
  }
  Wake();
}

void TcpClientSocket::Wake() {
  if (m_nWakeFd < 0) return;
  uint64_t one = 1;
  // The eventfd adds up: three wakes before a read leave 3, which one read clears, giving a single
  // wake event.
  ssize_t r = write(m_nWakeFd, &one, sizeof one);
  (void)r;
}

void TcpClientSocket::RequestWriteEvent() {
  // Set before the wake; in the other order WaitEvents could rebuild its poll set without POLLOUT
  // and sleep again.
  m_bWantWrite = true;
  Wake();
}

uint32_t TcpClientSocket::WaitEvents(int& connectError) {
  connectError = 0;
  for (;;) {
    // Descriptor and write interest are read anew on each round, because other threads change
    // them.
    int fd = m_nFd.load();
    pollfd fds[2] = {};
    int count = 0;
    fds[count++] = {m_nWakeFd, POLLIN, 0};
    if (fd >= 0) {
      short want = POLLIN | POLLRDHUP;
      if (m_bWantWrite.load()) want |= POLLOUT;
      fds[count++] = {fd, want, 0};
    }
    int r = poll(fds, count, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return SOCKET_EVENT_WAKE;
    }
    uint32_t events = 0;
    if (fds[0].revents & POLLIN) {
      uint64_t value;
      ssize_t n = read(m_nWakeFd, &value, sizeof value);
      (void)n;
      events |= SOCKET_EVENT_WAKE;
    }
    if (count < 2 || fds[1].revents == 0) {
      if (events) return events;
      continue;
    }
    short rev = fds[1].revents;
    if (m_nState.load() == kConnecting) {
      if (rev & (POLLOUT | POLLERR | POLLHUP)) {
        int err = 0;
        socklen_t len = sizeof err;
        // A failed connect also makes the socket writable, so only SO_ERROR tells the outcome.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        m_bWantWrite = false;
        events |= SOCKET_EVENT_CONNECT;
        if (err == 0) {
          m_nState = kConnected;
          events |= SOCKET_EVENT_WRITE;
        } else {
          connectError = TranslateErrno(err);
          m_nState = kCreated;
          // Returning here keeps the hang-up of a refused connect from being reported as a close
          // too.
          return events;
        }
      }
    } else if ((rev & POLLOUT) && m_bWantWrite.exchange(false)) {
      events |= SOCKET_EVENT_WRITE;
    }
    if ((rev & POLLIN) && !(rev & (POLLRDHUP | POLLHUP | POLLERR))) {
      events |= SOCKET_EVENT_READ;  // data, and the peer has not ended its side
    } else if (rev & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
      // The peer's end shows as a readable socket with nothing to read: that is the close event.
      char probe;
      // Peeking leaves the byte for Recv. If the peer sends 10 bytes and closes, read events
      // continue until all 10 are taken; then the probe returns 0 and the close is reported.
      ssize_t n = recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n > 0) {
        events |= SOCKET_EVENT_READ;
      } else if (n == 0) {
        events |= SOCKET_EVENT_CLOSE;
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        events |= SOCKET_EVENT_READ;  // the receive reports the error
      }
    }
    if (events) return events;
  }
}

}  // namespace plat
