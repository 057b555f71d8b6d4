// The scripted browser engine of the tests.
#include "Platform/BrowserFake.h"

namespace plat {

BrowserWindowId FakeBrowserEngine::OpenWindow(const Rect& rect) {
  const BrowserWindowId id = AddSurface(rect);
  // The id comes from the surface, so both maps share one key; indexing default-constructs the
  // window's entry.
  m_Windows[id];
  return id;
}

void FakeBrowserEngine::CloseWindow(BrowserWindowId window) {
  m_Windows.erase(window);
  RemoveSurface(window);
}

// Gives null for an unknown, closed or failed window, so callers need one check. The pointer
// refers into m_Windows and dies when CloseWindow erases the entry.
FakeBrowserEngine::Window* FakeBrowserEngine::Live(BrowserWindowId window) {
  auto it = m_Windows.find(window);
  return it == m_Windows.end() || it->second.failed ? nullptr : &it->second;
}

// While a load is pending the old document is still stored, but its elements are hidden from
// callers.
FakeElement* FakeBrowserEngine::Find(BrowserWindowId window, std::string_view name) {
  Window* w = Live(window);
  if (!w || w->loading) return nullptr;
  auto it = w->document.elements.find(std::string(name));
  return it == w->document.elements.end() ? nullptr : &it->second;
}

void FakeBrowserEngine::AddDocument(const std::string& address, FakeDocument document) {
  m_Documents[address] = std::move(document);
}

void FakeBrowserEngine::Navigate(BrowserWindowId window, std::string_view address, std::string_view postData) {
  Window* w = Live(window);
  if (!w) return;
  m_Navigations.push_back({window, std::string(address), std::string(postData)});
  w->loading = true;
  // A second Navigate before FinishLoading replaces this address, so only the later one loads,
  // though both are recorded.
  w->pendingAddress = address;
  if (m_AutoLoad) FinishLoading(window);
}

// Events go out in a fixed order: with frames "a" and "b" and location "p", FrameLoaded for a, b
// and p, then DocumentLoaded for p. A repeated call returns false and queues nothing, because
// loading is already cleared.
bool FakeBrowserEngine::FinishLoading(BrowserWindowId window) {
  Window* w = Live(window);
  if (!w || !w->loading) return false;
  w->loading = false;
  auto it = m_Documents.find(w->pendingAddress);
  // The window gets its own copy, so changes made by page functions or SetScriptText don't reach
  // the registered document. An unregistered address loads as an empty document rather than
  // failing.
  w->document = it != m_Documents.end() ? it->second : FakeDocument{};
  if (w->document.location.empty()) w->document.location = w->pendingAddress;
  w->hooked.clear();  // hooks belong to the document they were made on
  for (const std::string& frame : w->document.frames) PushEvent({window, BrowserEventKind::FrameLoaded, frame, {}});
  PushEvent({window, BrowserEventKind::FrameLoaded, w->document.location, {}});
  PushEvent({window, BrowserEventKind::DocumentLoaded, w->document.location, {}});
  return true;
}

void FakeBrowserEngine::CallFunction(BrowserWindowId window, std::string_view name) {
  Window* w = Live(window);
  if (!w) return;
  // Recorded before the checks, so a call made during loading or to a missing function still shows
  // up.
  m_Calls.push_back({window, std::string(name), {}});
  auto it = w->document.functions.find(std::string(name));
  if (!w->loading && it != w->document.functions.end() && it->second) it->second(w->document);
}

bool FakeBrowserEngine::ReadElement(BrowserWindowId window, std::string_view name, ElementRead what,
                                    std::string& value) {
  const FakeElement* e = Find(window, name);
  if (!e) return false;
  switch (what) {
    case ElementRead::HiddenInputValue:
      if (e->tag != "input" || e->type != "hidden") return false;
      value = e->value;
      return true;
    case ElementRead::Value:
      if (e->tag != "input" && e->tag != "textarea" && e->tag != "select") return false;
      value = e->value;
      return true;
    case ElementRead::Text:
      value = e->text;
      return true;
  }
  return false;
}

bool FakeBrowserEngine::SetScriptText(BrowserWindowId window, std::string_view name, std::string_view text) {
  FakeElement* e = Find(window, name);
  if (!e || e->tag != "script") return false;
  e->text = text;
  // Shares the list with CallFunction, whose entries leave the third field empty.
  m_Calls.push_back({window, std::string(name), std::string(text)});
  return true;
}

bool FakeBrowserEngine::HookClicks(BrowserWindowId window, std::string_view name) {
  if (!Find(window, name)) return false;
  // Find has already proved that the window exists, so indexing can't create a stray entry here.
  m_Windows[window].hooked.insert(std::string(name));
  return true;
}

void FakeBrowserEngine::Click(BrowserWindowId window, const std::string& element) {
  Window* w = Live(window);
  if (w && !w->loading && w->hooked.count(element)) PushEvent({window, BrowserEventKind::Click, {}, element});
}

void FakeBrowserEngine::Fail(BrowserWindowId window) {
  Window* w = Live(window);
  if (!w) return;
  // Nothing resets this flag: the window ignores further calls until CloseWindow removes it.
  w->failed = true;
  PushEvent({window, BrowserEventKind::Failed, {}, {}});
}

FakeDocument* FakeBrowserEngine::GetDocument(BrowserWindowId window) {
  Window* w = Live(window);
  return w && !w->loading ? &w->document : nullptr;
}

void FakeBrowserEngine::SendMouse(BrowserWindowId window, const BrowserMouseEvent& event) {
  // The event is kept without its window id, and also while a page is loading.
  if (Live(window)) m_Mouse.push_back(event);
}

void FakeBrowserEngine::SendKey(BrowserWindowId window, const BrowserKeyEvent& event) {
  if (Live(window)) m_Keys.push_back(event);
}

void FakeBrowserEngine::SendText(BrowserWindowId window, std::string_view text) {
  if (Live(window)) m_Texts.emplace_back(text);
}

}  // namespace plat
