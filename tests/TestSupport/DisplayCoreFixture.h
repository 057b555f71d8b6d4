// Test fixture of the display core: a headless video device in either pixel format, a manual
// clock, and a temporary installation and settings folder; helpers to read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/SurfaceManager.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/Settings.h"
#include "Platform/Video.h"
#include "Platform/VideoTest.h"
#include "TestSupport/TempDir.h"

namespace displaytest {

// A pixel of the format from 5-bit red, green and blue.
inline uint16_t Pixel(plat::PixelFormat format, int r5, int g5, int b5) {
  if (format == plat::PixelFormat::Rgb555) return static_cast<uint16_t>(r5 << 10 | g5 << 5 | b5);
  return static_cast<uint16_t>(r5 << 11 | (g5 << 1) << 5 | b5);
}

class DisplayCoreTest : public ::testing::TestWithParam<plat::PixelFormat> {
 protected:
  void SetUp() override {
    m_previous = plat::GetCurrentFolder();
    m_dir.MakeFolder("install");
    m_dir.MakeFolder("settings");
    plat::SetSettingsFolder(m_dir.Join("settings"));
    ASSERT_TRUE(plat::SetInstallFolder(m_dir.Join("install")));
    plat::InstallManualClock(&m_clock);
    m_clock.ms = 1000;
    plat::SetMessageBoxHook(
        [this](const char* caption, const char* text) { m_boxes.push_back(std::string(caption) + "|" + text); });
    plat::InstallTestVideo(&m_video);
    Configure([](plat::VideoConfig&) {});
  }
  void TearDown() override {
    m_manager.reset();
    m_surfaces.reset();
    plat::InstallTestVideo(nullptr);
    plat::SetMessageBoxHook(nullptr);
    plat::InstallManualClock(nullptr);
    plat::SetInstallFolder(m_previous);
    plat::SetSettingsFolder("");
  }

  plat::PixelFormat Format() const { return GetParam(); }

  // The configuration of the next device: headless, no vertical-blank waits, then the change.
  template <class Change>
  void Configure(Change change) {
    plat::VideoConfig config = plat::VideoConfig::Default(Format());
    config.waitForVerticalBlank = false;
    change(config);
    m_video.SetConfig(config);
  }

  // A display manager brought up headless in blit mode (or with the given flags).
  DisplayManager& StartManager(uint32_t flags = 0) {
    if (!m_surfaces) {
      m_surfaces = std::make_unique<SurfaceManager>();
      m_surfaces->Init(SURFACE_MANAGER_GROUP, 0);
    }
    m_manager = std::make_unique<DisplayManager>();
    m_manager->SetDisplayFlags(flags);
    m_initResult = m_manager->Init(DISPLAY_MANAGER_GROUP, 0);
    return *m_manager;
  }

  Display* Device() const { return m_manager ? m_manager->GetDisplay() : nullptr; }
  plat::VideoSurface& Back() const { return *Device()->GetBackBuffer()->GetDDS(); }
  plat::VideoSurface& Primary() const { return *Device()->GetPrimary()->GetDDS(); }

  static uint16_t Read(plat::VideoSurface& surface, int x, int y) {
    plat::SurfaceView view;
    const plat::Rect r{x, y, x + 1, y + 1};
    if (surface.Lock(&r, view) != plat::DD_OK) return 0xDEAD;
    const uint16_t v = view.pixels[0];
    surface.Unlock();
    return v;
  }
  // The presented frame's pixel 0x00RRGGBB.
  uint32_t Presented(int x, int y) const {
    const auto& frame = Device()->GetDirectDraw()->GetPresentedFrame();
    return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
  }

  plat::TestVideo m_video;  // the devices of the display, and the test's controls over them
  testsupport::TempDir m_dir;
  std::string m_previous;
  plat::ManualClock m_clock;
  std::vector<std::string> m_boxes;
  std::unique_ptr<SurfaceManager> m_surfaces;
  std::unique_ptr<DisplayManager> m_manager;
  int m_initResult = -1;
};

}  // namespace displaytest
