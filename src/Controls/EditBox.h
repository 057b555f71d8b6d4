// EditBox: text input drawn over the game. Not a layout control: owners create boxes in code, give
// them a rectangle, colours, a font and flags, and draw them into the back buffer (one by one or
// all through DrawAll, for dialogs through a drawable in display layer 0). Every box is in one
// list; at most one has the focus (g_pFocusedEdit, which owners may also set). While any box
// exists, EditHookProc sees the main window's messages first and feeds the focused box's editor
// core with keys, characters and the input method's composition; the other boxes show their
// committed text. MultiLineEditBox wraps its text into lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Controls/EditCore.h"
#include "Platform/Video.h"
#include "Platform/Window.h"
#include "Utility/HitRectFormat.h"

class DXSurface;
class SurfaceFont;

class EditBox {
 public:
  static constexpr uint32_t kTransparent = 0xFFFFFFFF;  // back colour: no background
  static constexpr uint32_t kSelectionColor = 0xDEBA9C;
  static constexpr uint32_t kBlinkMs = 500;  // caret and composition highlight half-period

  // Joins the list: empty text, no selection, enabled, maximum length 0.
  EditBox();
  // Leaves the list (the focus too, when it had it); the last box to go takes the window hook away.
  virtual ~EditBox();
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  // The box on the window over rect (grown to hold one character and its height, with 2 pixels
  // of margin on each side), with flags (EDIT_*), colours (COLORREF; back colour kTransparent for
  // none) and the font "MS Goth" of that height, width and weight. A box reaching past the screen
  // is disabled. It takes the focus; returns 1.
  int Create(plat::WindowHandle window, const Rect& rect, uint32_t flags, uint32_t textColor, uint32_t backColor,
             int fontHeight, int fontWidth, int fontWeight);
  // Takes the focus and installs the window hook when none is installed. Returns 1.
  int SetFocus();
  bool HasFocus() const;
  // Only enabled boxes are drawn by DrawAll and take the focus by Tab or click.
  void SetEnabled(int flag) { m_bEnabled = flag & 0xFF; }
  int IsEnabled() const { return m_bEnabled; }
  // The maximum length in bytes: n while the maximum so far fits the box (0 after Create), else the
  // characters that fit.
  void SetMaxLength(int n);
  int32_t GetMaxLength() const { return m_nMaxLength; }
  // The live text's length while focused, else the committed text's.
  int GetLength() const;
  // The text (never null); with the focus, as the core holds it, with any composition, cut to the
  // maximum length.
  const char* GetText();
  // Keeps at most the maximum length of the text (cut at a character boundary) and selects it all;
  // null empties the box.
  void SetText(const char* text);
  // Removes the first n bytes.
  void DeleteFront(int n);
  void SelectAll();
  void SetCaretColor(uint32_t colour) { m_nCaretColor = colour; }
  void SetTextColor(uint32_t colour) { m_nTextColor = colour; }
  uint32_t GetTextColor() const { return m_nTextColor; }

  // The committed text := the core's (with the composition at the caret), the selection := the
  // core's, cut to the maximum length.
  virtual void SyncFromCore();
  // Draws the box into the back buffer (the target surface); nothing without one.
  virtual int Draw();

  // Every enabled box, in the order they were made.
  static void DrawAll();
  static const std::vector<EditBox*>& GetAll();
  // The main window, as the application object gives it (null without one): the window owners
  // create their boxes on.
  static plat::WindowHandle MainWindow();
  // The surface every box draws into and measures with: the back buffer, set by the display
  // manager whenever it makes one (null while there is none).
  static void SetTargetSurface(DXSurface* surface);
  static DXSurface* GetTargetSurface();

  EditCore* GetCore() const { return m_pCore.get(); }
  uint32_t GetFlags() const { return m_nFlags; }
  const Rect& GetRect() const { return m_Rect; }
  int32_t GetCharHeight() const { return m_nCharHeight; }
  int32_t GetSelectionStart() const { return m_nSelStart; }
  int32_t GetSelectionEnd() const { return m_nSelEnd; }

 protected:
  explicit EditBox(std::unique_ptr<EditCore> core);
  // The text as the box shows it: '*' for every byte in a password box.
  std::string Shown(std::string_view text) const;
  // Starts drawing (or, without the background, measuring) on the target: the background, the
  // box's font and colour. Null: nothing to draw on.
  plat::DeviceContext* BeginDraw(bool background = true);
  void EndDraw(plat::DeviceContext* dc);
  // The core holds this text from now on (without cancelling a composition of another box).
  void Refill(std::string_view text);
  // Tells the input method where the composition is typed, for the focused box that reads it.
  void PlaceComposition(int x, int top, int bottom) const;
  static bool CaretShown();  // the even half-seconds of the millisecond clock

  std::string m_Text;       // the committed text
  int32_t m_nSelStart = 0;  // while focused: the core's anchor
  int32_t m_nSelEnd = 0;    // while focused: the core's caret
  int32_t m_nPasswordChar = 0;
  int32_t m_bEnabled = 1;
  std::unique_ptr<SurfaceFont> m_pFont;
  uint32_t m_nTextColor = 0;
  uint32_t m_nBackColor = kTransparent;
  uint32_t m_nCaretColor = 0xFFFFFF;
  uint32_t m_nFlags = 0;
  int32_t m_nAveCharWidth = 0;
  int32_t m_nCharHeight = 0;
  Rect m_Rect{};           // screen coordinates
  int32_t m_nAdvance = 0;  // Draw's pen, from the text's left edge
  int32_t m_nMaxLength = 0;
  std::unique_ptr<EditCore> m_pCore;
  plat::DeviceContext m_SavedContext;  // the target's drawing state, given back after drawing

 private:
  // One piece of Draw at the pen, the pen moving on by its width: in the text colour as set, or
  // when selected in black on the selection's box.
  void DrawPiece(plat::DeviceContext& dc, std::string_view piece, bool selected = false);
};

// The word-wrapping box; its core keeps line breaks (13) and it shows at most its line count.
class MultiLineEditBox : public EditBox {
 public:
  // A line of the layout: its rectangle and its text.
  struct Line {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
  };
  struct Pen {
    int x = 0, y = 0;
  };

  MultiLineEditBox();  // one line at most
  void SetMaxLines(int n) { m_nMaxLines = n; }
  int GetMaxLines() const { return m_nMaxLines; }
  int Draw() override;

  // Lays text out from the pen (x, y) as the box draws it and appends its lines; returns the pen
  // after the last character. Measures on the target surface with the box's font.
  Pen Layout(int x, int y, std::string_view text, std::vector<Line>& lines);
  // Where the lines beyond the maximum begin in text (the line break or the first character that
  // wrapped), or the end of the text.
  size_t FitLines(std::string_view text);

 private:
  // The walk behind both: lines appended when lines is set; with limit > 0 it stops at the first
  // new line whose number would pass the limit and stores its position in *stop. With mark set,
  // *mark is the pen right after the character (or line break) that ends at offset markAt, the
  // start's pen for 0; it stays empty when the walk ends before markAt or passes it inside a
  // character.
  Pen LayOut(plat::DeviceContext& dc, int x, int y, std::string_view text, std::vector<Line>* lines, int limit,
             size_t* stop, size_t markAt = 0, std::optional<Pen>* mark = nullptr) const;
  void DrawLines(plat::DeviceContext& dc, const std::vector<Line>& lines, bool selected) const;
  // Lays the committed text out from the box's corner into lines (the walk's mark as in LayOut)
  // and keeps it to the lines that fit, in the committed text and the core. Returns the pen at the
  // end of what is kept.
  Pen CutToLines(plat::DeviceContext& dc, std::vector<Line>& lines, size_t markAt, std::optional<Pen>* mark);

  int32_t m_nMaxLines = 1;
};

// The focused box; null when none has the focus. Owners move the focus by setting it.
extern EditBox* g_pFocusedEdit;

// The main window's hook while any box exists (installed by SetFocus, removed with the last box):
// keys, characters and the input method's messages to the focused box's core, its length limit and
// character filters, the focus moved by Tab and by clicks. A message it answers is not passed on.
bool EditHookProc(plat::WindowHandle window, uint32_t message, plat::WParam& wParam, plat::LParam lParam,
                  plat::LResult& result);

// The window's input method in native (composing) or alphanumeric conversion.
void SetImeNativeMode(plat::WindowHandle window, bool on);
