// DemoScreens: the intro, the login screen's layout, the notice, the questions and the wait
// dialog, drawn plainly: each picture says what it is in the placeholder font.
#include "assets/DemoScreens.h"

#include <functional>
#include <string>
#include <vector>

#include "Utility/HitRectFile.h"
#include "Vocabulary/StateIds.h"
#include "assets/DemoPlay.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"

namespace assets {

namespace {

// Colours of the placeholder art (RGB555).
const uint16_t kWhite = Rgb555(255, 255, 255);
const uint16_t kYellow = Rgb555(255, 230, 80);
const uint16_t kSkyTop = Rgb555(16, 24, 72);
const uint16_t kSkyBottom = Rgb555(56, 16, 96);
const uint16_t kPanel = Rgb555(32, 40, 96);
const uint16_t kPanelEdge = Rgb555(200, 200, 255);
const uint16_t kTitleBar = Rgb555(64, 88, 168);
const uint16_t kFace = Rgb555(72, 96, 152);
const uint16_t kHover = Rgb555(112, 144, 224);
const uint16_t kPressed = Rgb555(40, 48, 104);
const uint16_t kBox = Rgb555(8, 8, 24);
const uint16_t kKey = Rgb555(255, 0, 255);  // the cursor's transparent colour

struct Box {
  int x, y, w, h;
  Rect AsRect() const { return Rect{x, y, x + w, y + h}; }
};

// A button's face as the frame or background shows it at rest.
void DrawFace(Canvas& canvas, const Box& b, const std::string& label) {
  canvas.FillRect(b.x, b.y, b.w, b.h, kFace);
  canvas.FrameRect(b.x, b.y, b.w, b.h, kWhite);
  canvas.TextCentred(b.x + b.w / 2, b.y + (b.h - 14) / 2, label, kWhite, 2);
}

// A push button's two frames: hovered and pressed (at rest it shows none: the face beneath is the
// background's), placed at (x, y) by their frame offsets.
Bytes PushButtonFrames(int16_t x, int16_t y, int w, int h, const std::string& label) {
  std::vector<ImageFrame> frames;
  for (bool pressed : {false, true}) {
    Canvas c(w, h, pressed ? kPressed : kHover);
    c.FrameRect(0, 0, w, h, kYellow, 2);
    c.TextCentred(w / 2, (h - 14) / 2 + (pressed ? 1 : 0), label, pressed ? kYellow : kWhite, 2);
    frames.push_back(c.ToFrame(x, y));
  }
  return WriteImage(frames);
}

// A dialog frame: panel, title bar with the title, and the faces of its buttons.
Canvas DialogFrame(int w, int h, const std::string& title, const std::vector<std::pair<Box, std::string>>& faces) {
  Canvas c(w, h, kPanel);
  c.FrameRect(0, 0, w, h, kPanelEdge, 2);
  c.FillRect(2, 2, w - 4, 20, kTitleBar);
  c.Text(10, 6, title, kWhite, 2);
  for (const auto& [box, label] : faces) DrawFace(c, box, label);
  return c;
}

Canvas Backdrop(const std::string& footer) {
  Canvas c(800, 600, 0);
  c.VerticalGradient(0, 0, 800, 600, kSkyTop, kSkyBottom);
  c.TextCentred(400, 572, footer, kPanelEdge, 2);
  return c;
}

// ---- the screens ----

// Screen 8: the opening picture. The white rule lets a test read the gamma ramp from a shot.
void AddIntro(ArchiveWriter& archive) {
  Canvas c = Backdrop("INTRO - SCREEN 8");
  c.TextCentred(400, 150, "RIVVA", kWhite, 12);
  c.TextCentred(400, 280, "A RHYTHM GAME CLIENT", kYellow, 3);
  c.FillRect(100, 460, 600, 20, kWhite);
  archive.AddFile("Intro_Back.kxs", WriteImage({c.ToFrame()}));
  archive.AddFile("Intro_Rect.dat", WriteHitRects({Rect{0, 0, 800, 600}}));
}

// The form lies below the middle of the screen, where the popups open.
const Box kLoginButton{290, 490, 100, 28}, kExitButton{410, 490, 100, 28};
const Box kIdBox{340, 404, 170, 20}, kPasswordBox{340, 444, 170, 20};
const Box kConnecting{300, 532, 200, 16};

// Screen 1: the login layout: login and exit buttons, the two boxes' rectangles and the
// connecting animation.
void AddLogin(ArchiveWriter& archive) {
  Canvas c = Backdrop("LOGIN - SCREEN 1");
  c.TextCentred(400, 90, "LOGIN", kWhite, 6);
  c.FillRect(250, 388, 300, 168, kPanel);
  c.FrameRect(250, 388, 300, 168, kPanelEdge, 2);
  c.Text(264, 407, "ID", kWhite, 2);
  c.Text(264, 447, "PASS", kWhite, 2);
  for (const Box& b : {kIdBox, kPasswordBox}) {
    c.FillRect(b.x, b.y, b.w, b.h, kBox);
    c.FrameRect(b.x, b.y, b.w, b.h, kPanelEdge);
  }
  DrawFace(c, kLoginButton, "LOGIN");
  DrawFace(c, kExitButton, "EXIT");
  archive.AddFile("Login_Back.kxs", WriteImage({c.ToFrame()}));
  archive.AddFile("Login_Ok.kxs",
                  PushButtonFrames(kLoginButton.x, kLoginButton.y, kLoginButton.w, kLoginButton.h, "LOGIN"));
  archive.AddFile("Login_Exit.kxs",
                  PushButtonFrames(kExitButton.x, kExitButton.y, kExitButton.w, kExitButton.h, "EXIT"));
  std::vector<ImageFrame> dots;
  for (int n = 0; n < 4; ++n) {
    Canvas f(kConnecting.w, kConnecting.h, kPanel);
    f.TextCentred(kConnecting.w / 2, 1, "CONNECTING" + std::string(static_cast<size_t>(n), '.'), kYellow, 2);
    dots.push_back(f.ToFrame(static_cast<int16_t>(kConnecting.x), static_cast<int16_t>(kConnecting.y)));
  }
  archive.AddFile("Login_Connect.kxs", WriteImage(dots));
  archive.AddFile("Login_Rect.dat", WriteHitRects({Rect{0, 0, 800, 600}, kLoginButton.AsRect(), kExitButton.AsRect(),
                                                   kIdBox.AsRect(), kPasswordBox.AsRect(), kConnecting.AsRect()}));
}

// ---- the popups ----

// A popup's frame lies at `at`; its buttons' and labels' rectangles are given relative to it.
struct PopupArt {
  int kind;
  std::string prefix;  // of its file names
  std::string title;
  Box at;
  std::vector<std::pair<Box, std::string>> buttons;  // rectangles 2, 3, ...
  std::vector<Box> labels;                           // the rectangles after the buttons'
  int firstLabelRect;                                // the number of the first label's rectangle
};

uint32_t Owner(int kind) { return static_cast<uint32_t>(0x20 + kind) << 24; }

std::vector<PopupArt> Popups() {
  const Box ok{110, 104, 80, 26}, yes{50, 120, 80, 26}, no{170, 120, 80, 26};
  std::vector<PopupArt> popups;
  popups.push_back({POPUP_MESSAGE, "Msg", "NOTICE", {250, 230, 300, 144}, {{ok, "OK"}}, {{16, 34, 268, 60}}, 3});
  popups.push_back(
      {POPUP_CONFIRM, "Confirm", "QUESTION", {250, 220, 300, 160}, {{yes, "YES"}, {no, "NO"}}, {{16, 34, 268, 76}}, 4});
  popups.push_back({POPUP_CONFIRM_ALT,
                    "Confirm2",
                    "QUESTION",
                    {250, 220, 300, 160},
                    {{yes, "YES"}, {no, "NO"}},
                    {{16, 34, 268, 76}},
                    4});
  std::vector<Box> lines;
  for (int i = 0; i < 5; ++i) lines.push_back({16, 34 + i * 22, 328, 18});
  popups.push_back({POPUP_CONFIRM_TEXT,
                    "ConfirmText",
                    "QUESTION",
                    {220, 170, 360, 200},
                    {{{80, 160, 80, 26}, "YES"}, {{200, 160, 80, 26}, "NO"}},
                    lines,
                    4});
  popups.push_back({POPUP_WAIT, "Wait", "PLEASE WAIT", {250, 250, 300, 90}, {}, {{16, 36, 268, 40}}, 4});
  return popups;
}

std::string FrameFile(const PopupArt& p) { return p.prefix + "_Frame.kxs"; }
std::string RectFile(const PopupArt& p) { return p.prefix + "_Rect.dat"; }
std::string ButtonFile(const PopupArt& p, size_t i) { return p.prefix + "_Button" + std::to_string(i + 2) + ".kxs"; }

void AddPopup(ArchiveWriter& archive, const PopupArt& p) {
  Canvas frame = DialogFrame(p.at.w, p.at.h, p.title, p.buttons);
  archive.AddFile(FrameFile(p),
                  WriteImage({frame.ToFrame(static_cast<int16_t>(p.at.x), static_cast<int16_t>(p.at.y))}));
  // The popup's buttons are placed at the frame's origin: their frame offsets are relative to it.
  for (size_t i = 0; i < p.buttons.size(); ++i) {
    const Box& b = p.buttons[i].first;
    archive.AddFile(ButtonFile(p, i), PushButtonFrames(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y), b.w, b.h,
                                                       p.buttons[i].second));
  }
  std::vector<Rect> rects = {p.at.AsRect()};
  for (const auto& button : p.buttons) rects.push_back(button.first.AsRect());
  while (static_cast<int>(rects.size()) + 1 < p.firstLabelRect) rects.push_back(Rect{0, 0, 0, 0});
  for (const Box& label : p.labels) rects.push_back(label.AsRect());
  archive.AddFile(RectFile(p), WriteHitRects(rects));
}

const PopupArt* FindPopup(const std::vector<PopupArt>& popups, int kind) {
  for (const PopupArt& p : popups)
    if (p.kind == kind) return &p;
  return nullptr;
}

// The sprite cursor: an arrow, white at rest (frame 1) and yellow while the button is down (2).
void AddCursor(ArchiveWriter& archive) {
  static const char* const kArrow[] = {
      "X...........", "XX..........", "XWX.........", "XWWX........", "XWWWX.......", "XWWWWX......",
      "XWWWWWX.....", "XWWWWWWX....", "XWWWWWWWX...", "XWWWWWWWWX..", "XWWWWWXXXXX.", "XWWXWWX.....",
      "XWX.XWWX....", "XX..XWWX....", "X....XWWX...", ".....XWWX...", "......XX....",
  };
  std::vector<ImageFrame> frames;
  for (uint16_t fill : {kWhite, kYellow}) {
    Canvas c(12, 17, kKey);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 12; ++x) {
        const char p = kArrow[y][x];
        if (p != '.') c.Put(x, y, p == 'X' ? Rgb555(0, 0, 0) : fill);
      }
    frames.push_back(c.ToFrame());
  }
  ImageOptions options;
  options.colorKey = kKey;
  archive.AddFile("Window_Cursor.kxs", WriteImage(frames, options));
}

}  // namespace

bool DemoScreenRecord(int screen, LayoutRecord& record) {
  record = LayoutRecord{};
  record.label = "STATE";
  record.key = static_cast<uint32_t>(screen);
  if (screen == SCREEN_INTRO) {
    record.name = "Intro_Rect.dat";
    record.defs = {{0x18100001, "Intro_Back.kxs"}};
    return true;
  }
  if (screen == SCREEN_RESULT) {
    record = DemoResultRecord();
    return true;
  }
  if (screen == SCREEN_LOGIN) {
    record.name = "Login_Rect.dat";
    record.defs = {{0x11100001, "Login_Back.kxs"},
                   {0x11200002, "Login_Ok.kxs"},
                   {0x11200003, "Login_Exit.kxs"},
                   {0x11300004, ""},
                   {0x11300005, ""},
                   {0x11500006, "Login_Connect.kxs"}};
    return true;
  }
  return false;
}

bool DemoPopupRecord(int kind, LayoutRecord& record) {
  const std::vector<PopupArt> popups = Popups();
  const PopupArt* p = FindPopup(popups, kind);
  if (!p) return false;
  record = LayoutRecord{};
  record.label = "DIALOG";
  record.key = static_cast<uint32_t>(kind);
  record.name = RectFile(*p);
  const uint32_t owner = Owner(kind);
  record.defs.push_back({owner | 0x100001u, FrameFile(*p)});
  for (size_t i = 0; i < p->buttons.size(); ++i)
    record.defs.push_back({owner | 0x200000u | static_cast<uint32_t>(i + 2), ButtonFile(*p, i)});
  for (size_t i = 0; i < p->labels.size(); ++i)
    record.defs.push_back({owner | 0x400000u | static_cast<uint32_t>(p->firstLabelRect + static_cast<int>(i)), ""});
  return true;
}

void AddDemoInterfaceFiles(ArchiveWriter& archive) {
  AddIntro(archive);
  AddLogin(archive);
  for (const PopupArt& p : Popups()) AddPopup(archive, p);
  AddCursor(archive);
  AddDemoResultFiles(archive);
}

}  // namespace assets
