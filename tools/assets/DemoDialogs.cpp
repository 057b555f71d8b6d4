// DemoDialogs: the room dialogs (create, password, rename, note speed), the viewer dialogs (pages,
// received gifts, info panel, item information), the announcer and the whisper target, each a
// frame with its parts described once: the record, the rectangle file and the pictures all come
// from that description.
#include "assets/DemoDialogs.h"

#include <string>
#include <vector>

#include "Controls/ControlIds.h"
#include "Utility/HitRectFile.h"
#include "Vocabulary/StateIds.h"
#include "assets/DemoScreens.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"
#include "assets/WidgetArt.h"

namespace assets {

namespace {

// Builds a set of pop-up dialogs from data. Dialogs() returns the description of each: its place
// on the screen, its parts and the texts painted on it. DemoDialogRecord looks one up by kind and
// lists its ids and file names; AddDemoDialogFiles walks the same descriptions and has AddDialog
// write the frame, a picture for each part that needs one, and the rectangle file. HasPicture and
// PartFile are shared by both paths, so the record names the files that were written. Nothing is
// cached: each call rebuilds the list.
const uint16_t kDarkField = Rgb555(8, 8, 24);
const uint16_t kLightField = Rgb555(240, 240, 232);
const uint16_t kPageColour = Rgb555(24, 72, 56);

// How a part looks; the buttons by their style.
enum class Look {
  Push,         // a push button: hovered and pressed frames
  Toggle,       // a plain toggle: on, then off
  Animated,     // a mode button: at rest, half-way, chosen
  StaysDown,    // a speed button: hovered, chosen
  Still,        // a kind button: its lit picture, shown by the dialog
  DarkField,    // an edit box's place over a dark field
  LightField,   // an edit box's place over a light field
  Label,        // a label: no picture
  Digits,       // ten digit frames, placed by the dialog
  FixedDigits,  // ten digit frames placed by their offsets from the frame's corner
  Pages,        // three frames of a page picture
  Icon,         // an empty picture the item's sprite replaces
};

struct Part {
  // Owner, kind bits and the part's number. Numbers go from 2 upwards, as 1 belongs to the frame,
  // and must not repeat within a dialog, because both the rectangle and the picture file go by
  // them.
  uint32_t id;
  Box box;  // relative to the frame
  Look look;
  std::string caption;
};

struct DialogArt {
  int kind;
  std::string prefix;
  std::string title;
  Box at;
  std::vector<Part> parts;
  std::vector<std::pair<Box, std::string>> captions;  // texts on the frame
};

// Gives the top byte of a dialog's ids. Kinds up to 15 map to 0x20 + kind and later ones to 0x80 +
// (kind - 15): kind 3 gives 0x23000000, kind 15 gives 0x2F000000 and kind 16 gives 0x81000000.
uint32_t Owner(int kind) {
  const uint32_t code = kind <= 15 ? 0x20u + static_cast<uint32_t>(kind) : 0x80u + static_cast<uint32_t>(kind - 15);
  return code << 24;
}

// Asked both when files are written and when the record is filled. A new look without a picture
// has to be excluded here, or an empty file would be stored and named in the record.
bool HasPicture(Look look) { return look != Look::DarkField && look != Look::LightField && look != Look::Label; }

// The number is written in decimal: the gifts part 0x500010 has number 16 and its file is
// Gifts_16.kxs.
std::string PartFile(const DialogArt& d, const Part& p) {
  return d.prefix + "_" + std::to_string(p.id & CONTROL_RECT_MASK) + ".kxs";
}

// The order of the parts becomes the order of the definitions in the record, after the frame.
// Numbers are hexadecimal inside the ids, so 0x30000A is rectangle 10.
std::vector<DialogArt> Dialogs() {
  std::vector<DialogArt> all;
  // The four mode buttons share the 0x205000 bits, unlike the push buttons and the toggle. Their
  // numbers do not follow the screen: from left to right they are 6, 7, 5 and 8.
  const uint32_t create = Owner(POPUP_CREATE_ROOM);
  all.push_back({POPUP_CREATE_ROOM,
                 "CreateRoom",
                 "CREATE ROOM",
                 {200, 140, 400, 300},
                 {{create | 0x200002, {90, 260, 90, 28}, Look::Push, "OK"},
                  {create | 0x200003, {220, 260, 90, 28}, Look::Push, "CANCEL"},
                  {create | 0x203004, {20, 200, 120, 24}, Look::Toggle, "LEVEL LIMIT"},
                  {create | 0x205005, {204, 150, 86, 26}, Look::Animated, "ALBUM"},
                  {create | 0x205006, {16, 150, 86, 26}, Look::Animated, "VERSUS"},
                  {create | 0x205007, {110, 150, 86, 26}, Look::Animated, "SINGLE"},
                  {create | 0x205008, {298, 150, 86, 26}, Look::Animated, "COUPLE"},
                  {create | 0x300009, {110, 44, 270, 20}, Look::DarkField, ""},
                  {create | 0x30000A, {110, 80, 160, 20}, Look::DarkField, ""},
                  {create | 0x30000B, {180, 202, 40, 20}, Look::DarkField, ""},
                  {create | 0x30000C, {260, 202, 40, 20}, Look::DarkField, ""}},
                 {{{16, 48, 80, 14}, "TITLE"},
                  {{16, 84, 80, 14}, "PASSWORD"},
                  {{16, 128, 80, 14}, "MODE"},
                  {{230, 206, 30, 14}, "TO"}}});
  // Password, room name and whisper target use the same numbers for the same roles: 2 the label, 3
  // the edit field, 4 OK and 5 CANCEL.
  const uint32_t password = Owner(POPUP_ROOM_PASSWORD);
  all.push_back({POPUP_ROOM_PASSWORD,
                 "RoomPassword",
                 "LOCKED ROOM",
                 {250, 230, 300, 150},
                 {{password | 0x400002, {16, 34, 268, 20}, Look::Label, ""},
                  {password | 0x300003, {40, 76, 220, 20}, Look::LightField, ""},
                  {password | 0x200004, {50, 112, 80, 26}, Look::Push, "OK"},
                  {password | 0x200005, {170, 112, 80, 26}, Look::Push, "CANCEL"}},
                 {}});
  const uint32_t name = Owner(POPUP_ROOM_NAME);
  all.push_back({POPUP_ROOM_NAME,
                 "RoomName",
                 "ROOM TITLE",
                 {250, 230, 300, 150},
                 {{name | 0x400002, {16, 34, 268, 20}, Look::Label, ""},
                  {name | 0x300003, {30, 70, 240, 20}, Look::LightField, ""},
                  {name | 0x200004, {50, 112, 80, 26}, Look::Push, "OK"},
                  {name | 0x200005, {170, 112, 80, 26}, Look::Push, "CANCEL"}},
                 {}});
  const uint32_t speed = Owner(POPUP_NOTE_SPEED);
  DialogArt speeds{POPUP_NOTE_SPEED,
                   "NoteSpeed",
                   "NOTE SPEED",
                   {200, 210, 400, 170},
                   {{speed | 0x200002, {90, 130, 90, 26}, Look::Push, "OK"},
                    {speed | 0x200003, {220, 130, 90, 26}, Look::Push, "CANCEL"}},
                   {}};
  // Ten buttons, X1 to X10, take numbers 4 to 13. Each is 33 wide on a step of 37, so the last
  // covers x 349 to 382 and stays inside the 400-wide frame.
  for (uint32_t i = 0; i < 10; ++i)
    speeds.parts.push_back({speed | (0x201004 + i),
                            {16 + static_cast<int>(i) * 37, 60, 33, 40},
                            Look::StaysDown,
                            "X" + std::to_string(i + 1)});
  all.push_back(speeds);

  // Numbers 6 and 7 stand right of the slash and 8 and 9 left of it, each pair from left to right.
  // Part 9 differs from the others: its digit frames carry their own offsets, so moving its box
  // also changes the picture.
  const uint32_t pages = Owner(POPUP_PAGE_VIEWER);
  all.push_back({POPUP_PAGE_VIEWER,
                 "PageViewer",
                 "GUIDE",
                 {200, 110, 400, 370},
                 {{pages | 0x200002, {300, 330, 80, 26}, Look::Push, "CLOSE"},
                  {pages | 0x200003, {20, 330, 60, 26}, Look::Push, "<"},
                  {pages | 0x200004, {90, 330, 60, 26}, Look::Push, ">"},
                  {pages | 0x500005, {20, 34, 360, 280}, Look::Pages, "PAGE"},
                  {pages | 0x500006, {214, 334, 12, 18}, Look::Digits, ""},
                  {pages | 0x500007, {226, 334, 12, 18}, Look::Digits, ""},
                  {pages | 0x500008, {170, 334, 12, 18}, Look::Digits, ""},
                  {pages | 0x500009, {182, 334, 12, 18}, Look::FixedDigits, ""}},
                 {{{198, 336, 12, 14}, "/"}}});
  // Digit numbers run the other way here than in the page viewer: in each pair the lower number is
  // the right-hand digit (16 at x 300, 17 at x 288).
  const uint32_t gifts = Owner(POPUP_RECORD_LIST);
  DialogArt list{POPUP_RECORD_LIST,
                 "Gifts",
                 "GIFTS",
                 {220, 140, 360, 330},
                 {{gifts | 0x200002, {250, 290, 90, 26}, Look::Push, "CLOSE"},
                  {gifts | 0x200003, {140, 290, 90, 26}, Look::Push, "USE"},
                  {gifts | 0x200004, {20, 290, 50, 26}, Look::Push, "<"},
                  {gifts | 0x200005, {76, 290, 50, 26}, Look::Push, ">"},
                  {gifts | 0x400006, {90, 34, 160, 16}, Look::Label, ""},
                  {gifts | 0x400007, {90, 54, 160, 16}, Look::Label, ""},
                  {gifts | 0x400008, {16, 84, 328, 16}, Look::Label, ""},
                  {gifts | 0x400009, {16, 102, 328, 16}, Look::Label, ""},
                  {gifts | 0x500010, {300, 36, 12, 18}, Look::Digits, ""},
                  {gifts | 0x500011, {288, 36, 12, 18}, Look::Digits, ""},
                  {gifts | 0x500012, {334, 36, 12, 18}, Look::Digits, ""},
                  {gifts | 0x500013, {322, 36, 12, 18}, Look::Digits, ""}},
                 {{{16, 36, 70, 14}, "FROM"}, {{16, 56, 70, 14}, "TO"}, {{312, 38, 10, 14}, "/"}}};
  // Six lines take 0x0A to 0x0F, filling the gap between label 9 and the digits at 0x10; a seventh
  // would collide with the first digit's number.
  for (uint32_t i = 0; i < 6; ++i)
    list.parts.push_back({gifts | (0x40000A + i), {16, 128 + static_cast<int>(i) * 20, 328, 16}, Look::Label, ""});
  all.push_back(list);
  const uint32_t info = Owner(POPUP_INFO_PANEL);
  all.push_back({POPUP_INFO_PANEL,
                 "InfoPanel",
                 "INFORMATION",
                 {220, 170, 360, 240},
                 {{info | 0x20000A, {140, 200, 80, 26}, Look::Push, "CLOSE"}},
                 {{{20, 50, 320, 14}, "THE CHANNEL'S ROOMS ARE LISTED"},
                  {{20, 70, 320, 14}, "ON THE LEFT. PICK ONE TO JOIN,"},
                  {{20, 90, 320, 14}, "OR CREATE A ROOM OF YOUR OWN."}}});
  const uint32_t item = Owner(POPUP_ITEM_INFO);
  DialogArt items{POPUP_ITEM_INFO,
                  "ItemInfo",
                  "ITEM",
                  {220, 150, 360, 300},
                  {{item | 0x200002, {140, 262, 80, 26}, Look::Push, "CLOSE"},
                   {item | 0x400003, {160, 40, 190, 16}, Look::Label, ""},
                   {item | 0x400004, {160, 62, 190, 16}, Look::Label, ""},
                   {item | 0x400005, {160, 84, 190, 16}, Look::Label, ""},
                   {item | 0x500006, {16, 36, 80, 80}, Look::Icon, ""}},
                  {{{104, 42, 50, 14}, "NAME"}, {{104, 64, 50, 14}, "COUNT"}, {{104, 86, 50, 14}, "EFFECT"}}};
  for (uint32_t i = 0; i < 5; ++i)
    items.parts.push_back({item | (0x400007 + i), {16, 130 + static_cast<int>(i) * 22, 328, 16}, Look::Label, ""});
  all.push_back(items);

  // The three kind buttons share the 0x209000 bits and are Still parts: a plain face on the frame,
  // the lit picture in a file of their own.
  const uint32_t announcer = Owner(POPUP_ANNOUNCER);
  all.push_back({POPUP_ANNOUNCER,
                 "Announcer",
                 "ANNOUNCEMENT",
                 {200, 180, 400, 240},
                 {{announcer | 0x200002, {100, 200, 90, 26}, Look::Push, "OK"},
                  {announcer | 0x200003, {210, 200, 90, 26}, Look::Push, "CANCEL"},
                  {announcer | 0x300004, {16, 34, 368, 60}, Look::LightField, ""},
                  {announcer | 0x209005, {16, 140, 120, 40}, Look::Still, "KIND 1"},
                  {announcer | 0x209006, {140, 140, 120, 40}, Look::Still, "KIND 2"},
                  {announcer | 0x209007, {264, 140, 120, 40}, Look::Still, "KIND 3"}},
                 {{{16, 110, 200, 14}, "CHOOSE THE KIND:"}}});
  const uint32_t whisper = Owner(POPUP_WHISPER_TARGET);
  all.push_back({POPUP_WHISPER_TARGET,
                 "Whisper",
                 "WHISPER",
                 {250, 230, 300, 150},
                 {{whisper | 0x400002, {16, 34, 268, 20}, Look::Label, ""},
                  {whisper | 0x300003, {30, 70, 240, 20}, Look::LightField, ""},
                  {whisper | 0x200004, {50, 112, 80, 26}, Look::Push, "OK"},
                  {whisper | 0x200005, {170, 112, 80, 26}, Look::Push, "CANCEL"}},
                 {}});
  return all;
}

// A button's face on the frame, as the frame shows it at rest.
void Face(Canvas& c, const Box& b, const std::string& caption) { DrawButtonFace(c, b, caption, 1, 8); }

// Frames of a button placed at the frame's origin (offsets relative to it), one per fill; the
// lit one's text is black.
Bytes FilledFrames(const Box& b, const std::string& caption, const std::vector<uint16_t>& fills) {
  std::vector<ButtonLook> looks;
  for (uint16_t fill : fills) looks.push_back({fill, kYellow, fill == kLit ? Rgb555(0, 0, 0) : kWhite});
  return ButtonFrames(b, caption, looks, 1, 8);
}

// A picture drawn at its place by the dialog: offsets 0.
Bytes PlacedFrames(const Box& b, const std::vector<std::string>& captions, uint16_t fill) {
  std::vector<ImageFrame> frames;
  for (const std::string& caption : captions) {
    Canvas c(b.w, b.h, fill);
    c.FrameRect(0, 0, b.w, b.h, kPanelEdge, 2);
    c.TextCentred(b.w / 2, b.h / 2 - 7, caption, kWhite, 2);
    frames.push_back(c.ToFrame());
  }
  return WriteImage(frames);
}

// The order of the fills is the order of the frames, as the Look comments list them. Looks without
// a picture fall to the default and give no bytes, but AddDialog asks HasPicture first and does
// not get there.
Bytes PartPicture(const Part& p) {
  switch (p.look) {
    // There is no resting frame here: AddDialog paints that look into the dialog's frame.
    case Look::Push:
      return ButtonFrames(p.box, p.caption, PushLooks(1), 2, 14);
    case Look::Toggle:
      return FilledFrames(p.box, p.caption + " ON", {kLit, kFace});
    case Look::Animated:
      return FilledFrames(p.box, p.caption, {kFace, Rgb555(160, 140, 80), kLit});
    case Look::StaysDown:
      return FilledFrames(p.box, p.caption, {Rgb555(112, 144, 224), kLit});
    case Look::Still:
      return PlacedFrames(p.box, {p.caption}, Rgb555(200, 120, 40));
    case Look::Digits:
      return DigitPictures(p.box.w, p.box.h, kYellow);
    case Look::FixedDigits:
      return DigitPictures(p.box.w, p.box.h, kYellow, static_cast<int16_t>(p.box.x), static_cast<int16_t>(p.box.y));
    // The part's own caption is not used; the three page texts are fixed.
    case Look::Pages:
      return PlacedFrames(p.box, {"COVER", "PAGE 1: THE LOBBY", "PAGE 2: THE ROOMS"}, kPageColour);
    case Look::Icon:
      // The size is a fixed 4 x 4 and not the part's box, since the item's sprite takes this
      // picture's place.
      return PlacedFrames(Box{0, 0, 4, 4}, {""}, kFace);
    default:
      return {};
  }
}

// Paints everything that is at rest into one frame canvas and writes the separate part files as it
// goes. The frame is stored after the loop, since each part may still draw on it.
void AddDialog(ArchiveWriter& archive, const DialogArt& d) {
  Canvas frame = DemoDialogFrame(d.at.w, d.at.h, d.title);
  for (const auto& [box, caption] : d.captions) frame.Text(box.x, box.y + 3, caption, kWhite);
  for (const Part& p : d.parts) {
    if (p.look == Look::DarkField || p.look == Look::LightField) {
      // The field grows 4 pixels to the left and 2 upwards, giving the text a margin, while its
      // right and bottom edges stay those of the box: {110, 44, 270, 20} is filled from (106, 42)
      // to (380, 64).
      frame.FillRect(p.box.x - 4, p.box.y - 2, p.box.w + 4, p.box.h + 2,
                     p.look == Look::DarkField ? kDarkField : kLightField);
      frame.FrameRect(p.box.x - 4, p.box.y - 2, p.box.w + 4, p.box.h + 2, kPanelEdge);
    } else if (p.look == Look::Push || p.look == Look::Toggle || p.look == Look::Animated ||
               p.look == Look::StaysDown) {
      Face(frame, p.box, p.look == Look::Toggle ? p.caption + " OFF" : p.caption);
    } else if (p.look == Look::Still) {
      Face(frame, p.box, p.caption);
    }
    if (HasPicture(p.look)) archive.AddFile(PartFile(d, p), PartPicture(p));
  }
  archive.AddFile(d.prefix + "_Frame.kxs",
                  WriteImage({frame.ToFrame(static_cast<int16_t>(d.at.x), static_cast<int16_t>(d.at.y))}));
  // Rectangle n is the part whose id ends in n; the frame's is on the screen, the others relative.
  NumberedRects rects;
  // Number 1 matches the frame's id ending in 1 that DemoDialogRecord lists first.
  rects.Set(1, d.at.AsRect());
  for (const Part& p : d.parts) rects.Set(p.id, p.box.AsRect());
  archive.AddFile(d.prefix + "_Rect.dat", WriteHitRects(rects.All()));
}

}  // namespace

// Searches by kind and takes the first match. The record is reset before entries are added, and
// for an unknown kind it is left as it was.
bool DemoDialogRecord(int kind, LayoutRecord& record) {
  for (const DialogArt& d : Dialogs()) {
    if (d.kind != kind) continue;
    record = LayoutRecord{};
    record.label = "DIALOG";
    record.key = static_cast<uint32_t>(kind);
    record.name = d.prefix + "_Rect.dat";
    // The frame goes first, ahead of the parts that lie on it, and its file and number are the
    // ones AddDialog writes.
    record.defs.push_back({Owner(kind) | 0x100001u, d.prefix + "_Frame.kxs"});
    for (const Part& p : d.parts) record.defs.push_back({p.id, HasPicture(p.look) ? PartFile(d, p) : ""});
    return true;
  }
  return false;
}

void AddDemoDialogFiles(ArchiveWriter& archive) {
  for (const DialogArt& d : Dialogs()) AddDialog(archive, d);
}

}  // namespace assets
