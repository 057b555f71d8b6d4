// One TCP client socket with the event model the network thread relies on: connected, readable,
// writable and closed events from poll, and a waker (an eventfd) that ends a wait from another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plat {

// The would-block result code, with the value the game tests.
constexpr int SOCKET_WOULD_BLOCK = 10035;
// Any other failure of a socket with no descriptor (the socket was shut down or never made).
constexpr int SOCKET_NOT_SOCKET = 10038;

// Event bits of WaitEvents, with the values of the game's event selection (51 = all four).
constexpr uint32_t SOCKET_EVENT_READ = 1;
constexpr uint32_t SOCKET_EVENT_WRITE = 2;
constexpr uint32_t SOCKET_EVENT_CONNECT = 16;
constexpr uint32_t SOCKET_EVENT_CLOSE = 32;
constexpr uint32_t SOCKET_EVENT_WAKE = 0x100;  // the waker fired (Wake or Interrupt)

// Dotted IPv4 text ("127.0.0.1") to an address in host byte order; no host-name look-up.
bool ParseIPv4(const char* text, uint32_t& address);

// The result code of the last failing socket call on the calling thread (SOCKET_WOULD_BLOCK, or
// another non-zero code).
int GetSocketError();
void SetSocketError(int code);

class TcpClientSocket {
 public:
  TcpClientSocket();
  ~TcpClientSocket();
  TcpClientSocket(const TcpClientSocket&) = delete;
  TcpClientSocket& operator=(const TcpClientSocket&) = delete;

  // A new non-blocking stream socket; a previous descriptor is closed first. False when none can be made.
  bool Create();
  bool IsOpen() const { return m_nFd.load() >= 0; }
  // Starts connecting to address (host byte order) and port. A connect still in progress counts as
  // success; its end is reported by WaitEvents as SOCKET_EVENT_CONNECT with its result.
  bool Connect(uint32_t address, uint16_t port);
  // True once a connect has completed without error (and until the socket is shut down).
  bool IsConnected() const { return m_nState.load() == kConnected; }

  // Bytes written, or -1 (GetSocketError: SOCKET_WOULD_BLOCK while connecting or when the system
  // buffer is full; a write event follows once it can take bytes again). Never raises SIGPIPE.
  int Send(const void* data, size_t size);
  // Bytes read, 0 when the peer has closed, -1 on an error (GetSocketError).
  int Recv(void* buffer, size_t size);

  // SO_LINGER: on with 0 seconds makes the close abortive.
  void SetLinger(bool on, int seconds);
  // Stops receiving and closes the descriptor. For the thread that waits on the socket, or when no
  // thread waits on it any more.
  void Shutdown();
  // For any other thread: ends both directions (the descriptor stays until Shutdown, so that a
  // waiting thread never uses a reused number), refuses further sends and wakes the waiter.
  void Interrupt();

  // Waits without time-out until the socket has events or the waker fires; returns the event bits.
  // A connect that ended reports SOCKET_EVENT_CONNECT (with SOCKET_EVENT_WRITE when it succeeded)
  // and its result in connectError (0 success). A readable socket whose next byte is the peer's
  // end reports SOCKET_EVENT_CLOSE instead of SOCKET_EVENT_READ. Write events come after a
  // connect, after a send that would block and after RequestWriteEvent.
  uint32_t WaitEvents(int& connectError);
  // Ends the current or next wait (the signal stays until a wait takes it).
  void Wake();
  // Asks for one write event as soon as the socket can take bytes.
  void RequestWriteEvent();

 private:
  enum { kNone = 0, kCreated = 1, kConnecting = 2, kConnected = 3, kClosed = 4 };
  std::atomic<int> m_nFd{-1};             // the descriptor, -1 when there is none
  std::atomic<int> m_nState{kNone};       // one of the states above
  std::atomic<bool> m_bWantWrite{false};  // report the next time the socket can take bytes
  int m_nWakeFd = -1;                     // eventfd of the waker, made once
};

}  // namespace plat
