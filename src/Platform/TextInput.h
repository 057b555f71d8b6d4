// Text input at the edge of the platform layer: the text that SDL reports as committed and the
// input method's composition become the window messages the game reads (their published numbers),
// in code page 936; each window's input context, which the readers of the IME messages consult;
// the conversion mode; where the input method shows its candidates.
//
// What the edge makes of SDL's events, in the order they are pumped:
// - a composition (SDL_TEXTEDITING) that is not empty while none runs: WM_IME_STARTCOMPOSITION,
//   then WM_IME_COMPOSITION with GCS_COMPSTR | GCS_CURSORPOS; each later change WM_IME_COMPOSITION
//   again; an empty one (the composition given up): WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION.
// - committed text (SDL_TEXTINPUT) while a composition runs: WM_IME_COMPOSITION with
//   GCS_COMPSTR | GCS_RESULTSTR (the composition becomes empty, the text is the result), then
//   WM_IME_ENDCOMPOSITION.
// - committed text otherwise: one WM_CHAR for each character (see TranslateMessage in Window.h).
// Characters that code page 936 cannot hold in one or two bytes, and control characters, are
// refused at the edge: they are left out of every message and string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Video.h"
#include "Platform/Window.h"

namespace plat {

// IME messages and the flags of WM_IME_COMPOSITION's lParam (their published values). The wParam
// of WM_IME_COMPOSITION is a number of the platform's own that ties the message to the strings it
// reports; readers look at lParam only.
constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr uint32_t WM_IME_NOTIFY = 0x0282;
constexpr LParam GCS_COMPSTR = 0x0008;
constexpr LParam GCS_CURSORPOS = 0x0080;
constexpr LParam GCS_RESULTSTR = 0x0800;

// Every live window has an input context; a stale or null handle has none.
bool HasImeContext(WindowHandle window);
// The composition (GCS_COMPSTR) or the last result (GCS_RESULTSTR) of the window's input context,
// in code page 936, as of the IME messages taken from the queue so far: the strings that belong to
// the message a procedure is handling. False without an input context or for another flag.
bool GetImeString(WindowHandle window, LParam which, std::string& text);
// Gives up the composition that runs: the context's strings become empty and the input method is
// told to forget what it holds; messages of it still queued report nothing.
void CancelImeComposition(WindowHandle window);

// The conversion mode: native (the input method composes) or alphanumeric. SDL has no call for
// it, so the value is kept for the game to read back; the system's input method keeps its own.
void SetImeConversionNative(WindowHandle window, bool native);
bool IsImeConversionNative(WindowHandle window);

// Where the composition is typed, in the game's frame coordinates (800 x 600): the input method
// shows its candidates there. Mapped to the window as the frame is shown (scaled full screen);
// the same rectangle again changes nothing.
void SetImeCompositionRect(WindowHandle window, const Rect& rect);
Rect GetImeCompositionRect(WindowHandle window);  // empty until one is set

// Tests: what SDL's events of the window make, at once (without SDL's queue).
void InjectTextEditing(WindowHandle window, std::string_view utf8);
void InjectTextInput(WindowHandle window, std::string_view utf8);

}  // namespace plat
