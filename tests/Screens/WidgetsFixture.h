// Fixture of the widget tests: a lobby layout (screen 3) made of the widgets under test with their
// child groups and a hit-rectangle file, built by the screen base as the game builds it, on either
// pixel format; pictures whose frames each have their own colour, so a pixel tells which frame a
// child shows; a song catalogue, albums and avatar items where the widgets look them up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls/Label.h"
#include "Display/Drawable.h"
#include "Game/KxnFormat.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Screens/GameWidget.h"
#include "ScreensFixture.h"
#include "TestSupport/AvatarItems.h"
#include "assets/HitRectWriter.h"

namespace widgetstest {

using screenstest::g_Calls;
using screenstest::RecordingScreen;

constexpr uint32_t kOwner = 0x13000000;  // the lobby's controls
constexpr int kFrameCount = 40;
constexpr int kPictureSize = 6;

// The colour of frame k (1 to 40) of the test pictures (RGB555), each its own; frame 0 shows nothing.
constexpr uint16_t FrameColour(int frame) {
  return static_cast<uint16_t>((frame % 32) << 10 | (31 - frame % 32) << 5 | (frame / 32 * 8 + 7));
}

inline assets::Bytes FramePicture() {
  std::vector<assets::ImageFrame> frames;
  for (int k = 1; k <= kFrameCount; ++k)
    frames.push_back(assets::SolidFrame(kPictureSize, kPictureSize, FrameColour(k), FrameColour(k)));
  return assets::WriteImage(frames);
}

// A child of a widget: its kind, rectangle relative to the widget and, for pictures, the file
// (the test pictures unless named).
struct Child {
  uint32_t kind;
  Rect rect;
  std::string file;
};
inline Child Picture(int x, int y, std::string file = "") {
  return {KIND_IMAGE, {x, y, x + kPictureSize, y + kPictureSize}, std::move(file)};
}
// A picture whose rectangle is larger than its frames.
inline Child Area(int left, int top, int right, int bottom, std::string file = "") {
  return {KIND_IMAGE, {left, top, right, bottom}, std::move(file)};
}
inline Child Text(int x, int y, int w = 200) { return {KIND_LABEL, {x, y, x + w, y + 14}, ""}; }
inline Child Avatar(int x, int y) { return {KIND_AVATAR, {x, y, x + 123, y + 150}, ""}; }

// The lobby's layout: widgets with the children of their sub-kind's group. Ids carry the lobby's
// owner code and their own rectangle number.
class WidgetLayout {
 public:
  WidgetLayout() {
    m_Record.label = "STATE";
    m_Record.key = SCREEN_LOBBY;
    m_Record.name = "Widgets.rct";
  }
  // A widget of kind 0x10000 and the sub-kind at its screen rectangle; the children make its
  // group (only the first widget of a sub-kind gives them: its group serves every widget of it).
  uint32_t Add(uint32_t subKind, Rect rect, const std::vector<Child>& children = {}) {
    const uint32_t id = kOwner | KIND_WIDGET | subKind | NextRect(rect);
    m_Record.defs.push_back({id, ""});
    if (!children.empty()) {
      assets::LayoutGroup group;
      group.key = id & CONTROL_GROUP_MASK;
      for (const Child& child : children)
        group.defs.push_back({kOwner | child.kind | NextRect(child.rect), child.kind != KIND_IMAGE ? ""
                                                                          : child.file.empty()     ? "Frames.kxs"
                                                                                                   : child.file});
      m_Record.groups.push_back(group);
    }
    return id;
  }
  // A top-level control of another kind (no children) at its screen rectangle.
  uint32_t AddControl(uint32_t kind, Rect rect) {
    const uint32_t id = kOwner | kind | NextRect(rect);
    m_Record.defs.push_back({id, ""});
    return id;
  }
  const assets::LayoutRecord& Record() const { return m_Record; }
  void AddFile(const std::string& name, assets::Bytes bytes) { m_Files.push_back({name, std::move(bytes)}); }
  testsupport::ArchiveFiles Files() const {
    testsupport::ArchiveFiles files = {{"Widgets.rct", assets::WriteHitRects(m_Rects)}, {"Frames.kxs", FramePicture()}};
    files.insert(files.end(), m_Files.begin(), m_Files.end());
    return files;
  }

 private:
  uint32_t NextRect(const Rect& rect) {
    m_Rects.push_back(rect);
    return static_cast<uint32_t>(m_Rects.size());
  }

  assets::LayoutRecord m_Record;
  std::vector<Rect> m_Rects;
  testsupport::ArchiveFiles m_Files;
};

class WidgetsTest : public screenstest::ScreensTest, public ::testing::WithParamInterface<plat::PixelFormat> {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_GameData.Clear();
    g_MyInfo.Clear();
  }
  void TearDown() override {
    g_ItemMgr.ClearSprites();
    ScreensTest::TearDown();
    g_GameData.Clear();
    g_MyInfo.Clear();
  }
  plat::PixelFormat Format() const override { return GetParam(); }

  // Enters the lobby built from the layout; the widgets are found by id.
  RecordingScreen* Build(const WidgetLayout& layout) {
    Start({}, {layout.Record()}, layout.Files());
    m_pScreen = Show(SCREEN_LOBBY);
    g_Calls.clear();
    return m_pScreen;
  }
  template <class T>
  T* Widget(uint32_t id) {
    auto* widget = dynamic_cast<T*>(m_pScreen->FindControl(id));
    EXPECT_NE(widget, nullptr) << std::hex << id;
    return widget;
  }
  // Two draws: the first shows the frames the widget chose in the frame before.
  void DrawTwice(Control* widget) {
    Core().ClearBack();
    widget->Draw(nullptr);
    Core().ClearBack();
    widget->Draw(nullptr);
  }
  // The pixel at (x, y) is the given frame of a test picture (0: nothing drawn).
  uint16_t FramePixel(int frame) const { return frame == 0 ? 0 : m_pCore->ScreenPixel(FrameColour(frame)); }
  uint16_t At(int x, int y) const { return m_pCore->BackPixel(x, y); }
  // The frame a child shows, read from its drawable.
  static int FrameOf(const Control* widget, int child) {
    const Control* c = widget->GetChild(child);
    return c != nullptr && c->GetDrawable() != nullptr ? c->GetDrawable()->GetCurrentFrame() : -1;
  }
  static std::string TextOf(const Control* widget, int child) {
    const auto* label = dynamic_cast<const Label*>(widget->GetChild(child));
    return label != nullptr ? label->GetText() : "(none)";
  }
  // A mouse event of a kind queued to the control and handled, with the cursor at (x, y).
  void Mouse(Control* control, int32_t kind, int x, int y, int32_t value = 0) {
    Core().input->SetMousePos(x, y);
    control->GetMouseQueue()->Push(InputEvent::Make(10, kind, value));
    control->OnMouse(x, y);
  }

  // A catalogue entry: id, title, and per difficulty level and play time; files ready and every
  // difficulty open unless flags say otherwise.
  static SongEntry Song(uint32_t id, const std::string& title, uint32_t flags = 0xF) {
    SongEntry entry;
    ByteWriter out(entry.m_Header, sizeof entry.m_Header);
    out.U32At(kxn::OFS_SONG_ID, id);
    for (uint32_t d = 0; d < 3; ++d) {
      out.U16At(kxn::OFS_LEVELS + 2 * d, static_cast<uint16_t>(3 + 4 * d));  // levels 3, 7, 11
      out.U32At(kxn::OFS_PLAY_TIME + 4 * d, 65 + 60 * d);                    // 1:05, 2:05, 3:05
    }
    std::memcpy(entry.m_Header + kxn::OFS_TITLE, title.data(), std::min<size_t>(title.size(), kxn::kTitleSize));
    entry.m_nFlags = flags;
    return entry;
  }

  RecordingScreen* m_pScreen = nullptr;
};

inline std::string FormatName(const ::testing::TestParamInfo<plat::PixelFormat>& info) {
  return info.param == plat::PixelFormat::Rgb565 ? "Rgb565" : "Rgb555";
}

}  // namespace widgetstest
