// What the engines with windows share: each window's rectangle, visibility and last picture, the
// drawing of the shown windows into the game's frame, and the queue of events for the game.
// Internal to the platform layer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Browser.h"
#include "Platform/Picture.h"

namespace plat {

class BrowserCore : public BrowserEngine {
 public:
  bool CanShowWindows() const override { return true; }
  void ShowWindow(BrowserWindowId window, bool show) override;
  bool PollEvent(BrowserEvent& event) override;
  void SetEventNotifier(std::function<void()> notify) override;
  void Compose(const SurfaceView& target) override;

  // Test and diagnostic views.
  bool IsShown(BrowserWindowId window) const;
  int GetFrameCount(BrowserWindowId window) const;  // pictures received so far

 protected:
  // A window's place in the frame (made by OpenWindow, removed by CloseWindow).
  BrowserWindowId AddSurface(const Rect& rect);
  void RemoveSurface(BrowserWindowId window);
  bool HasSurface(BrowserWindowId window) const;
  Rect GetSurfaceRect(BrowserWindowId window) const;
  // A new picture of the window (any thread).
  void StoreFrame(BrowserWindowId window, RgbImage&& picture);
  // Queues an event for the game (any thread) and tells the notifier.
  void PushEvent(BrowserEvent event);

 private:
  struct Surface {
    Rect rect;
    bool shown = false;
    RgbImage picture;    // last picture, as received
    int frames = 0;      // pictures received
    int converted = -1;  // the picture number that pixels were made from
    PixelFormat format = PixelFormat::Rgb565;
    std::vector<uint16_t> pixels;  // the picture in the frame's format
  };
  static void Convert(Surface& surface, PixelFormat format);

  mutable std::mutex m_Lock;                      // guards everything below
  std::map<BrowserWindowId, Surface> m_Surfaces;  // by id; ids grow, so this is opening order
  BrowserWindowId m_NextId = 1;
  std::deque<BrowserEvent> m_Events;
  std::function<void()> m_Notify;
};

}  // namespace plat
