// The page classes the screens open, and what each exchanges with its page: the notices of a
// finished load (WEB_PAGE_LOADED, WEB_BLANK_LOADED), the channel's user list written into the
// user-list page as script variables, the page functions "ReloadConnUserList" and "jsBuyMusic",
// and the event bridge: a click on the page's element "EventBridge" makes the page read a hidden
// input ("SelectedUserNickName" or "mid") and send it to the screen as WEB_PAGE_PICK.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Network/GameData.h"
#include "Web/WebPage.h"

// The longest picked text a page hands on (a nickname or a song id is far shorter); a longer one
// is cut at a character boundary.
constexpr size_t WEB_PICK_MAX_BYTES = 255;

// The lobby's list of the channel's users. On its first load it writes the list into the page's
// script element "GlobalBlock", hooks the bridge and calls "ReloadConnUserList"; after a frame of
// "gamefind_user_list.asp" has loaded, the next load of the list calls "ReloadConnUserList" again.
class WebPageUserList : public WebPage {
 public:
  plat::LResult OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) override;
  void OnFrameComplete(const char* address) override;
  void OnDocumentComplete() override;

 private:
  void WriteUserList();

  bool m_bFirstLoad = true;
  bool m_bReloadPending = false;
};

// The music shop's song page: each load of the shop page hooks the bridge and calls "jsBuyMusic".
class WebPageMusicShop : public WebPage {
 public:
  plat::LResult OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) override;
  void OnDocumentComplete() override;
};

// The music shop's blank second window: tells the screen when it has loaded.
class WebPageBlank : public WebPage {
 public:
  void OnDocumentComplete() override;
};

// Every other page: tells the screen when it has loaded, also when it went on to an HTTPS page
// whose address does not begin with the one asked for.
class WebPageGeneric : public WebPage {
 public:
  void OnDocumentComplete() override;
};

// The script text the user-list page is given: the player's planet and channel (both counted from
// 1), then three lines for each user at its position in the list, then the number written. A user
// whose id or nickname the page could misread (HasScriptUnsafeChars, or a text that is not well
// formed in the code page) is left out, and its position is given to nobody else; every other text
// is written as a properly escaped string literal.
std::string BuildUserListScript(int32_t planetNumber, int32_t channelNumber, const std::vector<ChannelUser>& users);
// Appends the text (code page 936) as the inside of a script string literal: backslashes, quotes
// and control characters escaped, double-byte characters kept whole. False, and nothing appended,
// when the text is not well formed (a lead byte without its second byte).
bool AppendScriptLiteral(std::string& out, std::string_view text);
