// The server-message handlers: one per server message of the protocol table, each reading its
// message, updating the global data block, the player records, the bag and the catalogue, and then
// telling the current screen through the state manager's messages ({17, code, a, b}) and text
// lines, notices and screen requests. The table is installed on the game client by System.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Handlers/HandlerContext.h"

class GameClient;

using MessageHandler = void (*)(HandlerContext& context, Packet& packet);

struct HandlerEntry {
  uint16_t opcode;
  MessageHandler handler;
};

// Every handler, in opcode order.
const HandlerEntry* GetHandlerTable(size_t& count);
// The handler of an opcode; null for one without a handler.
MessageHandler FindHandler(uint16_t opcode);
// Runs the opcode's handler on the packet (its cursors set to the payload); false when the opcode
// has none.
bool HandleMessage(HandlerContext& context, Packet& packet);

// Every handler of the table becomes the client's handler of its opcode, over the context (which
// must outlive the installation); RemoveHandlers takes them off again.
void InstallHandlers(GameClient& client, HandlerContext& context);
void RemoveHandlers(GameClient& client);

// Chat macros of the room chat ("/" and one of them): the index is the emoticon's.
constexpr int CHAT_MACRO_COUNT = 20;
extern const char* const kChatMacros[CHAT_MACRO_COUNT];

// Leaving or losing a room: every occupied room record is cleared and the current room is zeroed
// (its ring list emptied first).
void ClearRoom(HandlerContext& context);
// Leaving the room for the lobby: the local record's slot, host flag, team, ready flag and
// song-unavailable byte become 0, a game under way ends (play state 0, counts reset with the
// life), and the room is cleared.
void LeaveRoom(HandlerContext& context);
