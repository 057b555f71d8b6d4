// DemoLobby: the lobby's layout (screen 3) with the control ids the lobby looks up, its
// hit-rectangle file and its placeholder art: six room rows with the children of their group, the
// page, filter and quick-join buttons, room creation and the tutorial, the shop and page buttons,
// the chat log with its bar and the chat box's place, the four chat targets, the player's avatar,
// name and rank, the planet and channel pictures, and the rows' background and hover frames.
#include "assets/DemoLobby.h"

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

const uint16_t kSkyTop = Rgb555(16, 24, 72);
const uint16_t kSkyBottom = Rgb555(56, 16, 96);
const uint16_t kPanel = Rgb555(32, 40, 96);
const uint16_t kLog = Rgb555(8, 8, 24);
const uint16_t kRowRest = Rgb555(40, 56, 120);
const uint16_t kRowMarked = Rgb555(88, 56, 120);

constexpr uint32_t kOwner = 0x13000000;

// The six rows, one under the other.
constexpr int kRowX = 14, kRowY = 62, kRowW = 596, kRowH = 40, kRowStep = 44;
Box RowBox(int i) { return Box{kRowX, kRowY + kRowStep * i, kRowW, kRowH}; }

// A button of the layout: its id (rectangle number in the low byte), place and face.
struct ButtonArt {
  uint32_t id;
  Box box;
  std::string label;
  std::string file;
};

std::vector<ButtonArt> Buttons() {
  return {
      {0x13200002, {700, 572, 90, 22}, "BACK", "Lobby_Back2.kxs"},
      {0x13200005, {330, 332, 90, 24}, "QUICK", "Lobby_Quick.kxs"},
      {0x13200006, {424, 332, 90, 24}, "CREATE", "Lobby_Create.kxs"},
      {0x13200007, {14, 8, 70, 20}, "MUSIC", "Lobby_Music.kxs"},
      {0x13200008, {88, 8, 70, 20}, "ITEMS", "Lobby_Items.kxs"},
      {0x13200009, {162, 8, 70, 20}, "MINE", "Lobby_Mine.kxs"},
      {0x1320000A, {236, 8, 70, 20}, "KEYS", "Lobby_Keys.kxs"},
      {0x1320000B, {14, 332, 70, 24}, "PREV", "Lobby_Prev.kxs"},
      {0x1320000C, {88, 332, 70, 24}, "NEXT", "Lobby_Next.kxs"},
      {0x13200043, {518, 332, 92, 24}, "TUTORIAL", "Lobby_Tutorial.kxs"},
      {0x1320004C, {310, 8, 70, 20}, "CLUB", "Lobby_Club.kxs"},
      {0x1320004D, {384, 8, 70, 20}, "CLUB2", "Lobby_Club2.kxs"},
      {0x1320004E, {458, 8, 70, 20}, "WEB", "Lobby_Web.kxs"},
      {0x13201014, {14, 572, 70, 22}, "ALL", "Lobby_All.kxs"},
      {0x13201015, {88, 572, 70, 22}, "FRIEND", "Lobby_Friend.kxs"},
      {0x13201016, {162, 572, 70, 22}, "SHOUT", "Lobby_Shout.kxs"},
      {0x13201017, {236, 572, 70, 22}, "WHISPER", "Lobby_Whisper.kxs"},
      {0x13202003, {162, 332, 80, 24}, "WAITING", "Lobby_FilterOn.kxs"},
      {0x13202004, {162, 332, 80, 24}, "ALL ROOMS", "Lobby_FilterOff.kxs"},
  };
}

const Box kChatLog{14, 366, 580, 168};
const Box kChatBar{596, 366, 14, 168};
const Box kChatPlace{14, 544, 540, 18};
const Box kName{632, 40, 150, 14};
const Box kRank{632, 18, 150, 14};  // placed by the lobby 61 right and 22 above the name
const Box kAvatar{640, 80, 123, 150};
const Box kPlanet{632, 8, 36, 14};
const Box kChannelTens{672, 8, 10, 14}, kChannelUnits{684, 8, 10, 14};

// A control of the layout: its id (rectangle number in the low bits), place and picture (empty
// for none).
struct Control {
  uint32_t id;
  Box box;
  std::string file;
};

// The rows' children, rectangles 0x60 on, each placed relative to its row.
constexpr uint32_t kRectFirstChild = 0x60;
constexpr uint32_t kRowGroup = 0x2000;
std::vector<Control> RowChildren() {
  struct Child {
    uint32_t kind;
    Box box;
    std::string file;
  };
  std::vector<Child> c(17, Child{KIND_IMAGE, {0, 0, 8, 8}, "Lobby_Blank.kxs"});
  c[0] = {KIND_LABEL, {64, 4, 300, 14}, ""};    // title
  c[1] = {KIND_LABEL, {370, 4, 70, 14}, ""};    // players
  c[2] = {KIND_LABEL, {64, 22, 300, 14}, ""};   // song or album
  c[3] = {KIND_LABEL, {100, 22, 264, 14}, ""};  // a new song's title
  c[4] = {KIND_IMAGE, {64, 22, 30, 14}, "Lobby_New.kxs"};
  c[5] = {KIND_IMAGE, {560, 22, 30, 14}, "Lobby_NoJoin.kxs"};
  c[7] = {KIND_IMAGE, {6, 4, 50, 14}, "Lobby_Mode.kxs"};
  c[8] = {KIND_IMAGE, {6, 22, 50, 14}, "Lobby_Class.kxs"};
  c[9] = {KIND_IMAGE, {440, 22, 24, 14}, "Lobby_Range.kxs"};
  c[10] = {KIND_LABEL, {454, 22, 100, 14}, ""};  // level range
  c[11] = {KIND_IMAGE, {446, 4, 30, 14}, "Lobby_Lock.kxs"};
  c[12] = {KIND_IMAGE, {480, 4, 40, 14}, "Lobby_State.kxs"};
  for (int k = 0; k < 3; ++k) c[13 + k] = {KIND_IMAGE, {576 - 10 * k, 4, 10, 14}, "Lobby_Digit.kxs"};
  c[16] = {KIND_IMAGE, {524, 4, 34, 14}, "Lobby_Item.kxs"};
  std::vector<Control> out;
  for (size_t k = 0; k < c.size(); ++k)
    out.push_back({kOwner | c[k].kind | (kRectFirstChild + static_cast<uint32_t>(k)), c[k].box, c[k].file});
  return out;
}

// Every control of the record outside the rows' group, in the record's order.
std::vector<Control> Controls() {
  std::vector<Control> c;
  c.push_back({kOwner | KIND_IMAGE | 0x01, {0, 0, 800, 600}, "Lobby_Backdrop.kxs"});
  for (int i = 0; i < 6; ++i)
    c.push_back({kOwner | KIND_WIDGET | kRowGroup | (0x21 + static_cast<uint32_t>(i)), RowBox(i), ""});
  for (const ButtonArt& b : Buttons()) c.push_back({b.id, b.box, b.file});
  c.push_back({kOwner | KIND_SCROLLBAR | 0x1000u | 0x1C, kChatBar, "RV_SBS_VERT 11 0"});
  c.push_back({kOwner | KIND_KEY | 0x1B, kChatPlace, ""});
  c.push_back({kOwner | KIND_LABEL | 0x18, kName, ""});
  c.push_back({kOwner | KIND_LABEL | 0x4B, kRank, ""});
  c.push_back({kOwner | KIND_IMAGE | 0x44, kPlanet, "Lobby_Planet.kxs"});
  c.push_back({kOwner | KIND_IMAGE | 0x46, kChannelUnits, "Lobby_ChannelUnits.kxs"});
  c.push_back({kOwner | KIND_IMAGE | 0x47, kChannelTens, "Lobby_ChannelTens.kxs"});
  c.push_back({kOwner | KIND_AVATAR | 0x19, kAvatar, ""});
  c.push_back({kOwner | KIND_CHATLOG | 0x1A, kChatLog, ""});
  return c;
}

Canvas Backdrop() {
  Canvas c(800, 600, 0);
  c.VerticalGradient(0, 0, 800, 600, kSkyTop, kSkyBottom);
  c.Text(14, 44, "ROOMS", kPanelEdge, 2);
  c.FillRect(kChatLog.x, kChatLog.y, kChatLog.w, kChatLog.h, kLog);
  c.FrameRect(kChatLog.x, kChatLog.y, kChatLog.w, kChatLog.h, kPanelEdge);
  c.FillRect(kChatBar.x, kChatBar.y, kChatBar.w, kChatBar.h, kPanel);
  c.FillRect(kChatPlace.x - 2, kChatPlace.y - 2, kChatPlace.w + 54, kChatPlace.h + 4, kLog);
  c.FrameRect(kChatPlace.x - 2, kChatPlace.y - 2, kChatPlace.w + 54, kChatPlace.h + 4, kPanelEdge);
  c.FillRect(626, 63, 170, 502, kPanel);
  c.FrameRect(626, 63, 170, 502, kPanelEdge);
  c.TextCentred(711, 250, "USERS", kPanelEdge, 2);
  for (int i = 0; i < 6; ++i) c.FrameRect(RowBox(i).x, RowBox(i).y, kRowW, kRowH, kPanel);
  for (const ButtonArt& b : Buttons()) {
    c.FillRect(b.box.x, b.box.y, b.box.w, b.box.h, kFace);
    c.FrameRect(b.box.x, b.box.y, b.box.w, b.box.h, kWhite);
    c.TextCentred(b.box.x + b.box.w / 2, b.box.y + (b.box.h - 8) / 2, b.label, kWhite);
  }
  c.TextCentred(400, 586, "LOBBY - SCREEN 3", kPanelEdge);
  return c;
}

}  // namespace

bool DemoLobbyRecord(LayoutRecord& record) {
  record = LayoutRecord{};
  record.label = "STATE";
  record.key = SCREEN_LOBBY;
  record.name = "Lobby_Rect.dat";
  for (const Control& c : Controls()) record.defs.push_back({c.id, c.file});
  LayoutGroup rows;
  rows.key = (kOwner | KIND_WIDGET | kRowGroup) & CONTROL_GROUP_MASK;
  for (const Control& c : RowChildren()) rows.defs.push_back({c.id, c.file});
  record.groups.push_back(rows);
  return true;
}

void AddDemoLobbyFiles(ArchiveWriter& archive) {
  archive.AddFile("Lobby_Backdrop.kxs", WriteImage({Backdrop().ToFrame()}));
  for (const ButtonArt& b : Buttons()) archive.AddFile(b.file, ButtonFrames(b.box, b.label, PushLooks(0), 1, 8));

  // The table runs one past the last child's rectangle.
  NumberedRects rects(kRectFirstChild + 17);
  for (const Control& c : Controls()) rects.Set(c.id, c.box.AsRect());
  for (const Control& c : RowChildren()) rects.Set(c.id, c.box.AsRect());
  archive.AddFile("Lobby_Rect.dat", WriteHitRects(rects.All()));

  // The rows' children; frame k + 1 of each shows value k.
  archive.AddFile("Lobby_Blank.kxs", WriteImage({SolidFrame(1, 1, 0, 0)}));
  archive.AddFile("Lobby_New.kxs", LabelPictures(30, 14, {"NEW", "NEW", "NEW"}, kYellow));
  archive.AddFile("Lobby_NoJoin.kxs", LabelPictures(30, 14, {"X"}, Rgb555(255, 80, 64)));
  archive.AddFile("Lobby_Mode.kxs", LabelPictures(50, 14, {"SOLO", "VS", "ALBUM", "DUO"}, kWhite));
  archive.AddFile("Lobby_Class.kxs", LabelPictures(50, 14, {"LV 1", "LV 2", "LV 3", "LV 4"}, kYellow));
  archive.AddFile("Lobby_Range.kxs", LabelPictures(14, 14, {"L"}, kPanelEdge));
  archive.AddFile("Lobby_Lock.kxs", LabelPictures(30, 14, {"PW"}, Rgb555(255, 160, 64)));
  archive.AddFile("Lobby_State.kxs", LabelPictures(40, 14, {"WAIT", "PLAY"}, kWhite));
  archive.AddFile("Lobby_Digit.kxs", DigitPictures(10, 14, kYellow));
  archive.AddFile("Lobby_Item.kxs", LabelPictures(34, 14, {"ITEM"}, Rgb555(64, 224, 96)));
  archive.AddFile("Lobby_Planet.kxs",
                  LabelPictures(kPlanet.w, kPlanet.h, {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}, kPanelEdge,
                                static_cast<int16_t>(kPlanet.x), static_cast<int16_t>(kPlanet.y)));
  archive.AddFile("Lobby_ChannelUnits.kxs",
                  DigitPictures(kChannelUnits.w, kChannelUnits.h, kYellow, static_cast<int16_t>(kChannelUnits.x),
                                static_cast<int16_t>(kChannelUnits.y)));
  archive.AddFile("Lobby_ChannelTens.kxs",
                  DigitPictures(kChannelTens.w, kChannelTens.h, kYellow, static_cast<int16_t>(kChannelTens.x),
                                static_cast<int16_t>(kChannelTens.y)));

  // The row backgrounds (at rest, and for a room whose row value is set) and the hover frame.
  std::vector<ImageFrame> backgrounds;
  for (uint16_t fill : {kRowRest, kRowMarked}) {
    Canvas c(kRowW, kRowH, fill);
    c.FrameRect(0, 0, kRowW, kRowH, kPanelEdge);
    backgrounds.push_back(c.ToFrame());
  }
  archive.AddFile("Room_ButtonRoom.kxs", WriteImage(backgrounds));
  Canvas hover(kRowW + 4, kRowH + 4, kKey);
  hover.FrameRect(0, 0, kRowW + 4, kRowH + 4, kYellow, 2);
  ImageOptions keyed;
  keyed.colorKey = kKey;
  archive.AddFile("Room_MOver.kxs", WriteImage({hover.ToFrame()}, keyed));
}

}  // namespace assets
