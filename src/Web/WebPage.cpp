// The page base: its messages, navigation, and the document access of the page classes.
#include "Web/WebPage.h"

#include "Web/WebCtrlHost.h"

#include "Vocabulary/StateIds.h"
#include "Interface/StateManager.h"
#include "Platform/Text.h"

std::string ToBstr(const char* text) { return text && *text ? plat::Cp936ToUtf8(text) : std::string(); }

bool HasScriptUnsafeChars(const char* text) {
  if (!text) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p >= 0x80) {
      // The second byte of a double-byte character is not looked at; a byte that cannot be one (a
      // quote after a lone lead byte, say) is, since the page would read it as itself.
      if (plat::IsTrailByte(p[1])) ++p;
      continue;
    }
    switch (*p) {
      case '"':
      case '#':
      case '%':
      case '&':
      case '\'':
      case '<':
      case '>':
        return true;
      default:
        break;
    }
  }
  return false;
}

plat::LResult WebPage::OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::WM_CREATE: {
      m_hWnd = window;
      const auto* params = reinterpret_cast<const WebCtrlParams*>(lParam);
      if (params) Navigate(params->address.c_str(), params->postData.c_str());
      return 0;
    }
    case plat::WM_DESTROY:
      return 0;
    case WM_WEBCTRL_NAVIGATE: {
      const auto* params = reinterpret_cast<const WebCtrlParams*>(lParam);
      if (params) Navigate(params->address.c_str(), params->postData.c_str());
      return 0;
    }
    case WM_WEBCTRL_DOCCOMPLETE: {
      const char* location = reinterpret_cast<const char*>(lParam);
      m_strLocation = location ? location : "";
      OnDocumentComplete();
      return 0;
    }
    case WM_WEBCTRL_FRAMECOMPLETE: {
      const char* address = reinterpret_cast<const char*>(lParam);
      OnFrameComplete(address ? address : "");
      return 0;
    }
    default:
      return DefWebCtrlProc(window, message, wParam, lParam);
  }
}

void WebPage::Navigate(const char* address, const char* postData) {
  if (!address || !*address) return;
  m_strNavigated = address;
  // The address goes to the engine in its own text; the POST bytes go as they are (form data is
  // percent-encoded by whoever builds it).
  plat::GetBrowserEngine().Navigate(m_Browser, ToBstr(address), postData ? postData : "");
}

bool WebPage::CallPageFunction(const char* name) {
  if (!name || !*name || m_bFailed) return false;
  plat::GetBrowserEngine().CallFunction(m_Browser, ToBstr(name));
  return true;
}

bool WebPage::ReadElement(const char* name, plat::ElementRead what, std::string& value) {
  if (!name || !*name || m_bFailed) return false;
  std::string utf8;
  if (!plat::GetBrowserEngine().ReadElement(m_Browser, ToBstr(name), what, utf8)) return false;
  value = plat::Utf8ToCp936(utf8);
  return true;
}

bool WebPage::ReadHiddenInput(const char* name, std::string& value) {
  return ReadElement(name, plat::ElementRead::HiddenInputValue, value);
}

bool WebPage::SetScriptText(const char* name, std::string_view script) {
  if (!name || !*name || m_bFailed) return false;
  return plat::GetBrowserEngine().SetScriptText(m_Browser, ToBstr(name), plat::Cp936ToUtf8(script));
}

bool WebPage::HookElementClicks(const char* name, uint32_t message) {
  if (!name || !*name || m_bFailed) return false;
  const std::string element = ToBstr(name);
  if (!plat::GetBrowserEngine().HookClicks(m_Browser, element)) return false;
  WebCtrlHost::HookClicks(m_hWnd, element, message);
  return true;
}

void WebPage::PostNotice(int32_t code, std::string_view text) {
  const intptr_t ticket = WebCtrlHost::StoreNotice(m_hWnd, std::string(text));
  if (g_pStateManager && ticket)
    g_pStateManager->PostMessage(MSG_PACKET, code, ticket, static_cast<intptr_t>(text.size()));
}

bool WebPage::LocationBeginsWith(std::string_view prefix) const {
  return m_strLocation.size() >= prefix.size() &&
         plat::EqualsNoCase(std::string_view(m_strLocation).substr(0, prefix.size()), prefix);
}
