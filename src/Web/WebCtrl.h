// The browser host: borderless browser windows over the game's main window. Each window owns one
// page object (WebPage) that receives the window's messages; the screens keep the two process-wide
// windows in g_hWebCtrl and g_hWebCtrl2. The window lives in the platform's browser engine; this
// host gives it the shape the screens use (create, messages, show, focus, close), delivers the
// engine's events as the host messages below, and forwards the mouse and keys to the windows.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Video.h"
#include "Platform/Window.h"

class WebPage;

// Window messages of the host, with the game's numbers (37015 is not used).
// Sent by a screen: navigate to the address and POST data of the WebCtrlParams in lParam (the
// sender owns it).
constexpr uint32_t WM_WEBCTRL_NAVIGATE = 37011;
// The top document finished loading; lParam: its location (const char*, valid during the call).
constexpr uint32_t WM_WEBCTRL_DOCCOMPLETE = 37012;
// Clicks on the event bridge of the user-list page and of the music page.
constexpr uint32_t WM_WEBCTRL_USERPICK = 37013;
constexpr uint32_t WM_WEBCTRL_MUSICPICK = 37014;
// A document (top or frame) finished loading; lParam: its address (const char*, valid during the
// call; the message owns the text, so the receiver frees nothing).
constexpr uint32_t WM_WEBCTRL_FRAMECOMPLETE = 37016;

// A browser window; 0 for none. Numbers are never reused, so a message or notice for a window
// that has closed finds nothing.
using WebCtrlHandle = uint32_t;

// The creation parameters, and the payload of WM_WEBCTRL_NAVIGATE. Texts are the game's (code page
// 936) and are carried whole, whatever their length.
struct WebCtrlParams {
  WebPage* page = nullptr;  // creation only; ignored for navigation
  std::string address;
  std::string postData;  // empty for none
};

// The browser window of the current screen, and the music shop's second window (0 when none).
extern WebCtrlHandle g_hWebCtrl;
extern WebCtrlHandle g_hWebCtrl2;

// A hidden window at rect (the game's frame coordinates) whose page navigates to the address with
// the POST data (null or empty for none). None when there is no address or the engine makes no
// window; the caller then deletes the page itself. Once the window exists, the window owns the page.
WebCtrlHandle CreateWebCtrl(const plat::Rect& rect, const char* address, const char* postData, WebPage* page);

// Runs the page's OnMessage now (0 for a window that does not exist). WM_CLOSE, unless the page
// handles it, destroys the window: the page gets WM_DESTROY and is deleted.
plat::LResult SendWebCtrlMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam);
// Queues a message for the window; lParam is the text while it is delivered (it belongs to the
// queue, and is dropped with the message when the window closes first). False for no window.
bool PostWebCtrlMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, std::string text = {});
// What a page does with a message it does not handle: WM_CLOSE destroys the window, else 0.
plat::LResult DefWebCtrlProc(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam);

bool IsWebCtrl(WebCtrlHandle window);
void ShowWebCtrl(WebCtrlHandle window, bool show);
bool IsWebCtrlVisible(WebCtrlHandle window);
plat::Rect GetWebCtrlRect(WebCtrlHandle window);
// Gives the keyboard to a window's page (keys and text then go to it, not to the game); 0 gives
// it back to the game's main window. A click into a shown window focuses it, a click outside
// every window gives the focus back.
void FocusWebCtrl(WebCtrlHandle window);
WebCtrlHandle GetFocusedWebCtrl();
// Shows and focuses both process-wide windows that exist (when the game window is activated).
void ShowWebCtrlWindows();

// The notices that pages send to the screens: state-manager messages of kind 17 whose second word
// is a web event code and whose third is a ticket for the notice's text (the fourth its length).
// The host keeps the text until the sending window closes, so a notice that reaches a screen after
// its page has gone reads as nothing, and nothing is left to free.
bool GetWebNotice(intptr_t ticket, std::string* text, WebCtrlHandle* sender = nullptr);

namespace WebCtrlModule {
// At start: chooses the browser engine (one line in the log; an engine installed before, such as a
// test's fake, is kept) and hooks the main window (null in tests: then Pump is called by hand).
void Startup(plat::WindowHandle mainWindow);
// At exit: closes every window and ends the engine.
void Shutdown();
// Delivers the engine's events and the queued messages to the pages (main thread). Runs by itself
// through the main window's message queue whenever there is something to deliver.
void Pump();
}  // namespace WebCtrlModule
