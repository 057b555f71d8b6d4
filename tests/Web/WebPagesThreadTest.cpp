// The page classes in the real Chromium against the demo site served by the loopback web site: the
// user-list page shows the players the client wrote into it and a click on a name hands the
// nickname to the screen; the music page lists the songs it was posted and a click hands the song
// id on; form data reaches the site percent-encoded and the pages show it as the game's text; the
// site refuses what lies outside its folder. Every wait is bounded and generous; nothing measures
// time. Skipped when Chromium is not installed.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/BrowserChromium.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "TestSupport/GameRecords.h"
#include "TestSupport/TempDir.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebCtrl.h"
#include "Web/WebPageAddress.h"
#include "Web/WebPages.h"
#include "assets/DemoSite.h"
#include "server/WebSite.h"

namespace {

using testsupport::MakeChannelUser;
using testsupport::PutField;

constexpr auto kPatience = std::chrono::seconds(90);  // the longest any single wait may take

class WebPagesChromiumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string program = plat::FindChromium();
    if (program.empty())
      GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh installs it): the pages are not tried in it";
    ASSERT_TRUE(assets::WriteDemoSite((m_Dir.Path() / "site").string()));
    ASSERT_TRUE(m_Site.Start((m_Dir.Path() / "site").string()));
    g_GameData.Clear();
    PutField(g_GameData.m_szWebHost, m_Site.GetHostWord());
    PutField(g_GameData.m_szUserId, "player01");
    ASSERT_TRUE(plat::InitVideo());
    plat::WindowDesc desc;
    desc.proc = [](plat::WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
      return plat::DefWindowProc(w, m, wp, lp);
    };
    m_Main = plat::CreateMainWindow(desc);
    ASSERT_NE(m_Main, nullptr);
    plat::InstallBrowserEngine(std::make_unique<plat::ChromiumEngine>(program));
    WebCtrlModule::Startup(m_Main);
  }
  void TearDown() override {
    if (!m_Main) return;
    WebCtrlModule::Shutdown();  // ends the browser
    plat::DestroyWindow(m_Main);
    g_GameData.Clear();
    g_MyInfo.Reset();
    unsetenv("RIVVA_OUTSIDE_WEB");
  }

  // Takes the main window's messages (the host delivers through them) until the condition holds.
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      plat::Message msg;
      while (plat::PeekMessage(msg, true)) plat::DispatchMessage(msg);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Waits for the next notice of that code from the window and gives its text.
  bool WaitNotice(int32_t code, WebCtrlHandle window, std::string& text) {
    return WaitFor([&] {
      for (StateMessage m = m_Manager.PopMessage(MSG_PACKET); m.kind == MSG_PACKET;
           m = m_Manager.PopMessage(MSG_PACKET)) {
        WebCtrlHandle sender = 0;
        if (m.a == code && GetWebNotice(m.b, &text, &sender) && sender == window) return true;
      }
      return false;
    });
  }
  // A click of the game's mouse at a point of the frame.
  void Click(int x, int y) {
    const plat::LParam at = plat::MakeMousePos(x, y);
    plat::SendMessage(m_Main, plat::WM_MOUSEMOVE, 0, at);
    plat::SendMessage(m_Main, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
    plat::SendMessage(m_Main, plat::WM_LBUTTONUP, 0, at);
  }
  // An element's text, in the game's code page.
  static std::string Text(WebPage& page, const char* element) {
    std::string text;
    return page.ReadElement(element, plat::ElementRead::Text, text) ? text : "(none)";
  }

  testsupport::TempDir m_Dir;
  srv::WebSite m_Site;
  StateManager m_Manager;
  plat::WindowHandle m_Main = nullptr;
};

// The demo pages draw their rows 20 pixels high below a line of 24: the centre of row k.
int RowY(const plat::Rect& rect, int k) { return rect.top + 24 + 20 * k + 10; }

TEST_F(WebPagesChromiumTest, TheUserListShowsTheWrittenPlayersAndAClickPicksANickname) {
  const std::string chinese = plat::Utf8ToCp936("小明");
  g_GameData.m_nPlanet = 0;
  g_GameData.m_nPlanetChannel = 6;
  g_GameData.m_vChannelUsers = {MakeChannelUser("alice", "Alice", 12), MakeChannelUser("evil", "x\"</script>", 1),
                                MakeChannelUser("ming", chinese, 3), MakeChannelUser("back", "b\\", 5)};
  const plat::Rect rect{626, 63, 796, 565};
  auto* page = new WebPageUserList;
  const WebCtrlHandle window = OpenWebPage(rect, UserListPageRequest(), page);
  ASSERT_NE(window, 0u);
  std::string location;
  ASSERT_TRUE(WaitNotice(WEB_PAGE_LOADED, window, location));
  EXPECT_EQ(location, "http://" + m_Site.GetHostWord() + "/newuserlist/userlists.aspx?myid=player01");
  ShowWebCtrl(window, true);

  // Three rows: the hostile name is left out, the backslash shows as itself.
  EXPECT_EQ(Text(*page, "Where"), "Planet 1 Ch. 7 (3)");
  EXPECT_EQ(Text(*page, "UserList"), "Alice  Lv.12" + chinese + "  Lv.3b\\  Lv.5");

  // A click on the second row (the user at position 2) hands its nickname on.
  Click(rect.left + 30, RowY(rect, 1));
  std::string nick;
  ASSERT_TRUE(WaitNotice(WEB_PAGE_PICK, window, nick));
  EXPECT_EQ(nick, chinese);
  Click(rect.left + 30, RowY(rect, 2));
  ASSERT_TRUE(WaitNotice(WEB_PAGE_PICK, window, nick));
  EXPECT_EQ(nick, "b\\");
}

TEST_F(WebPagesChromiumTest, TheMusicPageListsThePostedSongsAndAClickPicksASongId) {
  for (uint32_t id : {1001u, 1002u, 1003u}) {
    SongEntry song;
    for (int i = 0; i < 4; ++i) song.m_Header[i] = static_cast<uint8_t>(id >> (8 * i));
    song.m_bOwned = id == 1002;
    g_GameData.m_vSongs.push_back(song);
  }
  const plat::Rect rect{4, 0, 384, 541};
  auto* page = new WebPageMusicShop;
  const WebCtrlHandle window = OpenWebPage(rect, MusicShopPageRequest(), page);
  ASSERT_NE(window, 0u);
  std::string location;
  ASSERT_TRUE(WaitNotice(WEB_PAGE_LOADED, window, location));
  EXPECT_EQ(m_Site.LastPostBody("/gamemusic/gamemusic.asp"), "mids=\"1003\",\"1001\"");
  ShowWebCtrl(window, true);
  EXPECT_EQ(Text(*page, "SongList"), "1003  Night Signal1001  Morning Lanes");

  Click(rect.left + 40, RowY(rect, 1));
  std::string id;
  ASSERT_TRUE(WaitNotice(WEB_PAGE_PICK, window, id));
  EXPECT_EQ(id, "1001");
}

TEST_F(WebPagesChromiumTest, FormDataReachesTheSitePercentEncodedAndThePagesShowIt) {
  const std::string nick = plat::Utf8ToCp936("中&=+");
  PutField(g_GameData.m_szUserId, "p1 x&y");
  PutField(g_MyInfo.m_szName, nick);
  setenv("RIVVA_OUTSIDE_WEB", ("http://" + m_Site.GetHostWord()).c_str(), 1);
  const plat::Rect rect{10, 10, 400, 300};

  // The notice page of the channel screen.
  const WebCtrlHandle notice = OpenWebPage(rect, PatchNoticePageRequest(), new WebPageGeneric);
  std::string location;
  ASSERT_TRUE(WaitNotice(WEB_PAGE_LOADED, notice, location));
  EXPECT_EQ(location, "http://" + m_Site.GetHostWord() + "/patch/a.html");
  SendWebCtrlMessage(notice, plat::WM_CLOSE, 0, 0);

  // The board page of the web host, then the front page of the outside site, in one window.
  auto* page = new WebPageGeneric;
  const WebCtrlHandle window = OpenWebPage(rect, CommunityPageRequest(COMMUNITY_PAGE_BOARD), page);
  ASSERT_TRUE(WaitNotice(WEB_PAGE_LOADED, window, location));
  const std::string sent = "memberID=p1%20x%26y&memberNick=%D6%D0%26%3D%2B";
  EXPECT_EQ(m_Site.LastPostBody("/gameboard/gameboard_kxjjang.asp"), sent);
  EXPECT_EQ(Text(*page, "posted-memberID"), "p1 x&y");
  EXPECT_EQ(Text(*page, "posted-memberNick"), nick);

  ASSERT_TRUE(NavigateWebPage(window, CommunityPageRequest(COMMUNITY_PAGE_FRONT)));
  ASSERT_TRUE(WaitNotice(WEB_PAGE_LOADED, window, location));
  EXPECT_EQ(location, "http://" + m_Site.GetHostWord() + "/");
  EXPECT_EQ(m_Site.LastPostBody("/"), sent);
  EXPECT_EQ(Text(*page, "posted-memberNick"), nick);

  // The billing page of a cash charge.
  ASSERT_TRUE(NavigateWebPage(window, PaymentPageRequest(PAYMENT_PAGE_CASH_CHARGE)));
  ASSERT_TRUE(WaitNotice(WEB_PAGE_LOADED, window, location));
  EXPECT_EQ(m_Site.LastPostBody("/Rivva_mall/cash_hp.asp"), "UserID=p1%20x%26y");
  EXPECT_EQ(Text(*page, "posted-UserID"), "p1 x&y");
}

// The site serves files of its folder only, and a POST only to a page that is there.
TEST(WebSiteThreadTest, PostsAreAnsweredOnlyForPagesInsideTheFolder) {
  testsupport::TempDir dir;
  ASSERT_TRUE(assets::WriteDemoSite((dir.Path() / "site").string()));
  { std::ofstream((dir.Path() / "secret.asp").string()) << "secret"; }
  srv::WebSite site;
  ASSERT_TRUE(site.Start((dir.Path() / "site").string()));
  httplib::Client client("127.0.0.1", site.GetPort());
  const auto post = [&](const std::string& path) {
    auto result = client.Post(path.c_str(), "a=%3Cb%3E&k%22=v", "application/x-www-form-urlencoded");
    return result ? result->status : -1;
  };
  auto good = client.Post("/gift/gift_input.asp?", "gameid=p%261&sid1=12", "application/x-www-form-urlencoded");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 200);
  EXPECT_EQ(good->get_header_value("Content-Type"), "text/html");
  EXPECT_NE(good->body.find("<td id=\"posted-gameid\">p&amp;1</td>"), std::string::npos);
  EXPECT_NE(good->body.find("<td id=\"posted-sid1\">12</td>"), std::string::npos);
  EXPECT_EQ(post("/cvne/statistic.php"), 200);
  EXPECT_EQ(post("/"), 200);  // the front page, index.html
  EXPECT_EQ(post("/../secret.asp"), 404);
  EXPECT_EQ(post("/gift/../../secret.asp"), 404);
  EXPECT_EQ(post("/gift/"), 404);
  EXPECT_EQ(post("/none.asp"), 404);
  auto list = client.Get("/newuserlist/userlists.aspx?myid=x");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(list->get_header_value("Content-Type"), "text/html");

  // Posted texts that look like markup are shown as text.
  const std::string filled =
      srv::WebSite::FillPostedMarker("a<!--posted-->b", srv::WebSite::ParseForm("a=%3Cb%3E&k%22=v&e"));
  EXPECT_EQ(
      filled,
      "a<table id=\"Posted\"><tr><th>a</th><td id=\"posted-a\">&lt;b&gt;</td></tr>"
      "<tr><th>k&quot;</th><td id=\"posted-k&quot;\">v</td></tr><tr><th>e</th><td id=\"posted-e\"></td></tr></table>b");
}

}  // namespace
