// TextPopup: a box of text drawn into a surface of its own and shown above everything in display
// layer 1: a filled background, the text word-wrapped, and for tooltips a thin frame. Not a
// control: screens and popups drive it directly. The tooltip (one instance, g_pTooltip) shows it
// near the mouse cursor or as a fixed information box; the message toast and the notice popup
// (NoticePopup.h) are built on it.
#pragma once

#include <cstdint>

#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Utility/HitRectFormat.h"
#include "Utility/ProcessObject.h"
#include "Utility/ShortString.h"

class Drawable;
class SurfaceFont;

constexpr uint32_t TOOLTIP_GROUP = 0x80000000;

// The transparent colour of the popups' surfaces, on a 15-bit and on a 16-bit display.
constexpr uint16_t kPopupKey555 = 0x7D5F;
constexpr uint16_t kPopupKey565 = 0xFA9F;

class TextPopup : public ProcessObject, public DisplayDeviceClient {
 public:
  TextPopup() = default;
  ~TextPopup() override;
  TextPopup(const TextPopup&) = delete;
  TextPopup& operator=(const TextPopup&) = delete;

  // The surface (400 x 300 for the tooltip) in the key colour, its drawable in display layer 1,
  // the font ("MS Goth" 6 x 12); hidden. Returns 1.
  int Init(uint32_t groupId, intptr_t arg) override;
  // Deletes the font and the drawable and releases the surface.
  int Release() override;
  int Process() override { return 0; }

  // The tooltip box near the cursor; null shows the stored text again, an empty one nothing. The
  // back colour is an RGB565 pixel.
  void ShowAtCursor(const char* text, uint32_t textColor, uint16_t backColor);
  // The information box, 352 pixels wide, at (x, y), as many 15-pixel lines as fit above bottom.
  // Returns the text drawing's result, 0 for an empty text.
  int ShowTextBox(const char* text, int x, int y, int bottom, uint32_t textColor, uint16_t backColor);
  // Invisible or visible; with clear, the last box is filled with the key colour too.
  void Hide(int clear);
  void Show(int clear);
  void MoveTo(int x, int y);
  void MoveBy(int dx, int dy);
  int IsVisible() const;
  int GetBoxHeight() const { return m_nBoxHeight; }
  int GetBoxWidth() const { return m_nBoxWidth; }
  const Rect& GetBoxRect() const { return m_BoxRect; }
  const char* GetText() const { return m_Text.GetText(); }
  Drawable* GetDrawable() const { return m_pDrawable; }
  DXSurface* GetSurface() { return &m_Surface; }

  // A screen-mode change: the surfaces go with the old device and are made again (Init anew).
  void ReleaseDeviceSurfaces() override { Release(); }
  void RecreateDeviceSurfaces() override { Init(m_nGroupId, 0); }

  // The key colour of the display's bit depth.
  static uint16_t KeyColor();
  // An RGB565 pixel as the display holds it (converted on a 15-bit display).
  static uint16_t DisplayColor(uint16_t rgb565);

 protected:
  // The surface, drawable and font that every text popup starts with.
  int CreateParts(int width, int height, int fontWidth, int fontHeight);
  // Narrow (0x20 to 0x7E) and wide (other bytes but the newline) bytes of a text.
  static void CountBytes(const char* text, int& narrow, int& wide);
  // Extra lines of a wrapped text: the estimated byte widths summed (6 for a byte with its high bit
  // set, 6.5 for any other), one line for every lineWidth above it.
  static int WrappedLines(const char* text, double lineWidth);
  // Makes the box (0, 0, width, height) visible and the drawable's clip rectangle.
  void OpenBox(int width, int height, int drawnHeight);

  // A framed box's size for a text: the estimated width (6 for a narrow byte, 12 for two wide ones,
  // scaled, with 8 of margin) and one line of lineHeight (scaled); a text wider than wrapWidth
  // wraps to wrapWidth with its extra lines. Each extra line draws 5 pixels less than it counts.
  struct BoxSize {
    int width = 0, height = 0;
    int lines = 0;         // extra lines of a wrapped text
    bool wrapped = false;  // wider than the wrap width
    int Drawn() const { return height - 5 * lines; }
  };
  static BoxSize MeasureBox(const char* text, int wrapWidth, int lineHeight, float scale);
  // Opens the box at (x, y), filled with back (a display pixel), the text in it and a thin frame.
  void PaintBox(const char* text, const BoxSize& box, int x, int y, uint32_t textColor, uint16_t back);

  DXSurface m_Surface;              // owned
  Drawable* m_pDrawable = nullptr;  // in display layer 1, which deletes it
  ShortString m_Text;               // the last text shown
  int32_t m_nBoxWidth = 0, m_nBoxHeight = 0;
  SurfaceFont* m_pFont = nullptr;  // on the surface
  int32_t m_nX = 0, m_nY = 0;      // where the last box was asked for (the cursor for a tooltip)
  Rect m_BoxRect{};
};

class Tooltip : public TextPopup {
 public:
  Tooltip();  // sets g_pTooltip
  ~Tooltip() override;
};

extern Tooltip* g_pTooltip;

namespace controls {

// The display's size, 800 x 600 before there is one.
int ScreenWidth();
int ScreenHeight();

}  // namespace controls
