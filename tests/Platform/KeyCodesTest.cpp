// Tests of the key code tables: SDL keycodes to virtual-key codes, SDL scancodes to DirectInput codes.
#include "Platform/KeyCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "Platform/Window.h"

namespace plat {
namespace {

TEST(KeyCodesTest, KeycodesGiveVirtualKeys) {
  struct Case {
    SDL_Keycode sym;
    uint8_t vk;
  };
  // Left and right Shift, Ctrl and Alt collapse into one general code, and both Enter keys give
  // VK_RETURN, so a caller cannot tell such twins apart by this result.
  const Case cases[] = {
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_TAB, VK_TAB},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_UP, VK_UP},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_PRINTSCREEN, VK_SNAPSHOT},
      {SDLK_PAUSE, VK_PAUSE},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_CAPSLOCK, VK_CAPITAL},
      {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_LALT, VK_MENU},
      {SDLK_RALT, VK_MENU},
      {SDLK_KP_0, 0x60},
      {SDLK_KP_9, 0x69},
      {SDLK_KP_PLUS, 0x6B},
      {SDLK_SEMICOLON, 0xBA},
      {SDLK_QUOTE, 0xDE},
      {SDLK_F13, 0x7C},
      {0xE9, 0},  // a character of another layout has no code of its own
  };
  for (const Case& c : cases) EXPECT_EQ(VkFromSdlKeycode(c.sym), c.vk) << SDL_GetKeyName(c.sym);
  // F1 to F12 run without gaps in both numberings, so an offset is enough: i = 4 compares SDLK_F5
  // with VK_F1 + 4, which is VK_F5.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(VkFromSdlKeycode(SDLK_F1 + i), VK_F1 + i) << "F" << (i + 1);
}

TEST(KeyCodesTest, ScancodesGiveUsLayoutVirtualKeysAsFallback) {
  EXPECT_EQ(VkFromSdlScancode(SDL_SCANCODE_Q), 'Q');
  // The digits 0 and 1 are checked apart because SDL orders its scancodes 1 to 9 and then 0, while
  // the virtual keys begin at '0'; a single offset for the ten digits would go wrong.
  EXPECT_EQ(VkFromSdlScancode(SDL_SCANCODE_0), '0');
  EXPECT_EQ(VkFromSdlScancode(SDL_SCANCODE_1), '1');
  EXPECT_EQ(VkFromSdlScancode(SDL_SCANCODE_RETURN), VK_RETURN);
  EXPECT_EQ(VkFromSdlScancode(SDL_SCANCODE_F5), VK_F5);
  // Both ends of the range are tried, since a scancode just outside it must give 0 instead of
  // indexing past a table.
  EXPECT_EQ(VkFromSdlScancode(-1), 0);
  EXPECT_EQ(VkFromSdlScancode(SDL_NUM_SCANCODES), 0);
}

TEST(KeyCodesTest, KeyEventsFallBackToThePhysicalKeyAndFollowNumLock) {
  // The keycode 0xE9 gives no virtual key by itself, as the first test shows, so the scancode
  // decides. The last argument is the Num Lock state.
  EXPECT_EQ(VkFromSdlKey(0xE9, SDL_SCANCODE_2, true), '2');  // 'é' on the 2 key of a French layout
  EXPECT_EQ(VkFromSdlKey(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, true), 0);
  // With Num Lock on, keypad 4 gives 0x60 + 4 = 0x64; with it off the same key turns into the left
  // arrow. Keypad Enter has no second meaning and stays VK_RETURN.
  EXPECT_EQ(VkFromSdlKey(SDLK_KP_4, SDL_SCANCODE_KP_4, true), 0x64);
  EXPECT_EQ(VkFromSdlKey(SDLK_KP_4, SDL_SCANCODE_KP_4, false), VK_LEFT);
  EXPECT_EQ(VkFromSdlKey(SDLK_KP_7, SDL_SCANCODE_KP_7, false), VK_HOME);
  EXPECT_EQ(VkFromSdlKey(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false), VK_DELETE);
  EXPECT_EQ(VkFromSdlKey(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false), VK_RETURN);
  EXPECT_EQ(VkFromSdlKey(SDLK_a, SDL_SCANCODE_Q, false), 'A');  // the keycode wins (AZERTY)
}

TEST(KeyCodesTest, ScancodesGiveDirectInputCodes) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t dik;
  };
  // These codes follow the place of the key, whatever the layout prints on it. Some twins are the
  // main code plus 0x80: Enter 0x1C and keypad Enter 0x9C, left Ctrl 0x1D and right Ctrl 0x9D,
  // left Alt 0x38 and right Alt 0xB8.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},    {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_9, 0x0A},
      {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_Q, 0x10},           {SDL_SCANCODE_P, 0x19},
      {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_LCTRL, 0x1D},       {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_S, 0x1F},         {SDL_SCANCODE_D, 0x20},           {SDL_SCANCODE_F, 0x21},
      {SDL_SCANCODE_J, 0x24},         {SDL_SCANCODE_K, 0x25},           {SDL_SCANCODE_L, 0x26},
      {SDL_SCANCODE_LSHIFT, 0x2A},    {SDL_SCANCODE_Z, 0x2C},           {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_LALT, 0x38},      {SDL_SCANCODE_SPACE, 0x39},       {SDL_SCANCODE_KP_4, 0x4B},
      {SDL_SCANCODE_KP_5, 0x4C},      {SDL_SCANCODE_KP_6, 0x4D},        {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},       {SDL_SCANCODE_KP_ENTER, 0x9C},    {SDL_SCANCODE_RCTRL, 0x9D},
      {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
      {SDL_SCANCODE_HOME, 0xC7},      {SDL_SCANCODE_UP, 0xC8},          {SDL_SCANCODE_LEFT, 0xCB},
      {SDL_SCANCODE_RIGHT, 0xCD},     {SDL_SCANCODE_DOWN, 0xD0},        {SDL_SCANCODE_DELETE, 0xD3},
      {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DikFromSdlScancode(c.scancode), c.dik) << SDL_GetScancodeName(c.scancode);
  // The run ends at F10, 0x3B + 9 = 0x44. F11 and F12 are 0x57 and 0x58, so they stand in the
  // table above instead.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DikFromSdlScancode(SDL_SCANCODE_F1 + i), 0x3B + i) << "F" << (i + 1);
  EXPECT_EQ(DikFromSdlScancode(-5), 0);
  EXPECT_EQ(DikFromSdlScancode(SDL_NUM_SCANCODES), 0);
}

// Every physical key has its own code: two keys sharing one would make them one lane key.
TEST(KeyCodesTest, NoTwoKeysShareADirectInputCode) {
  // Holds the scancode that first claimed each code. Zero can mean "free" because the loop starts
  // at scancode 1.
  int owner[256] = {};
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
    const uint8_t dik = DikFromSdlScancode(sc);
    // Zero means the key has no DirectInput code, and many keys may share that.
    if (dik == 0) continue;
    // The pairs that are one key under two names on some systems.
    const bool alias = (sc == SDL_SCANCODE_NONUSHASH && dik == 0x2B) || (sc == SDL_SCANCODE_AUDIOMUTE && dik == 0xA0);
    // An alias is skipped before it is recorded, so it neither reports a clash nor takes the code
    // from the key it doubles.
    if (alias) continue;
    EXPECT_EQ(owner[dik], 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc)) << " and "
                             << SDL_GetScancodeName(static_cast<SDL_Scancode>(owner[dik]));
    owner[dik] = sc;
  }
}

}  // namespace
}  // namespace plat
