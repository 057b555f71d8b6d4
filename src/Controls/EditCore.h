// EditCore: the live text of the focused edit box: the text, the caret, the selection anchor and
// the input method's composition, walked character by character in code page 936; typed
// characters, editing keys, the clipboard and the IME messages. The multi-line core also takes
// Enter as a line break. And SplitTextByBytes, the byte-counted cut that chat wrapping uses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Window.h"

// Flags of an edit box (EditBox::Create).
constexpr uint32_t EDIT_PASSWORD = 0x100;        // drawn as '*' per byte; Ctrl combinations ignored
constexpr uint32_t EDIT_UPPERCASE = 0x1000;      // typed ASCII letters become upper case
constexpr uint32_t EDIT_LOWERCASE = 0x2000;      // typed ASCII letters become lower case
constexpr uint32_t EDIT_DIGITS = 0x4000;         // digits only; Ctrl combinations ignored
constexpr uint32_t EDIT_NO_FOCUS = 0x100000;     // takes the focus neither by Tab nor by click
constexpr uint32_t EDIT_KEEP_FOCUS = 0x1000000;  // Tab and clicks do not move the focus away
constexpr uint32_t EDIT_NO_IME = 0x10000000;     // the box does not read compositions and results

// What a box's character filter makes of a typed or pasted character (a byte, or a double-byte
// character with its lead byte in bits 8 to 15): the character, case-converted, or 0 when it is
// refused. The case and digit filters apply only when exactly one of the three flags is set, and
// only to ASCII characters from 0x20 to 0x7F, except that a digits-only box refuses double-byte
// characters too (they are not digits).
uint32_t FilterEditChar(uint32_t flags, uint32_t c);

// A byte offset kept within a text of that length: 0 to the length.
inline int32_t ClampOffset(int32_t value, size_t length) {
  return std::clamp<int32_t>(value, 0, static_cast<int32_t>(std::min<size_t>(length, INT32_MAX)));
}

// Cuts text at character boundaries into pieces that end at the first boundary at or beyond n
// bytes from their start (so a piece holds n + 1 bytes when a double-byte character straddles the
// limit), appended to list; the rest is the last piece. An empty text adds nothing.
void SplitTextByBytes(std::string_view text, std::vector<std::string>& list, int n);

class EditCore {
 public:
  EditCore() = default;
  virtual ~EditCore() = default;
  EditCore(const EditCore&) = delete;
  EditCore& operator=(const EditCore&) = delete;

  // Hooks of the composition: it starts, ends, changes. Nothing in the base.
  virtual void OnCompositionStart() {}
  virtual void OnCompositionEnd() {}
  virtual void OnCompositionChange() {}
  // The window's composition string (at most 255 bytes) becomes the composition.
  virtual void ReadComposition();
  // The IME messages: a composition starts (replacing the selection), changes, is committed
  // (its result inserted), ends. Other messages do nothing. Returns 0.
  virtual int OnImeMessage(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam);
  // A typed character: backspace deletes the selection or the character before the caret; other
  // control characters are ignored; anything else replaces the selection.
  virtual void OnChar(uint32_t c);
  // The byte offset one character after pos.
  size_t CharNext(size_t pos) const;

  // The editing keys by virtual-key code, with Shift and Ctrl as the window's key state has them:
  // Home, End, Left, Right (with Shift the selection grows or shrinks), Delete, Ctrl+C, V, X.
  void OnKey(uint32_t vk);
  void Insert(std::string_view text);  // replaces the selection; the caret follows the text
  // Clear, then the text inserted: the text becomes this one, the caret at its end, and the
  // window's composition is cancelled. The text may be the core's own.
  void Replace(std::string_view text);
  void DeleteSelection();
  void CaretLeft();
  void CaretRight();
  void SetSelection(int32_t anchor, int32_t caret);  // each clamped to the text
  void GetSelection(int32_t& start, int32_t& end) const;
  bool HasSelection() const { return m_nCaret != m_nAnchor; }
  // Empties the text and the composition (the window's composition is cancelled); caret 0.
  void Clear();
  // The text replaced by this one, the caret at its end, no composition; the window's composition
  // is left alone (for a box that does not have the focus).
  void Reset(std::string_view text);
  // The clipboard: the selection copied; the clipboard's text inserted through the box's
  // character filter, without control characters; the selection copied and deleted.
  void Copy();
  void Paste();
  void Cut();

  void SetWindow(plat::WindowHandle window) { m_hWnd = window; }
  plat::WindowHandle GetWindow() const { return m_hWnd; }
  void SetFilter(uint32_t flags) { m_nFilterFlags = flags; }
  const std::string& GetText() const { return m_Text; }
  size_t GetLength() const { return m_Text.size(); }
  int32_t GetCaret() const { return m_nCaret; }
  int32_t GetAnchor() const { return m_nAnchor; }
  const std::string& GetComposition() const { return m_Composition; }

 protected:
  // Whether pasted and typed line breaks (13) stay in the text.
  virtual bool KeepsLineBreaks() const { return false; }

  std::string m_Text;    // the live text
  int32_t m_nCaret = 0;  // byte offsets; the selection lies between them
  int32_t m_nAnchor = 0;
  std::string m_Composition;            // being composed, not yet part of the text
  plat::WindowHandle m_hWnd = nullptr;  // its input context and the clipboard's owner
  uint32_t m_nFilterFlags = 0;          // the box's flags, for pasted text
};

// The core of the multi-line box: Enter (13) is a line break in the text.
class MultiLineEditCore : public EditCore {
 public:
  void OnChar(uint32_t c) override;

 protected:
  bool KeepsLineBreaks() const override { return true; }
};
