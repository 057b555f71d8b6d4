// DemoItems: the demo's item catalogue, set table and placeholder sprites, and its album list.
#include "assets/DemoItems.h"

#include <algorithm>
#include <set>

#include "assets/AlbumListWriter.h"
#include "assets/ArchiveWriter.h"
#include "assets/AvatarArt.h"
#include "assets/CatalogueWriter.h"
#include "assets/DemoSelect.h"
#include "assets/DemoSongs.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"

namespace assets {

namespace {

constexpr uint16_t kBoth = 2 << 7, kFemale = 0 << 7, kMale = 1 << 7;

// The pose sprites of an item (the sprite indices of both model kinds, bare-handed and with each
// instrument) all name one file, the part's picture.
constexpr int kFirstPose = 2, kLastPose = 11;

std::string PoseFile(uint32_t id) { return "Item" + std::to_string(id) + "_pose.bmp"; }

// An item with its small and large pictures and, when its category has a part of the avatar, its
// pose sprites.
ItemSpec DemoItem(uint32_t id, uint8_t category, uint8_t brand, const std::string& name, uint16_t flags = kBoth) {
  ItemSpec item;
  item.id = id;
  item.category = category;
  item.brand = brand;
  item.flags = flags;
  item.name = name;
  item.description = "A demo item: " + name + ".";
  for (int i = 0; i < 2; ++i) item.sprites[i] = "Item" + std::to_string(id) + "_" + std::to_string(i) + ".bmp";
  if (HasAvatarPart(category))
    for (int i = kFirstPose; i <= kLastPose; ++i) item.sprites[i] = PoseFile(id);
  return item;
}

// The sprite file of a stored sprite name: its last three characters become "kxs".
std::string SpriteFile(const std::string& stored) { return stored.substr(0, stored.size() - 3) + "kxs"; }

constexpr uint8_t kRingCategory = 24;

// Placeholder art of the small and large pictures: a plain frame whose colour follows the item. A
// ring's large picture is the size of the waiting room's ring slot and names the ring.
Bytes PlaceholderSprite(const ItemSpec& item, int index) {
  static const uint16_t kSizes[2][2] = {{40, 40}, {80, 80}};
  const uint16_t colour = static_cast<uint16_t>((item.id * 2654435761u >> 17) & 0x7FFF) | 0x0421;
  if (item.category == kRingCategory && index == 1) {
    Canvas c(68, 26, colour);
    c.FrameRect(0, 0, 68, 26, 0x7FFF);
    c.TextCentred(34, 9, item.name.substr(0, item.name.find(' ')), 0x7FFF, 1);
    return WriteImage({c.ToFrame()});
  }
  return WriteImage({SolidFrame(kSizes[index][0], kSizes[index][1], colour, 0x7FFF)});
}

}  // namespace

std::vector<ItemSpec> DemoItems() {
  std::vector<ItemSpec> items = {
      DemoItem(30, 0, 0, "body"),
      DemoItem(31, 1, 0, "left arm"),
      DemoItem(33, 2, 0, "right arm"),
      DemoItem(32, 3, 0, "left hand"),
      DemoItem(34, 4, 0, "drumstick"),
      DemoItem(35, 5, 0, "face"),
      DemoItem(36, 5, 0, "face"),
      DemoItem(544, 0, 0, "star body"),
      DemoItem(545, 1, 0, "star arm"),
      DemoItem(547, 2, 0, "star arm"),
      DemoItem(546, 3, 0, "star hand"),
      DemoItem(548, 5, 0, "star face"),
      DemoItem(549, 5, 0, "star face"),
      DemoItem(100, 6, 1, "blue cap"),
      DemoItem(101, 6, 2, "red beret"),
      DemoItem(102, 7, 1, "round glasses"),
      DemoItem(103, 19, 1, "stage top", kMale),
      DemoItem(104, 19, 2, "summer top", kFemale),
      DemoItem(105, 13, 1, "jeans"),
      DemoItem(106, 14, 3, "sneakers"),
      DemoItem(107, 15, 3, "keyboard"),
      DemoItem(108, 16, 3, "guitar"),
      DemoItem(109, 22, 4, "little cat"),
      DemoItem(110, 20, 4, "paper wings", kBoth | 0x800),
  };
  items[13].cashPrice = 500;
  items[14].gemPrice = 40;
  items[15].cashPrice = 300;
  items[16].cashPrice = 800;
  items[17].cashPrice = 800;
  items[19].gemPrice = 120;
  // The my-items screen's box of each category (16: no box), instruments in the extra item's box 0.
  static const uint8_t kBoxOfCategory[25] = {16, 16, 16, 16, 16, 11, 1, 7,  8,  4,  9,  2, 3,
                                             6,  10, 0,  0,  0,  0,  5, 12, 13, 14, 15, 16};
  for (ItemSpec& item : items) item.box = kBoxOfCategory[item.category];
  // Rings: list kinds 2 and 3 with their effects, counted by the quantity one transfer adds.
  const char* kRings[6] = {"mirror ring", "random ring", "chaos ring", "fade-in ring", "fade-out ring", "flash ring"};
  for (uint32_t k = 0; k < 6; ++k) {
    ItemSpec ring = DemoItem(200 + k, kRingCategory, 5, kRings[k]);
    ring.counted = static_cast<uint8_t>(2 + k);
    ring.listKind = k < 3 ? 2 : 3;
    ring.quantity = 5;
    ring.gemPrice = 10;
    ring.box = 16;
    items.push_back(ring);
  }
  return items;
}

std::vector<SetSpec> DemoSets() {
  SetSpec placeholder;  // set 0 stands in no list
  placeholder.brand = 0;
  placeholder.name = "none";
  SetSpec stage;
  stage.id = 1;
  stage.brand = 1;
  stage.items = {100, 102, 105};
  stage.prices = {500, 300, 200, 0, 0};
  stage.salePrices = {400, 250, 150, 0, 0};
  stage.sale = 1;
  stage.name = "stage set";
  stage.description = "Cap, glasses and jeans.";
  SetSpec band;
  band.id = 2;
  band.brand = 3;
  band.items = {106, 107, 108};
  band.prices = {100, 900, 900, 0, 0};
  band.name = "band set";
  band.description = "Everything for the stage.";
  return {placeholder, stage, band};
}

bool WriteAvatarArchive(const std::string& hostPath) {
  std::vector<ItemSpec> items = DemoItems();
  std::sort(items.begin(), items.end(), [](const ItemSpec& a, const ItemSpec& b) { return a.id < b.id; });
  ArchiveWriter archive;
  std::set<std::string> written;
  for (const ItemSpec& item : items) {
    for (int i = 0; i < 2; ++i)
      if (!item.sprites[i].empty() && written.insert(SpriteFile(item.sprites[i])).second)
        archive.AddFile(SpriteFile(item.sprites[i]), PlaceholderSprite(item, i));
    if (!item.sprites[kFirstPose].empty())
      archive.AddFile(SpriteFile(item.sprites[kFirstPose]), AvatarPoseSprite(item.id, item.category));
  }
  archive.AddFile("SetInfodata.kxs", BuildSetTable(DemoSets()));
  archive.SetTable("Itemdata_China.dat", BuildItemCatalogue(WithGapRecords(items)));
  return archive.WriteTo(hostPath);
}

Bytes DemoAlbumList() {
  const std::vector<uint32_t> all = DemoSongIds();
  const std::vector<uint32_t> songs(all.begin(), all.begin() + std::min<size_t>(all.size(), 3));
  AlbumSpec first;
  first.planet = 1;
  first.albumId = 1;
  first.name = "First Steps";
  first.level = 2;
  for (uint32_t id : songs) first.songs.push_back({id, 0});
  AlbumSpec night;
  night.planet = 4;  // shared with planet index 5
  night.albumId = 2;
  night.name = "Night Run";
  night.difficultyClass = 1;
  night.level = 6;
  night.mark = 1;
  night.price = 20;
  for (uint32_t id : songs) night.songs.push_back({id, 1});
  std::vector<AlbumSpec> albums = {first, night};
  for (AlbumSpec& album : DemoSelectAlbums()) albums.push_back(std::move(album));
  return BuildAlbumList(albums);
}

bool WriteEmptySongCatalogue(const std::string& imageFolder) {
  return WriteHostFile(imageFolder + "/KXNList.dat", BuildCatalogue({}));
}

}  // namespace assets
