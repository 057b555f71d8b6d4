// DemoRoom: the waiting room's layout (screen 6) with the ids the screen looks up
// (Screens/StateWaiting.h holds the same numbers), its hit rectangles and placeholder pictures in
// the frame counts the screen sets: eight player cards with their marks, the closed-slot pictures,
// the buttons, labels, icons, digits and the chat log; the no-ring picture and the twenty emoticons
// that the screen loads by name.
#include "assets/DemoRoom.h"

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

const uint16_t kPanel = Rgb555(32, 40, 96);
const uint16_t kOn = Rgb555(200, 120, 32);
const uint16_t kClosed = Rgb555(60, 20, 20);

constexpr uint32_t kOwner = 0x16000000;
constexpr uint32_t kCardGroup = 0x15000;  // the cards' child group (id & 0xFF000)

// Card k: four to a row.
Box CardBox(int k) { return Box{10 + (k % 4) * 146, 64 + (k / 4) * 200, 140, 194}; }

// A button's three frames, drawn at its place: hovered, pressed, on.
Bytes RoomButtonFrames(const Box& b, const std::string& label) {
  return ButtonFrames(b, label, {ButtonLook{kHover}, ButtonLook{kPressed}, ButtonLook{kOn, kYellow, kBox}}, 1, 7);
}

// One frame per label, drawn at (x, y).
Bytes Labelled(const Box& b, const std::vector<std::string>& labels, uint16_t fill, uint16_t ink, int16_t x,
               int16_t y) {
  std::vector<ImageFrame> frames;
  for (const std::string& text : labels) {
    Canvas c(b.w, b.h, fill);
    c.FrameRect(0, 0, b.w, b.h, kPanelEdge);
    c.TextCentred(b.w / 2, (b.h - 7) / 2, text, ink, 1);
    frames.push_back(c.ToFrame(x, y));
  }
  return WriteImage(frames);
}
Bytes LabelledAt(const Box& b, const std::vector<std::string>& labels, uint16_t fill = kPanel, uint16_t ink = kWhite) {
  return Labelled(b, labels, fill, ink, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y));
}

std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

struct Control {
  uint32_t id;
  Box box;
  std::string file;   // empty: none
  std::string label;  // a button's face
};

// Everything of the layout but the cards, each with its picture.
struct Layout {
  std::vector<Control> controls;
  std::vector<std::pair<std::string, Bytes>> files;
  void Add(uint32_t id, const Box& b, const std::string& file = "", Bytes bytes = {}, const std::string& label = "") {
    controls.push_back({id, b, file, label});
    if (!file.empty() && !bytes.empty()) files.push_back({file, std::move(bytes)});
  }
  void Button(uint32_t id, const Box& b, const std::string& label) {
    Add(id, b, "Waiting_B" + std::to_string(id & CONTROL_RECT_MASK) + ".kxs", RoomButtonFrames(b, label), label);
  }
};

Bytes ClosedPicture(const Box& b) {
  Canvas c(b.w, b.h, kClosed);
  c.FrameRect(0, 0, b.w, b.h, kPanelEdge, 2);
  c.TextCentred(b.w / 2, b.h / 2 - 7, "CLOSED", kWhite, 2);
  return WriteImage({c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y))});
}

const Box kChatLog{10, 466, 500, 106}, kChatArea{16, 578, 490, 16};
const Box kRingImage[3] = {{628, 214, 68, 26}, {628, 244, 68, 26}, {628, 274, 68, 26}};
const Box kStageEffect[2] = {{603, 94, 26, 22}, {761, 94, 26, 22}};
const Box kBalloons{10, 466, 500, 22};
const Box kCardTeam{4, 150, 30, 16}, kCardName{4, 2, 132, 14}, kCardAvatar{8, 18, 123, 150};
const Box kCardHost{38, 172, 30, 16}, kCardReady{70, 172, 36, 16}, kCardNoSong{108, 150, 30, 16},
    kCardGems{108, 172, 30, 16};

Layout RoomLayout() {
  Layout l;
  // The top line: title, song, planet and numbers, difficulty and speed.
  l.Add(0x16400016, {210, 8, 300, 16});
  l.Add(0x16400017, {210, 30, 360, 16});
  l.Add(0x16500044, {10, 8, 60, 20}, "Waiting_Planet.kxs", LabelledAt({10, 8, 60, 20}, Numbered("PLANET ", 1, 9)));
  for (uint32_t i = 0; i < 5; ++i) {
    const Box b{80 + static_cast<int>(i) * 20 + (i >= 2 ? 14 : 0), 8, 16, 20};
    l.Add(0x16500045 + i, b, "Waiting_Digit" + std::to_string(i) + ".kxs",
          DigitPictures(b.w, b.h, i < 2 ? kYellow : kWhite, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)));
  }
  std::vector<std::string> settings;
  for (int v = 1; v <= 40; ++v)
    settings.push_back(v <= 30 ? "D" + std::to_string((v - 1) / 10) + " X" + std::to_string((v - 1) % 10)
                               : "RND X" + std::to_string(v - 31));
  l.Add(0x1650001B, {10, 34, 80, 20}, "Waiting_Setting.kxs", LabelledAt({10, 34, 80, 20}, settings));
  l.Add(0x1650005E, {100, 34, 60, 20}, "Waiting_Couple.kxs", LabelledAt({100, 34, 60, 20}, {"COUPLE"}, kOn, kBox));
  l.Add(0x1650005B, {100, 34, 60, 20}, "Waiting_Free.kxs", LabelledAt({100, 34, 60, 20}, {"FREE"}, kOn, kBox));
  l.Add(0x1650001C, {580, 30, 30, 16}, "Waiting_AlbumMark.kxs", LabelledAt({580, 30, 30, 16}, {"ALB"}, kOn, kBox));
  // The right column: stage, teams, options, rings, album, start and ready, leave and song.
  l.Button(0x1620000C, {600, 64, 30, 22}, "<");
  l.Button(0x1620000D, {760, 64, 30, 22}, ">");
  l.Add(0x16400018, {634, 68, 124, 14});
  l.Add(0x1650001A, {600, 90, 190, 30}, "Waiting_Stage.kxs",
        LabelledAt({600, 90, 190, 30}, Numbered("HALL ", 1, 14), kPanel, kYellow));
  l.Add(0x1650004A, {600, 90, 190, 30}, "Waiting_RandomStage.kxs",
        LabelledAt({600, 90, 190, 30}, {"RANDOM STAGE"}, kPanel, kYellow));
  // The stage's two effect animations over the stage picture's ends; the screen loads their
  // pictures by stage.
  l.Add(0x16500040, kStageEffect[0]);
  l.Add(0x16500041, kStageEffect[1]);
  for (uint32_t t = 0; t < 8; ++t)
    l.Button(0x16201004 + t, {600 + static_cast<int>(t % 4) * 48, 128 + static_cast<int>(t / 4) * 26, 44, 22},
             "T" + std::to_string(t + 1));
  l.Button(0x16201020, {600, 184, 92, 22}, "OPTION A");
  l.Button(0x16201021, {698, 184, 92, 22}, "OPTION B");
  for (uint32_t k = 0; k < 3; ++k) {
    const int y = 214 + static_cast<int>(k) * 30;
    l.Button(0x1620004B + 2 * k, {600, y, 24, 26}, "<");
    l.Button(0x1620004C + 2 * k, {700, y, 24, 26}, ">");
    // The screen shows the chosen ring's picture or "Wait_No_skill_Image.kxs" here.
    l.Add(0x16500052 + k, kRingImage[k]);
    l.Add(0x16400058 + k, {730, y + 6, 60, 14});
  }
  l.Button(0x16202051, {600, 306, 190, 22}, "USE RINGS");
  l.Button(0x1620005C, {600, 334, 92, 22}, "ALBUM INFO");
  l.Button(0x1620005D, {698, 334, 92, 22}, "ALBUM");
  l.Button(0x16200042, {600, 362, 92, 22}, "TITLE");
  l.Button(0x16200043, {698, 362, 92, 22}, "VIEWER");
  l.Button(0x16200066, {600, 390, 190, 22}, "NOTE SPEED");
  l.Button(0x16202012, {600, 420, 190, 40}, "START");
  l.Button(0x16202013, {600, 420, 190, 40}, "READY");
  l.Button(0x16200002, {600, 468, 92, 30}, "LEAVE");
  l.Button(0x16200003, {698, 468, 92, 30}, "SONG");
  // The chat: targets, the log and the box's place.
  const char* const targets[4] = {"ALL", "FRIENDS", "ANNOUNCE", "WHISPER"};
  for (uint32_t k = 0; k < 4; ++k) l.Button(0x1620100E + k, {516, 466 + static_cast<int>(k) * 27, 78, 24}, targets[k]);
  l.Add(0x1680002B, kChatLog);
  l.Add(0x16300014, kChatArea);
  // Announcements. The demo gives the list no balloon pictures: their child group would share its
  // key with the chat-target buttons', so the messages are kept but not drawn.
  l.Add(0x1690105F, kBalloons);
  // The closed-slot pictures over the cards.
  for (uint32_t k = 0; k < 8; ++k) {
    const Box b = CardBox(static_cast<int>(k));
    l.Add(0x16500038 + k, b, "Waiting_Closed" + std::to_string(k) + ".kxs", ClosedPicture(b));
  }
  return l;
}

// A stage effect: a few frames of a moving spark with the stage's tag, placed by the screen.
Bytes StageEffect(const std::string& tag, int which) {
  const Box b = kStageEffect[which - 1];
  std::vector<ImageFrame> frames;
  for (int f = 0; f < 4; ++f) {
    Canvas c(b.w, b.h, kPanel);
    c.FrameRect(f * 2, f * 2, b.w - f * 4, b.h - f * 4, which == 1 ? kYellow : kOn, 1);
    c.TextCentred(b.w / 2, (b.h - 7) / 2, tag, kWhite, 1);
    frames.push_back(c.ToFrame(0, 0));
  }
  return WriteImage(frames);
}

// An emoticon: a balloon that opens over three frames, holds, and closes over the last two; the
// screen plays it once over the speaker's card.
Bytes Emoticon(const std::string& text) {
  constexpr int kW = 60, kH = 30, kFrames = 12;
  const int widths[kFrames] = {20, 40, 60, 60, 60, 60, 60, 60, 60, 60, 40, 20};
  std::vector<ImageFrame> frames;
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(kW, kH, kKey);
    const int w = widths[f], x = (kW - w) / 2;
    c.FillRect(x, 0, w, kH - 6, kWhite);
    c.FrameRect(x, 0, w, kH - 6, kOn, 2);
    c.FillRect(12, kH - 6, 6, 6, kOn);  // the balloon's tail
    if (w == kW) c.TextCentred(kW / 2, 8, text, kBox, 1);
    frames.push_back(c.ToFrame());
  }
  ImageOptions keyed;
  keyed.colorKey = kKey;
  return WriteImage(frames, keyed);
}

// A card's child picture, placed by the card at its rectangle.
Bytes CardMark(const Box& b, const std::vector<std::string>& labels, uint16_t fill) {
  return Labelled(b, labels, fill, kBox, 0, 0);
}

}  // namespace

LayoutRecord DemoRoomRecord() {
  LayoutRecord r;
  r.label = "STATE";
  r.key = SCREEN_WAITING;
  r.name = "Waiting_Rect.dat";
  r.defs.push_back({0x16100001, "Waiting_Back.kxs"});
  for (uint32_t k = 0; k < 8; ++k) r.defs.push_back({0x16015022 + k, ""});
  for (const Control& c : RoomLayout().controls) r.defs.push_back({c.id, c.file});
  LayoutGroup cards;
  cards.key = kCardGroup;
  // The children's rectangles 0x70 to 0x76: team, name, avatar, host, ready, no song, gems.
  cards.defs = {{kOwner | 0x100070, "Waiting_CardTeam.kxs"},
                {kOwner | 0x400071, ""},
                {kOwner | 0x700072, ""},
                {kOwner | 0x100073, "Waiting_CardHost.kxs"},
                {kOwner | 0x100074, "Waiting_CardReady.kxs"},
                {kOwner | 0x100075, "Waiting_CardNoSong.kxs"},
                {kOwner | 0x100076, "Waiting_CardGems.kxs"}};
  r.groups.push_back(cards);
  return r;
}

void AddDemoRoomFiles(ArchiveWriter& archive) {
  const Layout layout = RoomLayout();
  NumberedRects rects;
  rects.Set(0x16100001, Rect{0, 0, 800, 600});
  for (uint32_t k = 0; k < 8; ++k) rects.Set(0x16015022 + k, CardBox(static_cast<int>(k)).AsRect());
  for (const Control& c : layout.controls) rects.Set(c.id, c.box.AsRect());
  const Box children[7] = {kCardTeam, kCardName, kCardAvatar, kCardHost, kCardReady, kCardNoSong, kCardGems};
  for (uint32_t i = 0; i < 7; ++i) rects.Set(0x70 + i, children[i].AsRect());
  archive.AddFile("Waiting_Rect.dat", WriteHitRects(rects.All()));

  Canvas back(800, 600, 0);
  back.VerticalGradient(0, 0, 800, 600, Rgb555(16, 40, 56), Rgb555(40, 16, 72));
  back.Text(520, 8, "WAITING ROOM", kPanelEdge, 2);
  for (int k = 0; k < 8; ++k) {
    const Box b = CardBox(k);
    back.FillRect(b.x, b.y, b.w, b.h, kPanel);
    back.FrameRect(b.x, b.y, b.w, b.h, kPanelEdge);
  }
  back.FillRect(kChatLog.x, kChatLog.y, kChatLog.w, kChatLog.h, kBox);
  back.FrameRect(kChatLog.x, kChatLog.y, kChatLog.w, kChatLog.h, kPanelEdge);
  back.FillRect(kChatArea.x - 4, kChatArea.y - 2, kChatArea.w + 8, kChatArea.h + 4, kBox);
  back.FrameRect(kChatArea.x - 4, kChatArea.y - 2, kChatArea.w + 8, kChatArea.h + 4, kPanelEdge);
  for (const Control& c : layout.controls)
    if ((c.id & CONTROL_CLASS_MASK) == KIND_BUTTON) {
      back.FillRect(c.box.x, c.box.y, c.box.w, c.box.h, kFace);
      back.FrameRect(c.box.x, c.box.y, c.box.w, c.box.h, kWhite);
      back.TextCentred(c.box.x + c.box.w / 2, c.box.y + (c.box.h - 7) / 2, c.label, kWhite, 1);
    }
  archive.AddFile("Waiting_Back.kxs", WriteImage({back.ToFrame()}));
  for (const auto& [name, bytes] : layout.files) archive.AddFile(name, bytes);
  archive.AddFile("Waiting_CardTeam.kxs", CardMark(kCardTeam, Numbered("T", 1, 8), kYellow));
  archive.AddFile("Waiting_CardHost.kxs", CardMark(kCardHost, {"HOST"}, kOn));
  archive.AddFile("Waiting_CardReady.kxs", CardMark(kCardReady, {"READY"}, Rgb555(80, 255, 120)));
  archive.AddFile("Waiting_CardNoSong.kxs", CardMark(kCardNoSong, {"NO SONG"}, Rgb555(255, 80, 80)));
  archive.AddFile("Waiting_CardGems.kxs", CardMark(kCardGems, {"GEMS"}, Rgb555(255, 80, 80)));
  archive.AddFile("Wait_No_skill_Image.kxs", Labelled(kRingImage[0], {"NO RING"}, kPanel, kWhite, 0, 0));
  const char* const emoticons[20][2] = {
      {"ExclamationMark", "!"}, {"Question", "?"},          {"Heart", "<3"},        {"Count", "3 2 1"},
      {"note", "NOTE"},         {"ExclamationMark2", "!!"}, {"BrokenHeart", "</3"}, {"Clover", "CLOVER"},
      {"Flower", "FLOWER"},     {"Idea", "IDEA"},           {"Hi", "HI"},           {"Go", "GO"},
      {"Ready", "READY"},       {"Approval", "YES"},        {"Objection", "NO"},    {"Ohm_HH", "HH"},
      {"Ohm_HAHA", "HAHA"},     {"Ohm_KK", "KK"},           {"Ohm_UK", "UK"},       {"ByDegrees", "..."}};
  for (const auto& [name, text] : emoticons) archive.AddFile(std::string("Emoticon_") + name + ".kxs", Emoticon(text));
  for (int which = 1; which <= 2; ++which) {
    for (int stage = 1; stage <= 14; ++stage)
      archive.AddFile("Wait_Effect" + std::to_string(stage) + "_" + std::to_string(which) + ".kxs",
                      StageEffect(std::to_string(stage), which));
    archive.AddFile("Wait_Effect_Rand" + std::to_string(which) + ".kxs", StageEffect("?", which));
  }
}

}  // namespace assets
