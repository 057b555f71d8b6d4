// Network benchmarks: sealing and framing a chat message against its cryptographic floor (16 MD5
// rounds and one DES-CBC pass), and a keep-alive round trip through the client's send path,
// network thread and receive queue against a plain loopback socket round trip.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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

// A blocking echo peer over loopback TCP: the floor of a round trip.
struct EchoPeer {
  int listenFd = -1, clientFd = -1;
  std::thread thread;
  uint16_t port = 0;
  EchoPeer() {
    listenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listenFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listenFd, 1);
    socklen_t len = sizeof sa;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    thread = std::thread([this] {
      int fd = accept(listenFd, nullptr, nullptr);
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      uint8_t buffer[64];
      ssize_t n;
      while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) send(fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
      close(fd);
    });
    clientFd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(clientFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connect(clientFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  }
  void RoundTrip() {
    uint8_t ping[4] = {4, 0, 0x71, 0x17}, back[4];
    send(clientFd, ping, 4, MSG_NOSIGNAL);
    size_t got = 0;
    while (got < 4) got += static_cast<size_t>(recv(clientFd, back + got, 4 - got, 0));
  }
  ~EchoPeer() {
    close(clientFd);
    thread.join();
    close(listenFd);
  }
};

// ratio = keep-alive answered through the game client / plain echo round trip (goal at most 2).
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
  EchoPeer echo;
  double clientTime = 0, floorTime = 0;
  for (auto _ : state) {
    const int rounds = 64;
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      int before = answers.load();
      Packet keepAlive;
      keepAlive.Setup(REQ_KEEPALIVE);
      client.SendPacket(keepAlive, 0, 0);
      while (answers.load() == before) client.Process();
    }
    auto t1 = Clock::now();
    for (int i = 0; i < rounds; ++i) echo.RoundTrip();
    auto t2 = Clock::now();
    clientTime += Seconds(t1 - t0);
    floorTime += Seconds(t2 - t1);
  }
  state.counters["ratio"] = floorTime > 0 ? clientTime / floorTime : 0;
  client.Disconnect();
}
BENCHMARK(BM_KeepAliveRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
