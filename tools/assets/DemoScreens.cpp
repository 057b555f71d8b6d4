// DemoScreens: the intro, the login screen's layout, the notice, the questions, the wait dialog,
// the option dialogs and the notice popup's panel, drawn plainly: each picture says what it is in
// the placeholder font.
#include "assets/DemoScreens.h"

#include "assets/DemoDialogs.h"

#include <functional>
#include <string>
#include <vector>

#include "Controls/ControlIds.h"
#include "Utility/HitRectFile.h"
#include "Vocabulary/StateIds.h"
#include "assets/DemoLobby.h"
#include "assets/DemoRoom.h"
#include "assets/DemoPlay.h"
#include "assets/DemoSelect.h"
#include "assets/DemoShops.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"
#include "assets/DemoWebScreens.h"
#include "assets/WidgetArt.h"

namespace assets {

namespace {

// Colours of the placeholder art (RGB555).
const uint16_t kSkyTop = Rgb555(16, 24, 72);
const uint16_t kSkyBottom = Rgb555(56, 16, 96);
// Pictures drawn over a panel without a colour key, such as the connecting dots and the lane
// marker, fill their canvas with this colour too, so that they blend into the panel beneath them.
const uint16_t kPanel = Rgb555(32, 40, 96);

// A button's face as the frame or background shows it at rest.
void DrawFace(Canvas& canvas, const Box& b, const std::string& label) { DrawButtonFace(canvas, b, label, 2, 14); }

// A push button's two frames in the screens' large text, placed at the box by their offsets.
Bytes PushButton(const Box& b, const std::string& label) { return ButtonFrames(b, label, PushLooks(1), 2, 14); }

// A dialog frame: panel, title bar with the title, and the faces of its buttons.
Canvas DialogFrame(int w, int h, const std::string& title, const std::vector<std::pair<Box, std::string>>& faces) {
  // Everything here is drawn from the frame's own corner, so the boxes in `faces` are relative to
  // the dialog and not to the screen.
  Canvas c(w, h, kPanel);
  c.FrameRect(0, 0, w, h, kPanelEdge, 2);
  // The bar lies inside the two-pixel edge, hence the offset of 2 and the width less 4. It ends at
  // y 22, and a dialog's own content has to start below that.
  c.FillRect(2, 2, w - 4, 20, kTitleBar);
  c.Text(10, 6, title, kWhite, 2);
  // The resting look of a button is part of the frame's picture. PushButton makes the button's
  // other looks from the same box and label, so both have to be changed together.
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
  // Rectangles are numbered by their place in the list, from 1. This one is number 1, which the id
  // 0x18100001 in DemoScreenRecord names with its last digits.
  archive.AddFile("Intro_Rect.dat", WriteHitRects({Rect{0, 0, 800, 600}}));
}

// The form lies below the middle of the screen, where the popups open.
const Box kLoginButton{290, 490, 100, 28}, kExitButton{410, 490, 100, 28};
// These are the rectangles the layout hands to the screen; AddLogin paints wider fields around
// them.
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
  // The boxes' fields reach further left than their rectangles: the edit boxes lie 6 pixels left
  // of them, and their text a few pixels inside.
  for (const Box& b : {kIdBox, kPasswordBox}) {
    // The field grows to the left only: the id box runs from x 340 to 510, and its painted field
    // from 330 to 510, so the right edges still meet.
    c.FillRect(b.x - 10, b.y, b.w + 10, b.h, kBox);
    c.FrameRect(b.x - 10, b.y, b.w + 10, b.h, kPanelEdge);
  }
  DrawFace(c, kLoginButton, "LOGIN");
  DrawFace(c, kExitButton, "EXIT");
  archive.AddFile("Login_Back.kxs", WriteImage({c.ToFrame()}));
  archive.AddFile("Login_Ok.kxs", PushButton(kLoginButton, "LOGIN"));
  archive.AddFile("Login_Exit.kxs", PushButton(kExitButton, "EXIT"));
  std::vector<ImageFrame> dots;
  for (int n = 0; n < 4; ++n) {
    Canvas f(kConnecting.w, kConnecting.h, kPanel);
    // The first frame is blank: the screen leaves the animation standing on it when an attempt ends.
    if (n > 0) f.TextCentred(kConnecting.w / 2, 1, "CONNECTING" + std::string(static_cast<size_t>(n), '.'), kYellow, 2);
    // Each frame carries the screen position (300, 532) as its offset, so the four pictures
    // replace one another in place.
    dots.push_back(f.ToFrame(static_cast<int16_t>(kConnecting.x), static_cast<int16_t>(kConnecting.y)));
  }
  archive.AddFile("Login_Connect.kxs", WriteImage(dots));
  // The order gives the numbers that the login record's ids end in: 1 backdrop, 2 login, 3 exit, 4
  // id box, 5 password box, 6 connecting animation. A new rectangle belongs at the end, or the ids
  // have to move with it.
  archive.AddFile("Login_Rect.dat", WriteHitRects({Rect{0, 0, 800, 600}, kLoginButton.AsRect(), kExitButton.AsRect(),
                                                   kIdBox.AsRect(), kPasswordBox.AsRect(), kConnecting.AsRect()}));
}

// ---- the popups ----

// A popup's frame lies at `at`; its buttons' and labels' rectangles are given relative to it.
struct PopupArt {
  // One of the POPUP_ kinds; FindPopup searches by it and Owner turns it into the top byte of the
  // ids.
  int kind;
  // It has to differ for each popup, as all its files are named from it and go into the same
  // archive.
  std::string prefix;  // of its file names
  std::string title;
  // In screen coordinates; it becomes rectangle 1 of the popup's table.
  Box at;
  std::vector<std::pair<Box, std::string>> buttons;  // rectangles 2, 3, ...
  std::vector<Box> labels;                           // the rectangles after the buttons'
  // It may leave a gap after the buttons, which AddPopup fills with empty rectangles, but it must
  // not be less than the number of buttons plus 2, or the label ids would point at buttons.
  int firstLabelRect;                                // the number of the first label's rectangle
};

// Puts the kind into the top byte of a control id: kind 7 gives 0x27 shifted up, 0x27000000. The
// cast comes before the shift so that a high top byte cannot run into a sign bit. The option
// dialogs' records write their ids out in full instead.
uint32_t Owner(int kind) { return static_cast<uint32_t>(0x20 + kind) << 24; }

// The one source for these popups: AddPopup takes the pictures and rectangles from it and
// DemoPopupRecord the ids and file names, so an entry changed here stays consistent in both. The
// list is built anew on each call.
std::vector<PopupArt> Popups() {
  // In a frame 300 wide the OK button leaves 110 pixels on both sides; YES and NO leave 50 on the
  // outside and 40 between them.
  const Box ok{110, 104, 80, 26}, yes{50, 120, 80, 26}, no{170, 120, 80, 26};
  std::vector<PopupArt> popups;
  popups.push_back({POPUP_MESSAGE, "Msg", "NOTICE", {250, 230, 300, 144}, {{ok, "OK"}}, {{16, 34, 268, 60}}, 3});
  popups.push_back(
      {POPUP_CONFIRM, "Confirm", "QUESTION", {250, 220, 300, 160}, {{yes, "YES"}, {no, "NO"}}, {{16, 34, 268, 76}}, 4});
  // It looks the same as the entry before it, but a kind has its own record and so its own prefix
  // and files.
  popups.push_back({POPUP_CONFIRM_ALT,
                    "Confirm2",
                    "QUESTION",
                    {250, 220, 300, 160},
                    {{yes, "YES"}, {no, "NO"}},
                    {{16, 34, 268, 76}},
                    4});
  std::vector<Box> lines;
  // The five lines start at y 34, 56, 78, 100 and 122. The last ends at 140, clear of the buttons
  // at 160, and they become rectangles 4 to 8.
  for (int i = 0; i < 5; ++i) lines.push_back({16, 34 + i * 22, 328, 18});
  popups.push_back({POPUP_CONFIRM_TEXT,
                    "ConfirmText",
                    "QUESTION",
                    {220, 170, 360, 200},
                    {{{80, 160, 80, 26}, "YES"}, {{200, 160, 80, 26}, "NO"}},
                    lines,
                    4});
  // There are no buttons here, yet the label keeps number 4 as in the question popups, so numbers
  // 2 and 3 are left empty in the table.
  popups.push_back({POPUP_WAIT, "Wait", "PLEASE WAIT", {250, 250, 300, 90}, {}, {{16, 36, 268, 40}}, 4});
  return popups;
}

std::string FrameFile(const PopupArt& p) { return p.prefix + "_Frame.kxs"; }
std::string RectFile(const PopupArt& p) { return p.prefix + "_Rect.dat"; }
// `i` counts buttons from 0 while the file carries the rectangle's number, so the first button of
// "Confirm" is in "Confirm_Button2.kxs".
std::string ButtonFile(const PopupArt& p, size_t i) { return p.prefix + "_Button" + std::to_string(i + 2) + ".kxs"; }

void AddPopup(ArchiveWriter& archive, const PopupArt& p) {
  // The frame is drawn from its own corner; its place on the screen comes in just below, as the
  // offset of the picture's single frame.
  Canvas frame = DialogFrame(p.at.w, p.at.h, p.title, p.buttons);
  archive.AddFile(FrameFile(p),
                  WriteImage({frame.ToFrame(static_cast<int16_t>(p.at.x), static_cast<int16_t>(p.at.y))}));
  // The popup's buttons are placed at the frame's origin: their frame offsets are relative to it.
  for (size_t i = 0; i < p.buttons.size(); ++i) {
    const Box& b = p.buttons[i].first;
    archive.AddFile(ButtonFile(p, i), PushButton(b, p.buttons[i].second));
  }
  // The table is positional: the frame, the buttons, padding, then the labels. For the wait popup
  // it holds one entry after the buttons, the padding adds two, and the label lands on number 4.
  std::vector<Rect> rects = {p.at.AsRect()};
  for (const auto& button : p.buttons) rects.push_back(button.first.AsRect());
  while (static_cast<int>(rects.size()) + 1 < p.firstLabelRect) rects.push_back(Rect{0, 0, 0, 0});
  for (const Box& label : p.labels) rects.push_back(label.AsRect());
  archive.AddFile(RectFile(p), WriteHitRects(rects));
}

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged. An unknown kind gives null.
const PopupArt* FindPopup(const std::vector<PopupArt>& popups, int kind) {
  for (const PopupArt& p : popups)
    if (p.kind == kind) return &p;
  return nullptr;
}

// The notice popup's panel (176 x 144, its text inside (21, 55) to (156, 123)) and its animation,
// four frames of a light that runs along the title bar, placed by their offsets from the panel's
// corner.
void AddNotice(ArchiveWriter& archive) {
  Canvas panel(176, 144, kPanel);
  panel.FrameRect(0, 0, 176, 144, kPanelEdge, 2);
  panel.FillRect(2, 2, 172, 20, kTitleBar);
  panel.Text(10, 6, "NOTICE", kWhite, 2);
  // The edge stands 4 pixels outside the text area on each side: 17 to 160 across and 51 to 127
  // down.
  panel.FrameRect(17, 51, 143, 76, kPanelEdge);
  archive.AddFile("Notice_Base.kxs", WriteImage({panel.ToFrame()}));
  std::vector<ImageFrame> lights;
  for (int n = 0; n < 4; ++n) {
    // The canvas has the title bar's colour, so that each frame also wipes out the light of the
    // frame before it.
    Canvas light(40, 8, kTitleBar);
    // The light starts at x 1, 11, 21 and 31; the last one ends at 39, still inside the 40 pixels.
    light.FillRect(n * 10 + 1, 1, 8, 6, kYellow);
    // The offset puts the strip at x 126 to 166 and y 8 to 16, inside the title bar, which spans 2
    // to 174 and 2 to 22.
    lights.push_back(light.ToFrame(126, 8));
  }
  archive.AddFile("Notice_Ani.kxs", WriteImage(lights));
}

// The sprite cursor: an arrow, white at rest (frame 1) and yellow while the button is down (2).
void AddCursor(ArchiveWriter& archive) {
  // X is the black outline, W the fill that changes between the frames, and a dot stays
  // transparent. The loops below read 17 rows of 12 characters, so a change of the arrow's size
  // has to reach them and the canvas as well.
  static const char* const kArrow[] = {
      "X...........", "XX..........", "XWX.........", "XWWX........", "XWWWX.......", "XWWWWX......",
      "XWWWWWX.....", "XWWWWWWX....", "XWWWWWWWX...", "XWWWWWWWWX..", "XWWWWWXXXXX.", "XWWXWWX.....",
      "XWX.XWWX....", "XX..XWWX....", "X....XWWX...", ".....XWWX...", "......XX....",
  };
  std::vector<ImageFrame> frames;
  // The order of the colours is the order of the frames.
  for (uint16_t fill : {kWhite, kYellow}) {
    // Starting from the key colour means that a dot needs no drawing at all.
    Canvas c(12, 17, kKey);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 12; ++x) {
        const char p = kArrow[y][x];
        if (p != '.') c.Put(x, y, p == 'X' ? Rgb555(0, 0, 0) : fill);
      }
    frames.push_back(c.ToFrame());
  }
  ImageOptions options;
  // Without the key the pixels around the arrow would show as a solid block.
  options.colorKey = kKey;
  archive.AddFile("Window_Cursor.kxs", WriteImage(frames, options));
}

// ---- the option dialogs ----

// The three option dialogs share their frame, the row of tabs (the open one lit) and the Default,
// Save and Close buttons.
const Box kOptionFrame{140, 100, 520, 400};
// Relative to kOptionFrame, as are the three buttons below; OptionFrame paints them and the
// rectangle tables refer to them.
const Box kTabs[3] = {{16, 30, 110, 24}, {132, 30, 110, 24}, {248, 30, 110, 24}};
// The index is the tab number that OptionFrame takes: 0 keys, 1 sound, 2 display.
const char* const kTabNames[3] = {"KEYS", "SOUND", "DISPLAY"};
// The buttons are 25 pixels apart with 70 left on both sides of the 520-pixel frame.
const Box kOptionDefault{70, 352, 110, 28}, kOptionSave{205, 352, 110, 28}, kOptionClose{340, 352, 110, 28};
const uint16_t kTrack = Rgb555(16, 16, 40);

using Faces = std::vector<std::pair<Box, std::string>>;

// `faces` is taken by value, so the shared buttons are added to a copy and a dialog passes just
// the faces of its own.
Canvas OptionFrame(const std::string& title, int tab, Faces faces) {
  faces.push_back({kOptionDefault, "DEFAULT"});
  faces.push_back({kOptionSave, "SAVE"});
  faces.push_back({kOptionClose, "CLOSE"});
  Canvas c = DialogFrame(kOptionFrame.w, kOptionFrame.h, title, faces);
  // The tabs exist only as paint in the frame's picture. A dialog's layout gives its two closed
  // tabs rectangles and controls without a file; the open one gets neither.
  for (int i = 0; i < 3; ++i) {
    const Box& b = kTabs[i];
    c.FillRect(b.x, b.y, b.w, b.h, i == tab ? kHover : kPressed);
    c.FrameRect(b.x, b.y, b.w, b.h, i == tab ? kYellow : kPanelEdge);
    c.TextCentred(b.x + b.w / 2, b.y + 5, kTabNames[i], i == tab ? kYellow : kWhite, 2);
  }
  return c;
}

// A rectangle table: the frame (absolute) first, then the numbered rectangles relative to it;
// numbers the map leaves out are empty.
Bytes OptionRects(const std::vector<std::pair<int, Box>>& numbered) {
  NumberedRects rects;
  // Number 1 belongs to the frame, so the dialogs' own numbers start at 2. Since each pair carries
  // its number, the pairs may come in any order.
  rects.Set(1, kOptionFrame.AsRect());
  for (const auto& [n, box] : numbered) rects.Set(static_cast<uint32_t>(n), box.AsRect());
  return WriteHitRects(rects.All());
}

// Only the frame's picture carries the dialog's screen position (140, 100). The other pictures
// have offsets from the dialog's corner, or none when they are placed by their rectangle.
Bytes OptionFrameImage(const Canvas& c) {
  return WriteImage({c.ToFrame(static_cast<int16_t>(kOptionFrame.x), static_cast<int16_t>(kOptionFrame.y))});
}

// One lit picture of a choice, placed by the dialog at its rectangle.
Bytes LitChoice(const Box& b, const std::string& label) {
  // The frame gets no offset, unlike those of PushButton, because the rectangle alone places it;
  // an offset here would move it twice.
  Canvas c(b.w, b.h, kLit);
  c.FrameRect(0, 0, b.w, b.h, kWhite, 2);
  c.TextCentred(b.w / 2, (b.h - 14) / 2, label, kBox, 2);
  return WriteImage({c.ToFrame()});
}

// Kind 7: the seven lanes' key caps under the marker of the lane the next key takes, the lights
// of test mode behind them.
constexpr int kLaneX = 30, kLaneStep = 66, kLaneY = 112, kCapBox = 56, kCap = 48;
const Box kKeyTest{30, 262, 130, 28};
// Six steps of 66 and one box of 56 make 452 pixels, from the left edge of lane 1 to the right
// edge of lane 7.
const Box kKeyMarkerArea{kLaneX, 90, 6 * kLaneStep + kCapBox, 20};
// Four pixels wider than the lanes on both sides. It runs from y 108 to 228 and so also takes in
// the lane numbers painted below the boxes.
const Box kKeyLightArea{kLaneX - 4, kLaneY - 4, 6 * kLaneStep + kCapBox + 8, 120};

// Lanes count from 1: lane 1 starts at x 30 and lane 7 at 30 + 6 * 66 = 426.
Box LaneBox(int lane) { return Box{kLaneX + (lane - 1) * kLaneStep, kLaneY, kCapBox, kCapBox}; }

// The key caps in the order of the dialog's allowed keys.
const char* const kCapLabels[36] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P",      "[",      "]",
                                    "A", "S", "D", "F", "G", "H", "J", "K", "L", ";",      "'",      "Z",
                                    "X", "C", "V", "B", "N", "M", ",", ".", "/", "RSHIFT", "LSHIFT", "SPACE"};

void AddKeyConfig(ArchiveWriter& archive) {
  // No faces are passed since the test button is painted below, after the lanes.
  Canvas c = OptionFrame("OPTIONS - LANE KEYS", 0, {});
  for (int lane = 1; lane <= 7; ++lane) {
    const Box b = LaneBox(lane);
    c.FillRect(b.x, b.y, b.w, b.h, kBox);
    c.FrameRect(b.x, b.y, b.w, b.h, kPanelEdge);
    c.TextCentred(b.x + b.w / 2, b.y + b.h + 8, std::to_string(lane), kWhite, 2);
  }
  DrawFace(c, kKeyTest, "TEST");
  c.Text(180, 264, "PRESS A KEY FOR EACH LANE", kPanelEdge, 1);
  c.Text(180, 278, "TEST: HOLD KEYS TO LIGHT THEM", kPanelEdge, 1);
  archive.AddFile("Key_Frame.kxs", OptionFrameImage(c));

  // One picture serves all seven lanes, with a frame for each entry of kCapLabels. A label moved
  // or inserted there renumbers the frames and puts the wrong caption on a key.
  std::vector<ImageFrame> caps;
  for (const char* label : kCapLabels) {
    Canvas cap(kCap, kCap, kFace);
    cap.FrameRect(0, 0, kCap, kCap, kWhite, 2);
    // Single characters are drawn three times as large; names such as "RSHIFT" have to stay at
    // scale 1 to fit the 48-pixel cap. The next line centres either, with a text height of 7
    // pixels times the scale.
    const int scale = std::string(label).size() == 1 ? 3 : 1;
    cap.TextCentred(kCap / 2, (kCap - 7 * scale) / 2, label, kWhite, scale);
    caps.push_back(cap.ToFrame());
  }
  archive.AddFile("Key_Cap.kxs", WriteImage(caps));

  // Both get one frame per lane, with the lane's position in the frame's offset, so choosing a
  // frame also chooses the place.
  std::vector<ImageFrame> marker, lights;
  for (int lane = 1; lane <= 7; ++lane) {
    const Box b = LaneBox(lane);
    Canvas arrow(24, 16, kPanel);
    // Each row is two pixels narrower than the one above, from 24 down to 2, which makes a
    // triangle pointing down at the lane. The last four rows of the canvas stay blank.
    for (int row = 0; row < 12; ++row) arrow.FillRect(row, row, 24 - 2 * row, 1, kYellow);
    // For lane 1 the offset is 30 + (56 - 24) / 2 = 46 across and 90 down. The marker ends at y
    // 106, just above the lights.
    marker.push_back(arrow.ToFrame(static_cast<int16_t>(b.x + (b.w - 24) / 2), static_cast<int16_t>(kKeyMarkerArea.y)));
    // A light is 64 wide on a step of 66, so neighbouring lights stay two pixels apart.
    Canvas light(b.w + 8, kKeyLightArea.h, kLit);
    lights.push_back(light.ToFrame(static_cast<int16_t>(b.x - 4), static_cast<int16_t>(kKeyLightArea.y)));
  }
  archive.AddFile("Key_Marker.kxs", WriteImage(marker));
  archive.AddFile("Key_Light.kxs", WriteImage(lights));
  // The test toggle: hovered, then on.
  std::vector<ImageFrame> test;
  for (bool on : {false, true}) {
    Canvas t(kKeyTest.w, kKeyTest.h, on ? kLit : kHover);
    t.FrameRect(0, 0, kKeyTest.w, kKeyTest.h, kYellow, 2);
    t.TextCentred(kKeyTest.w / 2, 7, on ? "TESTING" : "TEST", on ? kBox : kWhite, 2);
    test.push_back(t.ToFrame(static_cast<int16_t>(kKeyTest.x), static_cast<int16_t>(kKeyTest.y)));
  }
  archive.AddFile("Key_Test.kxs", WriteImage(test));
  archive.AddFile("Key_Default.kxs", PushButton(kOptionDefault, "DEFAULT"));
  archive.AddFile("Key_Save.kxs", PushButton(kOptionSave, "SAVE"));
  archive.AddFile("Key_Close.kxs", PushButton(kOptionClose, "CLOSE"));

  // These numbers are the ones the ids in KeyConfigRecord end in, there in hexadecimal: 0x2750000B
  // is rectangle 11. Numbers 4 to 10 are left for the lanes, added below.
  std::vector<std::pair<int, Box>> rects = {{2, kKeyTest},        {3, kKeyMarkerArea}, {11, kKeyLightArea},
                                            {12, kOptionDefault}, {13, kOptionSave},   {14, kOptionClose},
                                            {15, kTabs[1]},       {16, kTabs[2]}};
  for (int lane = 1; lane <= 7; ++lane) rects.push_back({3 + lane, LaneBox(lane)});
  archive.AddFile("Key_Rect.dat", OptionRects(rects));
}

// The label and the key stay unset here and in the two other option records; DemoPopupRecord fills
// them in.
LayoutRecord KeyConfigRecord() {
  LayoutRecord r;
  r.name = "Key_Rect.dat";
  r.defs = {{0x27100001, "Key_Frame.kxs"},
            {0x2720A002, "Key_Test.kxs"},
            {0x27500003, "Key_Marker.kxs"},
            {0x2750000B, "Key_Light.kxs"},
            {0x2720000C, "Key_Default.kxs"},
            {0x2720000D, "Key_Save.kxs"},
            {0x2720000E, "Key_Close.kxs"},
            {0x2760000F, ""},
            {0x27600010, ""}};
  // `lane` counts from 0 here but from 1 in AddKeyConfig. Both give the rectangles 4 to 10, as the
  // ids run from 0x27209004 to 0x2720900A.
  for (uint32_t lane = 0; lane < 7; ++lane) r.defs.push_back({0x27209004 + lane, "Key_Cap.kxs"});
  return r;
}

// Kind 8: four sliders, each a bar between its arrows with a knob at the bar's end.
constexpr int kSliderY = 90, kSliderStep = 58, kBarX = 186, kBarW = 230, kBarH = 16, kKnobW = 10, kKnobH = 26;
const char* const kSliderNames[4] = {"EFFECTS", "MUSIC", "BACKING", "KEY SOUND"};

// Sliders count from 1; their rows start at y 90, 148, 206 and 264.
Box DownArrow(int s) { return Box{146, kSliderY + (s - 1) * kSliderStep, 30, 30}; }
Box UpArrow(int s) { return Box{kBarX + kBarW + 10, kSliderY + (s - 1) * kSliderStep, 30, 30}; }
// The 7 centres the 16-pixel bar on the 30-pixel arrows. The bar starts 10 pixels after the down
// arrow and ends 10 before the up arrow.
Box BarBox(int s) { return Box{kBarX, kSliderY + (s - 1) * kSliderStep + 7, kBarW, kBarH}; }

void AddSoundOption(ArchiveWriter& archive) {
  Faces faces;
  for (int s = 1; s <= 4; ++s) {
    faces.push_back({DownArrow(s), "<"});
    faces.push_back({UpArrow(s), ">"});
  }
  Canvas c = OptionFrame("OPTIONS - SOUND", 1, faces);
  for (int s = 1; s <= 4; ++s) {
    const Box b = BarBox(s);
    c.Text(20, b.y + 1, kSliderNames[s - 1], kWhite, 2);
    c.FillRect(b.x, b.y, b.w, b.h, kTrack);
    // The edge is drawn one pixel outside the track, so that the bar's picture covers the track
    // exactly and leaves the edge visible.
    c.FrameRect(b.x - 1, b.y - 1, b.w + 2, b.h + 2, kPanelEdge);
  }
  c.Text(20, 322, "HOLD AN ARROW TO MOVE ON", kPanelEdge, 1);
  archive.AddFile("Sound_Frame.kxs", OptionFrameImage(c));
  for (int s = 1; s <= 4; ++s) {
    const Box b = BarBox(s);
    // Each bar needs a file of its own although they look alike, because the frame's offset holds
    // the row.
    Canvas bar(b.w, b.h, 0);
    bar.VerticalGradient(0, 0, b.w, b.h, kLit, Rgb555(200, 96, 16));
    archive.AddFile("Sound_Bar" + std::to_string(s) + ".kxs",
                    WriteImage({bar.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y))}));
    archive.AddFile("Sound_Down" + std::to_string(s) + ".kxs", PushButton(DownArrow(s), "<"));
    archive.AddFile("Sound_Up" + std::to_string(s) + ".kxs", PushButton(UpArrow(s), ">"));
  }
  // The knob at each bar's end (frames 1 to 4), and dimmed at each bar's start (5 to 8).
  std::vector<ImageFrame> knobs;
  for (bool low : {false, true})
    for (int s = 1; s <= 4; ++s) {
      const Box b = BarBox(s);
      Canvas k(kKnobW, kKnobH, low ? kPressed : kWhite);
      k.FrameRect(0, 0, kKnobW, kKnobH, low ? kPanelEdge : kBox);
      // The knob's middle sits on the bar's end: x is 186 + 230 - 5 = 411 when full and 186 - 5 =
      // 181 at the start. Being 10 pixels taller than the bar, it begins 5 above it.
      const int x = low ? b.x - kKnobW / 2 : b.x + b.w - kKnobW / 2;
      knobs.push_back(k.ToFrame(static_cast<int16_t>(x), static_cast<int16_t>(b.y + (b.h - kKnobH) / 2)));
    }
  archive.AddFile("Sound_Knob.kxs", WriteImage(knobs));
  archive.AddFile("Sound_Default.kxs", PushButton(kOptionDefault, "DEFAULT"));
  archive.AddFile("Sound_Save.kxs", PushButton(kOptionSave, "SAVE"));
  archive.AddFile("Sound_Close.kxs", PushButton(kOptionClose, "CLOSE"));

  std::vector<std::pair<int, Box>> rects = {
      {14, kTabs[0]}, {15, kTabs[2]}, {16, kOptionDefault}, {17, kOptionSave}, {18, kOptionClose}};
  // The formulas fill the numbers around the fixed ones without overlap: arrows 2 to 9, knobs 10
  // to 13, the tabs and buttons 14 to 18, bars 19 to 22.
  for (int s = 1; s <= 4; ++s) {
    rects.push_back({2 * s, DownArrow(s)});
    rects.push_back({2 * s + 1, UpArrow(s)});
    // The knob shares the bar's rectangle, since it moves over the bar's whole length.
    rects.push_back({9 + s, BarBox(s)});   // the knobs
    rects.push_back({18 + s, BarBox(s)});  // the bars
  }
  archive.AddFile("Sound_Rect.dat", OptionRects(rects));
}

LayoutRecord SoundOptionRecord() {
  LayoutRecord r;
  r.name = "Sound_Rect.dat";
  r.defs = {{0x28100001, "Sound_Frame.kxs"},
            {0x2860000E, ""},
            {0x2860000F, ""},
            {0x28200010, "Sound_Default.kxs"},
            {0x28200011, "Sound_Save.kxs"},
            {0x28200012, "Sound_Close.kxs"}};
  for (uint32_t s = 1; s <= 4; ++s) {
    const std::string n = std::to_string(s);
    r.defs.push_back({0x28200000 + 2 * s, "Sound_Down" + n + ".kxs"});
    r.defs.push_back({0x28200001 + 2 * s, "Sound_Up" + n + ".kxs"});
    // The constants are hexadecimal and match the table: 9 + s gives 10 to 13 for the knobs, and
    // 0x12, which is 18, plus s gives 19 to 22 for the bars. The four knobs share one picture.
    r.defs.push_back({0x28500009 + s, "Sound_Knob.kxs"});
    r.defs.push_back({0x28500012 + s, "Sound_Bar" + n + ".kxs"});
  }
  return r;
}

// Kind 20: the choices in rows, each lit while it is the current one, and the two notes on what
// the machine allows.
struct Choice {
  // This number is used three times: in the rectangle table, at the end of the control's id and in
  // the name of the lit picture's file.
  int rect;
  Box box;
  std::string label;
};

// The faces, the lit pictures, the rectangles and the record are all made from this list, so a
// choice added here reaches each of them. Its number must stay clear of 13 to 19, which the dialog
// uses for other things.
std::vector<Choice> DisplayChoices() {
  const int w = 96, h = 26, x0 = 170, step = 104;
  std::vector<Choice> choices = {
      {2, {x0, 76, w, h}, "LEVEL 2"},        {3, {x0 + step, 76, w, h}, "LEVEL 1"},
      {4, {x0 + 2 * step, 76, w, h}, "2D"},  {5, {x0, 150, w, h}, "ON"},
      {6, {x0 + step, 150, w, h}, "OFF"},    {7, {x0, 200, w, h}, "TYPE 1"},
      {8, {x0 + step, 200, w, h}, "TYPE 0"},
  };
  // Counts down so that the longest tail comes first: tail 3 is rectangle 9 at x 170, and tail 0
  // is rectangle 12 at x 410.
  for (int tail = 3; tail >= 0; --tail)
    choices.push_back({12 - tail, {x0 + (3 - tail) * 80, 250, 74, h}, "TAIL " + std::to_string(tail)});
  return choices;
}

// Both notes have the same place, between the first row of choices and the second.
const Box kMarkerLevel1{20, 110, 480, 16}, kMarkerNo3D{20, 110, 480, 16};

void AddDisplayOption(ArchiveWriter& archive) {
  Faces faces;
  for (const Choice& ch : DisplayChoices()) faces.push_back({ch.box, ch.label});
  Canvas c = OptionFrame("OPTIONS - DISPLAY", 2, faces);
  c.Text(20, 82, "3D EFFECT", kWhite, 2);
  c.Text(20, 156, "EQUALISER", kWhite, 2);
  c.Text(20, 206, "NOTE TYPE", kWhite, 2);
  c.Text(20, 256, "NOTE TAIL", kWhite, 2);
  archive.AddFile("Display_Frame.kxs", OptionFrameImage(c));
  for (const Choice& ch : DisplayChoices())
    archive.AddFile("Display_Choice" + std::to_string(ch.rect) + ".kxs", LitChoice(ch.box, ch.label));
  for (const auto& [file, text] :
       {std::pair<const char*, const char*>{"Display_Level1Only.kxs", "THIS DEVICE GOES UP TO LEVEL 1"},
        std::pair<const char*, const char*>{"Display_No3D.kxs", "3D EFFECTS ARE NOT AVAILABLE HERE"}}) {
    // Both pictures take their size from kMarkerLevel1, which works because the two boxes are
    // equal. If one of them changes, its note needs a canvas of its own size.
    Canvas m(kMarkerLevel1.w, kMarkerLevel1.h, kPanel);
    m.TextCentred(kMarkerLevel1.w / 2, 1, text, kYellow, 2);
    archive.AddFile(file, WriteImage({m.ToFrame()}));
  }
  archive.AddFile("Display_Default.kxs", PushButton(kOptionDefault, "DEFAULT"));
  archive.AddFile("Display_Save.kxs", PushButton(kOptionSave, "SAVE"));
  archive.AddFile("Display_Close.kxs", PushButton(kOptionClose, "CLOSE"));
  std::vector<std::pair<int, Box>> rects = {{13, kOptionDefault}, {14, kOptionSave}, {15, kOptionClose},
                                            {16, kTabs[0]},       {17, kTabs[1]},    {18, kMarkerLevel1},
                                            {19, kMarkerNo3D}};
  for (const Choice& ch : DisplayChoices()) rects.push_back({ch.rect, ch.box});
  archive.AddFile("Display_Rect.dat", OptionRects(rects));
}

LayoutRecord DisplayOptionRecord() {
  LayoutRecord r;
  r.name = "Display_Rect.dat";
  r.defs = {{0x85100001, "Display_Frame.kxs"},
            {0x8520000D, "Display_Default.kxs"},
            {0x8520000E, "Display_Save.kxs"},
            {0x8520000F, "Display_Close.kxs"},
            {0x85600010, ""},
            {0x85600011, ""},
            {0x85500012, "Display_Level1Only.kxs"},
            {0x85500013, "Display_No3D.kxs"}};
  // Choice 2, for example, gets the id 0x85209002 and the file "Display_Choice2.kxs".
  for (const Choice& ch : DisplayChoices())
    r.defs.push_back(
        {0x85209000u + static_cast<uint32_t>(ch.rect), "Display_Choice" + std::to_string(ch.rect) + ".kxs"});
  return r;
}

}  // namespace

bool DemoScreenRecord(int screen, LayoutRecord& record) {
  // The shop screens are asked first, and a screen they answer for gets past none of the code
  // below.
  if (DemoShopRecord(screen, record)) return true;
  // Clears whatever the caller's record held before the common label and key go in. It also means
  // that the record has been changed even when the function ends up returning false.
  record = LayoutRecord{};
  record.label = "STATE";
  record.key = static_cast<uint32_t>(screen);
  if (screen == SCREEN_INTRO) {
    record.name = "Intro_Rect.dat";
    record.defs = {{0x18100001, "Intro_Back.kxs"}};
    return true;
  }
  if (screen == SCREEN_LOBBY) return DemoLobbyRecord(record);
  if (screen == SCREEN_RESULT) {
    // This replaces the whole record, including the label and key set above, so the result's
    // record has to bring its own; the waiting room's does the same.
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
  if (screen == SCREEN_WAITING) {
    record = DemoRoomRecord();
    return true;
  }
  // The last resort: its answer decides whether the screen is known at all.
  return DemoWebScreenRecord(screen, record);
}

// Lets the other dialogs' code draw the same frame; it paints no faces, so the caller adds its
// own.
Canvas DemoDialogFrame(int w, int h, const std::string& title) { return DialogFrame(w, h, title, {}); }

bool DemoPopupRecord(int kind, LayoutRecord& record) {
  // The first match wins: a kind that this or the next lookup claims never reaches the option
  // dialogs or the list from Popups.
  if (DemoDialogRecord(kind, record)) return true;
  if (DemoSelectPopupRecord(kind, record)) return true;
  if (kind == POPUP_KEY_CONFIG || kind == POPUP_SOUND_OPTION || kind == POPUP_DISPLAY_OPTION) {
    record = kind == POPUP_KEY_CONFIG     ? KeyConfigRecord()
             : kind == POPUP_SOUND_OPTION ? SoundOptionRecord()
                                          : DisplayOptionRecord();
    record.label = "DIALOG";
    record.key = static_cast<uint32_t>(kind);
    return true;
  }
  // The list needs a name of its own here, because `p` points into it until the function returns.
  const std::vector<PopupArt> popups = Popups();
  const PopupArt* p = FindPopup(popups, kind);
  if (!p) return false;
  record = LayoutRecord{};
  record.label = "DIALOG";
  record.key = static_cast<uint32_t>(kind);
  record.name = RectFile(*p);
  const uint32_t owner = Owner(kind);
  record.defs.push_back({owner | 0x100001u, FrameFile(*p)});
  // The same i + 2 as in ButtonFile and in the order of AddPopup's table, so id, file and
  // rectangle stay in step.
  for (size_t i = 0; i < p->buttons.size(); ++i)
    record.defs.push_back({owner | KIND_BUTTON | static_cast<uint32_t>(i + 2), ButtonFile(*p, i)});
  for (size_t i = 0; i < p->labels.size(); ++i)
    record.defs.push_back({owner | KIND_LABEL | static_cast<uint32_t>(p->firstLabelRect + static_cast<int>(i)), ""});
  return true;
}

// All these files share one archive and the records find them by name, so a new screen or dialog
// needs a prefix that no other uses. The play screens' pictures are not added here, as they go
// into the play archive.
void AddDemoInterfaceFiles(ArchiveWriter& archive) {
  AddIntro(archive);
  AddLogin(archive);
  for (const PopupArt& p : Popups()) AddPopup(archive, p);
  AddKeyConfig(archive);
  AddSoundOption(archive);
  AddDisplayOption(archive);
  AddCursor(archive);
  AddNotice(archive);
  AddDemoWebScreenFiles(archive);
  AddDemoLobbyFiles(archive);
  AddDemoRoomFiles(archive);
  AddDemoResultFiles(archive);
  AddDemoDialogFiles(archive);
  AddDemoSelectFiles(archive);
  AddDemoShopFiles(archive);
}

}  // namespace assets
