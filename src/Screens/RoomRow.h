// RoomRow: one room of the lobby's list (sub-kind 0x2000): title, players, mode, level range,
// password and state marks, the room number, and the room's song or album, from which the row also
// decides whether the player can join.
#pragma once

#include <cstdint>
#include <string>

#include "Screens/GameWidget.h"

struct RoomEntry;

// The text of a random song by level range (the song value's top four bits): "<< Random 1 - 9 >>",
// or "<< Random 13 + >>" when the open-ended top range is among them.
std::string FormatRandomMusicRange(uint32_t songValue);
// The picture frame of a song level: 1 for 0 to 4, 2 for 5 to 8, 3 for 9 to 12, 4 above.
int LevelClassFrame(uint32_t level);

// Children: 0 title, 1 players, 2 song or album (or why the room cannot be joined), 3 a new song's
// title, 4 the new-song mark, 5 the cannot-join mark, 6 the level picture, 7 the mode, 8 the level
// class, 9 the level-range mark, 10 the level range, 11 the password mark, 12 the state, 13 to 15
// the room number's digits, 16 the counted-item mark.
class RoomRow : public GameWidget {
 public:
  int OnMouse(int x, int y) override;
  void SetChildren(Control** children, const UiNode* group) override;
  // With a room that can be shown (a state, and an album id or a song value of 100 or more) the
  // row shows it; otherwise it is hidden (its enabled flag stays). Null forgets the room.
  void SetRoom(RoomEntry* room);
  // Drawn only while it holds a room and is enabled.
  int Draw(DXSurface* target) override;

  RoomEntry* GetRoom() const { return m_pRoom; }
  bool IsJoinable() const { return m_bJoinable != 0; }

 private:
  void Refresh();
  void RefreshAlbum();
  void RefreshSong();

  RoomEntry* m_pRoom = nullptr;  // not owned
  int32_t m_bJoinable = 0;
};
