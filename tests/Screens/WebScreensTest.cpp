// The payment, free-pass, community and web-feature screens against the scripted browser engine
// and a game client whose sends are recorded: where each page opens with what POST data, the
// window shown once its page has loaded, the requests of the buttons and the replies that end the
// screens, a popup ending them, and the window-less path of a display without an engine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "Display/Display.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/BrowserFake.h"
#include "TestSupport/GameRecords.h"
#include "Screens/WebScreens.h"
#include "ScreensFixture.h"
#include "Utility/ClientObserver.h"
#include "Web/WebCtrl.h"
#include "assets/ItemTableWriter.h"

namespace screenstest {
namespace {

using testsupport::PutField;

// Records the opcodes of sent packets in sending order. Tests clear the list just before the
// action they check, so the comparison covers the requests of that action alone. The opcodes are
// kept as int to match the expected std::vector<int> lists.
struct SendRecorder : ClientObserver {
  void OnPacketSent(uint16_t opcode) override { sent.push_back(opcode); }
  std::vector<int> sent;
};

// A layout of the web screens: each control the screens look for, on its rectangle.
assets::LayoutRecord Layout(int screen, uint32_t owner, std::vector<std::pair<uint32_t, std::string>> defs) {
  // The owner number goes into the top byte of the background's id, so 0x1D gives 0x1D100001. The
  // payment screen finds its title by that id, and a layout built with another owner, such as
  // 0x7D, counts as one without a title.
  assets::LayoutRecord r;
  r.label = "STATE";
  r.key = static_cast<uint32_t>(screen);
  r.name = "Web.rct";
  r.defs.push_back({owner << 24 | 0x100001u, "Back2.kxs"});
  for (auto& [id, file] : defs) r.defs.push_back({id, file});
  return r;
}

class WebScreensTest : public ScreensTest {
 protected:
  // The raw pointer has to be taken before the move, since the install call takes ownership of the
  // engine. The globals are then brought to a known state, because screens read them on entry and
  // would otherwise see what an earlier test left.
  void SetUp() override {
    auto engine = std::make_unique<plat::FakeBrowserEngine>();
    m_pFake = engine.get();
    plat::InstallBrowserEngine(std::move(engine));
    ScreensTest::SetUp();
    SetClientObserver(&m_Sends);
    g_GameData.Clear();
    g_MyInfo.Clear();
    PutField(g_GameData.m_szWebHost, "127.0.0.1:8080");
    // The space and the ampersand are there to show the encoding: the pages must receive this id
    // as p1%20%26%20q, as a bare ampersand would split the POST data into another field.
    PutField(g_GameData.m_szUserId, "p1 & q");
    PutField(g_MyInfo.m_szName, "Nick");
    g_pShopCart = &m_Cart;
    g_nPaymentMode = 1;
    g_nPaymentReturnScreen = SCREEN_ITEM_SHOP;
    g_bCommunityOpensBoard = false;
    RegisterScreen(SCREEN_PAYMENT, [] { return static_cast<StateBase*>(new StatePayment()); });
    RegisterScreen(SCREEN_COMMUNITY, [] { return static_cast<StateBase*>(new StateCommunity()); });
    RegisterScreen(SCREEN_FREEPASS_PAYMENT, [] { return static_cast<StateBase*>(new StateFreePassPayment()); });
    RegisterScreen(SCREEN_SONORATH, [] { return static_cast<StateBase*>(new StateSonorath()); });
  }
  void TearDown() override {
    ScreensTest::TearDown();  // leaves the screens, which close their windows
    WebCtrlModule::Shutdown();
    // The observer and the cart are members of the fixture, so the global pointers to them must be
    // reset before it is destroyed.
    SetClientObserver(nullptr);
    g_pShopCart = nullptr;
    g_GameData.Clear();
    g_MyInfo.Clear();
  }

  // Builds the layouts, hit rectangles and pictures of the four web screens and starts the core on
  // them. It is separate from SetUp so that a test can first change the setting, for example take
  // the browser engine away. With withPaymentTitle false the payment layout gets the owner 0x7D in
  // place of 0x1D.
  void StartWebScreens(bool withPaymentTitle = true) {
    std::vector<assets::LayoutRecord> screens;
    std::vector<std::pair<uint32_t, std::string>> payment = {{PAYMENT_GEM_RECT, ""},
                                                             {PAYMENT_CASH_RECT, ""},
                                                             {PAYMENT_CONFIRM, "Button.kxs"},
                                                             {PAYMENT_PAGE, "Area.kxs"},
                                                             {PAYMENT_SENT, "Area.kxs"}};
    screens.push_back(Layout(SCREEN_PAYMENT, withPaymentTitle ? 0x1D : 0x7D, payment));
    std::vector<std::pair<uint32_t, std::string>> community = {{COMMUNITY_LOBBY, "Button.kxs"}};
    for (uint32_t t = 0; t < 6; ++t) community.push_back({COMMUNITY_FIRST_TAB + t, "Button.kxs"});
    community.push_back({COMMUNITY_PAGE, "Area.kxs"});
    screens.push_back(Layout(SCREEN_COMMUNITY, 0x1E, community));
    screens.push_back(Layout(SCREEN_FREEPASS_PAYMENT, 0x1F,
                             {{FREEPASS_BACK, "Button.kxs"},
                              {FREEPASS_PAGE, "Area.kxs"},
                              {FREEPASS_CARD_TAB, "Tab.kxs"},
                              {FREEPASS_COUPON_TAB, "Tab.kxs"}}));
    screens.push_back(Layout(SCREEN_SONORATH, 0x51, {{WEBFEATURE_PAGE, "Area.kxs"}, {WEBFEATURE_BACK, "Button.kxs"}}));
    // The screens look their rectangles up by position in this list, so the order matters. The
    // page entries agree with the Area picture below: 20 + 760 = 780 and 84 + 456 = 540. Entries 9
    // and 10 have the size of the Tab picture, 140 by 24.
    std::vector<Rect> rects(11, Rect{0, 0, 0, 0});
    rects[0] = {0, 0, 800, 600};
    rects[1] = {20, 50, 780, 540};  // the web feature's page; balances elsewhere
    rects[2] = {300, 10, 400, 30};
    rects[3] = {100, 100, 150, 120};  // the buttons
    rects[4] = {20, 84, 780, 540};    // the pages
    rects[5] = {490, 556, 640, 574};
    for (int i = 6; i <= 7; ++i) rects[static_cast<size_t>(i)] = {100, 100, 150, 120};
    rects[8] = {20, 84, 780, 540};  // the community's page
    rects[9] = {20, 54, 160, 78};
    rects[10] = {166, 54, 306, 78};
    Start({}, screens,
          {{"Back2.kxs", Picture(2, 800, 600)},
           {"Area.kxs", Picture(4, 760, 456, 20, 84)},
           {"Tab.kxs", Picture(3, 140, 24)},
           {"Web.rct", assets::WriteHitRects(rects)}});
  }

  // A request alone does not change the screen; the frame after it does. The result is null when
  // the screen that is current after the frame is not a web page, so tests that go on to use it
  // assert on it first.
  StateWebPage* Enter(int32_t screen) {
    Core().states->RequestScreen(screen);
    Core().Frame();
    return dynamic_cast<StateWebPage*>(Core().states->GetScreen());
  }
  // The page window's last navigation.
  plat::FakeBrowserEngine::Navigation LastNavigation() const {
    const auto& all = m_pFake->GetNavigations();
    // An empty navigation stands for "no page was opened", so a comparison fails normally instead
    // of calling back() on an empty vector, which is undefined.
    return all.empty() ? plat::FakeBrowserEngine::Navigation{} : all.back();
  }
  // Delivers what the engine reported (the loaded notice) and runs a frame.
  void Pump() {
    // The notice goes out before the frame, so that this one frame can already act on it and show
    // the page.
    WebCtrlModule::Pump();
    Core().Frame();
  }
  // Plays the arrival of a reply that has an opcode and no content. Both halves are needed: the
  // dispatch ends the client's wait, and the posted message is what the screen reacts to.
  void Reply(uint16_t opcode) {
    Packet reply;
    reply.Setup(opcode);
    m_Client.Dispatch(reply);                              // the awaited reply is no longer awaited
    Core().states->PostMessage(MSG_PACKET, opcode, 0, 0);  // as the handlers post it
    Core().Frame();
  }
  // A catalogue of the items 0 to last (the ids are positions).
  void MakeCatalogue(uint32_t last) {
    // The size is last + 1 because id 0 is included: MakeCatalogue(2) writes the items 0, 1 and 2.
    // The assertion at the end leaves only this helper when it fails; the calling test runs on,
    // though it is marked as failed.
    std::vector<assets::ItemSpec> items(last + 1);
    for (uint32_t id = 0; id <= last; ++id) {
      items[id].id = id;
      items[id].name = "Hat";
      items[id].cashPrice = 100;
    }
    const assets::Bytes table = assets::BuildItemCatalogue(items);
    ASSERT_TRUE(g_ItemMgr.ReadCatalogue(table.data(), table.size()));
  }

  // Not owned: the engine belongs to the browser module from the install call on, so the pointer
  // must not be used once another engine, or none, is installed.
  plat::FakeBrowserEngine* m_pFake = nullptr;
  SendRecorder m_Sends;
  // Keeps which replies are awaited. That state outlasts a screen change, so tests that enter
  // several screens clear it in between.
  GameClient m_Client;
  ShopCart m_Cart;
};

SongEntry Song(uint32_t id) { return testsupport::MakeSong(id, false, 10); }

TEST_F(WebScreensTest, ThePaymentPageOpensHiddenWithTheCartAndShowsOnceLoaded) {
  StartWebScreens();
  g_GameData.m_vSongs = {Song(12)};
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 12));
  m_Cart.SetPaymentTarget(0, SCREEN_MUSIC_SHOP);
  // Holds the page in its loading state until FinishLoading, which makes the hidden window
  // observable. With automatic loading the test could not tell hidden from shown.
  m_pFake->SetAutoLoad(false);
  StateWebPage* screen = Enter(SCREEN_PAYMENT);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->GetPageWindow(), 0u);
  EXPECT_EQ(g_hWebCtrl, screen->GetPageWindow());
  const auto navigation = LastNavigation();
  EXPECT_EQ(navigation.address, "http://127.0.0.1:8080/payment/payment_input.asp?");
  EXPECT_EQ(navigation.postData, "gameid=p1%20%26%20q&sid1=12");
  // The page's rectangle: the area moved by one pixel, the right edge too.
  EXPECT_EQ(GetWebCtrlRect(screen->GetPageWindow()).left, 21);
  // 780 + 1 and 540 + 1: the window is shifted as a whole and keeps its width of 760, it is not
  // shrunk to stay inside the area.
  EXPECT_EQ(GetWebCtrlRect(screen->GetPageWindow()).right, 781);
  EXPECT_EQ(GetWebCtrlRect(screen->GetPageWindow()).bottom, 541);
  EXPECT_FALSE(IsWebCtrlVisible(screen->GetPageWindow()));
  // Flipping is already barred while the window is still hidden, and is allowed again only when
  // the screen is left, as checked at the end.
  EXPECT_EQ(g_pDisplay->GetFlipAllowed(), 0);

  m_pFake->FinishLoading(navigation.window);
  Pump();
  EXPECT_TRUE(screen->IsPageShown());
  EXPECT_TRUE(IsWebCtrlVisible(screen->GetPageWindow()));
  EXPECT_EQ(GetFocusedWebCtrl(), screen->GetPageWindow());
  screen->OnKeyDown(27);  // Escape: the keyboard back to the game
  EXPECT_EQ(GetFocusedWebCtrl(), 0u);

  // Leaving closes the window and lets the display flip again.
  const WebCtrlHandle window = screen->GetPageWindow();
  Core().states->RequestScreen(SCREEN_LOBBY);
  Core().Frame();
  // Checked through the copied handle, since the screen object must not be relied on after the
  // change.
  EXPECT_FALSE(IsWebCtrl(window));
  EXPECT_EQ(g_hWebCtrl, 0u);
  EXPECT_EQ(g_pDisplay->GetFlipAllowed(), 1);
}

// A cart whose query is longer than 2,048 bytes reaches the page whole, as the screen keeps it.
TEST_F(WebScreensTest, ALongCartGoesToThePageWhole) {
  StartWebScreens();
  std::string query;
  // The expected query counts the songs from 1 in cart order: id 1000 becomes &sid1=1000 and id
  // 1299 becomes &sid300=1299. That makes 9 entries of 10 characters, 90 of 11 and 201 of 12, or
  // 3,492 in all.
  for (uint32_t id = 1000; id < 1300; ++id) {
    g_GameData.m_vSongs.push_back(Song(id));
    query += "&sid" + std::to_string(id - 999) + "=" + std::to_string(id);
  }
  for (uint32_t id = 1000; id < 1300; ++id) ASSERT_TRUE(m_Cart.Add(CART_SONG, id));
  // Mode 2 is a gift and opens the gift page; mode 0 in the test above opens the payment page with
  // the same form of data.
  m_Cart.SetPaymentTarget(2, SCREEN_MUSIC_SHOP);
  auto* payment = dynamic_cast<StatePayment*>(Enter(SCREEN_PAYMENT));
  ASSERT_NE(payment, nullptr);
  // Guards the premise: with a query of 2,048 bytes or fewer the test would pass without proving
  // anything about long carts.
  ASSERT_GT(query.size(), 2048u);
  EXPECT_EQ(LastNavigation().address, "http://127.0.0.1:8080/gift/gift_input.asp?");
  EXPECT_EQ(LastNavigation().postData, "gameid=p1%20%26%20q" + query);
  EXPECT_EQ(payment->GetPostData(), LastNavigation().postData);
}

// Runs the confirm button through the modes: 0 buys the cart, 2 gives songs as a gift and 1
// charges with an empty cart. The requests, their order and the reply that ends the screen are
// compared for each case.
TEST_F(WebScreensTest, TheConfirmButtonPaysByModeAndTheRepliesEndThePayment) {
  StartWebScreens();
  g_GameData.m_vSongs = {Song(12)};
  MakeCatalogue(2);
  struct Case {
    int32_t mode;
    std::vector<std::pair<int32_t, uint32_t>> cart;
    std::vector<uint16_t> replies;  // answered in turn
    std::vector<int> sent;
  };
  const Case cases[] = {
      // Items and songs: the items first, then the songs; only the second reply ends it.
      {0, {{CART_ITEM, 2}, {CART_SONG, 12}}, {ACK_CASH, ACK_PAY_SONGS}, {REQ_CASH, REQ_PAY_SONGS}},
      {0, {{CART_ITEM, 2}}, {ACK_CASH}, {REQ_CASH}},
      {0, {{CART_SONG, 12}}, {ACK_PAY_SONGS}, {REQ_PAY_SONGS}},
      {2, {{CART_SONG, 12}}, {ACK_PAY_SONGS}, {REQ_PAY_SONGS}},  // a gift of songs
      {1, {}, {ACK_PAY_CHARGE}, {REQ_PAY_CHARGE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.cart.size()) + " entries");
    // The cases share one cart and one client, so both are emptied here; a request left pending
    // would make the confirm button be ignored.
    m_Cart.Clear();
    for (const auto& [kind, id] : c.cart) ASSERT_TRUE(m_Cart.Add(kind, id));
    m_Cart.SetPaymentTarget(c.mode, SCREEN_ITEM_SHOP);
    m_Client.ClearPending();
    ASSERT_NE(Enter(SCREEN_PAYMENT), nullptr);
    // Cleared after entering, so requests sent while the screen opens do not count.
    m_Sends.sent.clear();
    static_cast<State*>(Core().states->GetScreen())->OnCommand(PAYMENT_CONFIRM);
    static_cast<State*>(Core().states->GetScreen())->OnCommand(PAYMENT_CONFIRM);  // awaited: ignored
    for (size_t r = 0; r < c.replies.size(); ++r) {
      // Checked before each reply: in the first case the screen must survive ACK_CASH, because the
      // songs are still to be paid.
      EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_PAYMENT);
      Reply(c.replies[r]);
    }
    // The double press shows here: had the second one gone through, the list would hold an extra
    // request.
    EXPECT_EQ(m_Sends.sent, c.sent);
    // Gives a screen change that was requested while handling the reply a frame to take place.
    Core().Frame();
    EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_ITEM_SHOP);
    EXPECT_EQ(m_Cart.GetCount(), 0);
  }
}

TEST_F(WebScreensTest, APopupOverThePaymentEndsItAndEmptiesTheCart) {
  StartWebScreens();
  g_GameData.m_vSongs = {Song(12)};
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 12));
  m_Cart.SetPaymentTarget(2, SCREEN_MUSIC_SHOP);
  ASSERT_NE(Enter(SCREEN_PAYMENT), nullptr);
  // The popup is not answered. Its presence alone ends the payment, which also closes it and
  // returns to the screen set as the payment target.
  OpenPopup(POPUP_CONFIRM, POPUP_CODE_QUIT, "Quit?");
  Core().Frame();
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_MUSIC_SHOP);
  EXPECT_EQ(Core().states->GetPopup(), nullptr);
  EXPECT_EQ(m_Cart.GetCount(), 0);
}

TEST_F(WebScreensTest, WithoutAnEngineThePaymentStaysWithoutAPageAndStillPays) {
  // Must come before the screens start. From here on m_pFake is not used.
  plat::InstallBrowserEngine(nullptr);
  StartWebScreens();
  g_GameData.m_vSongs = {Song(12)};
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 12));
  m_Cart.SetPaymentTarget(0, SCREEN_MUSIC_SHOP);
  StateWebPage* screen = Enter(SCREEN_PAYMENT);
  ASSERT_NE(screen, nullptr);
  // A further frame, in which a screen that gave up for lack of a window would leave. The missing
  // title in the next test does lead back this way.
  Core().Frame();
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_PAYMENT);
  EXPECT_EQ(screen->GetPageWindow(), 0u);
  m_Sends.sent.clear();
  screen->OnCommand(PAYMENT_CONFIRM);
  EXPECT_EQ(m_Sends.sent, std::vector<int>{REQ_PAY_SONGS});
  // The other screens open without a page too.
  for (int32_t n : {SCREEN_COMMUNITY, SCREEN_FREEPASS_PAYMENT, SCREEN_SONORATH}) {
    ASSERT_NE(Enter(n), nullptr);
    Core().Frame();
    EXPECT_EQ(Core().states->GetCurrentScreenId(), n);
  }
}

TEST_F(WebScreensTest, APaymentLayoutWithoutItsTitleReportsThePageAndGoesBack) {
  StartWebScreens(false);
  m_Cart.SetPaymentTarget(0, SCREEN_MUSIC_SHOP);
  // The result is not used, as this screen is expected to leave again at once.
  Enter(SCREEN_PAYMENT);
  Core().Frame();
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_MUSIC_SHOP);
  EXPECT_TRUE(m_pFake->GetNavigations().empty());
}

TEST_F(WebScreensTest, TheCommunityOpensItsTabsAndAsksForTheLobbyOnce) {
  StartWebScreens();
  g_bCommunityOpensBoard = true;
  StateWebPage* screen = Enter(SCREEN_COMMUNITY);
  ASSERT_NE(screen, nullptr);
  // The flag is used up on entry, so it selects the board for one visit only; the last part of
  // this test relies on that.
  EXPECT_FALSE(g_bCommunityOpensBoard);
  const std::string member = "memberID=p1%20%26%20q&memberNick=Nick";
  EXPECT_EQ(LastNavigation().address, "http://127.0.0.1:8080/gameboard/gameboard_kxjjang.asp?");
  EXPECT_EQ(LastNavigation().postData, member);
  // The tabs are numbered from 0, so + 5 is the last of the six. Changing the tab navigates again
  // with the same member data.
  screen->OnCommand(COMMUNITY_FIRST_TAB + 5);
  EXPECT_EQ(LastNavigation().address, "http://127.0.0.1:8080/gameboard/gameboard_musicranking_day.asp?");
  EXPECT_EQ(LastNavigation().postData, member);
  EXPECT_EQ(static_cast<StateCommunity*>(screen)->GetTab(), 5);

  // A popup sends the return request once, however many frames pass before the screen changes.
  m_Sends.sent.clear();
  OpenPopup(POPUP_MESSAGE, 0, "Hello");
  // Process is called directly, without a frame of the core, so the popup stays up and the screen
  // stays current through all three calls.
  for (int i = 0; i < 3; ++i) static_cast<StateCommunity*>(screen)->Process();
  EXPECT_EQ(m_Sends.sent, std::vector<int>{REQ_LOBBY_RETURN});
  Core().Frame();
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_LOBBY);

  // Without the board flag it opens on the front page.
  Enter(SCREEN_COMMUNITY);
  // The front page's address ends in a slash, whereas the tab addresses above end in a question
  // mark.
  EXPECT_EQ(LastNavigation().address.substr(LastNavigation().address.size() - 1), "/");
}

TEST_F(WebScreensTest, TheFreePassAndTheWebFeatureGoBackOnThePassReply) {
  StartWebScreens();
  StateWebPage* screen = Enter(SCREEN_FREEPASS_PAYMENT);
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(LastNavigation().address.find("/kxzine/settle/kxcard_game/payment_input.asp?"), std::string::npos);
  EXPECT_EQ(LastNavigation().postData, "gameid=p1%20%26%20q");
  EXPECT_EQ(GetWebCtrlRect(screen->GetPageWindow()).right, 781);
  screen->OnCommand(FREEPASS_COUPON_TAB);
  EXPECT_NE(LastNavigation().address.find("/gameboard/coupon/gameboard_kxcard_coupon.asp?"), std::string::npos);
  m_Sends.sent.clear();
  // Set beforehand so that the check after the reply shows it being reset.
  g_bLobbyPassFetched = true;
  screen->OnCommand(FREEPASS_BACK);
  EXPECT_EQ(m_Sends.sent, std::vector<int>{REQ_PASS_INFO});
  EXPECT_TRUE(m_Client.IsPending(0));  // the free pass awaits the reply
  Reply(ACK_PASS_INFO);
  Core().Frame();
  EXPECT_FALSE(g_bLobbyPassFetched);
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_LOBBY);

  // Starts the second half with nothing awaited, so that the IsPending check below speaks for the
  // web feature alone.
  m_Client.ClearPending();
  screen = Enter(SCREEN_SONORATH);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(LastNavigation().address, "http://127.0.0.1:8080/Sonorath/main/entrance.asp?");
  EXPECT_EQ(LastNavigation().postData, "cuid=p1%20%26%20q");
  m_Sends.sent.clear();
  screen->OnCommand(WEBFEATURE_BACK);
  EXPECT_EQ(m_Sends.sent, std::vector<int>{REQ_PASS_INFO});
  EXPECT_FALSE(m_Client.IsPending(0));  // the web feature does not
  // Nothing is awaited this time, yet the posted message still takes the screen back to the lobby.
  Reply(ACK_PASS_INFO);
  Core().Frame();
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_LOBBY);
}

}  // namespace
}  // namespace screenstest
