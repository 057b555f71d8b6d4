// The client's managers below the screens, brought up headless for tests of controls, screens and
// dialogs: a manual clock with the tick timer, the surface manager, the display manager on a
// headless device of either pixel format, the input manager, and a state manager over interface
// and play archives that the test writes with the assets library, in a temporary installation
// folder with its own settings folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/SurfaceManager.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/FontEngine.h"
#include "Platform/Settings.h"
#include "Platform/Video.h"
#include "Platform/VideoTest.h"
#include "TestSupport/RecordingApp.h"
#include "TestSupport/TempDir.h"
#include "Utility/Timer.h"
#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace testsupport {

using ArchiveFiles = std::vector<std::pair<std::string, assets::Bytes>>;

class ClientCore {
 public:
  explicit ClientCore(plat::PixelFormat format = plat::PixelFormat::Rgb565) : m_Format(format) {
    m_Previous = plat::GetCurrentFolder();
    m_Dir.MakeFolder("install/Image");
    m_Dir.MakeFolder("settings");
    plat::SetSettingsFolder(m_Dir.Join("settings"));
    plat::SetInstallFolder(m_Dir.Join("install"));
    plat::SetFixedCellFonts(true);
    clock.ms = 1000;
    plat::InstallManualClock(&clock);
    timer = std::make_unique<TickTimer>();
    m_Video.Config() = plat::VideoConfig::Default(format);
    m_Video.Config().waitForVerticalBlank = false;
    plat::InstallTestVideo(&m_Video);
    surfaces = std::make_unique<SurfaceManager>();
    surfaces->Init(SURFACE_MANAGER_GROUP, 0);
    display = std::make_unique<DisplayManager>();
    display->SetDisplayFlags(0);
    EXPECT_EQ(display->Init(DISPLAY_MANAGER_GROUP, 0), 1);
    input = std::make_unique<InputManager>();
    EXPECT_EQ(input->Init(INPUT_MANAGER_GROUP, 0), 1);
    input->GetInput()->Acquire();
  }
  ~ClientCore() {
    if (states) states->Release();
    states.reset();
    input.reset();
    display.reset();
    surfaces.reset();
    timer.reset();
    plat::InstallTestVideo(nullptr);
    plat::InstallManualClock(nullptr);
    plat::SetInstallFolder(m_Previous);
    plat::SetSettingsFolder("");
  }
  ClientCore(const ClientCore&) = delete;
  ClientCore& operator=(const ClientCore&) = delete;

  // Writes Image\Interface1.vqi (the layout script and the files) and an empty play archive, then
  // makes the state manager, which loads the layouts (and asks for the intro, which no table holds
  // unless the test put it there).
  void StartStates(const assets::LayoutScript& script, const ArchiveFiles& files) {
    assets::ArchiveWriter archive;
    for (const auto& [name, bytes] : files) archive.AddFile(name, bytes);
    if (extraFiles) extraFiles(archive);
    archive.SetTable("Interface.txt", assets::WriteLayout(script));
    ASSERT_TRUE(archive.WriteTo(m_Dir.Join("install/Image/Interface1.vqi")));
    assets::ArchiveWriter play;
    play.SetTable("Playing.txt", assets::WriteLayout(assets::LayoutScript{}));
    ASSERT_TRUE(play.WriteTo(m_Dir.Join("install/Image/Playing1.vqi")));
    states = std::make_unique<StateManager>();
    states->Init(STATE_MANAGER_GROUP, 0);
  }

  // One frame of the parts the tests use: the clocks, the input manager, the state manager.
  void Frame(uint32_t ms = 10) {
    clock.ms += ms;
    timer->Update();
    input->Process();
    if (states) states->Update();
  }
  // The mouse moves (the frame after it settles the move).
  void MoveTo(int x, int y) {
    plat::InjectMouseMove(x, y);
    Frame();
    Frame();
  }
  void Button(bool down) {
    plat::InjectMouseButton(0, down);
    Frame();
  }

  DXSurface* Back() const { return display->GetDisplay()->GetBackBuffer(); }
  void ClearBack() { Back()->Fill(0, nullptr); }
  uint16_t BackPixel(int x, int y) const {
    plat::SurfaceView view;
    const plat::Rect r{x, y, x + 1, y + 1};
    plat::VideoSurface& surface = *Back()->GetDDS();
    if (surface.Lock(&r, view) != plat::DD_OK) return 0xDEAD;
    const uint16_t v = view.pixels[0];
    surface.Unlock();
    return v;
  }
  // A COLORREF and an RGB555 picture pixel as the screen holds them.
  uint16_t ScreenColor(uint32_t colorRef) const { return plat::ColorToPixel(colorRef, m_Format); }
  uint16_t ScreenPixel(uint16_t rgb555) const {
    return m_Format == plat::PixelFormat::Rgb565 ? Rgb555To565(rgb555) : rgb555;
  }
  plat::PixelFormat Format() const { return m_Format; }
  TempDir& Dir() { return m_Dir; }

  plat::ManualClock clock;
  RecordingApp app;
  std::unique_ptr<TickTimer> timer;
  std::unique_ptr<SurfaceManager> surfaces;
  std::unique_ptr<DisplayManager> display;
  std::unique_ptr<InputManager> input;
  // Files the test adds to the interface archive beside its own (the demo's pictures, say).
  std::function<void(assets::ArchiveWriter&)> extraFiles;
  std::unique_ptr<StateManager> states;

 private:
  plat::PixelFormat m_Format;
  plat::TestVideo m_Video;  // every device of the test is made from it
  TempDir m_Dir;
  std::string m_Previous;
};

}  // namespace testsupport
