// The table of the pages the client opens: addresses, POST data, the outside sites and their
// setting, and opening or navigating a window to one of them.
#include "Web/WebPageAddress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Avatar/ShopCart.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/SongEntry.h"
#include "Web/HttpDownload.h"
#include "Web/WebPage.h"

namespace {

// The outside sites' fixed addresses (deployment settings; RIVVA_OUTSIDE_WEB moves them all).
constexpr const char* kBillingOrigin = "https://billing.rivva.example";
constexpr const char* kCommunityOrigin = "https://community.rivva.example";
constexpr const char* kLinkOrigin = "https://link.rivva.example";  // the ranking mission's short link
constexpr const char* kCardOrigin = "https://card.rivva.example";
constexpr const char* kCouponOrigin = "https://coupon.rivva.example";
constexpr const char* kOutsideSetting = "RIVVA_OUTSIDE_WEB";

// The id ends at its first zero or the end of the field, and is encoded so that a "&" or "=" in it
// cannot split a query or form field.
std::string UserId() { return PercentEncode(RecordField(g_GameData.m_szUserId)); }

// The origin the outside pages come from: the setting when it is acceptable, else the fixed one.
std::string OutsideOrigin(const char* fixed) {
  // Read again for each outside request; an empty value counts as unset.
  const char* setting = std::getenv(kOutsideSetting);
  if (!setting || !*setting) return fixed;
  std::string_view value(setting);
  for (std::string_view scheme : {"http://", "https://"}) {
    if (value.substr(0, scheme.size()) != scheme) continue;
    std::string_view host = value.substr(scheme.size());
    if (!host.empty() && host.back() == '/') host.remove_suffix(1);
    std::string name;
    uint16_t port = 0;
    // SplitHost serves only as the check here: name and port are dropped, and the origin is
    // rebuilt from the text, port included.
    if (HttpFileDownloader::SplitHost(std::string(host), name, port)) return std::string(scheme) + std::string(host);
  }
  std::fprintf(stderr, "web: %s is not an http or https origin; the outside pages keep their own addresses\n",
               kOutsideSetting);
  return fixed;
}

WebPageRequest Outside(const char* origin, const char* path, std::string postData) {
  return {OutsideOrigin(origin) + path, std::move(postData)};
}

WebPageRequest OnWebHost(std::string_view path, std::string postData) {
  WebPageRequest request{WebHostAddress(path), std::move(postData)};
  // Without an acceptable host word the whole request is made empty, so no POST data is left
  // without an address.
  if (request.address.empty()) request.postData.clear();
  return request;
}

// PaymentPageRequest joins this straight to the encoded user id and adds no separator of its own;
// without a cart only the id is sent.
std::string CartQuery() { return g_pShopCart ? g_pShopCart->BuildQuery() : std::string(); }

// The community pages' form data: the user id and the player's nickname.
std::string MemberPost() {
  return "memberID=" + UserId() + "&memberNick=" + PercentEncode(RecordField(g_MyInfo.m_szName));
}

}  // namespace

std::string PercentEncode(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and index kHex out of range. As
    // unsigned, 0xB0 gives 11 and 0, so "%B0"; a space becomes "%20", not "+".
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string WebHostAddress(std::string_view path) {
  const std::string word(RecordField(g_GameData.m_szWebHost));
  std::string host;
  uint16_t port = 0;
  // Only the verdict is used; the word goes into the address as written, so a port in it is kept.
  if (!HttpFileDownloader::SplitHost(word, host, port)) return {};
  return "http://" + word + std::string(path);
}

std::string FormatSongList(std::vector<uint32_t> ids) {
  // Highest first, so that the cut below drops the lowest ids. The vector is this function's own
  // copy, and the caller's order is untouched.
  std::sort(ids.begin(), ids.end(), [](uint32_t a, uint32_t b) { return a > b; });
  // The page is told about the newest ids only; the rest stay in the catalogue.
  if (ids.size() > kMusicShopSongsMax) ids.resize(kMusicShopSongsMax);
  // Ids 7, 30 and 12 give mids="30","12","7"; no ids leave just "mids=". Duplicates are kept, and
  // the quotes and commas are not percent-encoded.
  std::string text = "mids=";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ',';
    text += '"' + std::to_string(ids[i]) + '"';
  }
  return text;
}

std::string MusicShopSongList() {
  std::vector<uint32_t> ids;
  for (const SongEntry& song : g_GameData.m_vSongs) {
    const uint32_t id = song.GetSongId();
    if (!song.m_bOwned && id != PASS_EXCLUDED_SONG_ID) ids.push_back(id);
  }
  return FormatSongList(std::move(ids));
}

// WebPageUserList::OnDocumentComplete looks for this same path up to "myid="; change both
// together, or the list is no longer written into the page.
WebPageRequest UserListPageRequest() { return OnWebHost("/newuserlist/userlists.aspx?myid=" + UserId(), {}); }

WebPageRequest PatchNoticePageRequest() { return OnWebHost("/patch/a.html", {}); }

// WebPageMusicShop::OnDocumentComplete tests for this path before it hooks the clicks and calls
// the page's function.
WebPageRequest MusicShopPageRequest(std::string songList) {
  return OnWebHost("/gamemusic/gamemusic.asp", std::move(songList));
}

WebPageRequest BlankPageRequest() { return {"about:blank", {}}; }

WebPageRequest PaymentPageRequest(int32_t mode) {
  switch (mode) {
    case PAYMENT_PAGE_CART:
      return OnWebHost("/payment/payment_input.asp?", "gameid=" + UserId() + CartQuery());
    case PAYMENT_PAGE_CASH_CHARGE:
      // The field is named "UserID" here, while the cart and gift pages get "gameid".
      return Outside(kBillingOrigin, "/Rivva_mall/cash_hp.asp", "UserID=" + UserId());
    case PAYMENT_PAGE_GIFT:
      return OnWebHost("/gift/gift_input.asp?", "gameid=" + UserId() + CartQuery());
    default:
      return {};
  }
}

WebPageRequest CommunityPageRequest(int32_t page) {
  switch (page) {
    case COMMUNITY_PAGE_APPROVED_IDS:
      return Outside(kCommunityOrigin, "/cvne/approvedid.php", MemberPost());
    case COMMUNITY_PAGE_STATISTICS:
      return Outside(kCommunityOrigin, "/cvne/statistic.php", MemberPost());
    case COMMUNITY_PAGE_RANKING_MISSION:
      return Outside(kLinkOrigin, "/ranking-mission", MemberPost());
    case COMMUNITY_PAGE_FRONT:
      return Outside(kCommunityOrigin, "/", MemberPost());
    case COMMUNITY_PAGE_BOARD:
      // This page and the day ranking come from the web host, so RIVVA_OUTSIDE_WEB does not move
      // them, and an unacceptable host word leaves them without an address.
      return OnWebHost("/gameboard/gameboard_kxjjang.asp?", MemberPost());
    case COMMUNITY_PAGE_DAY_RANKING:
      return OnWebHost("/gameboard/gameboard_musicranking_day.asp?", MemberPost());
    default:
      return {};
  }
}

WebPageRequest FreePassPageRequest(int32_t page) {
  switch (page) {
    case FREEPASS_PAGE_CARD_PAYMENT:
      return Outside(kCardOrigin, "/kxzine/settle/kxcard_game/payment_input.asp?", "gameid=" + UserId());
    case FREEPASS_PAGE_COUPON:
      return Outside(kCouponOrigin, "/gameboard/coupon/gameboard_kxcard_coupon.asp?", "gameid=" + UserId());
    default:
      return {};
  }
}

WebPageRequest WebFeaturePageRequest() { return OnWebHost("/Sonorath/main/entrance.asp?", "cuid=" + UserId()); }

WebCtrlHandle OpenWebPage(const plat::Rect& rect, const WebPageRequest& request, WebPage* page) {
  const WebCtrlHandle window = CreateWebCtrl(rect, request.address.c_str(), request.postData.c_str(), page);
  // CreateWebCtrl takes the page over only when it makes a window. After a 0 the caller's pointer
  // is dangling, so it must not be used or deleted again.
  if (!window) delete page;
  return window;
}

bool NavigateWebPage(WebCtrlHandle window, const WebPageRequest& request) {
  if (request.address.empty() || !IsWebCtrl(window)) return false;
  // A local is enough because SendWebCtrlMessage runs the page's OnMessage before it returns; a
  // queued message would outlive it.
  WebCtrlParams params{nullptr, request.address, request.postData};
  SendWebCtrlMessage(window, WM_WEBCTRL_NAVIGATE, 0, reinterpret_cast<plat::LParam>(&params));
  // True means the message was sent, not that the page loaded; that is reported later by
  // WM_WEBCTRL_DOCCOMPLETE.
  return true;
}
