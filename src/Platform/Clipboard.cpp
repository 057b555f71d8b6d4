// The clipboard on SDL, converted between UTF-8 and the game's code page, and the test clipboard.
#include "Platform/Clipboard.h"

#include <SDL.h>

#include "Platform/Text.h"

namespace plat {

namespace {

TestClipboard* g_pTestClipboard = nullptr;  // main thread only

}  // namespace

bool SetClipboardText(std::string_view text) {
  const std::string utf8 = Cp936ToUtf8(text);
  if (TestClipboard* test = g_pTestClipboard) {
    test->hasText = true;
    test->utf8 = utf8;
    if (test->onSet) test->onSet(utf8);
    return true;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool GetClipboardText(std::string& text) {
  text.clear();
  if (const TestClipboard* test = g_pTestClipboard) {
    if (!test->hasText) return false;
    text = Utf8ToCp936Chars(test->utf8);
    return true;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();  // an empty text when there is none; always freed
  if (utf8 == nullptr) return false;
  text = Utf8ToCp936Chars(utf8);
  SDL_free(utf8);
  return true;
}

void InstallTestClipboard(TestClipboard* clipboard) { g_pTestClipboard = clipboard; }

}  // namespace plat
