// EditCore: the live text, caret, selection and composition; characters, keys, clipboard and IME.
#include "Controls/EditCore.h"

#include <algorithm>

#include "Platform/Clipboard.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"

namespace {

constexpr size_t kImeStringMax = 255;  // bytes of a composition or result kept

}  // namespace

uint32_t FilterEditChar(uint32_t flags, uint32_t c) {
  const uint32_t filter = flags & (EDIT_UPPERCASE | EDIT_LOWERCASE | EDIT_DIGITS);
  if (filter != EDIT_UPPERCASE && filter != EDIT_LOWERCASE && filter != EDIT_DIGITS) return c;
  if (c > 0xFF) return filter == EDIT_DIGITS ? 0 : c;
  // Control characters pass through whatever filter is set, so backspace (8) and Enter (13) still
  // reach OnChar in a digits-only box.
  if (c < 0x20 || c > 0x7F) return c;
  switch (filter) {
    case EDIT_UPPERCASE:
      return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    case EDIT_LOWERCASE:
      return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    default:
      return (c >= '0' && c <= '9') ? c : 0;
  }
}

void SplitTextByBytes(std::string_view text, std::vector<std::string>& list, int n) {
  size_t start = 0, pos = 0;
  while (pos < text.size()) {
    pos += plat::CharLengthAt(text, pos);
    // The cut is tested after a whole character is taken, so no character is split. With n = 4,
    // three single bytes followed by a double-byte character give pos 3 (below 4), then 5, and the
    // piece holds 5 bytes. With n at 0 or below, each character becomes a piece of its own.
    if (pos - start >= static_cast<size_t>(std::max(n, 0))) {
      list.emplace_back(text.substr(start, pos - start));
      start = pos;
    }
  }
  // A text that ends exactly at a cut leaves start equal to its size, so no empty last piece is
  // added.
  if (start < text.size()) list.emplace_back(text.substr(start));
}

// ---- EditCore ----

size_t EditCore::CharNext(size_t pos) const { return std::min(pos + plat::CharLengthAt(m_Text, pos), m_Text.size()); }

void EditCore::Insert(std::string_view text) {
  // The selection has to go first: this moves the caret to the selection's start, which is where
  // the new text belongs.
  DeleteSelection();
  const auto at = static_cast<size_t>(ClampOffset(m_nCaret, m_Text.size()));
  m_Text.insert(at, text);
  m_nCaret = m_nAnchor = ClampOffset(static_cast<int32_t>(at + text.size()), m_Text.size());
}

void EditCore::Replace(std::string_view text) {
  const std::string kept(text);  // Clear empties the core's own text
  Clear();
  Insert(kept);
}

void EditCore::DeleteSelection() {
  // Both ends are clamped before they are compared. In a 5-byte text, caret 9 and anchor 7 both
  // become 5 and nothing is erased.
  m_nCaret = ClampOffset(m_nCaret, m_Text.size());
  m_nAnchor = ClampOffset(m_nAnchor, m_Text.size());
  if (m_nCaret == m_nAnchor) return;
  const int32_t start = std::min(m_nCaret, m_nAnchor), end = std::max(m_nCaret, m_nAnchor);
  m_Text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  m_nCaret = m_nAnchor = start;
}

// Moves the caret alone and leaves the anchor where it was. OnKey copies the caret to the anchor
// for a plain move, while Shift, backspace and Delete use the gap between the two as the
// selection.
void EditCore::CaretLeft() {
  if (m_nCaret <= 0) {
    m_nCaret = 0;
    return;
  }
  m_nCaret =
      static_cast<int32_t>(plat::PrevCharBoundary(m_Text, static_cast<size_t>(ClampOffset(m_nCaret, m_Text.size()))));
}

void EditCore::CaretRight() {
  const auto end = static_cast<int32_t>(m_Text.size());
  if (m_nCaret >= end) {
    m_nCaret = end;
    return;
  }
  m_nCaret = static_cast<int32_t>(CharNext(static_cast<size_t>(std::max(m_nCaret, 0))));
}

void EditCore::SetSelection(int32_t anchor, int32_t caret) {
  // The offsets are clamped to the length only, not moved to a character boundary; callers must
  // pass boundaries or an edit can split a double-byte character.
  m_nAnchor = ClampOffset(anchor, m_Text.size());
  m_nCaret = ClampOffset(caret, m_Text.size());
}

void EditCore::GetSelection(int32_t& start, int32_t& end) const {
  start = std::min(m_nCaret, m_nAnchor);
  end = std::max(m_nCaret, m_nAnchor);
}

void EditCore::Clear() {
  plat::CancelImeComposition(m_hWnd);
  Reset({});
}

void EditCore::Reset(std::string_view text) {
  m_Text.assign(text);
  m_Composition.clear();
  m_nCaret = m_nAnchor = ClampOffset(static_cast<int32_t>(m_Text.size()), m_Text.size());
}

void EditCore::OnChar(uint32_t c) {
  if (c == 8) {
    // Without a selection, the step left makes one out of the previous character, which
    // DeleteSelection then erases. In "ab" with caret and anchor at 2, the caret goes to 1 and the
    // byte from 1 to 2 is removed. At offset 0 the two stay equal and nothing happens.
    if (m_nCaret == m_nAnchor) CaretLeft();
    DeleteSelection();
    return;
  }
  if (c < 32) return;
  Insert(plat::CharBytes(c));
}

void MultiLineEditCore::OnChar(uint32_t c) {
  // The base class drops every code below 32, so the line break has to be taken out before it gets
  // there.
  if (c == 13)
    Insert("\r");
  else
    EditCore::OnChar(c);
}

void EditCore::OnKey(uint32_t vk) {
  const auto end = static_cast<int32_t>(m_Text.size());
  // Shift is tested before Ctrl and its branch returns, so with both held only the selection keys
  // work. The anchor is not touched here, which is what makes the selection grow or shrink.
  if (plat::IsKeyDown(plat::VK_SHIFT)) {
    switch (vk) {
      case plat::VK_END:
        m_nCaret = end;
        break;
      case plat::VK_HOME:
        m_nCaret = 0;
        break;
      case plat::VK_LEFT:
        CaretLeft();
        break;
      case plat::VK_RIGHT:
        CaretRight();
        break;
      default:
        break;
    }
    return;
  }
  if (plat::IsKeyDown(plat::VK_CONTROL)) {
    if (vk == 'C') Copy();
    if (vk == 'V') Paste();
    if (vk == 'X') Cut();
    return;
  }
  switch (vk) {
    case plat::VK_END:
      m_nCaret = m_nAnchor = end;
      break;
    case plat::VK_HOME:
      m_nCaret = m_nAnchor = 0;
      break;
    case plat::VK_LEFT:
      CaretLeft();
      // A selection collapses to the moved caret, one character from where the caret stood, not to
      // the selection's edge.
      m_nAnchor = m_nCaret;
      break;
    case plat::VK_RIGHT:
      CaretRight();
      m_nAnchor = m_nCaret;
      break;
    case plat::VK_DELETE:
      if (m_nCaret == m_nAnchor) CaretRight();
      DeleteSelection();
      break;
    default:
      break;
  }
}

void EditCore::Copy() {
  int32_t start = 0, end = 0;
  GetSelection(start, end);
  start = ClampOffset(start, m_Text.size());
  end = ClampOffset(end, m_Text.size());
  // An empty selection leaves the clipboard as it was, so Cut without a selection changes neither
  // the clipboard nor the text.
  if (start == end) return;
  plat::SetClipboardText(std::string_view(m_Text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

void EditCore::Paste() {
  std::string clipboard;
  // Returning here keeps the selection. Once past this point, Insert removes it even when the
  // filter has refused every character.
  if (!plat::GetClipboardText(clipboard) || clipboard.empty()) return;
  // What typing could put there, and nothing else: the box's filter, no control characters; a
  // multi-line box keeps line breaks (a CR LF pair, or a lone LF, as one 13).
  std::string text;
  for (size_t i = 0; i < clipboard.size();) {
    const size_t len = plat::CharLengthAt(clipboard, i);
    uint32_t c = plat::PackChar(clipboard, i, len);
    i += len;
    if (len > 2) continue;
    if (c == '\r' || c == '\n') {
      // i already stands past this character, so i - 2 is the byte before it. For CR LF at the
      // start, i is 2 at the LF and byte 0 is the CR, so the LF adds no second break.
      const bool pairEnd = c == '\n' && i >= 2 && clipboard[i - 2] == '\r';
      if (KeepsLineBreaks() && !pairEnd) text += '\r';
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    c = FilterEditChar(m_nFilterFlags, c);
    if (c != 0) text += plat::CharBytes(c);
  }
  // No length limit is applied here; EditHookProc cuts the text back after OnKey returns.
  Insert(text);
}

void EditCore::Cut() {
  Copy();
  DeleteSelection();
}

void EditCore::ReadComposition() {
  std::string text;
  if (!plat::GetImeString(m_hWnd, plat::GCS_COMPSTR, text)) {
    m_Composition.clear();
    return;
  }
  m_Composition = plat::CutText(text, kImeStringMax);
  OnCompositionChange();
}

int EditCore::OnImeMessage(plat::WindowHandle, uint32_t message, plat::WParam, plat::LParam lParam) {
  switch (message) {
    case plat::WM_IME_STARTCOMPOSITION:
      OnCompositionStart();
      DeleteSelection();
      break;
    case plat::WM_IME_ENDCOMPOSITION:
      OnCompositionEnd();
      m_Composition.clear();
      break;
    case plat::WM_IME_COMPOSITION: {
      if (!plat::HasImeContext(m_hWnd)) {
        if (lParam & (plat::GCS_COMPSTR | plat::GCS_RESULTSTR | plat::GCS_CURSORPOS)) m_Composition.clear();
        break;
      }
      // One message can carry both strings, so the two flags are tested separately. The result
      // enters the text through Insert, while the composition stays outside it in m_Composition.
      if (lParam & plat::GCS_COMPSTR) ReadComposition();
      std::string result;
      if ((lParam & plat::GCS_RESULTSTR) && plat::GetImeString(m_hWnd, plat::GCS_RESULTSTR, result))
        Insert(plat::CutText(result, kImeStringMax));
      break;
    }
    default:
      break;
  }
  return 0;
}
