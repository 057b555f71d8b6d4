// The play layout: the layout record that every play screen builds on (the record of the room play
// screen in the play archive), the ids of its definitions and the numbers of the rectangles of its
// hit-rectangle file. The tutorial adds the definitions of its own record, the couple screen those
// of its own. Names that begin with "_" are named again from the room's stage (PlayPictureName).
#pragma once

#include <cstdint>

namespace playlayout {

// Controls the screen base builds and draws (the background and the exit button) and pictures that
// the play screen loads from the definitions' names and draws itself.
constexpr uint32_t ID_EXIT = 0x1B200001;         // button: leaves the game
constexpr uint32_t ID_BACKGROUND = 0x1B100002;   // image "_Playing_BG.kxs": the stage's background
constexpr uint32_t ID_JUDGE_MISS = 0x1B500003;   // judgement pictures MISS, BAD, GOOD, COOL in order
constexpr uint32_t ID_COMBO = 0x1B500007;        // the combo label
constexpr uint32_t ID_COMBO_DIGIT = 0x1B500008;  // the combo number's digits (frame d + 1), four places
constexpr uint32_t ID_JAM = 0x1B500009;          // "_Playing_Effect_Jam": the JAM picture
constexpr uint32_t ID_JAM_GAUGE = 0x1B50000A;    // the JAM gauge bar
constexpr uint32_t ID_PROGRESS = 0x1B50000B;     // the progress bar
constexpr uint32_t ID_LEVEL = 0x1B50000C;        // the level picture: frame speed + 10 x difficulty + 1
constexpr uint32_t ID_KEY_PRESS1 = 0x1B50000D;   // the two key-press pictures: frame lane + 1
constexpr uint32_t ID_KEY_PRESS2 = 0x1B50000E;
constexpr uint32_t ID_KEY_EFFECT = 0x1B50000F;    // a lane's key effect (seven are made from it)
constexpr uint32_t ID_HIT_EFFECT = 0x1B500010;    // "_Note_Click": a lane's hit effect (seven)
constexpr uint32_t ID_HOLD_EFFECT = 0x1B500011;   // a lane's long-note hold effect (3D mode; seven)
constexpr uint32_t ID_SKILL_WINDOW = 0x1B500012;  // the skill window of the ring icons (four)
constexpr uint32_t ID_SLOT_JAM = 0x1B500013;      // a slot's three effect pictures: JAM effect,
constexpr uint32_t ID_SLOT_UNITS = 0x1B500014;    //   JAM units digit and JAM tens digit (frames
constexpr uint32_t ID_SLOT_TENS = 0x1B500015;     //   8d + 1 to 8d + 8 animate digit d)
constexpr uint32_t ID_LIFE_BAR = 0x1B500016;      // a slot's life bar: frame 1 empty, 2 full
constexpr uint32_t ID_RANK = 0x1B500017;          // a slot's rank mark: frame rank + 1
constexpr uint32_t ID_LOADING_MARK = 0x1B500018;  // a slot's loading mark: frame 2 loading, 3 loaded
constexpr uint32_t ID_LEVEL_ICON = 0x1B500019;    // a slot's level icon, drawn into its info panel

// Rectangles of the play layout's file, numbered from 1.
constexpr int RECT_JAM_FIRST = 31;  // 8 places of the JAM numbers
constexpr int RECT_JAM_COUNT = 8;
constexpr int RECT_BUFFER_FIRST = 41;  // 5 places of the banked buffers
constexpr int RECT_EQ_FIRST = 51;      // 23 equaliser bands
constexpr int RECT_EQ_COUNT = 23;

// The skill windows, whose first three hold the pictures of the rings of list kinds 1, 2 and 3 (the
// fourth is the spare); couple play shows them further left and lower.
constexpr int kRingX[4] = {589, 452, 489, 526}, kRingY[4] = {511, 516, 516, 516};
constexpr int kCoupleRingDx = -365, kCoupleRingDy = 5;

// The ring kind (the entry's counted-flag byte) of the free-play ring, used up only on a priced song;
// the room master's loaded report names it on a free song.
constexpr uint8_t RING_FREE_PLAY = 1;

// The hit-rectangle files of the slots: 8 avatar places and 8 info panels.
constexpr const char* kAvatarRects = "Map_Avatar.bnd";
constexpr const char* kInfoRects = "Avatar_Info.bnd";

}  // namespace playlayout
