// LATER: the waiting room's screen class takes this one's place (its file and its line in
// RegisterGameClasses go with it). Until it lands, screen 6 is this stand-in: it shows nothing, stores the play setting the game-start reply compares with the room (as the
// waiting room does when it shows the room's song) and, five seconds after the server's start,
// asks for the play screen of the room's mode, so that a room game can be played through.
#pragma once

#include <cstdint>

#include "Screens/State.h"

class WaitingRoomStandIn : public State {
 public:
  static constexpr uint32_t kCountdownMs = 5000;

  int Enter(int32_t screen, intptr_t arg) override;
  int Process() override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;

 private:
  void StorePlaySetting() const;

  bool m_bCounting = false;
  uint32_t m_dwStart = 0;
};
