// The engine of the process and its choice at start, the engine without windows, and the part
// that the engines with windows share (pictures, drawing, events).
#include "Platform/Browser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Platform/BrowserChromium.h"
#include "Platform/BrowserCore.h"

namespace plat {

namespace {

// No browser: no window can be made, so nothing else is ever asked of it.
class NoBrowserEngine final : public BrowserEngine {
 public:
  const char* GetName() const override { return "none"; }
  bool CanShowWindows() const override { return false; }
  BrowserWindowId OpenWindow(const Rect&) override { return 0; }
  void CloseWindow(BrowserWindowId) override {}
  void Navigate(BrowserWindowId, std::string_view, std::string_view) override {}
  void ShowWindow(BrowserWindowId, bool) override {}
  void CallFunction(BrowserWindowId, std::string_view) override {}
  bool ReadElement(BrowserWindowId, std::string_view, ElementRead, std::string&) override { return false; }
  bool SetScriptText(BrowserWindowId, std::string_view, std::string_view) override { return false; }
  bool HookClicks(BrowserWindowId, std::string_view) override { return false; }
  void SendMouse(BrowserWindowId, const BrowserMouseEvent&) override {}
  void SendKey(BrowserWindowId, const BrowserKeyEvent&) override {}
  void SendText(BrowserWindowId, std::string_view) override {}
  bool PollEvent(BrowserEvent&) override { return false; }
  void SetEventNotifier(std::function<void()>) override {}
  void Compose(const SurfaceView&) override {}
};

// The holder is a function-local static, built on first use, so code that asks for the engine
// before anything was installed still gets one. GetBrowserEngine dereferences the pointer
// unchecked, which is why InstallBrowserEngine has to put an engine back whenever it empties the
// holder.
std::unique_ptr<BrowserEngine>& Installed() {
  static std::unique_ptr<BrowserEngine> engine = MakeNoBrowserEngine();
  return engine;
}

}  // namespace

std::unique_ptr<BrowserEngine> MakeNoBrowserEngine() { return std::make_unique<NoBrowserEngine>(); }

BrowserEngine& GetBrowserEngine() { return *Installed(); }

void InstallBrowserEngine(std::unique_ptr<BrowserEngine> engine) {
  if (!engine) engine = MakeNoBrowserEngine();
  // The old engine ends before the new one is reachable, so two browsers never run at once.
  Installed().reset();
  // Between the reset and this move the holder is empty, so nothing may call GetBrowserEngine
  // while the old engine is being destroyed, its own destructor and threads included.
  Installed() = std::move(engine);
}

void StartBrowserEngine() {
  const char* setting = std::getenv("RIVVA_BROWSER");
  // An unset variable and an empty one are treated alike: both mean Chromium when it is found.
  const std::string wanted = setting ? setting : "";
  std::unique_ptr<BrowserEngine> engine;
  // Just the branch that finds Chromium fills engine. The others set the log line and leave it
  // null, which InstallBrowserEngine turns into the engine without windows.
  std::string line;
  if (wanted == "none") {
    line = "browser: none (RIVVA_BROWSER=none)";
  } else if (wanted.empty() || wanted == "chromium") {
    const std::string program = FindChromium();
    if (!program.empty()) {
      engine = MakeChromiumEngine(program);
      line = "browser: chromium (" + program + ")";
    } else {
      line = "browser: none (chromium is not installed)";
    }
  } else {
    line = "browser: none (RIVVA_BROWSER=" + wanted + " is not chromium or none)";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  InstallBrowserEngine(std::move(engine));
}

void StopBrowserEngine() { InstallBrowserEngine(nullptr); }

// --- BrowserCore ---

BrowserWindowId BrowserCore::AddSurface(const Rect& rect) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Ids come from a running counter and are not handed out again after RemoveSurface, so a late
  // call for a closed window finds no surface instead of hitting a newer window.
  const BrowserWindowId id = m_NextId++;
  m_Surfaces[id].rect = rect;
  return id;
}

void BrowserCore::RemoveSurface(BrowserWindowId window) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Surfaces.erase(window);
}

bool BrowserCore::HasSurface(BrowserWindowId window) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Surfaces.count(window) != 0;
}

Rect BrowserCore::GetSurfaceRect(BrowserWindowId window) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Surfaces.find(window);
  return it == m_Surfaces.end() ? Rect{} : it->second.rect;
}

void BrowserCore::ShowWindow(BrowserWindowId window, bool show) {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Surfaces.find(window);
  if (it != m_Surfaces.end()) it->second.shown = show;
}

bool BrowserCore::IsShown(BrowserWindowId window) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Surfaces.find(window);
  return it != m_Surfaces.end() && it->second.shown;
}

int BrowserCore::GetFrameCount(BrowserWindowId window) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Surfaces.find(window);
  return it == m_Surfaces.end() ? 0 : it->second.frames;
}

void BrowserCore::StoreFrame(BrowserWindowId window, RgbImage&& picture) {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Surfaces.find(window);
  // A picture can arrive after its window was closed; it is dropped here.
  if (it == m_Surfaces.end()) return;
  it->second.picture = std::move(picture);
  // The count doubles as the version of the picture: Compose compares it with the converted count
  // to see whether the 16-bit pixels are stale.
  ++it->second.frames;
}

void BrowserCore::PushEvent(BrowserEvent event) {
  std::function<void()> notify;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Events.push_back(std::move(event));
    // The notifier is copied under the lock and called after it is released, so it may call
    // PollEvent itself without deadlock. The event is queued first, so a poll made from the
    // notifier finds it.
    notify = m_Notify;
  }
  if (notify) notify();
}

bool BrowserCore::PollEvent(BrowserEvent& event) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_Events.empty()) return false;
  event = std::move(m_Events.front());
  m_Events.pop_front();
  return true;
}

void BrowserCore::SetEventNotifier(std::function<void()> notify) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // A PushEvent already under way may still call the previous notifier after this returns, because
  // it works on its own copy. Whatever the old notifier uses has to outlive that call.
  m_Notify = std::move(notify);
}

// The caller holds m_Lock and has checked that the picture has three bytes for each pixel, since
// the loop reads that many unchecked. Low bits are cut off, not rounded: 255, 128, 0 becomes 31,
// 32, 0 and so 0xFC00 in Rgb565, or 31, 16, 0 and so 0x7E00 in Rgb555.
void BrowserCore::Convert(Surface& surface, PixelFormat format) {
  const RgbImage& picture = surface.picture;
  surface.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  const uint8_t* rgb = picture.pixels.data();
  for (size_t i = 0; i < surface.pixels.size(); ++i, rgb += 3) {
    const uint32_t r = rgb[0] >> 3, b = rgb[2] >> 3;
    surface.pixels[i] = format == PixelFormat::Rgb565 ? static_cast<uint16_t>(r << 11 | (rgb[1] >> 2) << 5 | b)
                                                      : static_cast<uint16_t>(r << 10 | (rgb[1] >> 3) << 5 | b);
  }
  surface.converted = surface.frames;
  surface.format = format;
}

void BrowserCore::Compose(const SurfaceView& target) {
  if (!target.pixels) return;
  const uint16_t white = target.format == PixelFormat::Rgb565 ? 0xFFFF : 0x7FFF;
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& [id, surface] : m_Surfaces) {
    if (!surface.shown) continue;
    const Rect area = Rect::Intersect(surface.rect, target.Bounds());
    if (area.IsEmpty()) continue;
    const RgbImage& picture = surface.picture;
    // Before the first frame the picture has no size, and a picture whose byte count does not fit
    // its sides counts as none. Either way the whole window area is painted white.
    const bool whole = picture.width > 0 && picture.height > 0 &&
                       picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 3;
    if (whole && (surface.converted != surface.frames || surface.format != target.format))
      Convert(surface, target.format);
    for (int y = area.top; y < area.bottom; ++y) {
      uint16_t* row = target.Row(y) + area.left;
      // The offset into the picture of the first visible pixel. A window with its left edge at -10
      // on a target that starts at 0 has px = 10, so its first ten columns are skipped.
      const int py = y - surface.rect.top, px = area.left - surface.rect.left;
      int copied = 0;
      if (whole && py < picture.height && px < picture.width) {
        // The picture is not scaled. One 300 wide in a fully visible window 320 wide gives 300
        // copied pixels and 20 white ones; a row below the picture's end leaves copied at 0 and
        // turns white from edge to edge.
        copied = std::min(area.Width(), picture.width - px);
        std::memcpy(row, &surface.pixels[static_cast<size_t>(py) * picture.width + px], copied * sizeof(uint16_t));
      }
      std::fill(row + copied, row + area.Width(), white);
    }
  }
}

}  // namespace plat
