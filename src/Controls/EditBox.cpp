// EditBox: the list of boxes, the focus, creation, the committed text and the single-line drawing.
#include "Controls/EditBox.h"

#include <algorithm>
#include <climits>

#include "Controls/TextPopup.h"
#include "Display/DXSurface.h"
#include "Display/SurfaceFont.h"
#include "Platform/Clock.h"
#include "Platform/FontEngine.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"
#include "Utility/AppServices.h"

EditBox* g_pFocusedEdit = nullptr;

namespace {

std::vector<EditBox*> g_EditBoxes;           // every box, in creation order
DXSurface* g_pTarget = nullptr;              // the back buffer the boxes draw into
plat::WindowHandle g_hHookWindow = nullptr;  // the window whose messages the hook sees
int g_nHookId = 0;                           // 0 while no hook is installed

constexpr uint32_t kPieceFormat = plat::DT_SINGLELINE | plat::DT_VCENTER;

// At most max bytes of text (none for a negative max), cut at a character boundary.
std::string CutText(std::string_view text, int32_t max) {
  return plat::CutText(text, static_cast<size_t>(std::max(max, 0)));
}

}  // namespace

// ---- the list and the target ----

EditBox::EditBox() : EditBox(std::make_unique<EditCore>()) {}

EditBox::EditBox(std::unique_ptr<EditCore> core) : m_pCore(std::move(core)) { g_EditBoxes.push_back(this); }

EditBox::~EditBox() {
  g_EditBoxes.erase(std::remove(g_EditBoxes.begin(), g_EditBoxes.end(), this), g_EditBoxes.end());
  // A box that goes takes the focus with it: the hook then lets every message pass until an owner
  // gives the focus to another box.
  if (g_pFocusedEdit == this) g_pFocusedEdit = nullptr;
  if (g_nHookId != 0 && g_EditBoxes.empty()) {
    plat::RemoveWindowHook(g_hHookWindow, g_nHookId);
    g_nHookId = 0;
    g_hHookWindow = nullptr;
  }
}

const std::vector<EditBox*>& EditBox::GetAll() { return g_EditBoxes; }

plat::WindowHandle EditBox::MainWindow() {
  const AppServices* app = GetAppServices();
  return app ? app->GetMainWindowHandle() : nullptr;
}

void EditBox::SetTargetSurface(DXSurface* surface) { g_pTarget = surface; }
DXSurface* EditBox::GetTargetSurface() { return g_pTarget; }

void EditBox::DrawAll() {
  for (EditBox* box : g_EditBoxes)
    if (box->IsEnabled()) box->Draw();
}

void SetImeNativeMode(plat::WindowHandle window, bool on) { plat::SetImeConversionNative(window, on); }

// ---- creation and focus ----

int EditBox::Create(plat::WindowHandle window, const Rect& rect, uint32_t flags, uint32_t textColor, uint32_t backColor,
                    int fontHeight, int fontWidth, int fontWeight) {
  m_pCore->SetWindow(window);
  SetImeNativeMode(window, true);
  m_nFlags = flags;
  m_pCore->SetFilter(flags);
  m_nTextColor = textColor;
  m_nBackColor = backColor;
  m_nCaretColor = 0xFFFFFF;

  m_pFont = std::make_unique<SurfaceFont>();
  m_pFont->Create("MS Goth", fontWidth, fontHeight, fontWeight);
  // The measures come from the back buffer's context as it stands, not from the new font.
  plat::TextMetrics metrics = plat::SystemFont().GetMetrics();
  plat::DeviceContext* dc = nullptr;
  if (g_pTarget && g_pTarget->GetDC(dc) == plat::DD_OK && dc) {
    metrics = plat::GetTextMetrics(*dc);
    g_pTarget->ReleaseDC();
  }
  m_nAveCharWidth = metrics.aveCharWidth;
  m_nCharHeight = metrics.height;

  m_Rect = rect;
  m_Rect.right = std::max(m_Rect.right, plat::AddClamped(m_Rect.left, m_nAveCharWidth + 4));
  m_Rect.bottom = std::max(m_Rect.bottom, plat::AddClamped(m_Rect.top, m_nCharHeight + 4));
  if (m_Rect.left < 0 || m_Rect.top < 0 || m_Rect.right > controls::ScreenWidth() ||
      m_Rect.bottom > controls::ScreenHeight())
    m_bEnabled = 0;

  SetMaxLength(0);
  if (flags & EDIT_PASSWORD) m_nPasswordChar = '*';
  return SetFocus();
}

int EditBox::SetFocus() {
  g_pFocusedEdit = this;
  const plat::WindowHandle window = m_pCore->GetWindow();
  if (g_nHookId == 0 && window != nullptr) {
    g_nHookId = plat::AddWindowHook(window, &EditHookProc);
    g_hHookWindow = g_nHookId != 0 ? window : nullptr;
  }
  return 1;
}

bool EditBox::HasFocus() const { return g_pFocusedEdit == this; }

void EditBox::SetMaxLength(int n) {
  const int32_t fit = (m_Rect.right - m_Rect.left - 4) / std::max(m_nAveCharWidth, 1);
  // The test is on the maximum so far: the first call after Create takes n even when it does not fit.
  m_nMaxLength = (m_nMaxLength >= 0 && m_nMaxLength <= fit) ? n : fit;
}

// ---- the text ----

int EditBox::GetLength() const { return static_cast<int>(HasFocus() ? m_pCore->GetLength() : m_Text.size()); }

const char* EditBox::GetText() {
  if (HasFocus()) SyncFromCore();
  return m_Text.c_str();
}

void EditBox::Refill(std::string_view text) {
  if (HasFocus()) {
    m_pCore->Replace(text);
  } else {
    m_pCore->Reset(text);
  }
}

void EditBox::SetText(const char* text) {
  if (text == nullptr) {
    m_Text.clear();
    Refill({});
    return;
  }
  m_Text = CutText(text, m_nMaxLength);
  // Also without the focus the core takes the text: it is what the box draws from.
  Refill(m_Text);
  SelectAll();
}

void EditBox::DeleteFront(int n) {
  m_Text.erase(0, std::min(static_cast<size_t>(std::max(n, 0)), m_Text.size()));
  Refill(m_Text);
}

void EditBox::SelectAll() {
  if (HasFocus()) {
    m_pCore->SetSelection(0, static_cast<int32_t>(m_pCore->GetLength()));
  } else {
    m_nSelStart = 0;
    m_nSelEnd = static_cast<int32_t>(m_Text.size());
  }
}

void EditBox::SyncFromCore() {
  m_Text = m_pCore->GetText();
  const std::string& composition = m_pCore->GetComposition();
  if (!composition.empty())
    m_Text.insert(static_cast<size_t>(ClampOffset(m_pCore->GetCaret(), m_Text.size())), composition);
  m_nSelStart = m_pCore->GetAnchor();
  m_nSelEnd = m_pCore->GetCaret();
  if (m_Text.size() > static_cast<size_t>(std::max(m_nMaxLength, 0))) m_Text = CutText(m_Text, m_nMaxLength);
  m_nSelStart = ClampOffset(m_nSelStart, m_Text.size());
  m_nSelEnd = ClampOffset(m_nSelEnd, m_Text.size());
}

std::string EditBox::Shown(std::string_view text) const {
  if (m_nPasswordChar != 0) return std::string(text.size(), static_cast<char>(m_nPasswordChar));
  return std::string(text);
}

// ---- drawing ----

bool EditBox::CaretShown() { return (plat::GetMilliseconds() / kBlinkMs) % 2 == 0; }

plat::DeviceContext* EditBox::BeginDraw(bool background) {
  plat::DeviceContext* dc = nullptr;
  if (!g_pTarget || g_pTarget->GetDC(dc) != plat::DD_OK || !dc) return nullptr;
  m_SavedContext = *dc;
  if (background && m_nBackColor == kTransparent) {
    dc->transparent = true;
  } else if (background) {
    dc->transparent = false;
    dc->backColor = m_nBackColor;  // the text's cells filled
    plat::DrawRectangle(*dc, plat::Rect{m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom});
  }
  if (m_pFont && m_pFont->GetFont()) dc->font = m_pFont->GetFont();
  dc->textColor = m_nTextColor;
  return dc;
}

void EditBox::EndDraw(plat::DeviceContext* dc) {
  *dc = m_SavedContext;
  g_pTarget->ReleaseDC();
}

void EditBox::PlaceComposition(int x, int top, int bottom) const {
  if (!HasFocus() || (m_nFlags & EDIT_NO_IME)) return;
  plat::SetImeCompositionRect(m_pCore->GetWindow(), plat::Rect{x, top, std::max(m_Rect.right, x + 1), bottom});
}

void EditBox::DrawPiece(plat::DeviceContext& dc, std::string_view piece, bool selected) {
  const std::string shown = Shown(piece);
  const int left = m_Rect.left + 2 + m_nAdvance;
  const int width = plat::MeasureText(dc, shown).cx;
  if (selected) {  // on the selection's box, in black
    dc.penColor = dc.brushColor = kSelectionColor;
    plat::DrawRectangle(dc, plat::Rect{left, m_Rect.top + 2 - 1, left + width, m_Rect.bottom - 2});
    dc.textColor = 0;
  }
  plat::Rect r{left, m_Rect.top + 2, m_Rect.right - 2, m_Rect.bottom - 2};
  if (!shown.empty()) plat::DrawTextInRect(dc, shown, r, kPieceFormat);
  if (selected) dc.textColor = m_nTextColor;
  m_nAdvance += width;
}

int EditBox::Draw() {
  plat::DeviceContext* dc = BeginDraw();
  if (!dc) return 0;
  m_nAdvance = 3;
  if (!HasFocus()) {
    m_Text = m_pCore->GetText();
    DrawPiece(*dc, m_Text);
    EndDraw(dc);
    return 1;
  }
  SyncFromCore();
  const std::string_view text = m_Text;
  const auto s = static_cast<size_t>(std::min(m_nSelStart, m_nSelEnd));
  const auto e = static_cast<size_t>(std::max(m_nSelStart, m_nSelEnd));
  const std::string& composition = m_pCore->GetComposition();
  DrawPiece(*dc, text.substr(0, s));
  PlaceComposition(m_Rect.left + 2 + m_nAdvance, m_Rect.top + 2, m_Rect.bottom - 2);
  if (s != e) {
    DrawPiece(*dc, text.substr(s, e - s), true);
    DrawPiece(*dc, text.substr(e));
  } else if (!composition.empty()) {
    // The composition shows where it will go, cut at the maximum length, its highlight blinking.
    const size_t end = std::min(s + composition.size(), text.size());
    DrawPiece(*dc, text.substr(s, end - s), CaretShown());
    DrawPiece(*dc, text.substr(end));
  } else {
    if (CaretShown()) {
      plat::Rect caret{m_Rect.left + 2 + m_nAdvance - 2, m_Rect.top + 2, m_Rect.right - 2, m_Rect.bottom - 2};
      dc->textColor = m_nCaretColor;
      plat::DrawTextInRect(*dc, "|", caret, kPieceFormat);
      dc->textColor = m_nTextColor;
    }
    DrawPiece(*dc, text.substr(s));
  }
  EndDraw(dc);
  return 1;
}
