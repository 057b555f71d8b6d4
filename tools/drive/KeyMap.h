// The keyboard's physical keys by their set-1 scan codes, as the platform layer reads them back.
#pragma once

#include <cstdint>

namespace drive {

// The SDL scancode whose key the platform layer reports with this set-1 scan code (0x80 added for
// the extended keys); 0 when the keyboard has no such key.
int SdlScancodeOf(uint8_t scanCode);

}  // namespace drive
