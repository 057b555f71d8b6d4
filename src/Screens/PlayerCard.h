// PlayerCard: one of the waiting room's eight player slots (sub-kind 0x5000): the player's level and
// name, avatar, team, ready state and the host, no-song and gem marks.
#pragma once

#include <cstdint>

#include "Screens/GameWidget.h"

class PlayerInfo;

// Children: 0 the team picture, 1 the name label, 2 the avatar view, 3 the host mark, 4 the ready
// picture, 5 the no-song mark, 6 the gem mark.
class PlayerCard : public GameWidget {
 public:
  static constexpr int kNameBytes = 20;
  static constexpr int kFitWidth = 150;    // "Lv:NN name" shown whole up to this width
  static constexpr int kShortWidth = 137;  // a shortened name ends in "...." below this width

  // Double clicks go to the owner.
  int OnMouse(int x, int y) override;
  void SetChildren(Control** children, const UiNode* group) override;

  // The name (at most 20 bytes, cut at a character boundary) and level, shown as "Lv:%2d %s",
  // shortened with "...." when wider than the card allows.
  void SetPlayer(const char* name, uint32_t level);
  // The avatar view shows the record's equipment (null: nothing).
  void SetAvatar(const PlayerInfo* record);
  void SetReadyFrame(int frame);
  void SetMasterMark(int on);
  void SetTeamFrame(int frame);
  void SetNoSongMark(int on);
  void SetGemMark(int on);
  // Level, name, host mark, ready and team pictures cleared (the no-song and gem marks stay), the
  // avatar emptied, the name label empty.
  void Clear();

  // The name, or null while it is empty.
  const char* GetName() const { return m_szName[0] != '\0' ? m_szName : nullptr; }
  int GetNoSongMark() const { return m_nNoSongMark; }
  uint32_t GetLevel() const { return m_nLevel; }

 private:
  void Refresh();

  uint32_t m_nLevel = 0;
  char m_szName[kNameBytes + 1] = {};
  int32_t m_nMasterMark = 0, m_nReadyFrame = 0, m_nTeamFrame = 0, m_nNoSongMark = 0, m_nGemMark = 0;
};
