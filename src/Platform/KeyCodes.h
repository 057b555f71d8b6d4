// Key code tables: SDL keycodes to virtual-key codes, SDL scancodes to DirectInput scan codes.
#pragma once

#include <cstdint>

namespace plat {

// The virtual-key code that key messages carry for an SDL keycode (SDL_Keycode value), 0 when
// the key has none. Both Shift, Ctrl and Alt keys give the generic VK_SHIFT, VK_CONTROL and
// VK_MENU, as key messages do; numeric-pad Enter gives VK_RETURN.
uint8_t VkFromSdlKeycode(int32_t keycode);

// The same for a physical key (SDL_Scancode value), read as the key of a US layout: used for keys
// whose keycode has no virtual-key code (letters and digits of other layouts).
uint8_t VkFromSdlScancode(int scancode);

// The virtual-key code of a key event: by its keycode, else by its physical key. With Num Lock off
// the numeric-pad keys are the navigation keys they are labelled with (VK_HOME on 7, VK_LEFT on 4,
// VK_DELETE on the decimal point ...), as key messages report them.
uint8_t VkFromSdlKey(int32_t keycode, int scancode, bool numLock);

// The DirectInput scan code of a physical key (SDL_Scancode value): the set-1 make code, with 0x80
// added for the extended keys (right Ctrl 0x9D, numeric-pad Enter 0x9C, the arrows 0xC8, 0xCB,
// 0xCD, 0xD0 ...). 0 when the key has none.
uint8_t DikFromSdlScancode(int scancode);

}  // namespace plat
