// The avatar tests' installation: an avatar archive with an item catalogue, a set table and item
// sprites, written by the assets library into a folder that is the current folder while it lives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "TestSupport/CurrentFolder.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestArchives.h"
#include "TestSupport/TestServices.h"
#include "assets/ArchiveWriter.h"
#include "assets/ImageWriter.h"
#include "assets/ItemTableWriter.h"

namespace avatartest {

// The screen the services report, and the notices asked for.
struct ScreenServices : testsupport::NoticeRecorder {
  int screen = 0;
  int GetCurrentScreen() override { return screen; }
};

inline assets::ItemSpec Item(uint32_t id, uint8_t category, uint8_t brand, const std::string& name,
                             std::vector<std::string> sprites = {}) {
  assets::ItemSpec spec;
  spec.id = id;
  spec.category = category;
  spec.brand = brand;
  spec.name = name;
  spec.description = name + " description";
  for (size_t i = 0; i < sprites.size() && i < spec.sprites.size(); ++i) spec.sprites[i] = sprites[i];
  return spec;
}

inline assets::Bytes SpriteImage() { return assets::WriteImage({assets::SolidFrame(4, 3, 0x7C00, 0x001F)}); }

class AvatarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir.MakeFolder("Image");
    m_Archives.archives[0].SetPath("Image\\Avatar.vqa");
    SetArchiveAccess(&m_Archives);
    SetAppServices(&m_Services);
    g_GameData.Clear();
    g_MyInfo.Clear();
  }
  void TearDown() override {
    SetAppServices(nullptr);
    SetArchiveAccess(nullptr);
    g_GameData.Clear();
    g_MyInfo.Clear();
  }

  // The archive: the sprites named, the set table (unless left out), the catalogue as its last
  // entry, then whatever follows it.
  void WriteArchive(const std::vector<assets::ItemSpec>& items, const std::vector<assets::SetSpec>& sets,
                    const std::vector<std::string>& spriteFiles, bool withSets = true, bool fileAfter = false,
                    const assets::Bytes* catalogue = nullptr) {
    assets::ArchiveWriter writer;
    for (const std::string& name : spriteFiles) writer.AddFile(name, SpriteImage());
    if (withSets) writer.AddFile("SetInfodata.kxs", assets::BuildSetTable(sets));
    const assets::Bytes table = catalogue ? *catalogue : assets::BuildItemCatalogue(items);
    if (fileAfter) {
      // A further directory entry after the catalogue's: the catalogue is no longer the last one.
      writer.AddFile("Itemdata_China.dat", table);
      writer.SetTable("extra.kxs", SpriteImage());
    } else {
      writer.SetTable("Itemdata_China.dat", table);
    }
    const assets::Bytes bytes = writer.Build();
    ASSERT_TRUE(assets::WriteHostFile(m_Dir.Join("Image/Avatar.vqa"), bytes));
  }

  testsupport::TempDir m_Dir;
  testsupport::CurrentFolder m_Folder{m_Dir.Path()};
  testsupport::TestArchives m_Archives;
  ScreenServices m_Services;
};

}  // namespace avatartest
