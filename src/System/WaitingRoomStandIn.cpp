#include "System/WaitingRoomStandIn.h"

#include "Handlers/HandlerContext.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }

}  // namespace

int WaitingRoomStandIn::Enter(int32_t screen, intptr_t arg) {
  // The demo installation has no waiting-room layout of its own yet: the stand-in shows none.
  StateBase::Enter(screen, arg);
  StorePlaySetting();
  return 1;
}

// The value of the room's difficulty-and-speed icon: speed + difficulty x 10 + 1 for a chosen song
// or album, speed + 31 for a random song.
void WaitingRoomStandIn::StorePlaySetting() const {
  const CurrentRoom& room = g_GameData.m_Room;
  const bool randomSong = room.m_byMode != 2 && (room.m_nSong >> 28) != 0;
  g_nPlaySetting = randomSong ? room.m_bySpeed + 31 : room.m_bySpeed + room.m_byDifficulty * 10 + 1;
}

int WaitingRoomStandIn::Process() {
  if (!m_bCounting) {
    // The room's song, difficulty and speed may change while the room is shown.
    StorePlaySetting();
    return 0;
  }
  if (Now() - m_dwStart < kCountdownMs) return 0;
  m_bCounting = false;
  if (g_pStateManager) g_pStateManager->RequestScreen(PlayScreenOfMode(g_GameData.m_Room.m_byMode));
  return 0;
}

void WaitingRoomStandIn::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {
  // The server started the game: the countdown runs from the reply's arrival.
  if (kind != MSG_PACKET || opcode != ACK_GAME_START || m_bCounting) return;
  m_bCounting = true;
  m_dwStart = static_cast<uint32_t>(data);
}
