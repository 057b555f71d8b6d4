// The browser host: windows and their pages, the message queue of the windows, the engine's events
// turned into host messages, notices, and the mouse and keys forwarded from the main window.
#include "Web/WebCtrl.h"

#include <atomic>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/Browser.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"
#include "Web/WebCtrlHost.h"
#include "Web/WebPage.h"

WebCtrlHandle g_hWebCtrl = 0;
WebCtrlHandle g_hWebCtrl2 = 0;

namespace {

// The main window's private message that has the host deliver what waits (in the range of
// messages a program keeps for itself).
constexpr uint32_t WM_WEBCTRL_PUMP = 0xA0C0;
// Notices kept for one window; older ones beyond this are dropped (a screen reads its notices
// in the frame they arrive).
constexpr size_t kMaxNoticesPerWindow = 64;

struct HostWindow {
  plat::Rect rect;
  bool visible = false;
  WebPage* page = nullptr;                 // owned
  plat::BrowserWindowId browser = 0;       // the engine's window
  std::map<std::string, uint32_t> clicks;  // hooked element (UTF-8) -> message posted on a click
};

struct Queued {
  WebCtrlHandle window = 0;
  uint32_t message = 0;
  plat::WParam wParam = 0;
  std::string text;
};

struct Notice {
  WebCtrlHandle window = 0;
  std::string text;
};

struct Host {
  std::map<WebCtrlHandle, HostWindow> windows;  // by handle, in the order they were made
  WebCtrlHandle next = 1;
  WebCtrlHandle focus = 0;
  std::deque<Queued> queue;
  std::map<intptr_t, Notice> notices;  // by ticket
  intptr_t nextTicket = 1;
  plat::WindowHandle main = nullptr;
  int mouseHook = 0, keyHook = 0;
  std::atomic<bool> pumpPosted{false};
  // Mouse routing: the window that holds the mouse while a button is down, the one under it last,
  // the click count of the last press.
  WebCtrlHandle capture = 0, hover = 0;
  int clickCount = 1;
};

Host& H() {
  static Host host;
  return host;
}

HostWindow* Find(WebCtrlHandle window) {
  auto it = H().windows.find(window);
  return it == H().windows.end() ? nullptr : &it->second;
}

// Asks the main window's queue for a delivery, once until it has happened.
void RequestPump() {
  Host& h = H();
  if (h.main && !h.pumpPosted.exchange(true)) {
    if (!plat::PostMessage(h.main, WM_WEBCTRL_PUMP, 0, 0)) h.pumpPosted = false;
  }
}

void Destroy(WebCtrlHandle window) {
  Host& h = H();
  HostWindow* w = Find(window);
  if (!w || !w->page) return;
  WebPage* page = w->page;
  w->page = nullptr;  // a second WM_CLOSE from inside WM_DESTROY does nothing
  page->OnMessage(window, plat::WM_DESTROY, 0, 0);
  plat::GetBrowserEngine().CloseWindow(w->browser);
  h.windows.erase(window);
  delete page;
  // What was still on its way to the window goes with it.
  for (auto it = h.queue.begin(); it != h.queue.end();) it = it->window == window ? h.queue.erase(it) : std::next(it);
  for (auto it = h.notices.begin(); it != h.notices.end();)
    it = it->second.window == window ? h.notices.erase(it) : std::next(it);
  if (h.focus == window) FocusWebCtrl(0);
  if (h.capture == window) h.capture = 0;
  if (h.hover == window) h.hover = 0;
}

uint32_t Modifiers() {
  uint32_t m = 0;
  if (plat::IsKeyDown(plat::VK_SHIFT)) m |= plat::BROWSER_MOD_SHIFT;
  if (plat::IsKeyDown(plat::VK_CONTROL)) m |= plat::BROWSER_MOD_CTRL;
  if (plat::IsKeyDown(plat::VK_MENU)) m |= plat::BROWSER_MOD_ALT;
  return m;
}

uint32_t HeldButtons(plat::WParam wParam) {
  uint32_t b = 0;
  if (wParam & plat::MK_LBUTTON) b |= plat::BROWSER_BUTTON_LEFT;
  if (wParam & plat::MK_RBUTTON) b |= plat::BROWSER_BUTTON_RIGHT;
  if (wParam & plat::MK_MBUTTON) b |= plat::BROWSER_BUTTON_MIDDLE;
  return b;
}

// The shown window under a point of the frame, the last made on top; 0 when none.
WebCtrlHandle WindowAt(int x, int y) {
  WebCtrlHandle found = 0;
  for (const auto& [handle, w] : H().windows)
    if (w.visible && x >= w.rect.left && x < w.rect.right && y >= w.rect.top && y < w.rect.bottom) found = handle;
  return found;
}

void SendMouseTo(WebCtrlHandle window, plat::BrowserMouseEvent event, int x, int y) {
  HostWindow* w = Find(window);
  if (!w) return;
  event.x = x - w->rect.left;
  event.y = y - w->rect.top;
  plat::GetBrowserEngine().SendMouse(w->browser, event);
}

// The main window's mouse: to the window under it (or the one holding it); never swallowed, as
// the game's own input sees the mouse anyway.
void RouteMouse(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  Host& h = H();
  const int x = plat::MouseX(lParam), y = plat::MouseY(lParam);
  plat::BrowserMouseEvent event;
  event.buttons = HeldButtons(wParam);
  event.modifiers = Modifiers();
  const WebCtrlHandle under = WindowAt(x, y);
  switch (message) {
    case plat::WM_MOUSEMOVE: {
      event.kind = plat::BrowserMouseEvent::Move;
      const WebCtrlHandle target = h.capture ? h.capture : under;
      // The window the mouse just left sees it leave.
      if (h.hover && h.hover != target) SendMouseTo(h.hover, event, x, y);
      h.hover = target;
      if (target) SendMouseTo(target, event, x, y);
      return;
    }
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
      if (!under) {
        if (h.focus) FocusWebCtrl(0);
        return;
      }
      FocusWebCtrl(under);
      h.capture = under;
      event.kind = plat::BrowserMouseEvent::Press;
      event.button = message == plat::WM_RBUTTONDOWN ? plat::BrowserMouseEvent::Right : plat::BrowserMouseEvent::Left;
      h.clickCount = message == plat::WM_LBUTTONDBLCLK ? 2 : 1;
      event.clickCount = h.clickCount;
      SendMouseTo(under, event, x, y);
      return;
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP: {
      const WebCtrlHandle target = h.capture ? h.capture : under;
      if (event.buttons == 0) h.capture = 0;
      if (!target) return;
      event.kind = plat::BrowserMouseEvent::Release;
      event.button = message == plat::WM_RBUTTONUP ? plat::BrowserMouseEvent::Right : plat::BrowserMouseEvent::Left;
      event.clickCount = h.clickCount;
      SendMouseTo(target, event, x, y);
      return;
    }
    case plat::WM_MOUSEWHEEL:
      if (!under) return;
      event.kind = plat::BrowserMouseEvent::Wheel;
      event.wheelDelta = static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16));
      SendMouseTo(under, event, x, y);
      return;
    default:
      return;
  }
}

// Keys and typed characters while a window has the focus: to its page, and not to the game.
bool RouteKey(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam,
              plat::LResult& result) {
  Host& h = H();
  HostWindow* w = Find(h.focus);
  if (!w || !w->visible) return false;
  plat::BrowserEngine& engine = plat::GetBrowserEngine();
  if (message == plat::WM_KEYDOWN || message == plat::WM_KEYUP) {
    if (wParam == plat::VK_SNAPSHOT) return false;  // the game's screenshot key stays the game's
    engine.SendKey(w->browser, {message == plat::WM_KEYDOWN, static_cast<uint32_t>(wParam), Modifiers()});
    return true;
  }
  // WM_CHAR: a code page 936 character, a double-byte one whole (lead byte in bits 8 to 15).
  // Control characters came as keys.
  if (message == plat::WM_CHAR) {
    if (wParam > 0xFF || (wParam >= 0x20 && wParam != 0x7F)) {
      const std::string text = plat::CharBytes(wParam);
      if (text[0] != 0) engine.SendText(w->browser, ToBstr(text.c_str()));
    }
    return true;
  }
  // The input method's messages: what it commits is typed as characters by the default handling,
  // which come back here; the game's edit boxes see none of it.
  result = plat::DefWindowProc(window, message, wParam, lParam);
  return true;
}

// The main window's hook: deliveries and the mouse.
bool MainHook(plat::WindowHandle, uint32_t message, plat::WParam& wParam, plat::LParam lParam, plat::LResult& result) {
  switch (message) {
    case WM_WEBCTRL_PUMP:
      H().pumpPosted = false;
      WebCtrlModule::Pump();
      result = 0;
      return true;
    case plat::WM_MOUSEMOVE:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
    case plat::WM_MOUSEWHEEL:
      RouteMouse(message, wParam, lParam);
      return false;
    default:
      return false;
  }
}

// The keyboard hook, the newest of the main window's while a page has the focus, so that keys
// reach the page before anything of the game.
bool KeyHook(plat::WindowHandle window, uint32_t message, plat::WParam& wParam, plat::LParam lParam,
             plat::LResult& result) {
  switch (message) {
    case plat::WM_KEYDOWN:
    case plat::WM_KEYUP:
    case plat::WM_CHAR:
    case plat::WM_IME_STARTCOMPOSITION:
    case plat::WM_IME_ENDCOMPOSITION:
    case plat::WM_IME_COMPOSITION:
      result = 0;
      return RouteKey(window, message, wParam, lParam, result);
    default:
      return false;
  }
}

}  // namespace

// --- the page's side of the host ---

void WebCtrlHost::HookClicks(WebCtrlHandle window, const std::string& element, uint32_t message) {
  if (HostWindow* w = Find(window)) w->clicks[element] = message;
}

intptr_t WebCtrlHost::StoreNotice(WebCtrlHandle window, std::string text) {
  Host& h = H();
  if (!Find(window)) return 0;
  size_t kept = 0;
  for (auto it = h.notices.rbegin(); it != h.notices.rend(); ++it)
    if (it->second.window == window) ++kept;
  for (auto it = h.notices.begin(); kept >= kMaxNoticesPerWindow && it != h.notices.end();) {
    if (it->second.window == window) {
      it = h.notices.erase(it);
      --kept;
    } else {
      ++it;
    }
  }
  const intptr_t ticket = h.nextTicket++;
  h.notices[ticket] = {window, std::move(text)};
  return ticket;
}

void WebCtrlHost::SetBrowser(WebPage& page, uint32_t browser) { page.m_Browser = browser; }
void WebCtrlHost::SetFailed(WebPage& page) { page.m_bFailed = true; }

bool GetWebNotice(intptr_t ticket, std::string* text, WebCtrlHandle* sender) {
  Host& h = H();
  auto it = h.notices.find(ticket);
  if (it == h.notices.end() || !Find(it->second.window)) return false;
  if (text) *text = it->second.text;
  if (sender) *sender = it->second.window;
  return true;
}

// --- windows ---

WebCtrlHandle CreateWebCtrl(const plat::Rect& rect, const char* address, const char* postData, WebPage* page) {
  if (!address || !*address || !page) return 0;
  plat::BrowserEngine& engine = plat::GetBrowserEngine();
  if (!engine.CanShowWindows()) return 0;
  const plat::BrowserWindowId browser = engine.OpenWindow(rect);
  if (!browser) return 0;
  Host& h = H();
  const WebCtrlHandle window = h.next++;
  HostWindow& w = h.windows[window];
  w.rect = rect;
  w.page = page;
  w.browser = browser;
  WebCtrlHost::SetBrowser(*page, browser);
  WebCtrlParams params{page, address, postData ? postData : ""};
  page->OnMessage(window, plat::WM_CREATE, 0, reinterpret_cast<plat::LParam>(&params));
  return window;
}

plat::LResult DefWebCtrlProc(WebCtrlHandle window, uint32_t message, plat::WParam, plat::LParam) {
  if (message == plat::WM_CLOSE) Destroy(window);
  return 0;
}

plat::LResult SendWebCtrlMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  HostWindow* w = Find(window);
  if (!w || !w->page) return 0;
  return w->page->OnMessage(window, message, wParam, lParam);
}

bool PostWebCtrlMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, std::string text) {
  if (!Find(window)) return false;
  H().queue.push_back({window, message, wParam, std::move(text)});
  RequestPump();
  return true;
}

bool IsWebCtrl(WebCtrlHandle window) { return Find(window) != nullptr; }

void ShowWebCtrl(WebCtrlHandle window, bool show) {
  HostWindow* w = Find(window);
  if (!w) return;
  w->visible = show;
  plat::GetBrowserEngine().ShowWindow(w->browser, show);
  if (!show && H().focus == window) FocusWebCtrl(0);
}

bool IsWebCtrlVisible(WebCtrlHandle window) {
  const HostWindow* w = Find(window);
  return w && w->visible;
}

plat::Rect GetWebCtrlRect(WebCtrlHandle window) {
  const HostWindow* w = Find(window);
  return w ? w->rect : plat::Rect{};
}

void FocusWebCtrl(WebCtrlHandle window) {
  Host& h = H();
  if (window && !Find(window)) return;
  h.focus = window;
  if (!h.main) return;
  if (h.keyHook) plat::RemoveWindowHook(h.main, h.keyHook);
  h.keyHook = window ? plat::AddWindowHook(h.main, KeyHook) : 0;
  if (!window) plat::SetFocus(h.main);
}

WebCtrlHandle GetFocusedWebCtrl() { return H().focus; }

void ShowWebCtrlWindows() {
  for (WebCtrlHandle window : {g_hWebCtrl, g_hWebCtrl2}) {
    if (!IsWebCtrl(window)) continue;
    ShowWebCtrl(window, true);
    FocusWebCtrl(window);
  }
}

// --- the module ---

void WebCtrlModule::Startup(plat::WindowHandle mainWindow) {
  Host& h = H();
  // An engine installed before the start (a test's) is kept; otherwise the setting and what is
  // installed decide.
  if (!plat::GetBrowserEngine().CanShowWindows()) plat::StartBrowserEngine();
  h.main = mainWindow;
  if (h.main) h.mouseHook = plat::AddWindowHook(h.main, MainHook);
  // The engine's events come from its own threads; the main window's queue brings them here.
  plat::GetBrowserEngine().SetEventNotifier(RequestPump);
}

void WebCtrlModule::Shutdown() {
  Host& h = H();
  std::vector<WebCtrlHandle> open;
  for (const auto& [handle, w] : h.windows) open.push_back(handle);
  for (WebCtrlHandle window : open) Destroy(window);
  g_hWebCtrl = g_hWebCtrl2 = 0;
  FocusWebCtrl(0);
  if (h.main && plat::IsWindow(h.main)) {
    if (h.mouseHook) plat::RemoveWindowHook(h.main, h.mouseHook);
    if (h.keyHook) plat::RemoveWindowHook(h.main, h.keyHook);
  }
  h.mouseHook = h.keyHook = 0;
  h.main = nullptr;
  h.queue.clear();
  h.notices.clear();
  plat::GetBrowserEngine().SetEventNotifier(nullptr);
  plat::StopBrowserEngine();
}

void WebCtrlModule::Pump() {
  Host& h = H();
  plat::BrowserEngine& engine = plat::GetBrowserEngine();
  plat::BrowserEvent event;
  while (engine.PollEvent(event)) {
    WebCtrlHandle window = 0;
    for (auto& [handle, w] : h.windows)
      if (w.browser == event.window) window = handle;
    HostWindow* w = Find(window);
    if (!w || !w->page) continue;  // the window has closed since
    switch (event.kind) {
      case plat::BrowserEventKind::FrameLoaded:
        h.queue.push_back({window, WM_WEBCTRL_FRAMECOMPLETE, 0, plat::Utf8ToCp936(event.address)});
        break;
      case plat::BrowserEventKind::DocumentLoaded:
        h.queue.push_back({window, WM_WEBCTRL_DOCCOMPLETE, 0, plat::Utf8ToCp936(event.address)});
        break;
      case plat::BrowserEventKind::Click:
        if (auto it = w->clicks.find(event.element); it != w->clicks.end())
          h.queue.push_back({window, it->second, 0, {}});
        break;
      case plat::BrowserEventKind::Failed:
        // A failed page completes without a location: no page matches it, and no one waits on.
        WebCtrlHost::SetFailed(*w->page);
        h.queue.push_back({window, WM_WEBCTRL_DOCCOMPLETE, 0, {}});
        break;
    }
  }
  // What is queued now; messages posted while these are delivered wait for the next delivery.
  for (size_t n = h.queue.size(); n > 0 && !h.queue.empty(); --n) {
    Queued message = std::move(h.queue.front());
    h.queue.pop_front();
    SendWebCtrlMessage(message.window, message.message, message.wParam,
                       reinterpret_cast<plat::LParam>(message.text.c_str()));
  }
  if (!h.queue.empty()) RequestPump();
}
