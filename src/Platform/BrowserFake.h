// A browser engine for tests: documents scripted by the test, every address and POST body recorded,
// and the events (loads, clicks, a failed browser) sent when the test asks for them.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/BrowserCore.h"

namespace plat {

struct FakeElement {
  std::string tag = "input";  // lower case: "input", "script", "a" ...
  std::string type;           // inputs: "hidden", "text" ...
  std::string value;          // inputs
  std::string text;           // text content (scripts: their source)
};

struct FakeDocument {
  std::string location;                         // where the browser ends up; empty = the address navigated to
  std::vector<std::string> frames;              // addresses of the frames inside, each reported loaded before the top
  std::map<std::string, FakeElement> elements;  // by id or name
  // Page functions; calling one runs its effect on the document (which may be empty).
  std::map<std::string, std::function<void(FakeDocument&)>> functions;
};

class FakeBrowserEngine final : public BrowserCore {
 public:
  struct Navigation {
    BrowserWindowId window = 0;
    std::string address, postData;
  };
  struct Call {
    BrowserWindowId window = 0;
    std::string name, text;  // a function called (text empty) or a script element written
  };

  const char* GetName() const override { return "fake"; }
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

  // The document an address (matched exactly) loads; other addresses load an empty document.
  void AddDocument(const std::string& address, FakeDocument document);
  // With auto-load (the default) a navigation finishes at once; otherwise FinishLoading does it.
  void SetAutoLoad(bool on) { m_AutoLoad = on; }
  // Reports the loads of the window's pending navigation: FrameLoaded for each frame, then for the
  // top document and DocumentLoaded with its location. False when nothing is pending.
  bool FinishLoading(BrowserWindowId window);
  // A click on an element of the window's current document: Click when it is hooked, else nothing.
  void Click(BrowserWindowId window, const std::string& element);
  // The window's browser dies: Failed is reported and the window ignores everything after.
  void Fail(BrowserWindowId window);
  // A picture of the window's page.
  void SetPicture(BrowserWindowId window, RgbImage picture) { StoreFrame(window, std::move(picture)); }
  // The current document of a window (null when it has none), for tests that look or change.
  FakeDocument* GetDocument(BrowserWindowId window);

  const std::vector<Navigation>& GetNavigations() const { return m_Navigations; }
  const std::vector<Call>& GetCalls() const { return m_Calls; }
  const std::vector<BrowserMouseEvent>& GetMouseEvents() const { return m_Mouse; }
  const std::vector<BrowserKeyEvent>& GetKeyEvents() const { return m_Keys; }
  const std::vector<std::string>& GetTexts() const { return m_Texts; }
  bool IsOpen(BrowserWindowId window) const { return m_Windows.count(window) != 0; }
  size_t GetOpenCount() const { return m_Windows.size(); }

 private:
  struct Window {
    bool failed = false;
    bool loading = false;          // a navigation waits for FinishLoading
    std::string pendingAddress;    // the address of that navigation
    FakeDocument document;         // the current document
    std::set<std::string> hooked;  // elements whose clicks are reported
  };
  Window* Live(BrowserWindowId window);
  FakeElement* Find(BrowserWindowId window, std::string_view name);

  std::map<BrowserWindowId, Window> m_Windows;
  std::map<std::string, FakeDocument> m_Documents;
  bool m_AutoLoad = true;
  std::vector<Navigation> m_Navigations;
  std::vector<Call> m_Calls;
  std::vector<BrowserMouseEvent> m_Mouse;
  std::vector<BrowserKeyEvent> m_Keys;
  std::vector<std::string> m_Texts;
};

}  // namespace plat
