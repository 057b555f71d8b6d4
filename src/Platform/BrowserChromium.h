// The Chromium engine: a headless Chromium that the client starts as its own child and drives over
// the DevTools protocol on a pipe, one browser tab per window, its pages' pictures taken from the
// protocol's screencast.
#pragma once

#include <memory>
#include <string>

#include "Platform/BrowserCore.h"

namespace plat {

// The Chromium program: RIVVA_CHROMIUM (a path, or a name looked up on PATH) when set, else
// "chromium" or "chromium-browser" on PATH. Empty when none is found.
std::string FindChromium();

class ChromiumEngine final : public BrowserCore {
 public:
  // The browser starts with the first window (and again after it died).
  explicit ChromiumEngine(std::string program);
  // Ends the browser and everything it started, and removes its profile folder.
  ~ChromiumEngine() override;

  const char* GetName() const override { return "chromium"; }
  BrowserWindowId OpenWindow(const Rect& rect) override;
  void CloseWindow(BrowserWindowId window) override;
  void Navigate(BrowserWindowId window, std::string_view address, std::string_view postData) override;
  void CallFunction(BrowserWindowId window, std::string_view name) override;
  bool ReadElement(BrowserWindowId window, std::string_view name, ElementRead what, std::string& value) override;
  bool SetScriptText(BrowserWindowId window, std::string_view name, std::string_view text) override;
  bool HookClicks(BrowserWindowId window, std::string_view name) override;
  void SendMouse(BrowserWindowId window, const BrowserMouseEvent& event) override;
  void SendKey(BrowserWindowId window, const BrowserKeyEvent& event) override;
  void SendText(BrowserWindowId window, std::string_view text) override;

  // The browser process running now (0 when none) and its profile folder (empty when none).
  int GetProcessId() const;
  std::string GetProfileFolder() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

std::unique_ptr<BrowserEngine> MakeChromiumEngine(const std::string& program);

}  // namespace plat
