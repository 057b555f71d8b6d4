// TextPopup and the tooltip: the box of text in display layer 1, near the cursor or at a place.
#include "Controls/TextPopup.h"

#include <algorithm>

#include "Display/Display.h"
#include "Display/Drawable.h"
#include "Display/SurfaceFont.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Vocabulary/StateIds.h"

// Sizes a text box from estimated byte widths, draws background, text and frame into the popup's
// own surface, and places the drawable that shows it. CreateParts has to come first: without a
// drawable the show, hide and move calls return at once. ShowAtCursor goes through MeasureBox and
// PaintBox, while ShowTextBox counts its lines itself; both end in OpenBox, which stores the size
// that Hide and Show later clear. The text stays in m_Text, so a null text draws the last one
// again.
Tooltip* g_pTooltip = nullptr;

namespace {

constexpr int kTooltipWidth = 400, kTooltipHeight = 300;
constexpr int kLineHeight = 17;      // a tooltip's first line; each further one is 12
constexpr int kWrapWidth = 190;      // a tooltip wider than this wraps
constexpr int kInfoWidth = 352;      // the information box
constexpr int kInfoLineHeight = 15;  // its lines

}  // namespace

TextPopup::~TextPopup() {
  // Leaves the device client list before Release, so a screen-mode change cannot call back into a
  // popup that is being torn down.
  if (g_pDisplayManager) g_pDisplayManager->RemoveDeviceClient(this);
  Release();
}

uint16_t TextPopup::KeyColor() { return g_pDisplay && g_pDisplay->GetBitDepth() == 15 ? kPopupKey555 : kPopupKey565; }

uint16_t TextPopup::DisplayColor(uint16_t rgb565) {
  // Red and green move down one place, which drops green's lowest bit, and blue stays: 0xF800
  // becomes 0x7C00 and 0xFFFF becomes 0x7FFF.
  if (g_pDisplay && g_pDisplay->GetBitDepth() == 15)
    return static_cast<uint16_t>(((rgb565 >> 1) & 0x7FE0) | (rgb565 & 0x1F));
  return rgb565;
}

int TextPopup::CreateParts(int width, int height, int fontWidth, int fontHeight) {
  // The surface comes first because the drawable and the font are both made on it.
  m_Surface.CreateSurface(width, height, MEMORY_EITHER, KeyColor());
  m_pDrawable = new Drawable();
  m_pDrawable->SetSurface(&m_Surface, 0, 0, 1, DRAWMODE_KEYED, nullptr);
  m_pDrawable->SetPlayMode(PLAY_STILL_FIRST);
  m_pFont = m_Surface.CreateFont("MS Goth", fontWidth, fontHeight, 400);
  return 1;
}

int TextPopup::Init(uint32_t groupId, intptr_t) {
  m_nGroupId = groupId;
  // Init also runs again after a screen-mode change, so the parts of the previous run have to go
  // first.
  Release();
  CreateParts(kTooltipWidth, kTooltipHeight, 6, 12);
  Hide(0);
  return 1;
}

int TextPopup::Release() {
  // The font belongs to the surface, whose ReleaseAll deletes the fonts still on it; deleting it
  // here keeps m_pFont from dangling.
  m_Surface.DeleteFont(&m_pFont);
  m_pFont = nullptr;
  if (m_pDrawable) {
    // A display manager that went first deleted it with its layer: nothing is left to delete then.
    if (g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pDrawable, 1);
    m_pDrawable = nullptr;
  }
  m_Surface.ReleaseAll();
  return 0;
}

void TextPopup::CountBytes(const char* text, int& narrow, int& wide) {
  narrow = wide = 0;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Both bytes of a two-byte character add to wide, which is why MeasureBox halves it. Control
    // bytes other than the newline, and 0x7F, land there too.
    if (c >= 0x20 && c <= 0x7E)
      ++narrow;
    else if (c != '\n')
      ++wide;
  }
}

int TextPopup::WrappedLines(const char* text, double lineWidth) {
  double sum = 0;
  for (const char* p = text; *p; ++p) sum += (static_cast<unsigned char>(*p) & 0x80) ? 6.0 : 6.5;
  int lines = 0;
  // lineWidth must be above 0 or the loop would not end. A sum of 400 against 190 goes to 210 and
  // then 20, giving 2 extra lines; a sum of exactly 190 gives none.
  while (sum > lineWidth) {
    sum -= lineWidth;
    ++lines;
  }
  return lines;
}

void TextPopup::OpenBox(int width, int height, int drawnHeight) {
  m_nBoxWidth = width;
  m_nBoxHeight = height;
  m_BoxRect = Rect{0, 0, width, drawnHeight};
  m_pDrawable->SetVisible(1);
  m_pDrawable->SetClipRect(0, 0, width, drawnHeight);
}

TextPopup::BoxSize TextPopup::MeasureBox(const char* text, int wrapWidth, int lineHeight, float scale) {
  int narrow = 0, wide = 0;
  CountBytes(text, narrow, wide);
  BoxSize box;
  // Ten narrow and four wide bytes at scale 1 give 2 * 12 + 10 * 6 + 8 = 92 pixels.
  box.width = static_cast<int>(((wide / 2) * 12 + narrow * 6) * scale + 8);
  box.height = static_cast<int>(scale * lineHeight);
  if (box.width > wrapWidth) {
    box.wrapped = true;
    box.lines = WrappedLines(text, wrapWidth);
    box.width = wrapWidth;
    // Forty narrow bytes measure 248, more than 190, and sum to 260 in WrappedLines: one extra
    // line, so 17 becomes 34 and Drawn gives 29.
    box.height *= box.lines + 1;
  }
  return box;
}

void TextPopup::PaintBox(const char* text, const BoxSize& box, int x, int y, uint32_t textColor, uint16_t back) {
  const int drawn = box.Drawn();
  OpenBox(box.width, box.height, drawn);
  m_pDrawable->SetPos(x, y);
  m_Surface.FillRect(0, 0, box.width, drawn, back);
  m_pDrawable->DrawText(text, plat::Rect{4, 3, box.width, drawn}, textColor, m_pFont);
  m_pDrawable->DrawFrameLines(0, 0, box.width - 1, drawn - 1);
}

void TextPopup::ShowAtCursor(const char* text, uint32_t textColor, uint16_t backColor) {
  if (!m_pDrawable) return;
  if (text) m_Text.SetText(text);
  const char* shown = m_Text.GetText();
  if (!shown[0]) return;
  const BoxSize box = MeasureBox(shown, kWrapWidth, kLineHeight, 1.0f);
  int x = 0, y = 0;
  if (g_pInputManager) g_pInputManager->GetMousePos(&x, &y);
  m_nX = x;
  m_nY = y;
  int ax = x, ay = y;
  if (!box.wrapped) {
    // An unwrapped box is at most 190 wide, so 200 to the left plus the usual 10 ends it no
    // further right than the cursor.
    if (x + box.width + 10 >= 799) ax = x - 200;
    if (y + box.height + 10 > 580) ay = y - 50;
  } else if (x + 200 >= 799) {
    ax = x - 200;
  } else if (y + box.height + 10 > 599) {
    ay = y - 100;
  }
  // The lobby without a popup places it further off the cursor.
  const bool lobby = g_pStateManager && g_pStateManager->GetCurrentScreenId() == SCREEN_LOBBY &&
                     (g_pStateManager->GetPopupId() >> 16) == 0;
  PaintBox(shown, box, ax + (lobby ? 32 : 10), ay + (lobby ? 52 : 30), textColor, DisplayColor(backColor));
}

int TextPopup::ShowTextBox(const char* text, int x, int y, int bottom, uint32_t textColor, uint16_t backColor) {
  if (!m_pDrawable) return 0;
  if (text) m_Text.SetText(text);
  const char* shown = m_Text.GetText();
  if (!shown[0]) return 0;
  m_nX = x;
  m_nY = y;
  int breaks = 0;
  double width = 0;
  for (const char* p = shown; *p; ++p) {
    width += (static_cast<unsigned char>(*p) & 0x80) ? 6.0 : 6.5;
    // A run without newlines breaks once it passes 352: bytes of 6 pixels reach 354 at the 59th.
    if (*p == '\n' || width > kInfoWidth) {
      ++breaks;
      width = 0;
    }
  }
  const int maxLines = (bottom - y) / kInfoLineHeight;
  // With 50 pixels between y and bottom 3 lines fit, so breaks stops at 2 and the height is 45. A
  // bottom at or above y ends with height 0.
  if (breaks >= maxLines) breaks = maxLines - 1;
  const int height = std::max(kInfoLineHeight * (breaks + 1), 0);
  OpenBox(kInfoWidth, height, height);
  m_pDrawable->SetPos(x, y);
  m_Surface.FillRect(0, 0, kInfoWidth, height, DisplayColor(backColor));
  return m_pDrawable->DrawText(shown, plat::Rect{4, 3, kInfoWidth, height}, textColor, m_pFont);
}

void TextPopup::Hide(int clear) {
  if (!m_pDrawable) return;
  m_pDrawable->SetVisible(0);
  if (clear) m_Surface.FillRect(0, 0, m_nBoxWidth, m_nBoxHeight, KeyColor());
}

void TextPopup::Show(int clear) {
  if (!m_pDrawable) return;
  m_pDrawable->SetVisible(1);
  if (clear) m_Surface.FillRect(0, 0, m_nBoxWidth, m_nBoxHeight, KeyColor());
}

void TextPopup::MoveTo(int x, int y) {
  if (m_pDrawable) m_pDrawable->SetPos(x, y);
}

void TextPopup::MoveBy(int dx, int dy) {
  if (m_pDrawable) m_pDrawable->MoveBy(dx, dy);
}

int TextPopup::IsVisible() const { return m_pDrawable && m_pDrawable->IsVisible(); }

Tooltip::Tooltip() { g_pTooltip = this; }

Tooltip::~Tooltip() {
  // Another Tooltip may have taken the pointer over since; then it has to stay.
  if (g_pTooltip == this) g_pTooltip = nullptr;
}

namespace controls {

int ScreenWidth() { return g_pDisplay && g_pDisplay->GetWidth() > 0 ? g_pDisplay->GetWidth() : 800; }

int ScreenHeight() { return g_pDisplay && g_pDisplay->GetHeight() > 0 ? g_pDisplay->GetHeight() : 600; }

}  // namespace controls
