// The system message box: SDL's box when a real display is there, otherwise a line on standard
// error; a test hook sees the texts instead.
#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/Text.h"

namespace plat {

namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

// SDL's video is running with a driver that shows windows to someone.
bool HasRealDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

}  // namespace

void ShowMessageBox(const char* caption, const char* text) {
  if (caption == nullptr) caption = "";
  if (text == nullptr) text = "";
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) {
    hook(caption, text);
    return;
  }
  std::string utf8Caption = Cp936ToUtf8(caption);
  std::string utf8Text = Cp936ToUtf8(text);
  if (HasRealDisplay() &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.c_str(), utf8Text.c_str(), nullptr) == 0)
    return;
  std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
  std::fflush(stderr);
}

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

}  // namespace plat
