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

class RoomRow : public GameWidget {
 public:
  // The children, by their place in the group.
  enum Child : int {
    TITLE = 0,
    PLAYERS = 1,
    CONTENT = 2,    // the song or album, or why the room cannot be joined
    NEW_TITLE = 3,  // a new song's title
    NEW_MARK = 4,
    CANNOT_JOIN = 5,
    LEVEL_PICTURE = 6,
    MODE = 7,
    LEVEL_CLASS = 8,
    RANGE_MARK = 9,
    RANGE = 10,
    PASSWORD = 11,
    STATE = 12,
    NUMBER = 13,  // 13, 14, 15: the room number's units, tens, hundreds
    COUNTED_ITEM = 16,
  };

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
