// One connection of the test server, as its thread keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/ServerCodec.h"
#include "server/TestServer.h"

namespace srv {

struct TestServer::Client {
  int fd = -1;
  int id = 0;
  ClientStreamDecoder decoder;
  std::vector<uint8_t> out;  // bytes not written yet
  bool closing = false;      // close once out is written
  bool closed = false;
  uint8_t loginKey[32] = {};  // byte 0: the login mask byte this connection was given
  uint8_t secondKey[16] = {};
  std::string inGame;  // the account logged in to the game on this connection
};

}  // namespace srv
