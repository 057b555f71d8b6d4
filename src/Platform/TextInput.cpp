// Text input on SDL: committed text and the input method's composition as window messages in code
// page 936, each window's input context, the conversion mode and the composition rectangle.
#include "Platform/TextInput.h"

#include <SDL.h>

#include <algorithm>

#include "Platform/Text.h"
#include "Platform/TextInputSdl.h"
#include "Platform/WindowSdl.h"

namespace plat {

namespace {

// The text of an event in the game's code page, without what the edge refuses.
std::string EdgeText(std::string_view utf8) {
  const std::string text = Utf8ToCp936Chars(utf8);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharLengthAt(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    if (len > 1 || (c >= 0x20 && c != 0x7F)) out.append(text, i, len);
    i += len;
  }
  return out;
}

// Queues a WM_IME_COMPOSITION that brings these strings into the context when it is taken.
void PostChange(WindowHandle window, ImeContext& ime, std::string composition, const std::string* result,
                LParam flags) {
  ImeContext::Change change;
  change.serial = ime.nextSerial++;
  change.composition = std::move(composition);
  if (result != nullptr) {
    change.hasResult = true;
    change.result = *result;
  }
  if (!PostMessage(window, WM_IME_COMPOSITION, change.serial, flags)) return;
  ime.changes.push_back(std::move(change));
  while (ime.changes.size() > ImeContext::kMaxChanges) ime.changes.pop_front();
}

// One WM_CHAR for each character of the text: a double-byte character whole, its lead byte in
// bits 8 to 15.
void PostChars(WindowHandle window, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharLengthAt(text, i);
    PostMessage(window, WM_CHAR, PackChar(text, i, len), 1);
    i += len;
  }
}

// The frame position (x, y) in window coordinates: the frame may be shown scaled.
void FrameToWindow(WindowHandle window, int& x, int& y) {
  SDL_Window* sdl = GetSdlWindow(window);
  SDL_Renderer* renderer = sdl != nullptr ? SDL_GetRenderer(sdl) : nullptr;
  if (renderer == nullptr) return;
  SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &x, &y);
}

}  // namespace

void TranslateTextInput(WindowHandle window, std::string_view utf8) {
  ImeContext* ime = GetImeContext(window);
  if (ime == nullptr) return;
  const std::string text = EdgeText(utf8);
  if (ime->composing) {
    ime->composing = false;
    PostChange(window, *ime, std::string(), &text, GCS_COMPSTR | GCS_RESULTSTR);
    PostMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
    return;
  }
  PostChars(window, text);
}

void TranslateTextEditing(WindowHandle window, std::string_view utf8) {
  ImeContext* ime = GetImeContext(window);
  if (ime == nullptr) return;
  std::string text = EdgeText(utf8);
  const bool empty = text.empty();
  if (!ime->composing) {
    if (empty) return;  // nothing was being composed (the end of a committed composition)
    ime->composing = true;
    PostMessage(window, WM_IME_STARTCOMPOSITION, 0, 0);
  }
  PostChange(window, *ime, std::move(text), nullptr, GCS_COMPSTR | GCS_CURSORPOS);
  if (empty) {
    ime->composing = false;
    PostMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
  }
}

void NoteTextInputTaken(const Message& msg) {
  if (msg.message != WM_IME_COMPOSITION) return;
  ImeContext* ime = GetImeContext(msg.window);
  if (ime == nullptr) return;
  auto& changes = ime->changes;
  const auto it = std::find_if(changes.begin(), changes.end(),
                               [&msg](const ImeContext::Change& c) { return c.serial == msg.wParam; });
  if (it == changes.end()) return;  // not one of the edge's (or given up since)
  ime->composition = std::move(it->composition);
  if (it->hasResult) ime->result = std::move(it->result);
  changes.erase(changes.begin(), it + 1);
}

LResult DefImeComposition(WindowHandle window, LParam lParam) {
  ImeContext* ime = GetImeContext(window);
  if (ime == nullptr || (lParam & GCS_RESULTSTR) == 0) return 0;
  const std::string& text = ime->result;
  PostChars(window, text);
  return 0;
}

bool HasImeContext(WindowHandle window) { return GetImeContext(window) != nullptr; }

bool GetImeString(WindowHandle window, LParam which, std::string& text) {
  const ImeContext* ime = GetImeContext(window);
  if (ime == nullptr) return false;
  if (which == GCS_COMPSTR) {
    text = ime->composition;
    return true;
  }
  if (which == GCS_RESULTSTR) {
    text = ime->result;
    return true;
  }
  return false;
}

void CancelImeComposition(WindowHandle window) {
  ImeContext* ime = GetImeContext(window);
  if (ime == nullptr) return;
  const bool running = ime->composing || !ime->composition.empty();
  ime->composing = false;
  ime->composition.clear();
  ime->result.clear();
  ime->changes.clear();
  // The input method forgets its composition too (it may answer with an empty one, which the
  // edge drops since none runs any more).
  if (running && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ClearComposition();
}

void SetImeConversionNative(WindowHandle window, bool native) {
  if (ImeContext* ime = GetImeContext(window)) ime->native = native;
}

bool IsImeConversionNative(WindowHandle window) {
  const ImeContext* ime = GetImeContext(window);
  return ime != nullptr && ime->native;
}

void SetImeCompositionRect(WindowHandle window, const Rect& rect) {
  ImeContext* ime = GetImeContext(window);
  if (ime == nullptr) return;
  if (ime->rectSet && ime->rect.left == rect.left && ime->rect.top == rect.top && ime->rect.right == rect.right &&
      ime->rect.bottom == rect.bottom)
    return;  // the input method is told only of changes
  ime->rect = rect;
  ime->rectSet = true;
  int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  FrameToWindow(window, left, top);
  FrameToWindow(window, right, bottom);
  SDL_Rect area{left, top, std::max(right - left, 1), std::max(bottom - top, 1)};
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetTextInputRect(&area);
}

Rect GetImeCompositionRect(WindowHandle window) {
  const ImeContext* ime = GetImeContext(window);
  return ime != nullptr && ime->rectSet ? ime->rect : Rect{};
}

void InjectTextEditing(WindowHandle window, std::string_view utf8) { TranslateTextEditing(window, utf8); }
void InjectTextInput(WindowHandle window, std::string_view utf8) { TranslateTextInput(window, utf8); }

}  // namespace plat
