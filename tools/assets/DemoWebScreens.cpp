// DemoWebScreens: the layouts and placeholder art of the payment, community, free-pass and
// web-feature screens: a backdrop with the title, the area the page covers (it says so when no
// page can be shown), the tabs and buttons, the balance rectangles and the balance digits.
#include "assets/DemoWebScreens.h"

#include <string>
#include <vector>

#include "Controls/ControlIds.h"
#include "Utility/HitRectFile.h"
#include "Vocabulary/StateIds.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"
#include "assets/WidgetArt.h"

namespace assets {

namespace {

const uint16_t kTop = Rgb555(8, 40, 56);
const uint16_t kBottom = Rgb555(24, 16, 72);
const uint16_t kPanel = Rgb555(24, 32, 80);

struct Element {
  int rect;        // its number in the rectangle file
  uint32_t kind;   // KIND_IMAGE backdrop, KIND_BUTTON button, KIND_LABEL label, KIND_TYPED_IMAGE picture
  uint32_t style;  // the button's style bits
  Box box;
  std::string label;  // what its picture says
  std::string file;   // its picture ("" for none)
};

struct WebScreenArt {
  int screen;
  uint32_t owner;  // the high byte of its controls' ids
  std::string prefix;
  std::vector<std::string> titles;  // one backdrop frame each
  std::vector<Element> elements;
};

const Box kBack{20, 548, 140, 32};
const Box kPage{20, 84, 760, 456};

std::vector<Element> BalanceLabels(const std::vector<std::pair<int, std::string>>& which) {
  std::vector<Element> labels;
  int row = 0;
  for (const auto& [rect, name] : which) {
    const int column = row % 2, line = row / 2;
    labels.push_back({rect, KIND_LABEL, 0, {440 + column * 170, 10 + line * 22, 160, 18}, name, ""});
    ++row;
  }
  return labels;
}

std::vector<WebScreenArt> Screens() {
  std::vector<WebScreenArt> screens;
  {
    WebScreenArt a{SCREEN_PAYMENT, 0x1D, "Pay", {"PAYMENT", "CASH CHARGE"}, {}};
    a.elements = BalanceLabels({{2, "GEMS"}, {3, "CASH"}});
    a.elements.push_back({4, KIND_BUTTON, 0, {330, 548, 140, 32}, "CONFIRM", "Pay_Confirm.kxs"});
    a.elements.push_back({5, KIND_TYPED_IMAGE, 0, kPage, "", "Pay_Page.kxs"});
    a.elements.push_back({6, KIND_TYPED_IMAGE, 0, {490, 556, 150, 18}, "SENT", "Pay_Sent.kxs"});
    screens.push_back(a);
  }
  {
    WebScreenArt a{SCREEN_COMMUNITY, 0x1E, "Comm", {"COMMUNITY"}, {}};
    a.elements.push_back({2, KIND_BUTTON, 0, kBack, "LOBBY", "Comm_Lobby.kxs"});
    const char* const tabs[6] = {"APPROVED", "STATS", "MISSION", "FRONT", "BOARD", "TODAY"};
    for (int i = 0; i < 6; ++i)
      a.elements.push_back(
          {3 + i, KIND_BUTTON, 0, {20 + i * 127, 54, 120, 24}, tabs[i], "Comm_Tab" + std::to_string(i) + ".kxs"});
    a.elements.push_back({9, KIND_TYPED_IMAGE, 0, kPage, "", "Comm_Page.kxs"});
    screens.push_back(a);
  }
  {
    WebScreenArt a{SCREEN_FREEPASS_PAYMENT, 0x1F, "Pass", {"FREE PASS"}, {}};
    a.elements = BalanceLabels({{2, "GEMS"}, {3, "CASH"}, {7, "C"}, {8, "D"}, {9, "E"}});
    a.elements.push_back({4, KIND_BUTTON, 0, kBack, "BACK", "Pass_Back.kxs"});
    a.elements.push_back({5, KIND_TYPED_IMAGE, 0, kPage, "", "Pass_Page.kxs"});
    a.elements.push_back({10, KIND_BUTTON, 0x2000, {20, 54, 140, 24}, "CARD", "Pass_CardTab.kxs"});
    a.elements.push_back({11, KIND_BUTTON, 0x2000, {166, 54, 140, 24}, "COUPON", "Pass_CouponTab.kxs"});
    screens.push_back(a);
  }
  {
    WebScreenArt a{SCREEN_SONORATH, 0x51, "Feature", {"WEB FEATURE"}, {}};
    a.elements.push_back({2, KIND_TYPED_IMAGE, 0, {20, 54, 760, 486}, "", "Feature_Page.kxs"});
    a.elements.push_back({3, KIND_BUTTON, 0, kBack, "BACK", "Feature_Back.kxs"});
    screens.push_back(a);
  }
  return screens;
}

std::string BackFile(const WebScreenArt& a) { return a.prefix + "_Back.kxs"; }
std::string RectFile(const WebScreenArt& a) { return a.prefix + "_Rect.dat"; }

// A button's frames at its place: hovered and pressed for a push button; off, hovered and on for
// a tab.
Bytes ElementButtonFrames(const Element& e) {
  const std::vector<ButtonLook> looks = e.style == 0x2000
                                            ? std::vector<ButtonLook>{{kFace}, {kHover}, {kLit, kWhite, kPanel}}
                                            : std::vector<ButtonLook>{{kHover}, {kPressed}};
  return ButtonFrames(e.box, e.label, looks, 2, 14);
}

// The page's area, on the backdrop: what shows where no page can be shown.
void DrawPageArea(Canvas& c, const Box& b) {
  c.FillRect(b.x, b.y, b.w, b.h, kPanel);
  c.FrameRect(b.x, b.y, b.w, b.h, kPanelEdge, 2);
  c.TextCentred(b.x + b.w / 2, b.y + b.h / 2 - 24, "THE WEB PAGE GOES HERE", kPanelEdge, 3);
  c.TextCentred(b.x + b.w / 2, b.y + b.h / 2 + 8, "NO BROWSER ENGINE: THE BUTTONS STILL WORK", kPanelEdge, 2);
}

// The page area's own picture: one frame of its size in the panel's colour (the backdrop shows it).
Bytes PageArea(const Box& b) {
  Canvas c(b.w, b.h, kPanel);
  DrawPageArea(c, Box{0, 0, b.w, b.h});
  return WriteImage({c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y))});
}

// The confirmation's animation: an empty first frame (at rest), then the text running in.
Bytes SentFrames(const Box& b) {
  std::vector<ImageFrame> frames;
  for (int n = 0; n < 4; ++n) {
    Canvas c(b.w, b.h, kKey);
    if (n > 0) c.TextCentred(b.w / 2, 1, "SENT" + std::string(static_cast<size_t>(n), '.'), kYellow, 2);
    frames.push_back(c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)));
  }
  ImageOptions options;
  options.colorKey = kKey;
  return WriteImage(frames, options);
}

void AddScreen(ArchiveWriter& archive, const WebScreenArt& a) {
  std::vector<ImageFrame> backs;
  for (const std::string& title : a.titles) {
    Canvas c(800, 600, 0);
    c.VerticalGradient(0, 0, 800, 600, kTop, kBottom);
    c.Text(24, 16, title, kWhite, 4);
    c.TextCentred(400, 588, title + " - SCREEN " + std::to_string(a.screen), kPanelEdge, 1);
    for (const Element& e : a.elements) {
      if (e.kind != KIND_LABEL) continue;
      c.Text(e.box.x, e.box.y + 2, e.label, kPanelEdge, 2);
      c.FrameRect(e.box.x - 2, e.box.y - 2, e.box.w + 4, e.box.h + 4, kPanelEdge);
    }
    for (const Element& e : a.elements)
      if (e.kind == KIND_TYPED_IMAGE && e.label.empty()) DrawPageArea(c, e.box);
    for (const Element& e : a.elements) {
      if (e.kind != KIND_BUTTON) continue;
      c.FillRect(e.box.x, e.box.y, e.box.w, e.box.h, kFace);
      c.FrameRect(e.box.x, e.box.y, e.box.w, e.box.h, kWhite);
      c.TextCentred(e.box.x + e.box.w / 2, e.box.y + (e.box.h - 14) / 2, e.label, kWhite, 2);
    }
    backs.push_back(c.ToFrame());
  }
  archive.AddFile(BackFile(a), WriteImage(backs));
  NumberedRects rects;
  rects.Set(1, Rect{0, 0, 800, 600});
  for (const Element& e : a.elements) {
    rects.Set(static_cast<uint32_t>(e.rect), e.box.AsRect());
    if (e.file.empty()) continue;
    if (e.kind == KIND_BUTTON) archive.AddFile(e.file, ElementButtonFrames(e));
    if (e.kind == KIND_TYPED_IMAGE) archive.AddFile(e.file, e.label == "SENT" ? SentFrames(e.box) : PageArea(e.box));
  }
  archive.AddFile(RectFile(a), WriteHitRects(rects.All()));
}

// The balance digits 0 to 9, one frame each, 9 pixels wide, on the transparent colour.
void AddBalanceDigits(ArchiveWriter& archive) {
  std::vector<ImageFrame> frames;
  for (int d = 0; d < 10; ++d) {
    Canvas c(9, 16, kKey);
    c.Text(0, 0, std::to_string(d), kYellow, 2);
    frames.push_back(c.ToFrame());
  }
  ImageOptions options;
  options.colorKey = kKey;
  archive.AddFile("Shop_GemFont.kxs", WriteImage(frames, options));
}

}  // namespace

bool DemoWebScreenRecord(int screen, LayoutRecord& record) {
  for (const WebScreenArt& a : Screens()) {
    if (a.screen != screen) continue;
    record.name = RectFile(a);
    record.defs = {{a.owner << 24 | 0x100001u, BackFile(a)}};
    for (const Element& e : a.elements)
      record.defs.push_back({a.owner << 24 | e.kind | e.style | static_cast<uint32_t>(e.rect), e.file});
    return true;
  }
  return false;
}

void AddDemoWebScreenFiles(ArchiveWriter& archive) {
  for (const WebScreenArt& a : Screens()) AddScreen(archive, a);
  AddBalanceDigits(archive);
}

}  // namespace assets
