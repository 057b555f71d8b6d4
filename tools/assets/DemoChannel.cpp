// DemoChannel: the channel screen's layout and art. The planets sit in a row of tabs at the top
// left, the notice area below them, the panel of channel rows slides in at the right. Also the
// planet screen, the older form of the choice: ten channel buttons a page.
#include "assets/DemoChannel.h"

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

// Describes two screens as lists of controls and paints the pictures those lists name.
// ChannelLayout and PlanetLayout feed both outputs: FillRecord turns a layout into a record's ids
// and file names, and Rects turns the same layout into numbered rectangles, so the two agree.
// AddDemoChannelFiles then draws the pictures and stores them under the names the layouts use;
// those names are repeated as literals and must be kept equal. Resting faces are painted into the
// backgrounds and the panel, while separate files hold the hovered, pressed and selected looks. No
// state is kept between calls.
const uint16_t kSkyTop = Rgb555(8, 16, 56);
const uint16_t kSkyBottom = Rgb555(40, 8, 72);
// Also the ground of the planet discs, the names and the page numbers, so that these opaque
// pictures blend with the tab or panel beneath them.
const uint16_t kPanel = Rgb555(32, 40, 96);
const uint16_t kNotice = Rgb555(24, 24, 48);
const uint16_t kPlanetColours[8] = {Rgb555(224, 96, 64),  Rgb555(96, 192, 96),  Rgb555(80, 144, 232),
                                    Rgb555(232, 200, 72), Rgb555(200, 96, 200), Rgb555(96, 208, 208),
                                    Rgb555(232, 144, 48), Rgb555(176, 176, 176)};

constexpr uint32_t kOwner = 0x19000000;
const Box kScreen{0, 0, 800, 600};
const Box kNoticeBox{20, 170, 520, 330};
const Box kExit{20, 530, 140, 36};
const Box kPanelBox{560, 40, 220, 524};
const Box kEnter{600, 532, 140, 26};
const Box kPrev{580, 502, 40, 22}, kNext{720, 502, 40, 22};
const Box kPlanetNumber{680, 46, 90, 16};
// Places for number, slash, number and end mark. PageNumbers takes its size from the first and
// PageMark from the second, so the third must stay as large as the first and the fourth as the
// second.
const Box kDigits[4] = {{640, 506, 16, 16}, {656, 506, 12, 16}, {668, 506, 16, 16}, {684, 506, 12, 16}};
constexpr int kRowX = 570, kRowY = 76, kRowW = 200, kRowH = 20, kRowStep = 21;
constexpr int kOpeningFrames = 6;

// Tabs are 60 wide with gaps of 6: tab 0 covers x 20 to 80 and tab 7 starts at 20 + 7 * 66 = 482.
Box Tab(int k) { return Box{20 + k * 66, 60, 60, 90}; }
// The ninth opening and planet picture stand over the title.
Box Title() { return Box{20, 12, 520, 40}; }
Box OpeningBox(int k) { return k < 8 ? Tab(k) : Title(); }
std::string PlanetName(int k) { return "PLANET " + std::to_string(k + 1); }

// A push button's hovered and pressed frames, placed by their offsets.
Bytes PushButton(const Box& b, const std::string& label) { return ButtonFrames(b, label, PushLooks(1), 1, 7); }

// The resting face is painted straight into a background or panel, because the PushButton frames
// hold just the hovered and pressed looks.
void Face(Canvas& c, const Box& b, const std::string& label) { DrawButtonFace(c, b, label, 1, 7); }

// A sprite of the frames: their black pixels are not drawn.
Bytes Keyed(const std::vector<ImageFrame>& frames) {
  std::vector<SpriteFrame> sprites;
  // Colour 0 is the key, which is why Glow and Opening start from a canvas filled with 0.
  for (const ImageFrame& f : frames) sprites.push_back(SpriteFrameFromImage(f, 0));
  return WriteSprite(sprites);
}

// Frames of a border drawn in the colour, growing brighter, over the box.
Bytes Glow(const Box& b, uint16_t colour, int frames) {
  std::vector<ImageFrame> out;
  for (int n = 0; n < frames; ++n) {
    Canvas c(b.w, b.h, 0);
    // The border width alternates between 2 and 3, so four frames pulse 2, 3, 2, 3 and a single
    // frame stays at 2.
    c.FrameRect(0, 0, b.w, b.h, colour, 2 + n % 2);
    out.push_back(c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)));
  }
  return Keyed(out);
}

// The planet in its tab: a disc of its colour with a light that runs round it.
Bytes PlanetPicture(int k) {
  const Box t = Tab(k);
  std::vector<ImageFrame> frames;
  for (int n = 0; n < 4; ++n) {
    Canvas c(40, 40, kPanel);
    // The disc is centred on (20, 20) with radius 18; the strict comparison keeps it to x and y
    // from 3 to 37, leaving a rim of panel colour.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 18 * 18) c.Put(x, y, kPlanetColours[k]);
    // The light steps through top, right, bottom and left, 12 pixels from the centre and so inside
    // the disc.
    const int lx[4] = {20, 32, 20, 8}, ly[4] = {8, 20, 32, 20};
    c.FillRect(lx[n] - 2, ly[n] - 2, 4, 4, kWhite);
    frames.push_back(c.ToFrame(static_cast<int16_t>(t.x + 10), static_cast<int16_t>(t.y + 8)));
  }
  return WriteImage(frames);
}

// The planet's name under its disc.
Bytes PlanetLabel(int k) {
  const Box t = Tab(k);
  Canvas c(t.w - 4, 12, kPanel);
  c.TextCentred((t.w - 4) / 2, 2, "P" + std::to_string(k + 1), kWhite, 1);
  return WriteImage({c.ToFrame(static_cast<int16_t>(t.x + 2), static_cast<int16_t>(t.y + 62))});
}

// The opening of a planet: a square of its colour that grows to fill the tab, once.
Bytes Opening(int k) {
  const Box b = OpeningBox(k);
  const uint16_t colour = k < 8 ? kPlanetColours[k] : kYellow;
  std::vector<ImageFrame> frames;
  for (int n = 1; n <= kOpeningFrames; ++n) {
    // Multiplying before dividing makes the last frame exactly the full box. A 60 x 90 tab opens
    // with 10 x 15, then 20 x 30, up to 60 x 90.
    const int w = b.w * n / kOpeningFrames, h = b.h * n / kOpeningFrames;
    Canvas c(b.w, b.h, 0);
    c.FillRect((b.w - w) / 2, (b.h - h) / 2, w, h, colour);
    frames.push_back(c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)));
  }
  return Keyed(frames);
}

// The title's picture after its opening.
Bytes TitlePicture() {
  const Box b = Title();
  Canvas c(b.w, b.h, kPanel);
  c.FrameRect(0, 0, b.w, b.h, kPanelEdge);
  c.TextCentred(b.w / 2, 12, "CHOOSE A PLANET AND A CHANNEL", kYellow, 2);
  return WriteImage({c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y))});
}

// The whole panel is one picture. Everything in it is drawn relative to its corner, by subtracting
// kPanelBox's position from the screen places, so the contents move with it when it slides in.
Bytes PanelPicture() {
  const Box& p = kPanelBox;
  Canvas c(p.w, p.h, kPanel);
  c.FrameRect(0, 0, p.w, p.h, kPanelEdge, 2);
  c.Text(10, 9, "CHANNELS", kWhite, 1);
  c.FillRect(kRowX - p.x - 2, kRowY - p.y - 2, kRowW + 4, 20 * kRowStep + 3, Rgb555(16, 16, 40));
  for (const Box* b : {&kPrev, &kNext, &kEnter}) {
    Box local{b->x - p.x, b->y - p.y, b->w, b->h};
    Face(c, local, b == &kPrev ? "<" : b == &kNext ? ">" : "ENTER");
  }
  return WriteImage({c.ToFrame(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y))});
}

// Page numbers: frame 1 shows 0, frame k the number k - 1 (pages and counts up to 15).
Bytes PageNumbers() {
  std::vector<ImageFrame> frames;
  for (int n = 0; n <= 16; ++n) {
    Canvas c(kDigits[0].w, kDigits[0].h, kPanel);
    c.TextCentred(kDigits[0].w / 2, 4, std::to_string(n), kYellow, 1);
    // No offset is stored, since this one file serves two places, controls 86 and 88.
    frames.push_back(c.ToFrame());
  }
  return WriteImage(frames);
}

Bytes PageMark(const std::string& text) {
  Canvas c(kDigits[1].w, kDigits[1].h, kPanel);
  c.TextCentred(kDigits[1].w / 2, 4, text, kYellow, 1);
  return WriteImage({c.ToFrame()});
}

Bytes NoticeArea() {
  const Box& b = kNoticeBox;
  Canvas c(b.w, b.h, kNotice);
  c.FrameRect(0, 0, b.w, b.h, kPanelEdge, 2);
  c.TextCentred(b.w / 2, 20, "NOTICE", kYellow, 3);
  c.TextCentred(b.w / 2, 70, "THE PATCH NOTICE PAGE OPENS HERE", kWhite, 1);
  c.TextCentred(b.w / 2, 84, "WHEN A BROWSER ENGINE RUNS", kWhite, 1);
  return WriteImage({c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y))});
}

// The notice board unfolding from its top, once.
Bytes NoticeOpening() {
  const Box& b = kNoticeBox;
  std::vector<ImageFrame> frames;
  for (int n = 1; n <= 5; ++n) {
    // Heights run 66, 132, 198, 264 and 330 with the offset fixed, so the board grows downwards.
    Canvas c(b.w, b.h * n / 5, kNotice);
    c.FrameRect(0, 0, b.w, b.h * n / 5, kPanelEdge, 2);
    frames.push_back(c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)));
  }
  return WriteImage(frames);
}

// The tabs, the notice ground and the EXIT face are part of the background, so the hover and
// selection pictures need just a border above them. The panel is left out because it slides in as
// its own picture.
Bytes Background() {
  Canvas c(800, 600, 0);
  c.VerticalGradient(0, 0, 800, 600, kSkyTop, kSkyBottom);
  for (int k = 0; k < 8; ++k) {
    const Box t = Tab(k);
    c.FillRect(t.x, t.y, t.w, t.h, kPanel);
    c.FrameRect(t.x, t.y, t.w, t.h, kPanelEdge);
  }
  c.FillRect(kNoticeBox.x, kNoticeBox.y, kNoticeBox.w, kNoticeBox.h, kNotice);
  Face(c, kExit, "EXIT");
  c.TextCentred(400, 584, "CHANNEL - SCREEN 9", kPanelEdge, 1);
  return WriteImage({c.ToFrame()});
}

// The rows' children, relative to a row: background, two number digits, the planet icon, five
// lamps, the full mark.
constexpr uint32_t kRowChildRect = 110;
// The full mark starts at x 110, as the first lamp does, and reaches 180, so it covers the strip
// of all five lamps.
const Box kRowChildren[10] = {{0, 0, kRowW, kRowH}, {6, 3, 10, 14},   {16, 3, 10, 14},  {34, 3, 24, 14},
                              {110, 5, 12, 10},     {124, 5, 12, 10}, {138, 5, 12, 10}, {152, 5, 12, 10},
                              {166, 5, 12, 10},     {110, 3, 70, 14}};
const char* const kRowChildFiles[10] = {
    "Channel_RowBack.kxs", "Channel_RowDigit.kxs", "Channel_RowDigit.kxs", "Channel_RowPlanet.kxs", "Channel_Lamp.kxs",
    "Channel_Lamp.kxs",    "Channel_Lamp.kxs",     "Channel_Lamp.kxs",     "Channel_Lamp.kxs",      "Channel_Full.kxs"};

// A control of a layout: its id (rectangle number in the low bits), place and picture (empty for
// none).
struct Control {
  uint32_t id;
  Box box;
  std::string file;
};

// A screen's controls in the record's order, and the children of its rows or buttons: the group
// of the key, each child placed relative to its parent.
struct ScreenLayout {
  std::vector<Control> controls;
  // Has to equal the group bits inside the ids of the rows or buttons that own the children.
  uint32_t childGroup = 0;
  std::vector<Control> children;
};

// Appends to the record, so callers hand in a fresh one. Places are not copied here; they travel
// through Rects into the rectangle file. All children go into one group under childGroup.
void FillRecord(const ScreenLayout& layout, LayoutRecord& record) {
  for (const Control& c : layout.controls) record.defs.push_back({c.id, c.file});
  LayoutGroup group;
  group.key = layout.childGroup;
  for (const Control& c : layout.children) group.defs.push_back({c.id, c.file});
  record.groups.push_back(group);
}

// Controls keep screen coordinates and children keep coordinates relative to their parent, side by
// side in one table, so a rectangle number must not be used by both.
NumberedRects Rects(const ScreenLayout& layout) {
  NumberedRects r;
  for (const Control& c : layout.controls) r.Set(c.id, c.box.AsRect());
  for (const Control& c : layout.children) r.Set(c.id, c.box.AsRect());
  return r;
}

uint32_t Id(uint32_t kind, uint32_t number) { return kOwner | kind | number; }

// Rectangle numbers are fixed by hand in blocks: openings 28 to 36, planets 37 to 45, names 46 to
// 53, hovers 55 to 62, selections 64 to 71, tab icons 73 to 80. The list's order is the record's
// order and does not follow the numbers.
ScreenLayout ChannelLayout() {
  ScreenLayout l;
  auto& d = l.controls;
  d.push_back({Id(KIND_IMAGE, 1), kScreen, "Channel_Back.kxs"});
  d.push_back({Id(KIND_TYPED_IMAGE, 25), kNoticeBox, "Channel_NoticeOpen.kxs"});
  d.push_back({Id(KIND_TYPED_IMAGE, 26), kNoticeBox, "Channel_NoticeArea.kxs"});
  // Nine rounds, the last for the title: planet k gets picture, name and opening, with the opening
  // listed after what it covers. For k = 0 the numbers are 37, 46 and 28; for k = 8 they are 45
  // and 36, with no name.
  for (uint32_t k = 0; k < 9; ++k) {
    const Box b = OpeningBox(static_cast<int>(k));
    d.push_back({Id(KIND_TYPED_IMAGE, 37 + k), b,
                 k < 8 ? "Channel_Planet" + std::to_string(k + 1) + ".kxs" : "Channel_Title.kxs"});
    if (k < 8) d.push_back({Id(KIND_TYPED_IMAGE, 46 + k), b, "Channel_PlanetName" + std::to_string(k + 1) + ".kxs"});
    d.push_back({Id(KIND_TYPED_IMAGE, 28 + k), b, "Channel_Opening" + std::to_string(k + 1) + ".kxi"});
  }
  for (uint32_t k = 0; k < 8; ++k) {
    const Box t = Tab(static_cast<int>(k));
    d.push_back({Id(KIND_TYPED_IMAGE, 55 + k), t, "Channel_TabHover" + std::to_string(k + 1) + ".kxi"});
    d.push_back({Id(KIND_TYPED_IMAGE, 64 + k), t, "Channel_TabSelected" + std::to_string(k + 1) + ".kxi"});
    d.push_back({Id(KIND_ICON, 73 + k), t, ""});
  }
  d.push_back({Id(KIND_TYPED_IMAGE, 63), kExit, "Channel_ExitHover.kxi"});
  d.push_back({Id(KIND_ICON, 81), kExit, ""});
  d.push_back({Id(KIND_TYPED_IMAGE, 27), kPanelBox, "Channel_Panel.kxs"});
  d.push_back({Id(KIND_TYPED_IMAGE, 85), kPlanetNumber, "Channel_PlanetNumber.kxs"});
  const char* const pageFiles[4] = {"Channel_PageNumber.kxs", "Channel_PageSlash.kxs", "Channel_PageNumber.kxs",
                                    "Channel_PageEnd.kxs"};
  // Numbers 86 to 89 follow the order of kDigits, so pageFiles must be in that order too.
  for (uint32_t k = 0; k < 4; ++k) d.push_back({Id(KIND_TYPED_IMAGE, 86 + k), kDigits[k], pageFiles[k]});
  d.push_back({Id(KIND_BUTTON, 82), kEnter, "Channel_Enter.kxs"});
  d.push_back({Id(KIND_BUTTON, 83), kPrev, "Channel_Prev.kxs"});
  d.push_back({Id(KIND_BUTTON, 84), kNext, "Channel_Next.kxs"});
  // Each row's id carries the 0x1A000 bits that childGroup repeats below, which ties the rows to
  // the one set of children. Row 19 stands at y 475 with number 109.
  for (uint32_t i = 0; i < 20; ++i)
    d.push_back(
        {Id(KIND_WIDGET | 0x1A000, 90 + i), Box{kRowX, kRowY + static_cast<int>(i) * kRowStep, kRowW, kRowH}, ""});
  l.childGroup = 0x1A000;
  // Numbers 110 to 119, straight after the rows'. The places count from the row's corner, so one
  // set fits all twenty rows.
  for (uint32_t i = 0; i < 10; ++i)
    l.children.push_back({Id(KIND_IMAGE, kRowChildRect + i), kRowChildren[i], kRowChildFiles[i]});
  return l;
}

// ---- the planet screen ----

constexpr uint32_t kPlanetOwner = 0x12000000;
constexpr uint32_t kButtonGroup = 0x11000;  // the channel buttons' child group (id & 0xFF000)
constexpr uint32_t kButtonChildRect = 40;
const Box kPlanetExit{20, 540, 140, 36}, kPlanetPrev{560, 540, 100, 36}, kPlanetNext{680, 540, 100, 36};
constexpr int kButtonW = 300, kButtonH = 64;
constexpr int kChannelButtons = 10;

// Buttons run down the left column, then the right: i = 7 is column 1, row 2, at x 420 and y 280.
// The last row ends at 504, above the page buttons at 540.
Box ChannelButtonBox(int i) { return Box{80 + (i / 5) * 340, 120 + (i % 5) * 80, kButtonW, kButtonH}; }

// The button's children, relative to it: the hover face, the channel number's units, tens and
// hundreds, the users' units, tens and hundreds, the "CH" and "USERS" marks, the capacity.
const Box kButtonChildren[10] = {{0, 0, kButtonW, kButtonH}, {74, 22, 16, 20},  {58, 22, 16, 20},  {42, 22, 16, 20},
                                 {208, 22, 16, 20},          {192, 22, 16, 20}, {176, 22, 16, 20}, {8, 22, 30, 20},
                                 {110, 22, 60, 20},          {232, 22, 60, 20}};

Bytes PlanetBackground() {
  Canvas c(800, 600, 0);
  c.VerticalGradient(0, 0, 800, 600, kSkyTop, kSkyBottom);
  c.TextCentred(400, 40, "CHOOSE A CHANNEL", kYellow, 3);
  for (int i = 0; i < kChannelButtons; ++i) {
    const Box b = ChannelButtonBox(i);
    c.FillRect(b.x, b.y, b.w, b.h, kPanel);
    c.FrameRect(b.x, b.y, b.w, b.h, kPanelEdge);
  }
  Face(c, kPlanetExit, "EXIT");
  Face(c, kPlanetPrev, "< PAGE");
  Face(c, kPlanetNext, "PAGE >");
  c.TextCentred(400, 584, "PLANET - SCREEN 2", kPanelEdge, 1);
  return WriteImage({c.ToFrame()});
}

ScreenLayout PlanetLayout() {
  ScreenLayout l;
  auto& d = l.controls;
  d.push_back({kPlanetOwner | KIND_IMAGE | 1, kScreen, "Planet_Back.kxs"});
  d.push_back({kPlanetOwner | KIND_BUTTON | 2, kPlanetExit, "Planet_Exit.kxs"});
  d.push_back({kPlanetOwner | KIND_BUTTON | 5, kPlanetPrev, "Planet_Prev.kxs"});
  d.push_back({kPlanetOwner | KIND_BUTTON | 6, kPlanetNext, "Planet_Next.kxs"});
  // The first button's id comes to 0x12011007; masking it with 0xFF000 gives 0x11000, the key of
  // the child group.
  for (uint32_t i = 0; i < static_cast<uint32_t>(kChannelButtons); ++i)
    d.push_back({kPlanetOwner | 0x010000 | kButtonGroup | (7 + i), ChannelButtonBox(static_cast<int>(i)), ""});
  l.childGroup = kButtonGroup;
  const char* const files[10] = {"Planet_ButtonFace.kxi", "Planet_Digit.kxs",   "Planet_Digit.kxs", "Planet_Digit.kxs",
                                 "Planet_Digit.kxs",      "Planet_Digit.kxs",   "Planet_Digit.kxs", "Planet_MarkCh.kxs",
                                 "Planet_MarkUsers.kxs",  "Planet_Capacity.kxs"};
  for (uint32_t i = 0; i < 10; ++i)
    l.children.push_back({kPlanetOwner | KIND_IMAGE | (kButtonChildRect + i), kButtonChildren[i], files[i]});
  return l;
}

}  // namespace

// The record is touched only after the screen matches, then reset, because FillRecord appends. Its
// name has to be that of the rectangle file AddDemoChannelFiles writes.
bool DemoPlanetRecord(int screen, LayoutRecord& record) {
  if (screen != SCREEN_PLANET) return false;
  record = LayoutRecord{};
  record.label = "STATE";
  record.key = SCREEN_PLANET;
  record.name = "Planet_Rect.dat";
  FillRecord(PlanetLayout(), record);
  return true;
}

// Same steps as DemoPlanetRecord for the other layout; on false the caller's record is left as it
// was.
bool DemoChannelRecord(int screen, LayoutRecord& record) {
  if (screen != SCREEN_CHANNEL) return false;
  record = LayoutRecord{};
  record.label = "STATE";
  record.key = SCREEN_CHANNEL;
  record.name = "Channel_Rect.dat";
  FillRecord(ChannelLayout(), record);
  return true;
}

void AddDemoChannelFiles(ArchiveWriter& archive) {
  NumberedRects channelRects = Rects(ChannelLayout());
  // The title has no name picture, but its place in the names' rectangles stays in the table.
  channelRects.Set(46 + 8, Title().AsRect());
  archive.AddFile("Channel_Rect.dat", WriteHitRects(channelRects.All()));
  archive.AddFile("Channel_Back.kxs", Background());
  archive.AddFile("Channel_NoticeArea.kxs", NoticeArea());
  archive.AddFile("Channel_NoticeOpen.kxs", NoticeOpening());
  for (int k = 0; k < 9; ++k) archive.AddFile("Channel_Opening" + std::to_string(k + 1) + ".kxi", Opening(k));
  for (int k = 0; k < 8; ++k) {
    archive.AddFile("Channel_Planet" + std::to_string(k + 1) + ".kxs", PlanetPicture(k));
    archive.AddFile("Channel_PlanetName" + std::to_string(k + 1) + ".kxs", PlanetLabel(k));
    // The highlights are placed by their frames' offsets: each tab has its own.
    archive.AddFile("Channel_TabHover" + std::to_string(k + 1) + ".kxi", Glow(Tab(k), kYellow, 4));
    // One steady frame in the planet's own colour, where the hover has four in yellow.
    archive.AddFile("Channel_TabSelected" + std::to_string(k + 1) + ".kxi", Glow(Tab(k), kPlanetColours[k], 1));
  }
  archive.AddFile("Channel_Title.kxs", TitlePicture());
  archive.AddFile("Channel_ExitHover.kxi", Glow(kExit, kYellow, 4));
  archive.AddFile("Channel_Panel.kxs", PanelPicture());
  std::vector<std::string> names;
  for (int k = 0; k < 8; ++k) names.push_back(PlanetName(k));
  archive.AddFile("Channel_PlanetNumber.kxs",
                  LabelPictures(kPlanetNumber.w, kPlanetNumber.h, names, kYellow, static_cast<int16_t>(kPlanetNumber.x),
                                static_cast<int16_t>(kPlanetNumber.y)));
  archive.AddFile("Channel_PageNumber.kxs", PageNumbers());
  archive.AddFile("Channel_PageSlash.kxs", PageMark("/"));
  archive.AddFile("Channel_PageEnd.kxs", PageMark(""));
  archive.AddFile("Channel_Enter.kxs", PushButton(kEnter, "ENTER"));
  archive.AddFile("Channel_Prev.kxs", PushButton(kPrev, "<"));
  archive.AddFile("Channel_Next.kxs", PushButton(kNext, ">"));
  archive.AddFile("Channel_RowBack.kxs", RowBackgroundPictures(kRowW, kRowH));
  // The sizes repeat those in kRowChildren (10 x 14 digits, 24 x 14 names, 12 x 10 lamps, 70 x 14
  // mark) and have to change with them.
  archive.AddFile("Channel_RowDigit.kxs", DigitPictures(10, 14, kWhite));
  std::vector<std::string> shortNames;
  for (int k = 0; k < 8; ++k) shortNames.push_back("P" + std::to_string(k + 1));
  archive.AddFile("Channel_RowPlanet.kxs", LabelPictures(24, 14, shortNames, kYellow));
  archive.AddFile("Channel_Lamp.kxs", LampPictures(12, 10));
  archive.AddFile("Channel_Full.kxs", LabelPictures(70, 14, {"FULL"}, Rgb555(255, 80, 80)));

  archive.AddFile("Planet_Rect.dat", WriteHitRects(Rects(PlanetLayout()).All()));
  archive.AddFile("Planet_Back.kxs", PlanetBackground());
  archive.AddFile("Planet_Exit.kxs", PushButton(kPlanetExit, "EXIT"));
  archive.AddFile("Planet_Prev.kxs", PushButton(kPlanetPrev, "< PAGE"));
  archive.AddFile("Planet_Next.kxs", PushButton(kPlanetNext, "PAGE >"));
  // The box starts at (0, 0), so one file can serve ten buttons, unlike the tab highlights that
  // carry their places.
  archive.AddFile("Planet_ButtonFace.kxi", Glow({0, 0, kButtonW, kButtonH}, kYellow, 1));
  archive.AddFile("Planet_Digit.kxs", DigitPictures(16, 20, kWhite));
  archive.AddFile("Planet_MarkCh.kxs", LabelPictures(30, 20, {"CH"}, kYellow));
  archive.AddFile("Planet_MarkUsers.kxs", LabelPictures(60, 20, {"USERS"}, kYellow));
  std::vector<std::string> capacities;
  // Ten frames, MAX 0 to MAX 900: the frame index times 100 is the capacity shown.
  for (int hundreds = 0; hundreds <= 9; ++hundreds) capacities.push_back("MAX " + std::to_string(hundreds * 100));
  archive.AddFile("Planet_Capacity.kxs", LabelPictures(60, 20, capacities, kPanelEdge));
}

}  // namespace assets
