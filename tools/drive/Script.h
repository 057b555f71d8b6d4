// The script of rivva-drive: timed input and expectations, one step per line, read in full before
// the client starts so that a mistake is refused with its line number and nothing runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drive {

// The game's frame, in which every position of the script lies.
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

struct Step {
  enum class Kind {
    Wait,          // value: client milliseconds
    KeyDown,       // value: set-1 scan code (0x80 added for extended keys)
    KeyUp,         //
    KeyTap,        // down, then up in the next frame
    Type,          // text: UTF-8, delivered as text input
    Compose,       // text: UTF-8, the input method's composition (empty: given up)
    Commit,        // text: UTF-8, what the input method commits (empty: the composition as it is)
    Clipboard,     // text: UTF-8, put on the clipboard
    Move,          // x, y
    Press,         // x, y: the left button goes down there
    Release,       // x, y: the left button comes up there
    Click,         // x, y: press and release
    DoubleClick,   // x, y: two clicks, the second reported as a double click
    Wheel,         // value: notches, positive away from the player
    Close,         // the window's close box
    Shot,          // text: the PNG file's name
    Notice,        // text: UTF-8; value: the auto-close time in milliseconds (0: none)
    Popup,         // value: popup kind; x: its code; y: 1 when text (UTF-8) is its text
    ShowLanes,     // prints the scan code of each lane as the input layer maps it
    ShowOption,    // text: section; key: key; prints the option.ini value
    ShowRegistry,  // key: the registry value's name; prints it
    ShowSound,     // prints the level of the last second the mixer played
    ShowRoom,      // prints the current room's song, difficulty, note speed and album
    Room,          // value: planet; x: players; the permissions computed, every song's room flags as its own
    ExpectScreen,  // value: screen number; within: milliseconds
    ExpectPopup,   // value: popup kind; within: milliseconds
    ExpectNoPopup,
    ExpectReceive,  // value: opcode; within: milliseconds
    ExpectSong,     // within: milliseconds
    Song,           // value: milliseconds of the song's time
    Screen,         // value: screen number, requested as a screen asks for it
    Tutorial,       // the lobby's tutorial start
    Lobby,          // value: planet; what the planet screen and the lobby leave for a room
    Connect,        // value: planet; the connection the login screen makes
    Quit,
  };
  Kind kind = Kind::Wait;
  int line = 0;  // in the script, from 1
  int32_t value = 0;
  int x = 0, y = 0;
  uint32_t within = 0;
  std::string text;
  std::string key;     // ShowOption, ShowRegistry
  std::string source;  // the step as written, without its comment
};

// Parses a whole script. On a mistake returns false with error = "line N: what is wrong".
bool ParseScript(const std::string& text, std::vector<Step>& steps, std::string& error);

// The script's words, as --help prints them.
const char* ScriptHelp();

}  // namespace drive
