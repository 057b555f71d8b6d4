// The text form of a test server script, one step a line:
//   connect | expect <opcode> [hex payload] | send <opcode> [hex payload] | raw <hex> | close | sleep <ms>
//   | join <mode> <packed song> [<difficulty> [<album songs>]] | start <seed>
// (join puts the newest connection into a room with a scripted player of the server; start starts
// the game of its room).
// Blank lines and lines starting with '#' are skipped; opcodes are decimal or 0x-hex.
#pragma once

#include <string>
#include <vector>

#include "server/TestServer.h"

namespace srv {

// False with the line number and reason in error when a line cannot be read.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace srv
