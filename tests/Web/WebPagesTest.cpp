// Tests of the page classes against the scripted engine: which loads tell the screen, the user list
// written into its page with the hostile names left out or escaped, the page functions called, the
// bridge clicks delivering a nickname or a song id, picks of a closed page reading as nothing; and
// the table of every page the client opens, with its address, its percent-encoded POST data and
// the outside sites' setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Avatar/ShopCart.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/BrowserFake.h"
#include "TestSupport/GameRecords.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebCtrl.h"
#include "Web/WebPageAddress.h"
#include "Web/WebPages.h"

namespace {

using testsupport::MakeChannelUser;
using testsupport::MakeSong;
using testsupport::PutField;

using plat::FakeBrowserEngine;
using plat::FakeDocument;
using plat::FakeElement;

constexpr plat::Rect kRect{626, 63, 796, 565};
constexpr const char* kHost = "127.0.0.1:8080";

struct Notice {
  int32_t code = 0;
  std::string text;
  bool readable = false;
  bool operator==(const Notice& other) const {
    return code == other.code && text == other.text && readable == other.readable;
  }
};

std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << n.code << (n.readable ? ":" : " (gone) ") << n.text;
}

class WebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto engine = std::make_unique<FakeBrowserEngine>();
    m_Fake = engine.get();
    plat::InstallBrowserEngine(std::move(engine));
    g_GameData.Clear();
    PutField(g_GameData.m_szWebHost, kHost);
    PutField(g_GameData.m_szUserId, "player01");
    g_GameData.m_nPlanet = 2;
    g_GameData.m_nPlanetChannel = 4;
  }
  void TearDown() override {
    WebCtrlModule::Shutdown();
    g_GameData.Clear();
    g_MyInfo.Reset();
    unsetenv("RIVVA_OUTSIDE_WEB");
  }

  // Every notice the pages sent since the last call, with its text while its window lives.
  std::vector<Notice> Notices() {
    std::vector<Notice> out;
    for (StateMessage m = m_Manager.PopMessage(MSG_PACKET); m.kind == MSG_PACKET;
         m = m_Manager.PopMessage(MSG_PACKET)) {
      Notice n{static_cast<int32_t>(m.a), {}, false};
      n.readable = GetWebNotice(m.b, &n.text);
      out.push_back(n);
    }
    return out;
  }
  // The functions called and script texts written in the engine, as "name" or "name=text".
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& call : m_Fake->GetCalls())
      out.push_back(call.text.empty() ? call.name : call.name + "=" + call.text);
    return out;
  }
  WebCtrlHandle Open(const WebPageRequest& request, WebPage* page) {
    const WebCtrlHandle window = OpenWebPage(kRect, request, page);
    WebCtrlModule::Pump();
    return window;
  }
  void Navigate(WebCtrlHandle window, const std::string& address) {
    ASSERT_TRUE(NavigateWebPage(window, {address, {}}));
    WebCtrlModule::Pump();
  }

  // The user-list page as the web host serves it.
  FakeDocument UserListDocument() {
    FakeDocument doc;
    doc.elements["GlobalBlock"] = {"script", {}, {}, {}};
    doc.elements["EventBridge"] = {"span", {}, {}, {}};
    doc.elements["SelectedUserNickName"] = {"input", "hidden", {}, {}};
    return doc;
  }

  StateManager m_Manager;
  FakeBrowserEngine* m_Fake = nullptr;
};

const std::string kListAddress = "http://127.0.0.1:8080/newuserlist/userlists.aspx?myid=player01";

TEST_F(WebPagesTest, TheUserListIsWrittenOnItsFirstLoadAndPicksDeliverTheNickname) {
  g_GameData.m_vChannelUsers = {MakeChannelUser("alice", "Alice", 12), MakeChannelUser("bob", "B\"ob", 3),
                                MakeChannelUser("carol", "Carol", 40)};
  m_Fake->AddDocument(kListAddress, UserListDocument());
  const WebCtrlHandle window = Open(UserListPageRequest(), new WebPageUserList);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(m_Fake->GetNavigations()[0].address, kListAddress);
  EXPECT_EQ(m_Fake->GetNavigations()[0].postData, "");

  // Planet and channel from 1; the user with the quote is left out and keeps its position.
  const std::string script =
      "var My_planet = \"3\";\nvar My_channel = \"5\";\n"
      "CTuser_id[0] = \"alice\";\nCTuser_nickname[0] = \"Alice\";\nCTuser_level[0] = 12;\n"
      "CTuser_id[2] = \"carol\";\nCTuser_nickname[2] = \"Carol\";\nCTuser_level[2] = 40;\n"
      "CTuser_count = 2;\n";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"GlobalBlock=" + script, "ReloadConnUserList"}));
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, kListAddress, true}}));

  // The page's script picks a user into the hidden input and clicks the bridge.
  m_Fake->GetDocument(1)->elements["SelectedUserNickName"].value = "Carol";
  m_Fake->Click(1, "EventBridge");
  WebCtrlModule::Pump();
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_PICK, "Carol", true}}));

  // A value too long for any nickname is cut, at a character boundary.
  std::string longName(WEB_PICK_MAX_BYTES - 1, 'x');
  m_Fake->GetDocument(1)->elements["SelectedUserNickName"].value = longName + "\xE4\xB8\xAD";
  m_Fake->Click(1, "EventBridge");
  WebCtrlModule::Pump();
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_PICK, longName, true}}));

  // No hidden input to read: nothing is sent.
  m_Fake->GetDocument(1)->elements.erase("SelectedUserNickName");
  m_Fake->Click(1, "EventBridge");
  WebCtrlModule::Pump();
  EXPECT_TRUE(Notices().empty());
}

TEST_F(WebPagesTest, AFindFrameMakesTheNextLoadOfTheListReloadIt) {
  g_GameData.m_vChannelUsers = {MakeChannelUser("alice", "Alice", 12)};
  FakeDocument list = UserListDocument();
  m_Fake->AddDocument(kListAddress, list);
  const WebCtrlHandle window = Open(UserListPageRequest(), new WebPageUserList);
  ASSERT_EQ(Calls().size(), 2u);
  Notices();

  // The page searches in a frame, then loads the list again: only the reload function runs, the
  // variables are not written again, and the new document's bridge is hooked.
  PostWebCtrlMessage(window, WM_WEBCTRL_FRAMECOMPLETE, 0,
                     "http://127.0.0.1:8080/newuserlist/gamefind_user_list.asp?q=a");
  WebCtrlModule::Pump();
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_TRUE(Notices().empty());
  Navigate(window, kListAddress);
  EXPECT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls().back(), "ReloadConnUserList");
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, kListAddress, true}}));
  m_Fake->GetDocument(1)->elements["SelectedUserNickName"].value = "Alice";
  m_Fake->Click(1, "EventBridge");
  WebCtrlModule::Pump();
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_PICK, "Alice", true}}));

  // A find frame inside a load of the list is taken by that same load.
  FakeDocument find = list;
  find.frames = {"http://127.0.0.1:8080/newuserlist/gamefind_user_list.asp?q=b"};
  m_Fake->AddDocument(kListAddress + "&find", find);
  Navigate(window, kListAddress + "&find");
  EXPECT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Notices().size(), 1u);

  // Without a find frame since, a load of the list calls nothing.
  Navigate(window, kListAddress);
  EXPECT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Notices().size(), 1u);

  // Another page of the site loads and tells the screen, but gets nothing written or called; a
  // page that ended up elsewhere than it was sent tells nobody.
  Navigate(window, "http://127.0.0.1:8080/elsewhere.html");
  FakeDocument moved;
  moved.location = "http://127.0.0.1:8080/other.html";
  m_Fake->AddDocument("http://127.0.0.1:8080/moved.html", moved);
  Navigate(window, "http://127.0.0.1:8080/moved.html");
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, "http://127.0.0.1:8080/elsewhere.html", true}}));
  EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(WebPagesTest, AListPageWithoutItsScriptElementStillLoads) {
  FakeDocument doc = UserListDocument();
  doc.elements.erase("GlobalBlock");
  // The location differs from the address in letter case only: it is the page asked for.
  doc.location = "http://127.0.0.1:8080/NEWUSERLIST/userlists.aspx?myid=player01";
  m_Fake->AddDocument(kListAddress, doc);
  Open(UserListPageRequest(), new WebPageUserList);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, doc.location, true}}));
}

TEST_F(WebPagesTest, TheMusicPageCallsItsFunctionAndPicksDeliverTheSongId) {
  g_GameData.m_vSongs = {MakeSong(12, false), MakeSong(7, false), MakeSong(30, true),
                         MakeSong(PASS_EXCLUDED_SONG_ID, false)};
  const std::string address = "http://127.0.0.1:8080/gamemusic/gamemusic.asp";
  FakeDocument doc;
  doc.elements["EventBridge"] = {"span", {}, {}, {}};
  doc.elements["mid"] = {"input", "hidden", "12", {}};
  m_Fake->AddDocument(address, doc);
  const WebCtrlHandle window = Open(MusicShopPageRequest(), new WebPageMusicShop);
  ASSERT_EQ(m_Fake->GetNavigations().size(), 1u);
  EXPECT_EQ(m_Fake->GetNavigations()[0].address, address);
  EXPECT_EQ(m_Fake->GetNavigations()[0].postData, "mids=\"12\",\"7\"");
  EXPECT_EQ(Calls(), std::vector<std::string>{"jsBuyMusic"});
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, address, true}}));
  m_Fake->Click(1, "EventBridge");
  WebCtrlModule::Pump();
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_PICK, "12", true}}));

  // A pick still on its way when the page closes is the page's: it reads as nothing, and the
  // next screen's page cannot receive it.
  m_Fake->Click(1, "EventBridge");
  WebCtrlModule::Pump();
  SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0);
  const WebCtrlHandle next = Open(BlankPageRequest(), new WebPageBlank);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_PICK, "", false}, {WEB_BLANK_LOADED, "about:blank", true}}));

  // Another page in the same window loads without the shop's function.
  const WebCtrlHandle again = Open(MusicShopPageRequest(), new WebPageMusicShop);
  Notices();
  const size_t calls = Calls().size();
  Navigate(again, "http://127.0.0.1:8080/gamemusic/help.html");
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(WebPagesTest, BlankAndGenericPagesTellWhenTheyLoaded) {
  // The blank page, and one whose location is elsewhere.
  Open(BlankPageRequest(), new WebPageBlank);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_BLANK_LOADED, "about:blank", true}}));
  FakeDocument away;
  away.location = "http://127.0.0.1:8080/x.html";
  m_Fake->AddDocument("about:blank", away);
  Open(BlankPageRequest(), new WebPageBlank);
  EXPECT_TRUE(Notices().empty());

  // A generic page: its own address, an HTTPS page it went on to, not a plain page elsewhere.
  const WebPageRequest notice = PatchNoticePageRequest();
  EXPECT_EQ(notice.address, "http://127.0.0.1:8080/patch/a.html");
  const WebCtrlHandle window = Open(notice, new WebPageGeneric);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, notice.address, true}}));
  FakeDocument secure;
  secure.location = "https://pay.example/landing";
  m_Fake->AddDocument("http://127.0.0.1:8080/pay.asp", secure);
  Navigate(window, "http://127.0.0.1:8080/pay.asp");
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WEB_PAGE_LOADED, secure.location, true}}));
  FakeDocument plain;
  plain.location = "http://other.example/";
  m_Fake->AddDocument("http://127.0.0.1:8080/go.asp", plain);
  Navigate(window, "http://127.0.0.1:8080/go.asp");
  EXPECT_TRUE(Notices().empty());

  // A browser that died completes without a location: no notice, nothing called.
  m_Fake->SetAutoLoad(false);
  const WebCtrlHandle failing = Open(notice, new WebPageGeneric);
  const WebCtrlHandle list = Open(UserListPageRequest(), new WebPageUserList);
  m_Fake->Fail(4);
  m_Fake->Fail(5);
  WebCtrlModule::Pump();
  EXPECT_TRUE(Notices().empty());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(IsWebCtrl(failing) && IsWebCtrl(list));
}

// The user-list script with hostile ids and nicknames: no text can end its literal, add a line or
// hide a quote; the names the page could misread are left out.
TEST(WebUserListScript, HostileNamesAreEscapedOrLeftOut) {
  const struct {
    const char* id;
    const char* name;
    const char* written;  // the nickname's literal, null when the user is left out
  } cases[] = {
      {"plain", "Plain", "Plain"},
      {"back", "a\\", "a\\\\"},                       // a trailing backslash would swallow the closing quote
      {"back2", "\\\";alert(1)//", nullptr},          // a quote: left out (the visible rule)
      {"nl", "two\nlines\r\t", "two\\nlines\\r\\t"},  // control characters cannot break the line
      {"ctl", "a\x01\x1F\x7F", "a\\x01\\x1F\\x7F"},
      {"dbcs", "\xD6\xD0\x81\x5C", "\xD6\xD0\x81\x5C"},  // a second byte that looks like a backslash stays
      {"lone", "\x81\"x", nullptr},                      // a lead byte does not hide a quote
      {"lone2", "ab\x81", nullptr},                      // a lead byte without its second byte
      {"lone3", "\x81\x0A", nullptr},                    // nor a line end
      {"four", "\x81\x30\x81\x30", nullptr},             // nor starts a four-byte sequence
      {"hi", "\x80", nullptr},
      {"tag", "</script>", nullptr},
      {"amp", "a&b", nullptr},
      {"a'pos", "x", nullptr},  // the id counts as much as the nickname
      {"id\\", "Id", "Id"},
      {"", "", ""},
  };
  std::vector<ChannelUser> users;
  for (const auto& c : cases) users.push_back(MakeChannelUser(c.id, c.name, 7));
  const std::string script = BuildUserListScript(1, 2, users);
  std::string expected = "var My_planet = \"1\";\nvar My_channel = \"2\";\n";
  int written = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (!cases[i].written) continue;
    std::string id;
    ASSERT_TRUE(AppendScriptLiteral(id, cases[i].id));
    const std::string n = std::to_string(i);
    expected += "CTuser_id[" + n + "] = \"" + id + "\";\nCTuser_nickname[" + n + "] = \"" + cases[i].written +
                "\";\nCTuser_level[" + n + "] = 7;\n";
    ++written;
  }
  expected += "CTuser_count = " + std::to_string(written) + ";\n";
  EXPECT_EQ(script, expected);
  EXPECT_NE(script.find("CTuser_id[14] = \"id\\\\\";"), std::string::npos);

  // Every line of the script is one statement: no literal left open, no line added.
  size_t lines = 0;
  for (char c : script) lines += c == '\n';
  EXPECT_EQ(lines, 3u + 3u * written);

  // A name that fills its record without a terminator is read within the record.
  ChannelUser full;
  std::memset(full.m_szName, 'n', sizeof full.m_szName);
  std::memset(full.m_szUserId, 'i', sizeof full.m_szUserId);
  const std::string one = BuildUserListScript(1, 1, {full});
  EXPECT_NE(one.find("CTuser_nickname[0] = \"" + std::string(24, 'n') + "\";"), std::string::npos);
  EXPECT_NE(one.find("CTuser_id[0] = \"" + std::string(24, 'i') + "\";"), std::string::npos);
}

TEST_F(WebPagesTest, EveryPageHasItsAddressAndPercentEncodedFormData) {
  // A user id and a nickname with characters that mean something in form data, and a
  // double-byte character.
  PutField(g_GameData.m_szUserId, "p1&x=2 %");
  PutField(g_MyInfo.m_szName, "\xD6\xD0+=&");
  const std::string id = "p1%26x%3D2%20%25", nick = "%D6%D0%2B%3D%26";
  const std::string member = "memberID=" + id + "&memberNick=" + nick;
  g_GameData.m_vSongs = {MakeSong(1001, false), MakeSong(1003, false)};
  ShopCart cart;
  ASSERT_TRUE(cart.Add(CART_SONG, 1003));
  g_pShopCart = &cart;

  const std::string web = "http://127.0.0.1:8080";
  const struct {
    WebPageRequest request;
    std::string address, post;
  } cases[] = {
      {UserListPageRequest(), web + "/newuserlist/userlists.aspx?myid=" + id, ""},
      {PatchNoticePageRequest(), web + "/patch/a.html", ""},
      {MusicShopPageRequest(), web + "/gamemusic/gamemusic.asp", "mids=\"1003\",\"1001\""},
      {BlankPageRequest(), "about:blank", ""},
      {PaymentPageRequest(PAYMENT_PAGE_CART), web + "/payment/payment_input.asp?", "gameid=" + id + "&sid1=1003"},
      {PaymentPageRequest(PAYMENT_PAGE_CASH_CHARGE), "https://billing.rivva.example/Rivva_mall/cash_hp.asp",
       "UserID=" + id},
      {PaymentPageRequest(PAYMENT_PAGE_GIFT), web + "/gift/gift_input.asp?", "gameid=" + id + "&sid1=1003"},
      {PaymentPageRequest(3), "", ""},
      {CommunityPageRequest(COMMUNITY_PAGE_APPROVED_IDS), "https://community.rivva.example/cvne/approvedid.php",
       member},
      {CommunityPageRequest(COMMUNITY_PAGE_STATISTICS), "https://community.rivva.example/cvne/statistic.php", member},
      {CommunityPageRequest(COMMUNITY_PAGE_RANKING_MISSION), "https://link.rivva.example/ranking-mission", member},
      {CommunityPageRequest(COMMUNITY_PAGE_FRONT), "https://community.rivva.example/", member},
      {CommunityPageRequest(COMMUNITY_PAGE_BOARD), web + "/gameboard/gameboard_kxjjang.asp?", member},
      {CommunityPageRequest(COMMUNITY_PAGE_DAY_RANKING), web + "/gameboard/gameboard_musicranking_day.asp?", member},
      {CommunityPageRequest(-1), "", ""},
      {FreePassPageRequest(FREEPASS_PAGE_CARD_PAYMENT),
       "https://card.rivva.example/kxzine/settle/kxcard_game/payment_input.asp?", "gameid=" + id},
      {FreePassPageRequest(FREEPASS_PAGE_COUPON),
       "https://coupon.rivva.example/gameboard/coupon/gameboard_kxcard_coupon.asp?", "gameid=" + id},
      {FreePassPageRequest(2), "", ""},
      {WebFeaturePageRequest(), web + "/Sonorath/main/entrance.asp?", "cuid=" + id},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.request.address, c.address);
    EXPECT_EQ(c.request.postData, c.post) << c.address;
  }
  g_pShopCart = nullptr;
  EXPECT_EQ(PaymentPageRequest(PAYMENT_PAGE_GIFT).postData, "gameid=" + id);

  // The setting moves every outside page to one origin, at its own path.
  setenv("RIVVA_OUTSIDE_WEB", "http://127.0.0.1:9000/", 1);
  EXPECT_EQ(PaymentPageRequest(PAYMENT_PAGE_CASH_CHARGE).address, "http://127.0.0.1:9000/Rivva_mall/cash_hp.asp");
  EXPECT_EQ(CommunityPageRequest(COMMUNITY_PAGE_FRONT).address, "http://127.0.0.1:9000/");
  EXPECT_EQ(FreePassPageRequest(FREEPASS_PAGE_COUPON).address,
            "http://127.0.0.1:9000/gameboard/coupon/gameboard_kxcard_coupon.asp?");
  EXPECT_EQ(CommunityPageRequest(COMMUNITY_PAGE_BOARD).address, web + "/gameboard/gameboard_kxjjang.asp?");
  // A setting that is no plain origin is refused: the fixed addresses stay.
  for (const char* bad : {"127.0.0.1:9000", "ftp://host", "http://", "http://host/path", "http://a@b", "https://h:x"}) {
    setenv("RIVVA_OUTSIDE_WEB", bad, 1);
    EXPECT_EQ(PaymentPageRequest(PAYMENT_PAGE_CASH_CHARGE).address,
              "https://billing.rivva.example/Rivva_mall/cash_hp.asp")
        << bad;
  }
}

TEST_F(WebPagesTest, AWebHostWordThatIsNoHostOpensNothing) {
  for (const char* word : {"", "host/evil?x=", "a@b", "host:99999", "h ost"}) {
    PutField(g_GameData.m_szWebHost, word);
    EXPECT_EQ(UserListPageRequest().address, "") << word;
    EXPECT_EQ(PaymentPageRequest(PAYMENT_PAGE_CART).postData, "") << word;
  }
  // Without an address no window opens and the page goes.
  struct Counted : WebPageGeneric {
    explicit Counted(bool& gone) : m_Gone(gone) {}
    ~Counted() override { m_Gone = true; }
    bool& m_Gone;
  };
  bool gone = false;
  EXPECT_EQ(OpenWebPage(kRect, UserListPageRequest(), new Counted(gone)), 0u);
  EXPECT_TRUE(gone);
  EXPECT_EQ(m_Fake->GetOpenCount(), 0u);
  EXPECT_FALSE(NavigateWebPage(1, UserListPageRequest()));
}

TEST(WebForms, PercentEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
  EXPECT_EQ(PercentEncode(" !\"#$%&'()*+,/:;=?@[\\]^`{|}"),
            "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5C%5D%5E%60%7B%7C%7D");
  EXPECT_EQ(PercentEncode(std::string("\x00\x7F\x80\xFF", 4)), "%00%7F%80%FF");
  EXPECT_EQ(FormatSongList({}), "mids=");
  EXPECT_EQ(FormatSongList({7, 12}), "mids=\"12\",\"7\"");
}

}  // namespace
