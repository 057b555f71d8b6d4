// The reverse of the platform layer's scancode table, built from it so that both always agree.
#include "drive/KeyMap.h"

#include <SDL.h>

#include <array>

#include "Platform/KeyCodes.h"

namespace drive {

int SdlScancodeOf(uint8_t scanCode) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    for (int sc = SDL_NUM_SCANCODES - 1; sc > 0; --sc)  // the lowest scancode of a code wins
      if (uint8_t dik = plat::DikFromSdlScancode(sc); dik != 0) t[dik] = sc;
    return t;
  }();
  return table[scanCode];
}

}  // namespace drive
