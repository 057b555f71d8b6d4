// A game client against the loopback test server, with the clock standing still and the global
// data block cleared around each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Platform/Clock.h"
#include "server/TestServer.h"

class LoopbackClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time stands still unless a test moves it: only the client's own timings depend on it.
    clock.ms = 50000;
    plat::InstallManualClock(&clock);
    g_GameData.Clear();
    SetAppServices(&events);
    client = std::make_unique<GameClient>();
    client->SetEvents(&events);
  }
  void TearDown() override {
    client->Disconnect();
    client.reset();
    server.Stop();
    g_GameData.Clear();
    SetAppServices(nullptr);
    plat::InstallManualClock(nullptr);
  }
  bool StartServer(srv::ServerOptions options = {}) {
    if (!server.Start(options)) return false;
    servers = {"127.0.0.1"};
    ports = {server.GetPort()};
    return true;
  }
  bool ConnectClient(int index = 0) { return client->Connect(nullptr, index, &servers, &ports); }
  // Runs the client's frames until cond holds.
  bool Pump(const std::function<bool()>& cond, int ms = 5000) {
    return WaitUntil(
        [&] {
          client->Process();
          return cond();
        },
        ms);
  }

  plat::ManualClock clock;
  RecordingEvents events;
  std::unique_ptr<GameClient> client;
  srv::TestServer server;
  std::vector<std::string> servers;
  std::vector<int32_t> ports;
};
