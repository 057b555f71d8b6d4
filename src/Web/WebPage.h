// WebPage: the base of every page object shown in a browser window: navigation with optional form
// POST data, the navigated address and the current location, and what the page classes do with
// the document (page functions, element reads, script text, element clicks, notices to screens).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Browser.h"
#include "Platform/Window.h"
#include "Web/WebCtrl.h"

class WebPage {
 public:
  WebPage() = default;
  virtual ~WebPage() = default;
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // The window's messages. Base: WM_CREATE remembers the window and navigates to the creation
  // parameters' address; WM_WEBCTRL_NAVIGATE navigates; WM_WEBCTRL_DOCCOMPLETE keeps the location
  // and calls OnDocumentComplete; WM_WEBCTRL_FRAMECOMPLETE calls OnFrameComplete; the rest goes to
  // DefWebCtrlProc.
  virtual plat::LResult OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam);
  // A document (top or frame) finished loading at that address.
  virtual void OnFrameComplete(const char* address) {}
  // The top document finished loading; GetLocation tells where the browser is.
  virtual void OnDocumentComplete() {}

  // Loads the address (nothing for none or empty), with the POST data as form data when there is
  // any (the engine sends it with "Content-Type: application/x-www-form-urlencoded"), else as a
  // plain request. The address is remembered as the navigated address.
  void Navigate(const char* address, const char* postData);

  WebCtrlHandle GetWindow() const { return m_hWnd; }
  const std::string& GetNavigatedAddress() const { return m_strNavigated; }
  // The browser's location when the top document last finished loading (empty before, and after
  // a failure).
  const std::string& GetLocation() const { return m_strLocation; }
  // The window's browser died or stopped answering: no page will come.
  bool HasFailed() const { return m_bFailed; }

  // Document access for the page classes; every name and text is the game's (code page 936).
  // Each failed step ends silently with false. Calls the page's global function without arguments.
  bool CallPageFunction(const char* name);
  // The value of the hidden input element of that name (id or name, the first match).
  bool ReadHiddenInput(const char* name, std::string& value);
  bool ReadElement(const char* name, plat::ElementRead what, std::string& value);
  // Gives the script element of that name a new text, which the page then runs; false when the
  // element is missing or not a script.
  bool SetScriptText(const char* name, std::string_view script);
  // Clicks on the element of the current document post message to this page's window.
  bool HookElementClicks(const char* name, uint32_t message);
  // Sends a notice to the current screen (see GetWebNotice): kind 17 with the code.
  void PostNotice(int32_t code, std::string_view text);

  // Whether the location begins with the text, letters compared without regard to case.
  bool LocationBeginsWith(std::string_view prefix) const;
  // Whether the location begins with the navigated address (compared as above): the page that
  // completed is the one asked for, or one below it.
  bool IsAtNavigatedAddress() const { return LocationBeginsWith(m_strNavigated); }

 protected:
  WebCtrlHandle m_hWnd = 0;  // the page window (from WM_CREATE)

 private:
  friend struct WebCtrlHost;  // the host gives the page its engine window and reports a failure

  plat::BrowserWindowId m_Browser = 0;  // the engine's window, given by the host before WM_CREATE
  std::string m_strNavigated;           // the address last passed to Navigate
  std::string m_strLocation;            // the location when the top document last completed
  bool m_bFailed = false;
};

// A game text (code page 936) as the engine's text (UTF-8); empty for none or an empty text.
std::string ToBstr(const char* text);
// True when the text holds a double quote, #, %, &, apostrophe, < or >; the second byte of a
// double-byte character is not looked at.
bool HasScriptUnsafeChars(const char* text);
