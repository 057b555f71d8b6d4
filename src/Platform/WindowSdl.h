// Platform-internal access to the SDL side of the windows (for presenting frames and reading input).
#pragma once

#include <cstdint>

#include "Platform/Window.h"

struct SDL_Window;

namespace plat {

// The SDL window behind a handle; null for a handle that is no live window.
SDL_Window* GetSdlWindow(WindowHandle window);
// The live window whose SDL window id this is; null when there is none.
WindowHandle FindWindowBySdlId(uint32_t windowId);

}  // namespace plat
