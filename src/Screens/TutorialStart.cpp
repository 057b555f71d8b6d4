// The lobby's start of the tutorial.
#include "Screens/TutorialStart.h"

#include <cstdio>

#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Vocabulary/StateIds.h"

// Fills the shared player and room records as a one-player room, with the local player ready in
// slot 0, before requesting the screen, so the tutorial finds them set. The away notice goes out
// even when there is no state manager to take the screen request.
void StartTutorial() {
  g_MyInfo.SetSlot(0);
  g_MyInfo.SetTeam(1);
  g_MyInfo.SetReady(1);
  g_MyInfo.SetPlayState(1);
  CurrentRoom& room = g_GameData.m_Room;
  std::snprintf(room.m_szTitle, sizeof room.m_szTitle, "%s", "Tutorial");
  room.m_nSong = TUTORIAL_SONG_ID;
  room.m_nStage = 1;
  room.m_nOption = 1;
  room.m_byMode = 0;
  room.m_byDifficulty = 0;
  room.m_bySpeed = 0;
  room.m_bySlotState[0] = 1;
  room.m_nPlayerCount = 1;
  room.m_nSlotCount = 1;
  if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_TUTORIAL);
  Packet packet;
  MakeEmpty(packet, REQ_LOBBY_AWAY);
  SendRequest(packet);
}
