// The key code tables: SDL keycodes to virtual-key codes and SDL scancodes to DirectInput codes.
#include "Platform/KeyCodes.h"

#include "Platform/Window.h"

#include <SDL.h>

#include <array>

namespace plat {

namespace {

// Virtual-key codes beyond the ones Window.h names (their published values).
constexpr uint8_t kVkLWin = 0x5B, kVkRWin = 0x5C, kVkApps = 0x5D, kVkSleep = 0x5F;
// The digit codes are consecutive, so only zero is named here and VkFromSpecialKey counts on from
// it for 1 to 9.
constexpr uint8_t kVkNumpad0 = 0x60, kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSeparator = 0x6C, kVkSubtract = 0x6D,
                  kVkDecimal = 0x6E, kVkDivide = 0x6F;
// F13 to F24 run on without a gap from this value, so F24 comes out as 0x7C + 11 = 0x87.
constexpr uint8_t kVkF13 = 0x7C, kVkScroll = 0x91;
constexpr uint8_t kVkBrowserBack = 0xA6, kVkBrowserForward = 0xA7, kVkBrowserRefresh = 0xA8, kVkBrowserStop = 0xA9,
                  kVkBrowserSearch = 0xAA, kVkBrowserFavorites = 0xAB, kVkBrowserHome = 0xAC, kVkVolumeMute = 0xAD,
                  kVkVolumeDown = 0xAE, kVkVolumeUp = 0xAF, kVkMediaNext = 0xB0, kVkMediaPrev = 0xB1,
                  kVkMediaStop = 0xB2, kVkMediaPlayPause = 0xB3, kVkLaunchMail = 0xB4;
// The OEM codes stand for keys, not characters. The two switches below tie them to the US layout:
// kVkOem1 is the semicolon key, kVkOem2 the slash, kVkOem3 the backquote, kVkOem4 and kVkOem6 the
// brackets, kVkOem5 the backslash and kVkOem7 the apostrophe.
constexpr uint8_t kVkOem1 = 0xBA, kVkOemPlus = 0xBB, kVkOemComma = 0xBC, kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE,
                  kVkOem2 = 0xBF, kVkOem3 = 0xC0, kVkOem4 = 0xDB, kVkOem5 = 0xDC, kVkOem6 = 0xDD, kVkOem7 = 0xDE,
                  kVkOem102 = 0xE2;

// Keycodes of the printable keys are their characters; everything else is a scancode with
// SDLK_SCANCODE_MASK, so the printable range is a small table and the rest a switch.
uint8_t VkFromCharacterKey(int32_t c) {
  // SDL gives letter keys as lower-case characters while virtual-key codes are the upper-case
  // ones: 'a' (0x61) becomes 0x41, whatever the state of Shift.
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c);
  switch (c) {
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    // SDL defines Delete as the character 0x7F, without the scancode bit, so it belongs here
    // although Insert and the other navigation keys are in VkFromSpecialKey.
    case SDLK_DELETE:
      return VK_DELETE;
    case ';':
      return kVkOem1;
    case '=':
      return kVkOemPlus;
    case ',':
      return kVkOemComma;
    case '-':
      return kVkOemMinus;
    case '.':
      return kVkOemPeriod;
    case '/':
      return kVkOem2;
    case '`':
      return kVkOem3;
    case '[':
      return kVkOem4;
    case '\\':
      return kVkOem5;
    case ']':
      return kVkOem6;
    case '\'':
      return kVkOem7;
    default:
      // Zero means "no code" and makes VkFromSdlKey try the physical key instead, so a character
      // must not be mapped here unless its code holds on every layout.
      return 0;
  }
}

uint8_t VkFromSpecialKey(int32_t keycode) {
  // SDL numbers F1 to F12 and F13 to F24 in two separate blocks, with other keys between them, so
  // one range over all of them would give wrong codes.
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return static_cast<uint8_t>(VK_F1 + (keycode - SDLK_F1));
  if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return static_cast<uint8_t>(kVkF13 + (keycode - SDLK_F13));
  // SDL places keypad 0 after keypad 9, so the range starts at 1 and zero has its own case below.
  // Keypad 5 gives 0x60 + 1 + 4 = 0x65.
  if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return static_cast<uint8_t>(kVkNumpad0 + 1 + (keycode - SDLK_KP_1));
  switch (keycode) {
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    case SDLK_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDLK_SCROLLLOCK:
      return kVkScroll;
    case SDLK_PAUSE:
      return VK_PAUSE;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_UP:
      return VK_UP;
    case SDLK_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDLK_KP_DIVIDE:
      return kVkDivide;
    case SDLK_KP_MULTIPLY:
      return kVkMultiply;
    case SDLK_KP_MINUS:
      return kVkSubtract;
    case SDLK_KP_PLUS:
      return kVkAdd;
    // The virtual-key code does not tell the two Enter keys apart; the scan code does, with 0x1C
    // for the main key and 0x9C for this one.
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_KP_0:
      return kVkNumpad0;
    case SDLK_KP_PERIOD:
      return kVkDecimal;
    case SDLK_KP_COMMA:
      return kVkSeparator;
    case SDLK_APPLICATION:
      return kVkApps;
    // Left and right fold into one code for Ctrl, Shift and Alt. Code that needs the side has to
    // use DikFromSdlScancode, where left Ctrl is 0x1D and right Ctrl 0x9D.
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_LGUI:
      return kVkLWin;
    case SDLK_RGUI:
      return kVkRWin;
    case SDLK_SLEEP:
      return kVkSleep;
    case SDLK_MUTE:
    case SDLK_AUDIOMUTE:
      return kVkVolumeMute;
    case SDLK_VOLUMEDOWN:
      return kVkVolumeDown;
    case SDLK_VOLUMEUP:
      return kVkVolumeUp;
    case SDLK_AUDIONEXT:
      return kVkMediaNext;
    case SDLK_AUDIOPREV:
      return kVkMediaPrev;
    case SDLK_AUDIOSTOP:
      return kVkMediaStop;
    case SDLK_AUDIOPLAY:
      return kVkMediaPlayPause;
    case SDLK_MAIL:
      return kVkLaunchMail;
    case SDLK_AC_BACK:
      return kVkBrowserBack;
    case SDLK_AC_FORWARD:
      return kVkBrowserForward;
    case SDLK_AC_REFRESH:
      return kVkBrowserRefresh;
    case SDLK_AC_STOP:
      return kVkBrowserStop;
    case SDLK_AC_SEARCH:
      return kVkBrowserSearch;
    case SDLK_AC_BOOKMARKS:
      return kVkBrowserFavorites;
    case SDLK_AC_HOME:
      return kVkBrowserHome;
    default:
      return 0;
  }
}

// Set-1 scan codes of the physical keys, indexed by SDL scancode.
std::array<uint8_t, SDL_NUM_SCANCODES> BuildDikTable() {
  // The braces zero the whole table, so a scancode that is not assigned below reads as 0, the
  // value for a key without a scan code.
  std::array<uint8_t, SDL_NUM_SCANCODES> t{};
  // The letter rows, in the order of the set-1 codes.
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  // Each row of letters has consecutive set-1 codes from its start value, while SDL numbers the
  // letters alphabetically. 'S' is the second letter of the middle row, so the entry for
  // SDL_SCANCODE_S becomes 0x1E + 1 = 0x1F.
  const uint8_t rowStart[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i] != '\0'; ++i)
      t[SDL_SCANCODE_A + (rows[r][i] - 'A')] = static_cast<uint8_t>(rowStart[r] + i);
  // Key 1 gets 0x02 and key 9 gets 0x0A. Zero follows 9 both on the keyboard and in SDL's
  // numbering, and takes the next code, 0x0B.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(0x02 + i);  // 1 to 9
  t[SDL_SCANCODE_0] = 0x0B;
  // The run ends at F10 with 0x44, because 0x45 and 0x46 belong to Num Lock and Scroll Lock; F11
  // and F12 therefore have codes of their own further up.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x3B + i);  // F1 to F10
  t[SDL_SCANCODE_F11] = 0x57;
  t[SDL_SCANCODE_F12] = 0x58;
  // Function keys above F15 get no entry, so they have a virtual-key code but scan code 0.
  t[SDL_SCANCODE_F13] = 0x64;
  t[SDL_SCANCODE_F14] = 0x65;
  t[SDL_SCANCODE_F15] = 0x66;

  t[SDL_SCANCODE_ESCAPE] = 0x01;
  t[SDL_SCANCODE_MINUS] = 0x0C;
  t[SDL_SCANCODE_EQUALS] = 0x0D;
  t[SDL_SCANCODE_BACKSPACE] = 0x0E;
  t[SDL_SCANCODE_TAB] = 0x0F;
  t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
  t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
  t[SDL_SCANCODE_RETURN] = 0x1C;
  t[SDL_SCANCODE_LCTRL] = 0x1D;
  t[SDL_SCANCODE_SEMICOLON] = 0x27;
  t[SDL_SCANCODE_APOSTROPHE] = 0x28;
  t[SDL_SCANCODE_GRAVE] = 0x29;
  t[SDL_SCANCODE_LSHIFT] = 0x2A;
  t[SDL_SCANCODE_BACKSLASH] = 0x2B;
  // Two scancodes share 0x2B here, and two share 0xA0 below, so a search from scan code back to
  // SDL scancode can find more than one key.
  t[SDL_SCANCODE_NONUSHASH] = 0x2B;  // the ISO key beside Enter sends the backslash code
  t[SDL_SCANCODE_COMMA] = 0x33;
  t[SDL_SCANCODE_PERIOD] = 0x34;
  t[SDL_SCANCODE_SLASH] = 0x35;
  t[SDL_SCANCODE_RSHIFT] = 0x36;
  t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
  t[SDL_SCANCODE_LALT] = 0x38;
  t[SDL_SCANCODE_SPACE] = 0x39;
  t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
  t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
  // The keypad block runs row by row from 7 at 0x47 to the decimal point at 0x53. The separate
  // navigation keys further down use the same codes plus 0x80: Home is 0x47 + 0x80 = 0xC7, as it
  // shares its code with keypad 7.
  t[SDL_SCANCODE_KP_7] = 0x47;
  t[SDL_SCANCODE_KP_8] = 0x48;
  t[SDL_SCANCODE_KP_9] = 0x49;
  t[SDL_SCANCODE_KP_MINUS] = 0x4A;
  t[SDL_SCANCODE_KP_4] = 0x4B;
  t[SDL_SCANCODE_KP_5] = 0x4C;
  t[SDL_SCANCODE_KP_6] = 0x4D;
  t[SDL_SCANCODE_KP_PLUS] = 0x4E;
  t[SDL_SCANCODE_KP_1] = 0x4F;
  t[SDL_SCANCODE_KP_2] = 0x50;
  t[SDL_SCANCODE_KP_3] = 0x51;
  t[SDL_SCANCODE_KP_0] = 0x52;
  t[SDL_SCANCODE_KP_PERIOD] = 0x53;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
  t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;  // kana
  t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;  // Brazilian and Japanese slash
  t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;  // convert
  t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;  // no convert
  t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;  // yen
  t[SDL_SCANCODE_KP_EQUALS] = 0x8D;

  // Extended keys: the make code after the 0xE0 prefix, plus 0x80.
  t[SDL_SCANCODE_AUDIOPREV] = 0x90;
  t[SDL_SCANCODE_AUDIONEXT] = 0x99;
  // The main Enter code plus the extended bit: 0x1C + 0x80 = 0x9C. Right Ctrl, right Alt and the
  // keypad slash are formed from their partner keys in the same way.
  t[SDL_SCANCODE_KP_ENTER] = 0x9C;
  t[SDL_SCANCODE_RCTRL] = 0x9D;
  t[SDL_SCANCODE_MUTE] = 0xA0;
  t[SDL_SCANCODE_AUDIOMUTE] = 0xA0;
  t[SDL_SCANCODE_CALCULATOR] = 0xA1;
  t[SDL_SCANCODE_AUDIOPLAY] = 0xA2;
  t[SDL_SCANCODE_AUDIOSTOP] = 0xA4;
  t[SDL_SCANCODE_VOLUMEDOWN] = 0xAE;
  t[SDL_SCANCODE_VOLUMEUP] = 0xB0;
  t[SDL_SCANCODE_AC_HOME] = 0xB2;
  t[SDL_SCANCODE_KP_COMMA] = 0xB3;
  t[SDL_SCANCODE_KP_DIVIDE] = 0xB5;
  t[SDL_SCANCODE_PRINTSCREEN] = 0xB7;
  t[SDL_SCANCODE_RALT] = 0xB8;
  // Num Lock's 0x45 with 0x80 added; the two keys are told apart by that bit alone.
  t[SDL_SCANCODE_PAUSE] = 0xC5;
  t[SDL_SCANCODE_HOME] = 0xC7;
  t[SDL_SCANCODE_UP] = 0xC8;
  t[SDL_SCANCODE_PAGEUP] = 0xC9;
  t[SDL_SCANCODE_LEFT] = 0xCB;
  t[SDL_SCANCODE_RIGHT] = 0xCD;
  t[SDL_SCANCODE_END] = 0xCF;
  t[SDL_SCANCODE_DOWN] = 0xD0;
  t[SDL_SCANCODE_PAGEDOWN] = 0xD1;
  t[SDL_SCANCODE_INSERT] = 0xD2;
  t[SDL_SCANCODE_DELETE] = 0xD3;
  t[SDL_SCANCODE_LGUI] = 0xDB;
  t[SDL_SCANCODE_RGUI] = 0xDC;
  t[SDL_SCANCODE_APPLICATION] = 0xDD;
  t[SDL_SCANCODE_POWER] = 0xDE;
  t[SDL_SCANCODE_SLEEP] = 0xDF;
  t[SDL_SCANCODE_AC_SEARCH] = 0xE5;
  t[SDL_SCANCODE_AC_BOOKMARKS] = 0xE6;
  t[SDL_SCANCODE_AC_REFRESH] = 0xE7;
  t[SDL_SCANCODE_AC_STOP] = 0xE8;
  t[SDL_SCANCODE_AC_FORWARD] = 0xE9;
  t[SDL_SCANCODE_AC_BACK] = 0xEA;
  t[SDL_SCANCODE_COMPUTER] = 0xEB;
  t[SDL_SCANCODE_MAIL] = 0xEC;
  t[SDL_SCANCODE_MEDIASELECT] = 0xED;
  return t;
}

// Filled once during static initialisation and constant afterwards, so any thread may read it
// without a lock.
const std::array<uint8_t, SDL_NUM_SCANCODES> kDikTable = BuildDikTable();

}  // namespace

uint8_t VkFromSdlKeycode(int32_t keycode) {
  // SDL sets this bit in the keycode of a key that has no character and puts the scancode in the
  // low bits. The two helpers cover separate sets of keycodes, so neither has to check for the
  // other's.
  if ((keycode & SDLK_SCANCODE_MASK) != 0) return VkFromSpecialKey(keycode);
  return VkFromCharacterKey(keycode);
}

uint8_t VkFromSdlScancode(int scancode) {
  // SDL's scancodes for A to Z are consecutive and name positions on a US keyboard, so the answer
  // does not depend on the active layout.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
  // Zero is left out because SDL numbers it after 9; it has its own case below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
  switch (scancode) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_RETURN:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_MINUS:
      return kVkOemMinus;
    case SDL_SCANCODE_EQUALS:
      return kVkOemPlus;
    case SDL_SCANCODE_LEFTBRACKET:
      return kVkOem4;
    case SDL_SCANCODE_RIGHTBRACKET:
      return kVkOem6;
    // Both positions give the backslash code, in step with the scan code table, which gives both
    // 0x2B.
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return kVkOem5;
    case SDL_SCANCODE_SEMICOLON:
      return kVkOem1;
    case SDL_SCANCODE_APOSTROPHE:
      return kVkOem7;
    case SDL_SCANCODE_GRAVE:
      return kVkOem3;
    case SDL_SCANCODE_COMMA:
      return kVkOemComma;
    case SDL_SCANCODE_PERIOD:
      return kVkOemPeriod;
    case SDL_SCANCODE_SLASH:
      return kVkOem2;
    // This is the one place that yields kVkOem102. A layout that puts '<' on this key gives a
    // keycode VkFromCharacterKey does not know, and the fallback in VkFromSdlKey then ends up
    // here.
    case SDL_SCANCODE_NONUSBACKSLASH:
      return kVkOem102;
    default:
      break;
  }
  // The cases above match valid scancodes only, so the range needs checking just before the value
  // is turned into a keycode.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  // What is left are mainly keys without a character, whose keycode is the scancode with the mask
  // bit. SDL_SCANCODE_F1 becomes SDLK_F1 and VkFromSpecialKey answers VK_F1; keys it does not know
  // give 0.
  return VkFromSdlKeycode(SDL_SCANCODE_TO_KEYCODE(scancode));
}

uint8_t VkFromSdlKey(int32_t keycode, int scancode, bool numLock) {
  // This has to come before the general lookup, which returns the digit codes for the same
  // keycodes and knows nothing of Num Lock.
  if (!numLock) {
    constexpr uint8_t kVkClear = 0x0C;
    switch (keycode) {
      case SDLK_KP_0:
        return VK_INSERT;
      case SDLK_KP_1:
        return VK_END;
      case SDLK_KP_2:
        return VK_DOWN;
      case SDLK_KP_3:
        return VK_NEXT;
      case SDLK_KP_4:
        return VK_LEFT;
      case SDLK_KP_5:
        return kVkClear;
      case SDLK_KP_6:
        return VK_RIGHT;
      case SDLK_KP_7:
        return VK_HOME;
      case SDLK_KP_8:
        return VK_UP;
      case SDLK_KP_9:
        return VK_PRIOR;
      case SDLK_KP_PERIOD:
        return VK_DELETE;
      // Keypad Enter and the operators mean the same in both Num Lock states and go on to the
      // general lookup.
      default:
        break;
    }
  }
  const uint8_t vk = VkFromSdlKeycode(keycode);
  // The keycode wins so that letters follow the layout: the key right of Tab on a French keyboard
  // sends 'a' and gives 'A', not 'Q'. The position decides only when the character has no code, as
  // with a Cyrillic letter on the A key, which gives 'A'.
  return vk != 0 ? vk : VkFromSdlScancode(scancode);
}

uint8_t DikFromSdlScancode(int scancode) {
  // The table is indexed without a check of its own, and a negative value would become a huge
  // index in the cast below.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return kDikTable[static_cast<size_t>(scancode)];
}

}  // namespace plat
