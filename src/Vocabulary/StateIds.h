// The state manager's vocabulary: message kinds, screen numbers, popup kinds, the program-wide
// popup codes and the program's own events for the screens. Everything that requests screens or
// popups, or posts to them, uses these names.
#pragma once

#include <cstdint>

// Message kinds of the state manager's queue.
constexpr int32_t MSG_POPUP_RESULT = 15;  // a: popup id, b: result (1 yes, 0 no), c: extra
constexpr int32_t MSG_OPEN_POPUP = 16;    // a: popup kind, b: the text (then the manager's buffer)
constexpr int32_t MSG_PACKET = 17;        // a: opcode or event, b: data pointer, c: length

// Screen numbers.
enum : int32_t {
  SCREEN_LOGIN = 1,
  SCREEN_PLANET = 2,
  SCREEN_LOBBY = 3,
  SCREEN_ITEM_SHOP = 4,
  SCREEN_MY_ITEMS = 5,
  SCREEN_WAITING = 6,
  SCREEN_RESULT = 7,
  SCREEN_INTRO = 8,
  SCREEN_CHANNEL = 9,
  SCREEN_MUSIC_SHOP = 10,
  SCREEN_PLAY = 11,
  SCREEN_TUTORIAL = 12,
  SCREEN_PAYMENT = 13,
  SCREEN_COMMUNITY = 14,
  SCREEN_FREEPASS_PAYMENT = 15,
  SCREEN_PLAY_ALBUM = 16,
  SCREEN_PLAY_COUPLE = 17,
  SCREEN_SONORATH = 18,
  SCREEN_QUIT = 19,
};

// The play screens, which several rules single out: room, tutorial, album and couple.
constexpr bool IsPlayScreen(int32_t screen) {
  return screen == SCREEN_PLAY || screen == SCREEN_TUTORIAL || screen == SCREEN_PLAY_ALBUM ||
         screen == SCREEN_PLAY_COUPLE;
}

// The play screen a room's game is played on, by the room's mode (the waiting room asks for it once
// the game has started): album rooms (2) the album screen, couple rooms (3) the couple screen, every
// other room (single 0, versus 1) the room screen.
constexpr int32_t PlayScreenOfMode(uint8_t mode) {
  return mode == 2 ? SCREEN_PLAY_ALBUM : mode == 3 ? SCREEN_PLAY_COUPLE : SCREEN_PLAY;
}

// Popup kinds.
enum : int32_t {
  POPUP_MESSAGE = 1,
  POPUP_CONFIRM = 2,
  POPUP_CONFIRM_ALT = 3,
  POPUP_ALBUM_BROWSER = 4,
  POPUP_CREATE_ROOM = 5,
  POPUP_CONFIRM_TEXT = 6,
  POPUP_KEY_CONFIG = 7,
  POPUP_SOUND_OPTION = 8,
  POPUP_SELECT_MUSIC = 9,
  POPUP_ROOM_PASSWORD = 10,
  POPUP_INFO_PANEL = 11,
  POPUP_WHISPER_TARGET = 12,
  POPUP_ALBUM_INFO = 13,
  POPUP_SELECT_ALBUM = 14,
  POPUP_WAIT = 15,
  POPUP_ROOM_NAME = 16,
  POPUP_PAGE_VIEWER = 17,
  POPUP_RECORD_LIST = 18,
  POPUP_ITEM_INFO = 19,
  POPUP_DISPLAY_OPTION = 20,
  POPUP_ANNOUNCER = 21,
  POPUP_NOTE_SPEED = 22,
};

// Program-wide popup codes, answered by every screen when the result is 1.
enum : int32_t {
  POPUP_CODE_CURSOR_TOGGLE = 4091,
  POPUP_CODE_DISCONNECT = 4093,
  POPUP_CODE_QUIT = 4094,
  POPUP_CODE_DISCONNECT_ALT = 4095,
};

// Program events that reach the current screen as MSG_PACKET (a: the event, b and c: 0).
// The screenshot allowance is used up. Not 103: the play screens leave the game on their exit
// codes 100 to 103, and a used-up allowance must only tell the player, never end the game.
constexpr int32_t EVT_SCREENSHOT_LIMIT = 110;

// The received-gift list tells the screen under it what happens as MSG_PACKET with this event (b:
// the control id: 0x83200004 a gift is shown, c its gift id; 0x83200003 use; 0x83200002 closed).
constexpr int32_t EVT_RECORD_LIST = 18;
// Events the web pages send to the current screen as MSG_PACKET (a: the event, b: a ticket for
// the notice's text, read with GetWebNotice of the web host; c: the text's length).
constexpr int32_t WEB_PAGE_LOADED = 7101;   // a page finished loading; text: its location
constexpr int32_t WEB_PAGE_PICK = 7102;     // a nickname or song id picked on a page
constexpr int32_t WEB_BLANK_LOADED = 7103;  // the blank page finished loading; text: its location
