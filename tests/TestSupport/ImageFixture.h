// Test fixture of the image classes: the display core's headless device and managers, plus the
// three archives built in the temporary folder from entries that tests write with the assets library.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/DisplayCoreFixture.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/PackingFile.h"
#include "assets/ArchiveWriter.h"
#include "assets/ImageWriter.h"

namespace displaytest {

// The archives as the loaders reach them, without a state manager.
class TestArchives : public ArchiveAccess {
 public:
  int OpenArchive(int n) override {
    ++opens;
    return n >= 0 && n < 3 ? m_Files[n].Open() : 0;
  }
  int CloseArchive(int n) override { return n >= 0 && n < 3 ? m_Files[n].Close() : 0; }
  int FindArchiveEntry(int n, const char* name, PackEntry* entry) override {
    return n >= 0 && n < 3 ? m_Files[n].FindEntry(name, entry) : 0;
  }
  int SeekArchiveEntry(int n, File& file, uint32_t offset) override {
    return n >= 0 && n < 3 ? m_Files[n].SeekEntry(file, offset) : 0;
  }
  PackingFile m_Files[3];
  int opens = 0;
};

class ImageTest : public DisplayCoreTest {
 protected:
  void SetUp() override {
    DisplayCoreTest::SetUp();
    SetArchiveAccess(&m_archives);
    StartManager();
    ASSERT_EQ(m_initResult, 1);
  }
  void TearDown() override {
    for (auto& f : m_archives.m_Files)
      while (f.GetRefCount() > 0) f.Close();
    SetArchiveAccess(nullptr);
    DisplayCoreTest::TearDown();
  }

  // Writes archive n with these entries and opens it.
  void WriteArchive(int n, const std::vector<std::pair<std::string, assets::Bytes>>& entries) {
    assets::ArchiveWriter writer;
    for (const auto& [name, data] : entries) writer.AddFile(name, data);
    writer.SetTable("table.txt", std::string("table"));
    const std::string path = m_dir.Join("archive" + std::to_string(n) + ".pak");
    ASSERT_TRUE(writer.WriteTo(path));
    while (m_archives.m_Files[n].GetRefCount() > 0) m_archives.m_Files[n].Close();
    m_archives.m_Files[n].SetPath(path.c_str());
    m_archives.m_Files[n].Open();
  }

  int Depth() const { return Format() == plat::PixelFormat::Rgb565 ? 16 : 15; }
  // A stored RGB555 pixel as the screen holds it.
  uint16_t Screen(uint16_t v555) const {
    return Format() == plat::PixelFormat::Rgb565 ? static_cast<uint16_t>((v555 >> 5) << 6 | (v555 & 0x1F)) : v555;
  }
  uint16_t HalfMask() const { return Format() == plat::PixelFormat::Rgb565 ? 0x7BEF : 0x3DEF; }
  DXSurface* BackBuffer() const { return Device()->GetBackBuffer(); }
  void FillBack(uint16_t colour) { ASSERT_EQ(Back().ColorFill(nullptr, colour), plat::DD_OK); }
  void FillShadow(uint16_t colour) {
    plat::SurfaceView shadow = Device()->GetShadowView();
    plat::FillPixels(shadow, shadow.Bounds(), colour);
  }
  uint16_t ShadowAt(int x, int y) const { return Device()->GetShadowView().Row(y)[x]; }

  TestArchives m_archives;
};

inline std::string FormatName(const ::testing::TestParamInfo<plat::PixelFormat>& info) {
  return info.param == plat::PixelFormat::Rgb565 ? "Rgb565" : "Rgb555";
}

}  // namespace displaytest
