// EditHookProc: the main window's messages, seen before the window procedure while edit boxes
// exist: the focused box's input, its length limit and filters, and the focus by Tab and click.
#include <string>

#include "Controls/EditBox.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"

namespace {

// The next box after this one (wrapping) that may take the focus; none: the focus stays.
void FocusNext(const EditBox* from) {
  const std::vector<EditBox*>& boxes = EditBox::GetAll();
  size_t at = 0;
  while (at < boxes.size() && boxes[at] != from) ++at;
  for (size_t step = 1; step < boxes.size(); ++step) {
    EditBox* box = boxes[(at + step) % boxes.size()];
    if (box->IsEnabled() && !(box->GetFlags() & EDIT_NO_FOCUS)) {
      box->SetFocus();
      return;
    }
  }
}

// The first box whose rectangle holds the point decides: it takes the focus when it may.
void FocusAt(int x, int y) {
  for (EditBox* box : EditBox::GetAll()) {
    const Rect& r = box->GetRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    if (box->IsEnabled() && !(box->GetFlags() & EDIT_NO_FOCUS)) box->SetFocus();
    return;
  }
}

// The core keeps only the text's first max bytes, cut at a character boundary.
void CutCore(EditCore& core, int64_t max) {
  core.Replace(plat::CutText(core.GetText(), static_cast<size_t>(std::max<int64_t>(max, 0))));
}

}  // namespace

bool EditHookProc(plat::WindowHandle window, uint32_t message, plat::WParam& wParam, plat::LParam lParam,
                  plat::LResult& result) {
  EditBox* box = g_pFocusedEdit;
  if (box == nullptr) return false;  // no box has the focus: the window has its messages to itself
  EditCore& core = *box->GetCore();
  const uint32_t flags = box->GetFlags();
  const int64_t max = box->GetMaxLength();
  const auto length = [&core] { return static_cast<int64_t>(core.GetLength()); };

  // The input method's messages reach the core while two bytes fit (or a selection will be
  // replaced); otherwise a composition that cannot fit is given up.
  if (!(flags & EDIT_NO_IME)) {
    if (length() + 2 <= max || core.HasSelection()) {
      core.OnImeMessage(window, message, wParam, lParam);
    } else if (static_cast<int64_t>(core.GetComposition().size()) + box->GetLength() > max) {
      core.Replace(core.GetText());
    }
  }

  switch (message) {
    case plat::WM_KEYDOWN:
      if (plat::IsKeyDown(plat::VK_CONTROL) && (flags & (EDIT_PASSWORD | EDIT_DIGITS))) break;
      if (length() > max) {
        CutCore(core, max);
        break;
      }
      core.OnKey(static_cast<uint32_t>(wParam));
      if (length() > max) CutCore(core, max);  // a paste longer than the room
      break;
    case plat::WM_CHAR: {
      if (wParam == 9) {
        if (!(flags & EDIT_KEEP_FOCUS)) FocusNext(box);
        break;
      }
      const uint32_t c = FilterEditChar(flags, static_cast<uint32_t>(wParam));
      if (c == 0) {  // refused: nobody sees it
        result = 0;
        return true;
      }
      wParam = c;
      if (c != 8) {
        // A character goes in only whole and only where it fits; at the limit it may replace a
        // selection. Over the limit only backspace reaches the core.
        int32_t start = 0, end = 0;
        core.GetSelection(start, end);
        const int64_t bytes = c > 0xFF ? 2 : 1;
        if (length() > max || length() - (end - start) + bytes > max) {
          result = 0;
          return true;
        }
      }
      core.OnChar(c);
      break;
    }
    case plat::WM_LBUTTONDOWN:
      if (!(flags & EDIT_KEEP_FOCUS)) FocusAt(plat::MouseX(lParam), plat::MouseY(lParam));
      break;
    case plat::WM_IME_STARTCOMPOSITION:
    case plat::WM_IME_ENDCOMPOSITION:
    case plat::WM_IME_COMPOSITION:
      result = 0;  // the box draws the composition; the system shows no window of its own
      return true;
    default:
      break;
  }
  return false;
}
