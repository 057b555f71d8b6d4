// Every page the client opens, with its address and POST data: the pages of the game's web host
// (the launcher's web host word, GameData::m_szWebHost) and those of outside sites (billing,
// community, free-pass card and coupon). User ids and nicknames go into addresses and form data
// percent-encoded (their code-page-936 bytes).
//
// The outside sites are deployment settings: each page has a fixed address here. The setting
// RIVVA_OUTSIDE_WEB (environment), an origin such as "http://127.0.0.1:8081", moves every outside
// page to that origin at its own path; the demo and the tests point it at the loopback site. A
// value that is not "http://" or "https://" followed by a plain host word (letters, digits, '.',
// '-', '_', an optional ":port") is refused with one line in the log, and the fixed addresses stay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Video.h"
#include "Web/WebCtrl.h"

// A page to open: its address (empty when none can be made: a web host word or setting that is
// not acceptable) and its POST data (empty for none).
struct WebPageRequest {
  std::string address;
  std::string postData;
};

// The payment screen's pages, by the payment target's mode.
enum : int32_t { PAYMENT_PAGE_CART = 0, PAYMENT_PAGE_CASH_CHARGE = 1, PAYMENT_PAGE_GIFT = 2 };
// The community screen's pages, numbered as its tabs 0 to 5.
enum : int32_t {
  COMMUNITY_PAGE_APPROVED_IDS = 0,
  COMMUNITY_PAGE_STATISTICS = 1,
  COMMUNITY_PAGE_RANKING_MISSION = 2,
  COMMUNITY_PAGE_FRONT = 3,
  COMMUNITY_PAGE_BOARD = 4,
  COMMUNITY_PAGE_DAY_RANKING = 5,
};
// The free-pass screen's pages.
enum : int32_t { FREEPASS_PAGE_CARD_PAYMENT = 0, FREEPASS_PAGE_COUPON = 1 };

// The music page's song list: "mids=" followed by the ids, each in decimal between double quotes,
// separated by ","; the ids are those of the catalogue's songs not marked owned, without song 235,
// highest first, and only the first kMusicShopSongsMax of them.
constexpr size_t kMusicShopSongsMax = 2048;
std::string MusicShopSongList();
std::string FormatSongList(std::vector<uint32_t> ids);

// The lobby's user list (WebPageUserList): the web host's list for the user id, no POST data.
WebPageRequest UserListPageRequest();
// The channel screen's notice page (WebPageGeneric).
WebPageRequest PatchNoticePageRequest();
// The music shop's song page (WebPageMusicShop), POSTed the songs the player does not own
// (MusicShopSongList, or that list when the caller has made it already).
WebPageRequest MusicShopPageRequest(std::string songList = MusicShopSongList());
// The music shop's second window (WebPageBlank): "about:blank".
WebPageRequest BlankPageRequest();
// The payment screen's page (WebPageGeneric) for a PAYMENT_PAGE_* mode; other modes give none.
// The cart's query is the purchase cart's (g_pShopCart).
WebPageRequest PaymentPageRequest(int32_t mode);
// The community screen's page (WebPageGeneric) for a COMMUNITY_PAGE_* tab; others give none.
WebPageRequest CommunityPageRequest(int32_t page);
// The free-pass screen's page (WebPageGeneric) for a FREEPASS_PAGE_*; others give none.
WebPageRequest FreePassPageRequest(int32_t page);
// The web-feature screen's page (WebPageGeneric).
WebPageRequest WebFeaturePageRequest();

// A fixed text field of a record (user id, name, web host word), up to its first zero or its end.
template <size_t N>
std::string_view RecordField(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// "http://" + the web host word + path; empty when the host word is not acceptable.
std::string WebHostAddress(std::string_view path);

// Bytes as they go into an address or form data: letters, digits, '-', '.', '_' and '~' as they
// are, every other byte as %XX.
std::string PercentEncode(std::string_view bytes);

// Opens the request's page in a new browser window at rect (CreateWebCtrl); when no window comes,
// the page is deleted and the answer is 0.
WebCtrlHandle OpenWebPage(const plat::Rect& rect, const WebPageRequest& request, WebPage* page);
// Has the window's page navigate to the request's page (WM_WEBCTRL_NAVIGATE); false for a
// request without an address or no window.
bool NavigateWebPage(WebCtrlHandle window, const WebPageRequest& request);
