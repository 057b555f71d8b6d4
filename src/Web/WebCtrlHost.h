// What the host and the page base tell each other; internal to the web folder.
#pragma once

#include <cstdint>
#include <string>

#include "Web/WebCtrl.h"

class WebPage;

struct WebCtrlHost {
  // Clicks on the element (UTF-8 name) of the window's page post that message to the window.
  static void HookClicks(WebCtrlHandle window, const std::string& element, uint32_t message);
  // Keeps a notice's text for the window; its ticket (0 when the window does not exist).
  static intptr_t StoreNotice(WebCtrlHandle window, std::string text);
  // The page's side of the host.
  static void SetBrowser(WebPage& page, uint32_t browser);
  static void SetFailed(WebPage& page);
};
