// Avatar items for the tests of the views that draw them: an avatar archive written with the assets
// library (the item catalogue with its gap records, a set table and the sprite files), loaded into
// the item manager, and item sprites whose frames are plain rectangles placed in the sprites' own
// space, so that a test knows which pixel each layer covers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Avatar/ItemMgr.h"
#include "assets/ArchiveWriter.h"
#include "assets/ImageWriter.h"
#include "assets/ItemTableWriter.h"

namespace testsupport {

// One sprite file: frames of w x h at (x, y) in the sprites' space, frame k in colours[k].
struct TestSprite {
  std::string file;  // the stored name; the archive holds it with "kxs" for its last three letters
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint16_t> colours;  // RGB555, one frame each

  std::string ArchiveName() const { return file.substr(0, file.size() - 3) + "kxs"; }
  assets::Bytes Image() const {
    std::vector<assets::ImageFrame> frames;
    for (uint16_t colour : colours) {
      assets::ImageFrame f = assets::SolidFrame(static_cast<uint16_t>(w), static_cast<uint16_t>(h), colour, colour);
      f.x = static_cast<int16_t>(x);
      f.y = static_cast<int16_t>(y);
      frames.push_back(f);
    }
    return assets::WriteImage(frames);
  }
};

// An item of a category whose sprites at the given indices name sprite files.
inline assets::ItemSpec AvatarItem(uint32_t id, uint8_t category, const std::string& name,
                                   const std::vector<std::pair<int, std::string>>& sprites = {}) {
  assets::ItemSpec spec;
  spec.id = id;
  spec.category = category;
  spec.brand = 1;
  spec.name = name;
  for (const auto& [index, file] : sprites) spec.sprites[static_cast<size_t>(index)] = file;
  return spec;
}

// Writes Image\Avatar.vqa under the installation's image folder and loads it into g_ItemMgr (the
// state manager must be running: the set table is read through it). The item manager's sprites of
// an earlier test are dropped first.
inline void InstallAvatarItems(const std::string& imageFolder, const std::vector<assets::ItemSpec>& items,
                               const std::vector<TestSprite>& sprites,
                               const std::vector<assets::SetSpec>& sets = {assets::SetSpec{}}) {
  g_ItemMgr.ClearSprites();
  assets::ArchiveWriter archive;
  for (const TestSprite& sprite : sprites) archive.AddFile(sprite.ArchiveName(), sprite.Image());
  archive.AddFile("SetInfodata.kxs", assets::BuildSetTable(sets));
  archive.SetTable("Itemdata_China.dat", assets::BuildItemCatalogue(assets::WithGapRecords(items)));
  ASSERT_TRUE(archive.WriteTo(imageFolder + "/Avatar.vqa"));
  ASSERT_EQ(g_ItemMgr.CheckData("Image\\Avatar.vqa"), 0);
}

}  // namespace testsupport
