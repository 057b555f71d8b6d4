// The text form of a test server script, one step a line:
//   connect | expect <opcode> [hex payload] | send <opcode> [hex payload] | raw <hex> | close | sleep <ms>
// Blank lines and lines starting with '#' are skipped; opcodes are decimal or 0x-hex.
#pragma once

#include <string>
#include <vector>

#include "server/TestServer.h"

namespace srv {

// False with the line number and reason in error when a line cannot be read.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace srv
