// The test server's own life: loopback only, stopping when its script ends or its time-out
// passes, and its world's answers to a plain socket client.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "server/TestServer.h"

namespace {

// Polls every 2 ms and returns as soon as the server stops, so ms is only an upper bound. The
// state is read once more after the loop, so a stop right at the deadline still counts.
bool WaitStopped(const srv::TestServer& server, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (server.IsRunning() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return !server.IsRunning();
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int ConnectTo(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TEST(TestServer, StopsWhenItsScriptEnds) {
  srv::ServerOptions options;
  options.stopAfterScript = true;
  options.script = {srv::ScriptStep::Connect(), srv::ScriptStep::SendMessage(1013, {'x', 0, 1, 'y', 0}),
                    srv::ScriptStep::CloseConnection()};
  srv::TestServer server;
  ASSERT_TRUE(server.Start(options));
  int fd = ConnectTo(server.GetPort());
  ASSERT_GE(fd, 0);
  uint8_t buffer[64];
  // MSG_WAITALL asks for all 64 bytes, so the call returns with 9 (4 of header, 5 of payload) only
  // because the server closes the connection; without that it would keep waiting.
  ssize_t n = recv(fd, buffer, sizeof buffer, MSG_WAITALL);
  EXPECT_EQ(n, 9);  // the whole message, then the close
  EXPECT_EQ(buffer[0], 9);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 1013);
  close(fd);
  EXPECT_TRUE(WaitStopped(server, 5000));
  EXPECT_TRUE(server.GetErrors().empty());
}

TEST(TestServer, StopsWhenItsTimeOutPassesAndSaysWhy) {
  srv::ServerOptions options;
  options.timeoutMs = 100;
  // No client ever connects, so the script can't get past its first step and only the 100 ms limit
  // can end the run.
  options.script = {srv::ScriptStep::Connect(), srv::ScriptStep::ExpectMessage(1009)};
  srv::TestServer server;
  ASSERT_TRUE(server.Start(options));
  EXPECT_TRUE(WaitStopped(server, 5000));
  ASSERT_EQ(server.GetErrors().size(), 1u);
  EXPECT_NE(server.GetErrors()[0].find("time-out"), std::string::npos);
}

TEST(TestServer, ListensOnLoopbackOnly) {
  srv::TestServer server;
  ASSERT_TRUE(server.Start({}));
  // Reaching the port through another local address fails: only 127.0.0.1 is bound.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(server.GetPort());
  inet_pton(AF_INET, "127.0.0.2", &sa.sin_addr);
  EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  close(fd);
  server.Stop();
  EXPECT_FALSE(server.IsRunning());
}

TEST(TestServer, BrokenClientStreamIsReportedAndClosed) {
  srv::TestServer server;
  ASSERT_TRUE(server.Start({}));
  int fd = ConnectTo(server.GetPort());
  ASSERT_GE(fd, 0);
  // The first two bytes read as a length of 3, far below the smallest frame of 42.
  uint8_t junk[8] = {3, 0, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(send(fd, junk, sizeof junk, 0), 8);
  uint8_t buffer[8];
  EXPECT_EQ(recv(fd, buffer, sizeof buffer, 0), 0);  // the server hung up
  close(fd);
  // Nothing waits between the hang-up and this check, so the server has to record its error before
  // it closes the connection.
  ASSERT_EQ(server.GetErrors().size(), 1u);
  EXPECT_NE(server.GetErrors()[0].find("impossible"), std::string::npos);
}
