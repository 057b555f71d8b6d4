// DemoSelect: the song and album dialogs drawn plainly. The two selection dialogs cover the whole
// frame (their frames lie at the screen's origin, so their rectangles are screen positions); the
// album info and the browser are smaller panels whose rectangles are relative to their frames.
#include "assets/DemoSelect.h"

#include <string>
#include <vector>

#include "Controls/ControlIds.h"
#include "Utility/HitRectFile.h"
#include "Vocabulary/StateIds.h"
#include "assets/ArchiveWriter.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"
#include "assets/WidgetArt.h"

namespace assets {

namespace {

const uint16_t kPanel = Rgb555(24, 32, 80);
const uint16_t kOn = Rgb555(230, 150, 40);
const uint16_t kBar = Rgb555(90, 200, 255);

// A layout under construction: the definitions in order, the child groups, the rectangles by
// number (the id's low twelve bits) and the frame's picture with the faces drawn on it.
class Sheet {
 public:
  // The frame is always number 1: its definition goes in first and its rectangle keeps the screen
  // position, while rectangles added later are relative to it. The owner is shifted into the id's
  // top byte, so 0x29 gives 0x29000000. In the four sheets below it is the popup's kind plus 0x20.
  Sheet(int kind, uint32_t owner, const std::string& prefix, const Box& frame, const std::string& title)
      : m_nOwner(owner << 24), m_Prefix(prefix), m_Frame(frame), m_Canvas(frame.w, frame.h, kPanel) {
    m_Record.label = "DIALOG";
    m_Record.key = static_cast<uint32_t>(kind);
    // Files() builds this name again from the prefix when it writes the rectangles, so the two
    // must stay the same. The frame picture's name below is tied to Files() in the same way.
    m_Record.name = prefix + "_Rect.dat";
    m_Canvas.FrameRect(0, 0, frame.w, frame.h, kPanelEdge, 2);
    m_Canvas.FillRect(2, 2, frame.w - 4, 20, kTitleBar);
    m_Canvas.Text(10, 6, title, kWhite, 2);
    m_Record.defs.push_back({m_nOwner | 0x100001u, prefix + "_Frame.kxs"});
    m_Rects.Set(1, frame.AsRect());
  }

  // Gives direct access to the frame's picture for decoration that needs no control id. Drawing
  // must be done before Files() is called, as that is where the canvas becomes an image.
  Canvas& Art() { return m_Canvas; }
  // Joins owner, kind and number by OR, so n must stay below 0x1000; a larger one would run into
  // the style bits, which start there.
  uint32_t Id(uint32_t kind, uint32_t n) const { return m_nOwner | kind | n; }

  // A button of the style with two frames (hovered, pressed) and its face on the frame.
  void AddButton(uint32_t style, uint32_t n, const Box& b, const std::string& label, int scale = 1) {
    // The number goes into the name in decimal: sort button 0x41 of the music sheet becomes
    // "SelMusic_Button65.kxs".
    const std::string file = m_Prefix + "_Button" + std::to_string(n) + ".kxs";
    // The resting look exists only here, as part of the frame's picture, because the button's own
    // file holds just the hovered and pressed frames. A new box therefore moves the face and the
    // hit rectangle together.
    m_Canvas.FillRect(b.x, b.y, b.w, b.h, kFace);
    m_Canvas.FrameRect(b.x, b.y, b.w, b.h, kPanelEdge);
    // A line of text is 7 pixels high per scale step, so a 30 high button at scale 2 starts its
    // label (30 - 14) / 2 = 8 pixels down.
    m_Canvas.TextCentred(b.x + b.w / 2, b.y + (b.h - 7 * scale) / 2, label, kWhite, scale);
    m_Files.push_back(
        {file, ButtonFrames(b, label, {ButtonLook{kHover}, ButtonLook{kOn, kYellow, kBox}}, scale, 7 * scale, 1)});
    Add(Id(KIND_BUTTON | style, n), file, b);
  }
  // The text is painted into the frame's picture and does not reach the definition, which stays
  // empty. Without text only the id and the rectangle are registered.
  void AddLabel(uint32_t n, const Box& b, const std::string& text = "") {
    if (!text.empty()) m_Canvas.Text(b.x, b.y + 2, text, kPanelEdge, 1);
    Add(Id(KIND_LABEL, n), "", b);
  }
  // A typed image (shown by the dialog at its rectangle), with its file.
  void AddPicture(uint32_t n, const Box& b, const std::string& file, Bytes bytes) {
    // Empty bytes add no file. This serves controls that name no picture and controls that reuse a
    // file another one has already supplied, which would otherwise be listed twice.
    if (!bytes.empty()) m_Files.push_back({file, std::move(bytes)});
    Add(Id(KIND_TYPED_IMAGE, n), file, b);
  }
  // Definition and rectangle are entered together so that neither can be missing. The rectangles
  // are kept by number alone, so a number may be used once per sheet, even across different kinds.
  void Add(uint32_t id, const std::string& text, const Box& b) {
    m_Record.defs.push_back({id, text});
    m_Rects.Set(id, b.AsRect());
  }
  // Widgets of one sub-kind share their children's group; the children's rectangles are relative
  // to the widget.
  void AddGroup(uint32_t key, const std::vector<std::pair<uint32_t, std::pair<Box, std::string>>>& children) {
    // The key equals the kind bits of the widgets it serves: 0x17000 for the list rows. The
    // children's rectangles go into the same numbered set as the sheet's own, so their numbers
    // must not repeat any used there. No files are added for children; a picture named here needs
    // its own AddFile.
    LayoutGroup group;
    group.key = key;
    for (const auto& [id, child] : children) {
      group.defs.push_back({id, child.second});
      m_Rects.Set(id, child.first.AsRect());
    }
    m_Record.groups.push_back(group);
  }
  void AddFile(const std::string& name, Bytes bytes) { m_Files.push_back({name, std::move(bytes)}); }

  LayoutRecord Record() const { return m_Record; }
  // Finishes the sheet without changing it: the collected files are copied, then the frame picture
  // and the rectangle file are made from the current state. Whatever is added or drawn after this
  // call is missing from the result. The frame's corner is stored as the picture's offset, for
  // example 200, 110 for the album panels.
  std::vector<std::pair<std::string, Bytes>> Files() const {
    std::vector<std::pair<std::string, Bytes>> files = m_Files;
    files.push_back({m_Prefix + "_Frame.kxs",
                     WriteImage({m_Canvas.ToFrame(static_cast<int16_t>(m_Frame.x), static_cast<int16_t>(m_Frame.y))})});
    files.push_back({m_Prefix + "_Rect.dat", WriteHitRects(m_Rects.All())});
    return files;
  }

 private:
  uint32_t m_nOwner;
  std::string m_Prefix;
  // In screen coordinates; its size is also the canvas size, its corner the picture's offset.
  Box m_Frame;
  Canvas m_Canvas;
  LayoutRecord m_Record;
  NumberedRects m_Rects;
  // Holds button faces and extra pictures only; the frame picture and the rectangle file are made
  // in Files().
  std::vector<std::pair<std::string, Bytes>> m_Files;
};

// Frames 1 to n of labelled boxes (placed by the dialog at a rectangle).
Bytes Labelled(int w, int h, const std::vector<std::string>& labels, uint16_t fill) {
  std::vector<ImageFrame> frames;
  // The order of the labels is the order of the frames, so a label inserted in the middle
  // renumbers those after it.
  for (const std::string& label : labels) {
    Canvas c(w, h, fill);
    c.FrameRect(0, 0, w, h, kWhite);
    c.TextCentred(w / 2, (h - 7) / 2, label, kWhite, 1);
    frames.push_back(c.ToFrame());
  }
  return WriteImage(frames);
}

// The hover frame that the waiting room draws over the row under the mouse: a keyed outline,
// drawn one pixel above the row (and the album's seven to the left of it).
Bytes HoverFrame(int w, int h) {
  Canvas c(w, h, kKey);
  c.FrameRect(0, 0, w, h, kYellow, 1);
  ImageOptions keyed;
  // The whole inside is filled with the key colour, so only the yellow outline covers the row and
  // its text stays visible.
  keyed.colorKey = kKey;
  return WriteImage({c.ToFrame()}, keyed);
}

// A bar sprite: frame r + 1 lights row r, placed by its offset from the bar's position.
Bytes BarSprite(int barX, int barY, const Box& firstRow, int step, int rows) {
  std::vector<SpriteFrame> frames;
  for (int r = 0; r < rows; ++r) {
    Canvas c(firstRow.w, firstRow.h, kBar);
    // Keying out the inside leaves a border two pixels wide, so the lit row's contents show
    // through.
    c.FillRect(2, 2, firstRow.w - 4, firstRow.h - 4, kKey);
    // Offsets count from the bar's position, not from the screen's origin. For the music list,
    // with the bar at 87, 49 and the first row at 100, 112, row 0 gets 13, 63 and row 14 gets 13,
    // 63 + 14 * 24 = 399.
    frames.push_back(SpriteFrameFromImage(
        c.ToFrame(static_cast<int16_t>(firstRow.x - barX), static_cast<int16_t>(firstRow.y + r * step - barY)), kKey));
  }
  return WriteSprite(frames);
}

// ---- music selection (kind 9) ----

constexpr int kMusicRowX = 100, kMusicRowY = 112, kMusicRowW = 370, kMusicRowH = 22, kMusicRowStep = 24;

// Control numbers are given in hexadecimal runs that must not overlap: the twelve genres take 0x06
// to 0x11, the fifteen rows 0x12 to 0x20 and the ten speeds 0x27 to 0x30. Lengthening a loop can
// run into the next block and replace its rectangles.
Sheet MusicSheet() {
  Sheet s(POPUP_SELECT_MUSIC, 0x29, "SelMusic", {0, 0, 800, 600}, "SELECT MUSIC");
  const char* const genres[12] = {"BAL",  "ROCK", "DANCE", "TECH", "HIP", "R&B",
                                  "JAZZ", "FUNK", "CLAS",  "TRAD", "ETC", "ALL"};
  for (uint32_t g = 0; g < 12; ++g)
    s.AddButton(0x1000, 0x06 + g, {20 + static_cast<int>(g) * 64, 30, 60, 20}, genres[g]);
  const char* const sorts[4] = {"DATE", "LEVEL", "TITLE", "TIME"};
  const int sortX[4] = {100, 300, 360, 420};
  for (uint32_t i = 0; i < 4; ++i) s.AddButton(0x0000, 0x41 + i, {sortX[i], 86, i == 0 ? 190 : 56, 20}, sorts[i]);
  s.Art().Text(kMusicRowX + 4, 70, "TITLE / LEVEL / TIME", kPanelEdge, 1);
  for (uint32_t r = 0; r < 15; ++r) {
    // Fifteen rows with a step of 24 put the last one at y 448, ending at 470, just above the page
    // buttons at 480.
    const Box row{kMusicRowX, kMusicRowY + static_cast<int>(r) * kMusicRowStep, kMusicRowW, kMusicRowH};
    s.Art().FillRect(row.x, row.y, row.w, row.h, kBox);
    s.Add(s.Id(0x17000, 0x12 + r), "", row);
    // The icon sits left of the row, from x 60 to 96, and one pixel lower, which centres its 20
    // pixels in the row's 22.
    s.AddPicture(0x45 + r, {60, row.y + 1, 36, 20}, "", {});
  }
  // One set of children serves all fifteen rows. Their boxes are relative to the row: the second
  // label, at 262, 4, lands at 362, 164 in row 2, which starts at 100, 160.
  s.AddGroup(0x17000, {{s.Id(KIND_LABEL, 0x60), {{6, 4, 250, 14}, ""}},
                       {s.Id(KIND_LABEL, 0x61), {{262, 4, 40, 14}, ""}},
                       {s.Id(KIND_LABEL, 0x62), {{306, 4, 60, 14}, ""}}});
  s.AddButton(0, 0x04, {100, 480, 70, 24}, "< PREV");
  s.AddLabel(0x3F, {250, 484, 100, 16});
  s.AddButton(0, 0x05, {400, 480, 70, 24}, "NEXT >");
  const char* const difficulties[3] = {"EX", "NX", "HX"};
  for (uint32_t d = 0; d < 3; ++d)
    s.AddButton(0x1000, 0x24 + d, {500 + static_cast<int>(d) * 94, 70, 88, 26}, difficulties[d], 2);
  for (uint32_t i = 0; i < 5; ++i) s.AddLabel(0x35 + i, {500, 112 + static_cast<int>(i) * 22, 280, 16});
  s.Art().FillRect(500, 230, 160, 120, kBox);
  s.AddPicture(0x40, {500, 230, 160, 120}, "", {});
  s.Art().Text(500, 362, "RANDOM LEVELS", kPanelEdge, 1);
  const char* const ranges[4] = {"1-5", "5-9", "9-13", "13+"};
  for (uint32_t i = 0; i < 4; ++i) s.AddButton(0, 0x31 + i, {500 + static_cast<int>(i) * 70, 374, 64, 24}, ranges[i]);
  s.Art().Text(500, 414, "NOTE SPEED", kPanelEdge, 1);
  for (uint32_t i = 0; i < 10; ++i)
    s.AddButton(0x1000, 0x27 + i, {500 + static_cast<int>(i) * 28, 426, 24, 24}, std::to_string(i + 1));
  s.AddButton(0, 0x02, {500, 540, 130, 30}, "OK", 2);
  s.AddButton(0, 0x03, {650, 540, 130, 30}, "CANCEL", 2);
  s.AddFile("SelectMusic_Bar.kxi",
            BarSprite(87, 49, {kMusicRowX, kMusicRowY, kMusicRowW, kMusicRowH}, kMusicRowStep, 15));
  // Two pixels taller than the row, since it is drawn one pixel above it and so also reaches one
  // below: 370 x 24 for a 370 x 22 row.
  s.AddFile("Dialog_SelectMusicMM.kxs", HoverFrame(kMusicRowW, kMusicRowH + 2));
  s.AddFile("SelectMusic_thisweek.kxs", Labelled(36, 20, {"NEW", "NEW!"}, Rgb555(200, 40, 40)));
  s.AddFile("SelectMusic_Best50.kxs", Labelled(36, 20, {"TOP", "TOP!"}, Rgb555(40, 140, 40)));
  s.AddFile("SelectMusic_lastweek.kxs", Labelled(36, 20, {"LAST"}, Rgb555(120, 80, 160)));
  Canvas none(160, 120, Rgb555(40, 40, 40));
  none.FrameRect(0, 0, 160, 120, kPanelEdge);
  none.TextCentred(80, 50, "NO IMAGE", kPanelEdge, 2);
  s.AddFile("SMI_NoImage.kxs", WriteImage({none.ToFrame()}));
  return s;
}

// ---- album selection (kind 14) ----

constexpr int kAlbumRowX = 140, kAlbumRowY = 110, kAlbumRowW = 390, kAlbumRowH = 22, kAlbumRowStep = 24;

Sheet AlbumSheet() {
  Sheet s(POPUP_SELECT_ALBUM, 0x2E, "SelAlbum", {0, 0, 800, 600}, "SELECT ALBUM");
  // Nine frames: 1 to 8 for the numbered planets and the ninth for having none.
  s.AddPicture(0x16, {20, 40, 100, 40}, "SelectAlbum_Planet.kxs",
               Labelled(100, 40,
                        {"PLANET 1", "PLANET 2", "PLANET 3", "PLANET 4", "PLANET 5", "PLANET 6", "PLANET 7", "PLANET 8",
                         "NO PLANET"},
                        kTitleBar));
  const char* const headers[4] = {"NO.", "NAME", "LEVEL", "SONGS"};
  const Box headerBoxes[4] = {{140, 84, 50, 20}, {194, 84, 200, 20}, {398, 84, 60, 20}, {462, 84, 68, 20}};
  for (uint32_t i = 0; i < 4; ++i) s.AddButton(0, 0x04 + i, headerBoxes[i], headers[i]);
  for (uint32_t r = 0; r < 15; ++r) {
    const Box row{kAlbumRowX, kAlbumRowY + static_cast<int>(r) * kAlbumRowStep, kAlbumRowW, kAlbumRowH};
    s.Art().FillRect(row.x, row.y, row.w, row.h, kBox);
    s.Add(s.Id(0x17000, 0x17 + r), "", row);
  }
  s.AddGroup(0x17000, {{s.Id(KIND_LABEL, 0x50), {{58, 4, 200, 14}, ""}},
                       {s.Id(KIND_TYPED_IMAGE, 0x51), {{4, 3, 48, 16}, "SelectAlbum_Mark.kxs"}},
                       {s.Id(KIND_LABEL, 0x52), {{262, 4, 56, 14}, ""}},
                       {s.Id(KIND_LABEL, 0x53), {{322, 4, 66, 14}, ""}}});
  // The group above only names this picture, so its file has to be added separately.
  s.AddFile("SelectAlbum_Mark.kxs", Labelled(48, 16, {"HOT"}, Rgb555(200, 40, 40)));
  s.AddButton(0, 0x08, {140, 480, 70, 24}, "< PREV");
  s.AddLabel(0x15, {290, 484, 100, 16});
  s.AddButton(0, 0x09, {460, 480, 70, 24}, "NEXT >");
  s.Art().FillRect(560, 40, 200, 100, kBox);
  s.AddPicture(0x0A, {560, 40, 200, 100}, "", {});
  s.AddLabel(0x2A, {560, 150, 180, 16});
  s.AddPicture(0x2B, {744, 148, 36, 20}, "SelectAlbum_Class.kxs",
               Labelled(36, 20, {"EX", "NX", "HX"}, Rgb555(160, 60, 60)));
  s.AddLabel(0x2C, {560, 172, 100, 16});
  s.AddLabel(0x2D, {680, 172, 100, 16});
  for (uint32_t i = 0; i < 10; ++i) {
    s.AddLabel(0x2E + i, {600, 200 + static_cast<int>(i) * 22, 180, 16});
    // Shares the class picture that control 0x2B supplied, hence the empty bytes.
    s.AddPicture(0x38 + i, {560, 198 + static_cast<int>(i) * 22, 36, 20}, "SelectAlbum_Class.kxs", {});
  }
  s.Art().Text(140, 516, "NOTE SPEED", kPanelEdge, 1);
  // The first speed button stands for speed index 9, the others for 0 to 8.
  s.AddButton(0x1000, 0x0B, {140 + 9 * 30, 528, 26, 24}, "10");
  for (uint32_t i = 0; i < 9; ++i)
    s.AddButton(0x1000, 0x0C + i, {140 + static_cast<int>(i) * 30, 528, 26, 24}, std::to_string(i + 1));
  s.AddButton(0, 0x02, {500, 550, 130, 30}, "OK", 2);
  s.AddButton(0, 0x03, {650, 550, 130, 30}, "CANCEL", 2);
  s.AddFile("SelectAlbum_Bar.kxi",
            BarSprite(133, 54, {kAlbumRowX, kAlbumRowY, kAlbumRowW, kAlbumRowH}, kAlbumRowStep, 15));
  // Fourteen pixels wider than the row, seven on each side, because it starts seven to the left:
  // 404 x 24.
  s.AddFile("Dialog_SelectAlbumOver.kxs", HoverFrame(kAlbumRowW + 14, kAlbumRowH + 2));
  return s;
}

// ---- album info (13) and browser (4): one page, relative to the panel ----

Sheet AlbumPageSheet(int kind) {
  // Both kinds share the numbers 0x02 to 0x0F; the browser adds 0x10 and 0x11 for paging. The
  // prefix and the class picture's name differ, so the two sheets' files do not collide in the
  // archive.
  const bool browser = kind == POPUP_ALBUM_BROWSER;
  const uint32_t owner = browser ? 0x24 : 0x2D;
  Sheet s(kind, owner, browser ? "AlbumBrowser" : "AlbumInfo", {200, 110, 400, 360}, browser ? "ALBUMS" : "ALBUM INFO");
  s.AddLabel(0x03, {20, 36, 300, 16});
  s.AddLabel(0x04, {250, 58, 130, 16});
  s.AddPicture(0x05, {330, 34, 36, 20}, browser ? "AlbumBrowser_Class.kxs" : "AlbumInfo_Class.kxs",
               Labelled(36, 20, {"EX", "NX", "HX"}, Rgb555(160, 60, 60)));
  for (uint32_t i = 0; i < 10; ++i) s.AddLabel(0x06 + i, {30, 84 + static_cast<int>(i) * 22, 340, 16});
  s.AddButton(0, 0x02, {150, 318, 100, 28}, "CLOSE", 2);
  if (browser) {
    s.AddButton(0, 0x11, {20, 318, 100, 28}, "< PREV", 1);
    s.AddButton(0, 0x10, {280, 318, 100, 28}, "NEXT >", 1);
  }
  return s;
}

// The pictures of the demo albums, by their ids.
Bytes AlbumPicture(int id) {
  // The remainders keep the channels within a byte for ids from 0 up: red 40 to 239, blue 51 to
  // 200. Id 1 gives 77 and 177, id 5 gives 225 and 85, so the albums are easy to tell apart.
  Canvas c(200, 100, Rgb555(static_cast<uint8_t>(40 + id * 37 % 200), 60, static_cast<uint8_t>(200 - id * 23 % 150)));
  c.FrameRect(0, 0, 200, 100, kWhite, 2);
  c.TextCentred(100, 40, "ALBUM " + std::to_string(id), kWhite, 2);
  return WriteImage({c.ToFrame()});
}

}  // namespace

// Builds the whole sheet and keeps only its record. For a kind that is not handled here the record
// is left untouched and the result is false.
bool DemoSelectPopupRecord(int kind, LayoutRecord& record) {
  switch (kind) {
    case POPUP_SELECT_MUSIC:
      record = MusicSheet().Record();
      return true;
    case POPUP_SELECT_ALBUM:
      record = AlbumSheet().Record();
      return true;
    case POPUP_ALBUM_INFO:
    case POPUP_ALBUM_BROWSER:
      record = AlbumPageSheet(kind).Record();
      return true;
    default:
      return false;
  }
}

// Builds the sheets afresh rather than sharing them with DemoSelectPopupRecord. The names still
// match because a sheet depends on nothing but its kind.
std::vector<std::pair<std::string, Bytes>> DemoSelectFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const Sheet& s :
       {MusicSheet(), AlbumSheet(), AlbumPageSheet(POPUP_ALBUM_INFO), AlbumPageSheet(POPUP_ALBUM_BROWSER)})
    for (auto& file : s.Files()) files.push_back(std::move(file));
  // Album 3 has no picture: it shows the stand-in.
  for (int id : {1, 2, 4, 5}) files.push_back({"ASI_" + std::to_string(id) + ".kxs", AlbumPicture(id)});
  return files;
}

// Seventeen albums are two more than the dialog's fifteen rows, so the list does not fit on one
// page. Their ids run from 3 to 19, all on planet 2.
std::vector<AlbumSpec> DemoSelectAlbums() {
  const char* const names[17] = {"Amber Set",  "Blue Set",   "Circuit Set", "Dust Set",  "Echo Set", "Fable Set",
                                 "Glass Set",  "Hollow Set", "Iron Set",    "Jade Set",  "Kite Set", "Lantern Set",
                                 "Mirror Set", "Neon Set",   "Opal Set",    "Paper Set", "Quiet Set"};
  std::vector<AlbumSpec> albums;
  for (uint32_t i = 0; i < 17; ++i) {
    AlbumSpec a;
    a.planet = 2;
    a.albumId = 3 + i;
    a.name = names[i];
    a.difficultyClass = static_cast<uint8_t>(i % 3);
    // Steps of 5 modulo 13 scatter the levels over 2 to 14 instead of leaving them in list order:
    // 2, 7, 12, 4 and so on, repeating after thirteen albums.
    a.level = static_cast<uint8_t>(2 + (i * 5) % 13);
    a.mark = i % 4 == 0 ? 1 : 0;
    a.price = i == 2 ? 50 : 0;
    const uint32_t count = 2 + i % 4;
    // Takes two to five consecutive songs from the ids 1004 to 1020, wrapping at the end: album
    // index 15 gets 1019, 1020, 1004, 1005 and 1006. The difficulty cycles through 0 to 2. With
    // the extra entries below an album has at most six songs, within the ten lines the dialogs
    // offer.
    for (uint32_t k = 0; k < count; ++k) a.songs.push_back({1004 + (i + k) % 17, static_cast<uint16_t>((i + k) % 3)});
    if (i == 5) a.songs.push_back({4444, 0});  // not in the catalogue
    if (i == 7) a.songs.push_back({1005, 3});  // a difficulty no song has
    albums.push_back(a);
  }
  return albums;
}

// The list is a temporary owned by this loop, so each file's bytes can be moved out instead of
// copied.
void AddDemoSelectFiles(ArchiveWriter& archive) {
  for (auto& [name, bytes] : DemoSelectFiles()) archive.AddFile(name, std::move(bytes));
}

}  // namespace assets
