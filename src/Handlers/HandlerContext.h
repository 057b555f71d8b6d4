// The context the server-message handlers work over: the global data block, the player records,
// the item catalogue and the bag, the waiting room's marks, and the host through which they reach
// the state manager, the game client, the notice text and the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"

// What the handlers ask of the rest of the program. The running game's is GameHandlerHost (over the
// state manager, the game client, the notice text and the clocks); tests record what is asked.
class HandlerHost {
 public:
  virtual ~HandlerHost() = default;

  // The state manager: the message queue ({kind, a, b, c}; kind 16 copies the text b points at),
  // the text-line queue (code a | b << 16), screen and popup requests (popup kind 0 closes the open
  // one), and what shows now.
  virtual void PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) = 0;
  virtual void PushTextLine(const char* text, uint32_t a, uint32_t b) = 0;
  virtual void RequestScreen(int32_t screen) = 0;
  virtual void RequestPopup(uint32_t kind, uint32_t code, const char* text) = 0;
  virtual int32_t GetCurrentScreen() = 0;
  // The kind of the open popup, 0 when none is open.
  virtual uint32_t GetPopupKind() = 0;

  // The game client: a request with its rule from the message table.
  virtual bool SendRequest(const Packet& packet, SendForm form = SendForm::Usual) = 0;
  // The application object tells the login server that the client leaves.
  virtual void LeaveLoginServer() = 0;
  // The notice popup over the game (banner lines and the mission notice).
  virtual void ShowNoticePopup(const char* text, uint32_t colour, uint32_t value) = 0;
  // The downloaded notice text: false while it is not there; otherwise the section's lines are
  // appended to out (none when the section is empty).
  virtual bool GetNoticeLines(int32_t section, std::vector<std::string>& out) = 0;
  // The millisecond clock.
  virtual uint32_t GetTime() = 0;
};

// What the waiting room shows that decides what some room messages do. The waiting room keeps it
// while it is entered and clears it when it leaves.
struct WaitingRoomMarks {
  bool m_bOwnCardSet = false;               // the local player's card shows the local record
  int32_t m_nChosenRing[3] = {-1, -1, -1};  // index into the owned-item lists 1 to 3, -1 none
};
extern WaitingRoomMarks g_WaitingRoomMarks;
// The difficulty-and-speed value the waiting room stored when it last showed the room's song: speed
// index + difficulty x 10 + 1 for a chosen song or album, speed index + 31 for a random song. The
// game-start reply compares it with the room.
extern int32_t g_nPlaySetting;

// The game's own records by default; the player records read the room's mode from g_GameData, so
// the data block is always the global one.
struct HandlerContext {
  HandlerHost* host = nullptr;
  GameData* data = &g_GameData;
  PlayerInfo* me = &g_MyInfo;        // the local player
  PlayerInfo* room = g_RoomPlayers;  // the eight room slots
  ItemMgr* items = &g_ItemMgr;       // the item catalogue
  Inventory* inventory = &g_Inventory;
  WaitingRoomMarks* waiting = &g_WaitingRoomMarks;
  int32_t* playSetting = &g_nPlaySetting;
};
