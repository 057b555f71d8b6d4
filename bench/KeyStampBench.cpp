// Key-stamp benchmark: how late a key press is stamped. Another thread queues lane-key changes
// with SDL at known times (as the window system reports a key) while the main thread runs a play
// screen's frames: it takes the window messages, empties the input manager's keyboard ring and
// renders the frame through the display manager on a window. Each item's stamp is compared with
// the millisecond its key was queued in, both from the game's clock. Three loops in one run:
//   waiting   the tutorial's frames: the 5 ms pause and the vertical-blank wait (the headless
//             device's 60 Hz pacing) before each present; the waits keep taking events. The figure:
//             median_ms, p99_ms, max_ms and mean_ms of (stamp - push) in whole milliseconds,
//             frame_ms the mean frame time
//   floor     the room play screens' frames, presented at once: the stamps of a loop that never
//             waits (floor_*); ratio = mean_ms / floor_mean_ms
//   sleeping  the same waits slept in one piece, as frames waited before they took events while
//             waiting: what a press cost then (sleeping_*)
// wake_p99_us and wake_max_us: how late the machine woke the pushing thread for its pushes while
// the waiting frames ran, which no loop can do better than.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Platform/Clock.h"
#include "Platform/FontEngine.h"
#include "Platform/InputDevice.h"
#include "Platform/Settings.h"
#include "Platform/VideoTest.h"
#include "Platform/Window.h"
#include "Utility/AppServices.h"
#include "Utility/EventRing.h"
#include "Utility/LockedEventRing.h"
#include "Vocabulary/StateIds.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kKeys = 1000;       // key changes measured per loop
constexpr uint8_t kLaneKey = 31;  // S, lane 1 with the default keys
constexpr int kRefreshHz = 60;    // the headless device's pacing
constexpr int kMinGapUs = 2000;   // the pushes come 2 to 9 ms apart, at every phase of a frame
constexpr int kGapSpreadUs = 7000;

// The screen the display manager asks for: it decides whether a frame waits before presenting.
struct ScreenOnly : AppServices {
  bool RequestNotice(int, const char*) override { return true; }
  void SetExitCode(int) override {}
  void RequestScreen(int) override {}
  bool IsActive() const override { return true; }
  void CloseMainWindow() override {}
  void SetCursorType(int) override {}
  int GetCurrentScreen() override { return screen; }
  void PostStateMessage(int32_t, intptr_t, intptr_t, intptr_t) override {}
  int screen = SCREEN_TUTORIAL;
};

// The client's loop as a play screen runs it: a window, the display manager over the headless
// device with its vertical-blank pacing on, a play-field-like frame, and the input device feeding
// the keyboard ring in lane mode.
struct Client {
  std::filesystem::path settings;
  plat::TestVideo video;
  ScreenOnly app;
  plat::WindowHandle window = nullptr;
  SurfaceManager surfaces;
  DisplayManager manager;
  LockedEventRing keyboardRing;
  EventRing mouseRing{MANAGER_EVENT_RING_SIZE};
  CursorPos cursor;
  Input input;
  bool ready = false;

  Client() {
    settings = std::filesystem::temp_directory_path() /
               ("rivva-keystamp-" + std::to_string(Steady::now().time_since_epoch().count()));
    std::filesystem::create_directories(settings);
    plat::SetSettingsFolder(settings.string());  // the default lane keys, whatever the player chose
    plat::SetFixedCellFonts(true);
    video.Config().waitForVerticalBlank = true;
    plat::InstallTestVideo(&video);
    SetAppServices(&app);
    if (!plat::InitVideo()) return;
    plat::WindowDesc desc;
    desc.title = "bench";
    desc.visible = false;
    desc.proc = plat::DefWindowProc;
    window = plat::CreateMainWindow(desc);
    if (window == nullptr) return;
    surfaces.Init(SURFACE_MANAGER_GROUP, 0);
    if (!manager.Init(DISPLAY_MANAGER_GROUP, reinterpret_cast<intptr_t>(window))) return;
    BuildScene();
    if (!input.Init(&keyboardRing, &mouseRing, &cursor, window)) return;
    input.Acquire();
    input.SetMode(INPUT_MODE_LANES | INPUT_MODE_KEYBOARD | INPUT_MODE_MOUSE);
    ready = input.IsKeyboardAcquired();
  }

  ~Client() {
    input.Release();
    manager.Release();
    if (window != nullptr) plat::DestroyWindow(window);
    if (GetAppServices() == &app) SetAppServices(nullptr);
    plat::InstallTestVideo(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(settings, ec);
  }

  // A background, seven lanes of keyed notes that fall a little every frame, and the score line.
  void BuildScene() {
    auto* background = new Drawable();
    background->CreateOwnSurface(800, 600, MEMORY_EITHER, 0);
    background->GetSurface()->Fill(0x2945, nullptr);
    background->SetDrawMode(DRAWMODE_OPAQUE);
    background->SetFrame(1, 0);
    manager.AddDrawable(background, 0);
    for (int lane = 0; lane < 7; ++lane) {
      for (int n = 0; n < 6; ++n) {
        auto* note = new Drawable();
        note->CreateOwnSurface(40, 12, MEMORY_EITHER, 0xF81F);
        note->GetSurface()->Fill(static_cast<uint16_t>(0x07E0 + lane * 0x0841), nullptr);
        note->GetSurface()->FillRect(0, 0, 20, 12, 0xF81F);  // half of each note is transparent
        note->SetDrawMode(DRAWMODE_KEYED);
        note->SetFrame(1, 0);
        note->SetPos(40 + lane * 44, n * 100);
        manager.AddDrawable(note, 0);
        notes.push_back(note);
      }
    }
    auto* hud = new Drawable();
    hud->SetDrawCallback([this] {
      manager.DrawText("Score 0001234567  Combo 0123  MAX 0456", 20, 10, 0xFFFFFF, nullptr);
      return 1;
    });
    manager.AddDrawable(hud, 1);
  }

  void Scroll() {
    for (Drawable* note : notes) note->SetPos(note->GetX(), (note->GetY() + 3) % 600);
  }

  std::vector<Drawable*> notes;  // owned by the manager's layer 0
};

Client& Shared() {
  static Client client;
  return client;
}

struct Push {
  uint32_t ms = 0;  // the game clock when the key was queued
  bool down = false;
};

// How one loop stamped its keys: (stamp - push) in whole milliseconds, sorted, and how late the
// pushing thread woke for its pushes (the machine's own wake-up delay, in microseconds).
struct Loop {
  std::vector<int> late;
  std::vector<double> wakeUs;
  double frameMs = 0;
  bool ok = false;

  int Median() const { return late[late.size() / 2]; }
  int P99() const { return late[late.size() * 99 / 100]; }
  int Max() const { return late.back(); }
  double Mean() const {
    double sum = 0;
    for (int v : late) sum += v;
    return sum / static_cast<double>(late.size());
  }
};

// One frame of the main loop; `sleep` waits as frames waited before they took events meanwhile.
void RunFrame(Client& c, std::vector<uint32_t>& stamps, bool sleep) {
  plat::Message msg;
  while (plat::PeekMessage(msg, true)) {
    plat::TranslateMessage(msg);
    plat::DispatchMessage(msg);
  }
  InputEvent event;
  while (c.keyboardRing.Pop(event))
    if (event.GetKey() == IK_LANE1) stamps.push_back(static_cast<uint32_t>(event.GetTime()));
  c.Scroll();
  c.manager.RenderFrame();
  if (sleep) {
    plat::SleepMilliseconds(5);
    const uint64_t now = plat::GetMilliseconds();
    const uint64_t next = ((now * kRefreshHz) / 1000 + 1) * 1000 / kRefreshHz;
    plat::SleepMilliseconds(static_cast<uint32_t>(next - now));
  }
}

// Runs frames on `screen` while another thread queues kKeys key changes.
Loop RunLoop(Client& c, int screen, bool sleep) {
  Loop loop;
  c.app.screen = screen;
  std::vector<Push> pushes(kKeys);
  std::vector<uint32_t> stamps;
  stamps.reserve(kKeys);
  RunFrame(c, stamps, sleep);  // nothing left over from an earlier loop
  stamps.clear();
  loop.wakeUs.resize(kKeys);

  std::thread pusher([&] {
    uint32_t seed = 12345;
    Steady::time_point at = Steady::now();
    for (int i = 0; i < kKeys; ++i) {
      seed = seed * 1103515245u + 12345u;
      at += std::chrono::microseconds(kMinGapUs + static_cast<int>((seed >> 8) % kGapSpreadUs));
      std::this_thread::sleep_until(at);
      loop.wakeUs[i] = std::chrono::duration<double, std::micro>(Steady::now() - at).count();
      pushes[i].down = i % 2 == 0;
      pushes[i].ms = plat::GetMilliseconds();
      plat::QueueKeyEvent(kLaneKey, pushes[i].down);
    }
  });
  int frames = 0;
  const Steady::time_point start = Steady::now();
  const Steady::time_point giveUp = start + std::chrono::seconds(60);
  while (static_cast<int>(stamps.size()) < kKeys && Steady::now() < giveUp) {
    RunFrame(c, stamps, sleep);
    ++frames;
  }
  loop.frameMs = std::chrono::duration<double, std::milli>(Steady::now() - start).count() / frames;
  pusher.join();
  if (static_cast<int>(stamps.size()) != kKeys) return loop;
  for (int i = 0; i < kKeys; ++i) loop.late.push_back(static_cast<int>(stamps[i] - pushes[i].ms));
  std::sort(loop.late.begin(), loop.late.end());
  std::sort(loop.wakeUs.begin(), loop.wakeUs.end());
  loop.ok = true;
  return loop;
}

// The three loops of the header, in one run: the tutorial's waiting frames are the figure, the
// play screens' loop that never waits the floor (ratio = mean lateness against the floor's).
void BM_KeyStamp(benchmark::State& state) {
  Client& c = Shared();
  if (!c.ready) {
    state.SkipWithError("the client could not start");
    return;
  }
  for (auto _ : state) {
    const Loop floor = RunLoop(c, SCREEN_PLAY, false);
    const Loop waiting = RunLoop(c, SCREEN_TUTORIAL, false);
    const Loop sleeping = RunLoop(c, SCREEN_PLAY, true);
    if (!floor.ok || !waiting.ok || !sleeping.ok) {
      state.SkipWithError("keys were lost");
      return;
    }
    state.counters["median_ms"] = waiting.Median();
    state.counters["p99_ms"] = waiting.P99();
    state.counters["max_ms"] = waiting.Max();
    state.counters["mean_ms"] = waiting.Mean();
    state.counters["frame_ms"] = waiting.frameMs;
    state.counters["floor_median_ms"] = floor.Median();
    state.counters["floor_max_ms"] = floor.Max();
    state.counters["floor_mean_ms"] = floor.Mean();
    state.counters["floor_frame_ms"] = floor.frameMs;
    state.counters["ratio"] = waiting.Mean() / floor.Mean();
    state.counters["sleeping_median_ms"] = sleeping.Median();
    state.counters["sleeping_max_ms"] = sleeping.Max();
    // How late the machine woke the pushing thread while the waiting frames ran.
    state.counters["wake_p99_us"] = waiting.wakeUs[kKeys * 99 / 100];
    state.counters["wake_max_us"] = waiting.wakeUs.back();
  }
}
BENCHMARK(BM_KeyStamp)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
