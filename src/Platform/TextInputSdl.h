// Platform-internal: the input context every window holds, and what the window layer calls as it
// pumps SDL's text events, takes messages from the queue and handles IME messages by default.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "Platform/Video.h"
#include "Platform/Window.h"

namespace plat {

struct ImeContext {
  // One change of the strings, carried by a queued WM_IME_COMPOSITION (its wParam is the serial).
  struct Change {
    WParam serial = 0;
    std::string composition;
    bool hasResult = false;
    std::string result;
  };
  static constexpr size_t kMaxChanges = 256;  // oldest dropped beyond this

  bool composing = false;   // at the edge: a composition runs in the events pumped so far
  std::string composition;  // as of the messages taken from the queue
  std::string result;
  std::deque<Change> changes;  // queued, not yet taken
  WParam nextSerial = 1;
  bool native = true;  // the conversion mode
  Rect rect{};         // the composition rectangle last set (frame coordinates)
  bool rectSet = false;
};

// The context of a live window; null for any other handle (Window.cpp).
ImeContext* GetImeContext(WindowHandle window);

// The edge (TextInput.cpp): SDL_TEXTINPUT and SDL_TEXTEDITING of a window (null: dropped).
void TranslateTextInput(WindowHandle window, std::string_view utf8);
void TranslateTextEditing(WindowHandle window, std::string_view utf8);
// A message is taken from the queue: a WM_IME_COMPOSITION brings its strings into the context.
void NoteTextInputTaken(const Message& msg);
// DefWindowProc's part: a result nobody handled is typed as WM_CHAR messages, as the system's
// default handling of IME messages does.
LResult DefImeComposition(WindowHandle window, LParam lParam);

}  // namespace plat
