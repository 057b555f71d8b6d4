// Fixture of the control tests: the client core with an interface archive of test pictures, a
// recording owner, and helpers that make a control as the factories do and feed it input events.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controls/Control.h"
#include "Controls/ControlFactory.h"
#include "Controls/ScrollBar.h"
#include "TestSupport/ClientCore.h"
#include "assets/ImageWriter.h"

namespace controlstest {

// Picture colours (RGB555): frame k of a test picture has colour kFrameColors[k].
constexpr uint16_t kFrameColors[4] = {0x7C00, 0x03E0, 0x001F, 0x7FE0};

// n frames of w x h at the offset (x, y), frame k filled with kFrameColors[k].
inline assets::Bytes Picture(int n, int w, int h, int x = 0, int y = 0) {
  std::vector<assets::ImageFrame> frames;
  for (int k = 0; k < n; ++k) {
    assets::ImageFrame f =
        assets::SolidFrame(static_cast<uint16_t>(w), static_cast<uint16_t>(h), kFrameColors[k], kFrameColors[k]);
    f.x = static_cast<int16_t>(x);
    f.y = static_cast<int16_t>(y);
    frames.push_back(f);
  }
  return assets::WriteImage(frames);
}

// What a control told its owner, one "type id value extra" line each.
class RecordingOwner : public EventListener {
 public:
  int OnNotify(int32_t type, uint32_t id, intptr_t a, intptr_t b) override {
    char line[96];
    std::snprintf(line, sizeof(line), "%d %x %ld %ld", type, id, static_cast<long>(a), static_cast<long>(b));
    log.emplace_back(line);
    if (onNotify) onNotify(type, id, a, b);
    return 0;
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  std::function<void(int32_t, uint32_t, intptr_t, intptr_t)> onNotify;
};

// One mouse event of a kind (and value) queued to a control and handled.
inline void Mouse(Control* c, int32_t kind, int32_t value = 0) {
  c->GetMouseQueue()->Push(InputEvent::Make(10, kind, value));
  c->OnMouse(0, 0);
}

class ControlsTest : public ::testing::TestWithParam<plat::PixelFormat> {
 protected:
  // The pictures every control test may load: 3 frames, 1 frame, and 3 frames placed at (5, 6).
  void SetUp() override {
    m_pCore = std::make_unique<testsupport::ClientCore>(GetParam());
    m_pCore->StartStates(assets::LayoutScript{}, {{"Three.kxs", Picture(3, 10, 10)},
                                                  {"One.kxs", Picture(1, 10, 10)},
                                                  {"Placed.kxs", Picture(3, 10, 10, 5, 6)},
                                                  {"Sprite.kxi", PictureSprite()},
                                                  {"Notice_Base.kxs", Picture(1, 176, 144)},
                                                  {"Notice_Ani.kxs", Picture(2, 8, 8, 150, 10)}});
    // Controls load from the archive the state manager opened last.
    m_pCore->states->OpenArchive(1);
  }
  void TearDown() override {
    for (Control* c : m_vMade) {
      c->Release();
      delete c;
    }
    m_vMade.clear();
    if (m_pCore && m_pCore->states) m_pCore->states->CloseArchive(1);
    m_pCore.reset();
  }

  static assets::Bytes PictureSprite() {
    assets::ImageFrame f = assets::SolidFrame(8, 8, kFrameColors[0], kFrameColors[1]);
    return assets::WriteSprite({assets::SpriteFrameFromImage(f, 0)});
  }

  // A control as the factory makes it: rectangle, parent, owner, Init; released by the fixture.
  template <class T = Control>
  T* Make(uint32_t id, const char* text = "", Rect rect = {0, 0, 0, 0}, Control* parent = nullptr) {
    Control* c = NewControl(id);
    EXPECT_NE(c, nullptr) << std::hex << id;
    if (!c) return nullptr;
    c->SetRect(rect);
    if (parent) c->AttachToParent(parent);
    c->SetOwner(&m_Owner);
    ControlDef def;
    def.id = id;
    std::snprintf(def.text, sizeof(def.text), "%s", text);
    c->Init(id, reinterpret_cast<intptr_t>(&def));
    if (!parent) m_vMade.push_back(c);
    return dynamic_cast<T*>(c);
  }

  // A vertical bar of the owner at (700, 100) to (720, 300), id owner | 0x021001, with the first
  // `parts` of its four parts (ids owner | 0x200002, 0x200003, 0x102004 and 0x100005): arrows of
  // 20 at both ends, a thumb of 20 at the top of the 160-pixel track between them.
  ScrollBar* MakeBar(uint32_t owner, const char* definition, int parts = 4) {
    m_BarRects[0] = {700, 100, 720, 300};
    m_BarRects[1] = {700, 100, 720, 120};
    m_BarRects[2] = {700, 280, 720, 300};
    m_BarRects[3] = {700, 120, 720, 140};
    m_BarRects[4] = {700, 120, 720, 280};
    Core().input->SetRectTable(m_BarRects, 5);
    auto* bar = Make<ScrollBar>(owner | 0x021001, definition);
    const uint32_t ids[4] = {owner | 0x200002, owner | 0x200003, owner | 0x102004, owner | 0x100005};
    m_BarGroup.DestroyTree();
    m_BarGroup.m_nRecordCount = static_cast<uint32_t>(parts);
    m_BarGroup.m_pRecords = new ControlDef[4]();
    auto** children = new Control*[4]();
    for (int i = 0; i < parts; ++i) {
      m_BarGroup.m_pRecords[i].id = ids[i];
      Rect r = m_BarRects[i + 1];
      r = {r.left - 700, r.top - 100, r.right - 700, r.bottom - 100};  // given relative to the bar
      children[i] = Make(ids[i], "Three.kxs", r, bar);
    }
    bar->SetChildren(children, &m_BarGroup);
    m_Owner.Take();
    return bar;
  }

  testsupport::ClientCore& Core() { return *m_pCore; }

  std::unique_ptr<testsupport::ClientCore> m_pCore;
  Rect m_BarRects[5] = {};
  UiNode m_BarGroup;
  RecordingOwner m_Owner;
  std::vector<Control*> m_vMade;
};

inline std::string FormatName(const ::testing::TestParamInfo<plat::PixelFormat>& info) {
  return info.param == plat::PixelFormat::Rgb565 ? "Rgb565" : "Rgb555";
}

}  // namespace controlstest
