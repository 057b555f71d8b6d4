// The text form of a test server script, one step a line:
//   connect | expect <opcode> [payload] | send <opcode> [payload] | raw <payload> | close
//   | sleep <ms> | at <ms> | join <mode> <packed song> [<difficulty> [<album songs>]] | start <seed>
//   | lobby <gems> [<item> ...]
// (join puts the newest connection into a room with a scripted player of the server; start starts
// the game of its room; lobby sends the lobby entry of the world's account with that gem balance
// and those items in its bag, from slot 0).
// Blank lines and lines starting with '#' are skipped. An opcode is decimal, 0x-hex or the message's
// name (ACK_ROOM_JOIN). A payload is a run of words: hex bytes ("00 5a", "005a"), a quoted text
// ("Bob", its zero included; \" \\ \n and \xNN inside), or a typed value u8:N, u16:N, u32:N,
// i32:N (decimal or 0x), any word followed by *COUNT to repeat it (u32:0*15). "sleep" waits from
// the step before; "at" waits until that long after the last connect (or the script's start).
#pragma once

#include <string>
#include <vector>

#include "server/TestServer.h"

namespace srv {

// False with the line number and reason in error when a line cannot be read.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace srv
