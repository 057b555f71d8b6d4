// Fixture of the screen and dialog tests: the client core with an interface archive whose layouts
// the test gives, a recording screen on the screen base, a fake application object for the
// screens, and the classes of the message dialogs in the popup table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Interface/ScreenFactory.h"
#include "Screens/MessageDialogs.h"
#include "Screens/ScreenApp.h"
#include "Screens/State.h"
#include "TestSupport/ClientCore.h"
#include "Vocabulary/StateIds.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"

namespace screenstest {

inline std::vector<std::string> g_Calls;  // what the recording screens heard, in order

class RecordingScreen : public State {
 public:
  void OnCommand(uint32_t id) override { Add("command", id); }
  void OnPress(uint32_t id) override { Add("press", id); }
  void OnHover(uint32_t id) override { Add("hover", id); }
  void OnMove(uint32_t id) override { Add("move", id); }
  void OnDoubleClick(uint32_t id) override { Add("double", id); }
  void OnScrollForward(uint32_t id, intptr_t value, intptr_t delta) override { Add("forward", id, value, delta); }
  void OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) override { Add("back", id, value, delta); }
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override {
    g_Calls.push_back("result " + std::to_string(kind) + " " + std::to_string(code) + " " + std::to_string(result));
    State::OnPopupResult(kind, code, result, extra);
  }
  void EndConnecting(int busy) override { g_Calls.push_back("end connecting " + std::to_string(busy)); }

 private:
  static void Add(const char* what, uint32_t id, intptr_t value = 0, intptr_t delta = 0) {
    char line[96];
    std::snprintf(line, sizeof(line), "%s %x %ld %ld", what, id, static_cast<long>(value), static_cast<long>(delta));
    g_Calls.emplace_back(line);
  }
};

class FakeScreenApp : public ScreenApp {
 public:
  FakeScreenApp() { SetScreenApp(this); }
  ~FakeScreenApp() override {
    if (GetScreenApp() == this) SetScreenApp(nullptr);
  }
  int ConnectToPlanet(int planet) override { return 0; }
  int Disconnect() override {
    ++disconnects;
    return 1;
  }
  int IsConnected() const override { return 0; }
  void ToggleMouseCursorSetting(int ask) override { toggles.push_back(ask); }
  int IsWindowsCursorMode() const override { return windowsCursor; }
  void SetWindowsCursorMode(int flag) override {
    windowsCursor = flag;
    cursorSwitches.push_back(flag);
  }
  uint32_t ReadEqSetting() override { return eq; }
  const char* GetRegistryKey() const override { return ""; }
  int IsDeactivated() const override { return 0; }
  void ClearDeactivated() override {}

  int disconnects = 0;
  std::vector<int> toggles;
  int windowsCursor = 1;
  uint32_t eq = 0;
  std::vector<int> cursorSwitches;
};

// n frames of w x h at (x, y), in one plain colour.
inline assets::Bytes Picture(int n, int w, int h, int x = 0, int y = 0, uint16_t colour = 0x1234) {
  std::vector<assets::ImageFrame> frames;
  for (int k = 0; k < n; ++k) {
    assets::ImageFrame f = assets::SolidFrame(static_cast<uint16_t>(w), static_cast<uint16_t>(h), colour, colour);
    f.x = static_cast<int16_t>(x);
    f.y = static_cast<int16_t>(y);
    frames.push_back(f);
  }
  return assets::WriteImage(frames);
}

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Calls.clear();
    m_pCore = std::make_unique<testsupport::ClientCore>(Format());
    RegisterPopup(POPUP_MESSAGE, [] { return static_cast<DialogBase*>(new DialogMessage()); });
    RegisterPopup(POPUP_CONFIRM, [] { return static_cast<DialogBase*>(new DialogConfirm()); });
    RegisterPopup(POPUP_CONFIRM_ALT, [] { return static_cast<DialogBase*>(new DialogConfirmAlt()); });
    RegisterPopup(POPUP_CONFIRM_TEXT, [] { return static_cast<DialogBase*>(new DialogConfirmText()); });
    RegisterPopup(POPUP_WAIT, [] { return static_cast<DialogBase*>(new DialogWait()); });
    for (int n = 1; n <= kScreenClassCount; ++n)
      RegisterScreen(n, [] { return static_cast<StateBase*>(new RecordingScreen()); });
  }
  void TearDown() override {
    m_pCore.reset();
    for (int n = 1; n <= kScreenClassCount; ++n) RegisterScreen(n, nullptr);
    for (int n = 1; n <= kPopupClassCount; ++n) RegisterPopup(n, nullptr);
  }

  // The screen layout every test can show (screen n uses the same): a background, a push button
  // and a scroll bar; the popup layouts of the message dialogs.
  void Start(std::vector<assets::LayoutRecord> popups = {}, std::vector<assets::LayoutRecord> screens = {},
             testsupport::ArchiveFiles files = {}) {
    assets::LayoutScript script;
    for (int n = 1; n <= kScreenClassCount; ++n) {
      assets::LayoutRecord r;
      r.label = "STATE";
      r.key = static_cast<uint32_t>(n);
      r.name = "Screen.rct";
      const uint32_t owner = static_cast<uint32_t>(0x10 + n) << 24;
      r.defs = {{owner | 0x100001, "Back.kxs"}, {owner | 0x200002, "Button.kxs"}};
      script.states.push_back(r);
    }
    for (assets::LayoutRecord& r : screens) script.states[r.key - 1] = r;
    for (int kind = 1; kind <= kPopupClassCount; ++kind) {
      assets::LayoutRecord r;
      r.label = "DIALOG";
      r.key = static_cast<uint32_t>(kind);
      script.dialogs.push_back(r);
    }
    for (assets::LayoutRecord& r : popups) script.dialogs[r.key - 1] = r;
    files.push_back({"Back.kxs", Picture(1, 800, 600, 0, 0, 0x0010)});
    files.push_back({"Button.kxs", Picture(2, 50, 20, 100, 100)});
    files.push_back({"Frame.kxs", Picture(1, 300, 160, 250, 220, 0x4000)});
    files.push_back({"Screen.rct", assets::WriteHitRects({Rect{0, 0, 800, 600}, Rect{100, 100, 150, 120}})});
    files.push_back({"Dialog.rct",
                     assets::WriteHitRects({Rect{250, 220, 550, 380}, Rect{50, 120, 130, 146}, Rect{170, 120, 250, 146},
                                            Rect{16, 34, 284, 110}, Rect{16, 54, 284, 74}, Rect{16, 74, 284, 94},
                                            Rect{16, 94, 284, 114}, Rect{16, 114, 284, 134}})});
    Core().StartStates(script, files);
  }

  // The usual layout of a message dialog of that kind: frame, OK or Yes, No, and its labels.
  static assets::LayoutRecord DialogLayout(int kind, int labels = 1, uint32_t firstLabel = 4) {
    assets::LayoutRecord r;
    r.label = "DIALOG";
    r.key = static_cast<uint32_t>(kind);
    r.name = "Dialog.rct";
    const uint32_t owner = MessageDialogId(kind, 0);
    r.defs = {{owner | MSGDLG_FRAME, "Frame.kxs"}, {owner | MSGDLG_OK, "Button.kxs"}};
    if (kind != POPUP_MESSAGE) r.defs.push_back({owner | MSGDLG_NO, "Button.kxs"});
    for (int i = 0; i < labels; ++i) r.defs.push_back({owner | 0x400000u | (firstLabel + i), ""});
    return r;
  }

  // Shows screen n (the frame in which it is entered) with the mouse and the keyboard on, as screens
  // set them.
  RecordingScreen* Show(int32_t n) {
    Core().states->RequestScreen(n);
    Core().Frame();
    Core().input->SetMode(0x30C);
    EXPECT_EQ(Core().states->GetCurrentScreenId(), n);
    return static_cast<RecordingScreen*>(Core().states->GetScreen());
  }
  void OpenPopup(int kind, uint32_t code, const char* text, int32_t ms = 0) {
    Core().states->RequestPopup(static_cast<uint32_t>(kind), code, text, ms);
    Core().Frame();
  }

  // The pixel format of the test's display.
  virtual plat::PixelFormat Format() const { return plat::PixelFormat::Rgb565; }

  testsupport::ClientCore& Core() { return *m_pCore; }
  std::unique_ptr<testsupport::ClientCore> m_pCore;
  FakeScreenApp m_App;
};

}  // namespace screenstest
