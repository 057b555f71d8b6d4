// DemoShops: the layouts of the item shop, the my-items screen and the music shop with the ids
// their screens look up, their hit-rectangle files (rectangle n is the one of the ids ending in n)
// and plain placeholder art: a backdrop that names every place, push-button frames, digit and
// widget pictures.
#include "assets/DemoShops.h"

#include <algorithm>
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
const uint16_t kSlot = Rgb555(16, 16, 40);

struct Place {
  uint32_t id;  // without the owner code
  int x, y, w, h;
  std::string label;  // drawn on the backdrop
  std::string file;   // the definition's text
};

// One screen's layout: its places, widget child groups and pictures.
struct ShopLayout {
  int screen;
  std::string prefix;
  std::vector<Place> places;
  std::vector<LayoutGroup> groups;
  std::vector<std::pair<uint32_t, Rect>> childRects;  // rectangle number, rectangle
  std::vector<std::pair<std::string, Bytes>> files;
};

uint32_t Owner(int screen) { return static_cast<uint32_t>(0x10 + screen) << 24; }

Bytes Blank(int w, int h, uint16_t colour) {
  return WriteImage({SolidFrame(static_cast<uint16_t>(w), static_cast<uint16_t>(h), colour, colour)});
}

void AddButton(ShopLayout& l, uint32_t id, int x, int y, int w, int h, const std::string& label) {
  Place p{id, x, y, w, h, label, l.prefix + "_B" + std::to_string(id & CONTROL_RECT_MASK) + ".kxs"};
  l.files.push_back({p.file, ButtonFrames(Box{p.x, p.y, p.w, p.h}, p.label, PushLooks(0), 1, 8)});
  l.places.push_back(p);
}
void AddPlace(ShopLayout& l, uint32_t id, int x, int y, int w, int h, const std::string& label = "",
              const std::string& file = "") {
  l.places.push_back({id, x, y, w, h, label, file});
}

// A widget group of children: kind and rectangle relative to the widget, from rectangle number n.
void AddGroup(ShopLayout& l, uint32_t key, uint32_t firstRect, const std::vector<std::pair<uint32_t, Rect>>& children,
              const std::string& pictureFile) {
  LayoutGroup group;
  group.key = key;
  uint32_t n = firstRect;
  for (const auto& [kind, rect] : children) {
    group.defs.push_back({Owner(l.screen) | kind | n, kind == KIND_IMAGE ? pictureFile : ""});
    l.childRects.push_back({n, rect});
    ++n;
  }
  l.groups.push_back(group);
}

// The four page digits (page tens, ones, count tens, ones) from id first at (x, y): screen images
// are drawn at their frames' offsets, so each place has its own picture.
void AddDigits(ShopLayout& l, uint32_t first, int x, int y) {
  for (int d = 0; d < 4; ++d) {
    const int at = x + d * 16 + (d >= 2 ? 6 : 0);
    const std::string file = l.prefix + "_Digit" + std::to_string(d) + ".kxs";
    AddPlace(l, first + static_cast<uint32_t>(d), at, y, 14, 20, "", file);
    l.files.push_back({file, DigitPictures(14, 20, kYellow, static_cast<int16_t>(at), static_cast<int16_t>(y))});
  }
}

// The cart rows' (and transfer rows') children: index, kind icon, name, price, highlight.
void AddRowGroup(ShopLayout& l, uint32_t key, uint32_t firstRect) {
  AddGroup(l, key, firstRect,
           {{KIND_LABEL, {4, 3, 24, 17}},
            {KIND_IMAGE, {26, 2, 40, 18}},
            {KIND_LABEL, {44, 3, 170, 17}},
            {KIND_LABEL, {172, 3, 250, 17}},
            {KIND_IMAGE, {0, 0, 250, 20}}},
           l.prefix + "_RowPicture.kxs");
  l.files.push_back({l.prefix + "_RowPicture.kxs", LabelPictures(14, 14, {"I", "S", "T"}, kYellow)});
}

ShopLayout ItemShop() {
  ShopLayout l{SCREEN_ITEM_SHOP, "IShop", {}, {}, {}, {}};
  AddPlace(l, 0x100001, 0, 0, 800, 600, "", "IShop_Back.kxs");
  AddButton(l, 0x200002, 690, 560, 100, 30, "LOBBY");
  AddButton(l, 0x200003, 580, 560, 100, 30, "MY ITEMS");
  AddButton(l, 0x200005, 690, 520, 100, 30, "SELL");
  AddButton(l, 0x200008, 250, 8, 30, 24, "<");
  AddButton(l, 0x200009, 470, 8, 30, 24, ">");
  AddButton(l, 0x200098, 290, 8, 170, 24, "BRANDS");
  const char* tabs[5] = {"SET", "CLOTHES", "ACCESS", "HEAD", "INSTR"};
  for (int t = 0; t < 5; ++t) AddButton(l, 0x20100A + t, 250 + t * 86, 40, 82, 24, tabs[t]);
  for (int s = 0; s < 6; ++s) AddButton(l, 0x208012 + s, 250 + s * 72, 68, 68, 20, "SUB " + std::to_string(s));
  for (int b = 0; b < 12; ++b)
    AddButton(l, 0x20109A + b, 250 + (b % 6) * 72, 92 + (b / 6) * 22, 68, 20,
              b == 0 ? "ALL" : "BRAND " + std::to_string(b));
  AddButton(l, 0x202006, 20, 300, 60, 22, "MALE");
  AddButton(l, 0x202007, 90, 300, 60, 22, "FEMALE");
  AddButton(l, 0x20006B, 160, 300, 60, 22, "RESET");
  // The catalogue: two cells a row, four rows.
  for (int c = 0; c < 8; ++c) {
    const int x = 250 + (c % 2) * 260, y = 140 + (c / 2) * 92;
    AddPlace(l, 0x600035 + c, x + 4, y + 4, 60, 60, "");
    AddButton(l, 0x200018 + c, x + 70, y + 44, 80, 22, "TO CART");
    AddButton(l, 0x200063 + c, x + 156, y + 44, 80, 22, "TRY ON");
    AddPlace(l, 0x400020 + c, x + 70, y + 8, 170, 14);
  }
  for (int r = 0; r < 4; ++r) AddPlace(l, KIND_WIDGET | 0xD000 | (0x087 + r), 250, 140 + r * 92, 510, 86);
  AddGroup(l, 0x1D000, 0x100,
           {{KIND_IMAGE, {0, 0, 510, 86}},
            {KIND_AVATAR, {4, 2, 127, 84}},
            {KIND_LABEL, {140, 4, 400, 18}},
            {KIND_LABEL, {140, 20, 400, 34}},
            {KIND_LABEL, {140, 34, 400, 48}},
            {KIND_LABEL, {140, 48, 400, 62}},
            {KIND_LABEL, {400, 20, 500, 34}},
            {KIND_LABEL, {400, 34, 500, 48}},
            {KIND_IMAGE, {140, 62, 300, 84}},
            {KIND_IMAGE, {320, 62, 410, 84}},
            {KIND_IMAGE, {420, 62, 505, 84}}},
           "IShop_SetPicture.kxs");
  l.files.push_back({"IShop_SetPicture.kxs", LabelPictures(90, 22, {"SET", "BUY", "TRY"}, kYellow)});
  // The bag and the cart share the lower panel.
  for (int s = 0; s < 10; ++s) {
    AddPlace(l, 0x60003D + s, 250 + s * 50, 520, 44, 44, "");
    AddPlace(l, 0x4000C0 + s, 250 + s * 50, 566, 44, 14);
  }
  AddPlace(l, 0x600052, 20, 380, 200, 130, "KEEPER");
  AddPlace(l, 0x60006C, 20, 540, 100, 22, "CATALOGUE");
  AddPlace(l, 0x60006D, 130, 540, 100, 22, "CART");
  AddPlace(l, 0x50006E, 250, 500, 420, 100, "", "IShop_CartPanel.kxs");
  l.files.push_back({"IShop_CartPanel.kxs", Blank(420, 100, kPanel)});
  for (int r = 0; r < 5; ++r) AddPlace(l, KIND_WIDGET | 0xB000 | (0x075 + r), 254, 502 + r * 19, 250, 19);
  AddRowGroup(l, 0x1B000, 0x110);
  AddButton(l, 0x20006F, 520, 504, 70, 24, "BUY");
  AddButton(l, 0x200070, 596, 504, 70, 24, "GIFT");
  AddButton(l, 0x200071, 520, 534, 30, 24, "<");
  AddButton(l, 0x200072, 636, 534, 30, 24, ">");
  AddPlace(l, 0x400074, 520, 564, 146, 14);
  AddDigits(l, 0x50007A, 556, 536);
  AddPlace(l, 0x4000B4, 20, 6, 200, 14);
  AddPlace(l, 0x4000B0, 20, 26, 150, 16, "GEM");
  AddPlace(l, 0x4000B1, 20, 46, 150, 16, "CASH");
  AddPlace(l, 0x4000B2, 520, 582, 70, 16, "");
  AddPlace(l, 0x4000B3, 596, 582, 70, 16, "");
  AddPlace(l, KIND_SCROLLBAR | 0x2000 | 0x047, 764, 140, 16, 360);
  AddPlace(l, KIND_SCROLLBAR | 0x3000 | 0x048, 750, 520, 16, 60);
  AddPlace(l, KIND_AVATAR | 0x034, 20, 70, 212, 220);
  return l;
}

ShopLayout MyItems() {
  ShopLayout l{SCREEN_MY_ITEMS, "MyItems", {}, {}, {}, {}};
  AddPlace(l, 0x100001, 0, 0, 800, 600, "", "MyItems_Back.kxs");
  AddButton(l, 0x200002, 690, 560, 100, 30, "LOBBY");
  AddButton(l, 0x200003, 580, 560, 100, 30, "SHOP");
  AddButton(l, 0x200004, 690, 520, 100, 30, "SELL");
  AddButton(l, 0x200045, 520, 520, 30, 24, "<");
  AddButton(l, 0x200046, 636, 520, 30, 24, ">");
  AddButton(l, 0x200063, 20, 440, 100, 24, "ALBUMS");
  AddButton(l, 0x203032, 20, 320, 100, 22, "INFO");
  const char* boxes[15] = {"INSTR", "HAT",    "ACC",   "GLOVE", "NECK",   "TOP", "PANTS", "GLASS",
                           "EAR",   "CL-ACC", "SHOES", "WINGS", "IN-ACC", "PET", "ACC 2"};
  for (int b = 0; b < 15; ++b) AddPlace(l, 0x600013 + b, 260 + (b % 5) * 100, 60 + (b / 5) * 90, 90, 80, boxes[b]);
  for (int s = 0; s < 10; ++s) {
    AddPlace(l, 0x600022 + s, 250 + s * 50, 440, 44, 44, "");
    AddPlace(l, 0x400070 + s, 250 + s * 50, 486, 44, 14);
  }
  AddPlace(l, 0x600042, 250, 410, 100, 22, "BAG");
  AddPlace(l, 0x600043, 360, 410, 100, 22, "TRANSFER");
  for (int r = 0; r < 5; ++r) AddPlace(l, KIND_WIDGET | 0xC000 | (0x047 + r), 254, 440 + r * 19, 250, 19);
  AddRowGroup(l, 0x1C000, 0x110);
  AddDigits(l, 0x50004C, 556, 522);
  AddPlace(l, KIND_SCROLLBAR | 0x1000 | 0x02C, 750, 440, 16, 60);
  AddPlace(l, KIND_AVATAR | 0x012, 20, 60, 212, 220);
  AddPlace(l, 0x40003C, 20, 20, 150, 16, "GEM");
  AddPlace(l, 0x40003D, 20, 40, 150, 16, "CASH");
  AddPlace(l, 0x500030, 20, 350, 220, 86, "", "MyItems_Info.kxs");
  l.files.push_back({"MyItems_Info.kxs", Blank(220, 86, kPanel)});
  const int infoIds[] = {0x31, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A};
  for (int i = 0; i < 9; ++i) AddPlace(l, KIND_LABEL | static_cast<uint32_t>(infoIds[i]), 24, 352 + i * 9, 210, 9);
  return l;
}

ShopLayout MusicShop() {
  ShopLayout l{SCREEN_MUSIC_SHOP, "MShop", {}, {}, {}, {}};
  AddPlace(l, 0x100001, 0, 0, 800, 600, "", "MShop_Back.kxs");
  AddButton(l, 0x200002, 690, 560, 100, 30, "LOBBY");
  AddButton(l, 0x200007, 400, 520, 80, 26, "BUY");
  AddButton(l, 0x20000A, 490, 520, 80, 26, "GIFT");
  AddButton(l, 0x200008, 590, 520, 30, 26, "<");
  AddButton(l, 0x200009, 700, 520, 30, 26, ">");
  for (int r = 0; r < 5; ++r) AddPlace(l, KIND_WIDGET | 0xB000 | (0x00B + r), 400, 400 + r * 22, 380, 20);
  AddRowGroup(l, 0x1B000, 0x110);
  AddDigits(l, 0x500015, 626, 522);
  AddPlace(l, 0x400003, 400, 360, 170, 16, "GEM");
  AddPlace(l, 0x400004, 600, 360, 170, 16, "CASH");
  AddPlace(l, 0x400005, 400, 560, 130, 16, "CART GEM");
  AddPlace(l, 0x400006, 540, 560, 130, 16, "CART CASH");
  return l;
}

std::vector<ShopLayout> Layouts() { return {ItemShop(), MyItems(), MusicShop()}; }

Bytes Backdrop(const ShopLayout& l, const std::string& title) {
  Canvas c(800, 600, 0);
  c.VerticalGradient(0, 0, 800, 600, Rgb555(24, 32, 64), Rgb555(48, 16, 72));
  c.TextCentred(400, 586, title, kPanelEdge, 1);
  // Slots and labels first, the buttons' faces over them.
  for (const Place& p : l.places) {
    const uint32_t kind = p.id & CONTROL_KIND_MASK;
    if (kind == KIND_IMAGE || kind == KIND_BUTTON) continue;
    if (kind == KIND_ICON || kind == KIND_AVATAR || (p.id & CONTROL_LOW_KIND_MASK) == KIND_WIDGET) {
      c.FillRect(p.x, p.y, p.w, p.h, kSlot);
      c.FrameRect(p.x, p.y, p.w, p.h, kPanelEdge);
    }
    if (!p.label.empty()) c.Text(p.x + 2, p.y + 2, p.label, kYellow);
  }
  for (const Place& p : l.places) {
    if ((p.id & CONTROL_KIND_MASK) != KIND_BUTTON) continue;
    c.FillRect(p.x, p.y, p.w, p.h, kFace);
    c.FrameRect(p.x, p.y, p.w, p.h, kWhite);
    c.TextCentred(p.x + p.w / 2, p.y + (p.h - 8) / 2, p.label, kWhite);
  }
  return WriteImage({c.ToFrame()});
}

}  // namespace

bool DemoShopRecord(int screen, LayoutRecord& record) {
  for (const ShopLayout& l : Layouts()) {
    if (l.screen != screen) continue;
    record = LayoutRecord{};
    record.label = "STATE";
    record.key = static_cast<uint32_t>(screen);
    record.name = l.prefix + "_Rect.dat";
    for (const Place& p : l.places) record.defs.push_back({Owner(screen) | p.id, p.file});
    // The bars' definitions: keyword, page, maximum.
    for (LayoutDef& def : record.defs)
      if ((def.id & CONTROL_LOW_KIND_MASK) == KIND_SCROLLBAR) def.text = "VERTICAL 1 10";
    record.groups = l.groups;
    return true;
  }
  return false;
}

void AddDemoShopFiles(ArchiveWriter& archive) {
  const char* titles[3] = {"ITEM SHOP - SCREEN 4", "MY ITEMS - SCREEN 5", "MUSIC SHOP - SCREEN 10"};
  int n = 0;
  for (const ShopLayout& l : Layouts()) {
    NumberedRects rects;
    for (const Place& p : l.places) rects.Set(p.id, Rect{p.x, p.y, p.x + p.w, p.y + p.h});
    for (const auto& [number, rect] : l.childRects) rects.Set(number, rect);
    archive.AddFile(l.prefix + "_Rect.dat", WriteHitRects(rects.All()));
    archive.AddFile(l.prefix + "_Back.kxs", Backdrop(l, titles[n++]));
    for (const auto& [name, bytes] : l.files) archive.AddFile(name, bytes);
  }
  // The digits of the prices (the balances' are the web screens' Shop_GemFont.kxs), the new mark
  // and the music shop's cover picture.
  archive.AddFile("Shop_Font_ItemGem.kxs", DigitPictures(8, 12, Rgb555(120, 255, 160)));
  archive.AddFile("Shop_Font_ItemWon.kxs", DigitPictures(8, 12, kWhite));
  archive.AddFile("NewMark.kxs", LabelPictures(30, 12, {"NEW"}, kYellow));
  archive.AddFile("MShop_MMY_Over.kxs", Blank(16, 16, kPanel));
  // The shop keepers' looks: main figure, closed eyes, talking.
  const char* looks[5][3] = {
      {"Shop_Master_main.kxs", "Shop_Master_CloseEye.kxs", "Shop_Master_Say.kxs"},
      {"Shop_master_cvn_main.kxs", "Shop_master_cvn_CloseEye.kxs", "Shop_master_cvn_Say.kxs"},
      {"shop_master_Aqua_main.kxs", "shop_master_Aqua_Closeeye.kxs", "shop_master_Aqua_Say.kxs"},
      {"Shop_master_graf_main.kxs", "Shop_master_graf_CloseEye.kxs", "Shop_master_graf_Say.kxs"},
      {"shop_master_Event_main.kxs", "shop_master_Event_Closeeye.kxs", "shop_master_Event_Say.kxs"}};
  for (int look = 0; look < 5; ++look) {
    archive.AddFile(looks[look][0], LabelPictures(120, 120, {"KEEPER " + std::to_string(look)}, kYellow));
    archive.AddFile(looks[look][1], LabelPictures(40, 10, {"--", "-"}, kWhite));
    archive.AddFile(looks[look][2], LabelPictures(40, 14, {"HI", "HI!", "HI!!", "HI!!!"}, kYellow));
  }
}

}  // namespace assets
