// Network benchmarks: sealing and framing a chat message against its cryptographic floor (16 MD5
// rounds and one DES-CBC pass), and a keep-alive round trip through the client's send path,
// network thread and receive queue against the same round trip over bare loopback sockets.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Network/GameClient.h"
#include "Network/Protocol.h"
#include "Network/TcpSocket.h"
#include "Platform/Crypto.h"
#include "server/TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A typical lobby chat line as the client sends it.
Packet ChatPacket() {
  Packet p;
  p.Setup(REQ_LOBBY_CHAT);
  p.WriteString("anyone up for a versus round on hard?");
  return p;
}

// ratio = (seal + frame + mask) / (16 x MD5 of 16 bytes + DES-CBC over the padded bytes).
void BM_SealAndFrameChat(benchmark::State& state) {
  Packet chat = ChatPacket();
  size_t padded = (chat.GetLength() - 2 + 7) / 8 * 8;
  uint8_t frame[FRAME_MAX];
  uint8_t block[8200];
  uint32_t position = 0;
  double sealTime = 0, floorTime = 0;
  for (auto _ : state) {
    const int rounds = 256;
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      size_t n = BuildClientFrame(chat.GetBuffer(), chat.GetLength(), frame, position);
      benchmark::DoNotOptimize(n);
    }
    auto t1 = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      uint8_t d[16] = {uint8_t(i)};
      for (int k = 0; k < 16; ++k) plat::Md5(d, 16, d);
      uint8_t iv[8];
      std::memcpy(iv, d, 8);
      std::memcpy(block, chat.GetBuffer() + 2, padded);
      plat::DesCbcEncrypt(d + 8, iv, block, padded);
      benchmark::DoNotOptimize(block);
    }
    auto t2 = Clock::now();
    sealTime += Seconds(t1 - t0);
    floorTime += Seconds(t2 - t1);
  }
  state.counters["ratio"] = floorTime > 0 ? sealTime / floorTime : 0;
}
BENCHMARK(BM_SealAndFrameChat)->Unit(benchmark::kMicrosecond);

// The floor of a keep-alive round trip, built like the measured path: the main thread writes a
// 42-byte frame (a sealed empty message) and spins until a 4-byte answer is seen; a peer thread
// waits in poll, reads it and answers (as the test server does), and a reader thread on the
// client's side waits in poll, reads the answer and hands it over through an atomic (as the
// network thread does through the receive queue). Both sides thus wake two waiting threads and
// spin on one, and the ratio measures what the game client and the server's codec add.
struct EchoFloor {
  int listenFd = -1, peerFd = -1, clientFd = -1;
  std::thread peer, reader;
  std::atomic<int> answers{0};

  static void NoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  // Waits until fd is readable, then reads what is there; 0 when the other end has gone.
  static ssize_t WaitAndRead(int fd, uint8_t* buffer, size_t size) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) return 0;
    return recv(fd, buffer, size, 0);
  }

  EchoFloor() {
    listenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listenFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listenFd, 1);
    socklen_t len = sizeof sa;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&sa), &len);
    clientFd = socket(AF_INET, SOCK_STREAM, 0);
    NoDelay(clientFd);
    connect(clientFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    peerFd = accept(listenFd, nullptr, nullptr);
    NoDelay(peerFd);
    peer = std::thread([this] {
      uint8_t buffer[256];
      size_t got = 0;
      for (ssize_t n; (n = WaitAndRead(peerFd, buffer, sizeof buffer)) > 0;) {
        for (got += static_cast<size_t>(n); got >= 42; got -= 42) {
          uint8_t answer[4] = {4, 0, 0x72, 0x17};
          send(peerFd, answer, 4, MSG_NOSIGNAL);
        }
      }
    });
    reader = std::thread([this] {
      uint8_t buffer[64];
      size_t got = 0;
      for (ssize_t n; (n = WaitAndRead(clientFd, buffer, sizeof buffer)) > 0;)
        for (got += static_cast<size_t>(n); got >= 4; got -= 4) ++answers;
    });
  }
  void RoundTrip() {
    uint8_t frame[42] = {42, 0};
    int before = answers.load();
    send(clientFd, frame, sizeof frame, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (answers.load() == before) {
    }
  }
  ~EchoFloor() {
    shutdown(clientFd, SHUT_RDWR);
    shutdown(peerFd, SHUT_RDWR);
    peer.join();
    reader.join();
    close(clientFd);
    close(peerFd);
    close(listenFd);
  }
};

// ratio = keep-alive answered through the game client / the same round trip over bare sockets
// (goal at most 2).
void BM_KeepAliveRoundTrip(benchmark::State& state) {
  srv::TestServer server;
  server.Start({});
  std::vector<std::string> servers{"127.0.0.1"};
  std::vector<int32_t> ports{server.GetPort()};
  GameClient client;
  std::atomic<int> answers{0};
  client.SetHandler(6002, [&](Packet&) { ++answers; });
  client.Connect(nullptr, 0, &servers, &ports);
  while (!client.GetSocket().IsEstablished()) std::this_thread::yield();
  EchoFloor floor;
  double clientTime = 0, floorTime = 0;
  for (auto _ : state) {
    // One round trip of each in turn, so that both meet the machine's load alike.
    for (int i = 0; i < 64; ++i) {
      auto t0 = Clock::now();
      int before = answers.load();
      Packet keepAlive;
      keepAlive.Setup(REQ_KEEPALIVE);
      client.SendRequest(keepAlive);
      while (answers.load() == before) client.Process();
      auto t1 = Clock::now();
      floor.RoundTrip();
      auto t2 = Clock::now();
      clientTime += Seconds(t1 - t0);
      floorTime += Seconds(t2 - t1);
    }
  }
  state.counters["ratio"] = floorTime > 0 ? clientTime / floorTime : 0;
  client.Disconnect();
}
BENCHMARK(BM_KeepAliveRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
