// The shop screens in the client core: the music shop without a browser engine still takes picks
// into the cart, and while a screen change is pending (an activation that dropped the textures
// re-enters the screen at the next update) its controls' input touches nothing.
#include <gtest/gtest.h>

#include "Avatar/ShopCart.h"
#include "ByteStream/ByteStream.h"
#include "Controls/ControlIds.h"
#include "Network/GameData.h"
#include "ScreensFixture.h"
#include "Platform/BrowserFake.h"
#include "Screens/StateMusicShop.h"
#include "Web/WebCtrl.h"

namespace screenstest {
namespace {

class ShopScreensTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_pShopCart = &cart;
    g_GameData.m_vSongs.clear();
    for (uint32_t id : {7u, 12u, 235u}) {
      SongEntry song;
      ByteWriter(song.m_Header, sizeof song.m_Header).U32At(0, id);
      g_GameData.m_vSongs.push_back(song);
    }
    RegisterScreen(SCREEN_MUSIC_SHOP, [] { return static_cast<StateBase*>(new StateMusicShop()); });
    Start();
    Core().states->RequestScreen(SCREEN_MUSIC_SHOP);
    Core().Frame();
  }
  void TearDown() override {
    ScreensTest::TearDown();
    g_pShopCart = nullptr;
    g_GameData.m_vSongs.clear();
  }
  StateMusicShop* Shop() { return dynamic_cast<StateMusicShop*>(Core().states->GetScreen()); }

  ShopCart cart;
};

TEST_F(ShopScreensTest, TheMusicShopWithoutAWindowTakesPicksIntoTheCart) {
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(Shop()->GetMids(), "mids=\"12\",\"7\"");
  EXPECT_FALSE(Shop()->IsCartView());
  Shop()->OnSongPicked("12");
  EXPECT_TRUE(Shop()->IsCartView());
  EXPECT_EQ(cart.CountSongs(), 1);
  Shop()->OnSongPicked("12");
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopupId() >> 16, static_cast<uint32_t>(POPUP_MESSAGE));
  EXPECT_STREQ(Core().states->GetPopupText(), "Already have the songs.");
  EXPECT_EQ(cart.CountSongs(), 1);
}

// The activation asks for the screen again (screen 0) after the mode switch dropped the textures;
// input of that frame reaches no control of the old screen.
TEST_F(ShopScreensTest, InputWhileTheScreenIsReenteredTouchesNothing) {
  ASSERT_NE(Shop(), nullptr);
  Core().states->RequestScreen(0);
  Shop()->OnNotify(CN_CLICK, StateMusicShop::ID_LOBBY, 0, 0);
  EXPECT_EQ(Core().states->GetNextScreen(), SCREEN_MUSIC_SHOP);  // still the re-entry, not the lobby
  Core().Frame();
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(Core().states->GetNextScreen(), 0);
  Shop()->OnNotify(CN_CLICK, StateMusicShop::ID_LOBBY, 0, 0);
  EXPECT_EQ(Core().states->GetNextScreen(), SCREEN_LOBBY);
}

// With a browser engine the shop page opens with the song list as its POST text, both windows are
// shown once their pages have loaded, and a pick on the page's bridge puts the song in the cart.
TEST_F(ShopScreensTest, APickOnTheShopPageGoesIntoTheCart) {
  Core().states->RequestScreen(SCREEN_LOBBY);
  Core().Frame();
  auto engine = std::make_unique<plat::FakeBrowserEngine>();
  plat::FakeBrowserEngine* fake = engine.get();
  plat::InstallBrowserEngine(std::move(engine));
  std::snprintf(g_GameData.m_szWebHost, sizeof g_GameData.m_szWebHost, "host");
  plat::FakeDocument page;
  page.elements["EventBridge"] = plat::FakeElement{"a", "", "", ""};
  page.elements["mid"] = plat::FakeElement{"input", "hidden", "12", ""};
  fake->AddDocument("http://host/gamemusic/gamemusic.asp", page);
  Core().states->RequestScreen(SCREEN_MUSIC_SHOP);
  Core().Frame();
  ASSERT_NE(Shop(), nullptr);
  ASSERT_NE(g_hWebCtrl, 0u);
  ASSERT_NE(g_hWebCtrl2, 0u);
  ASSERT_EQ(fake->GetNavigations().size(), 2u);
  EXPECT_EQ(fake->GetNavigations()[0].postData, "mids=\"12\",\"7\"");
  EXPECT_EQ(fake->GetNavigations()[1].address, "about:blank");
  WebCtrlModule::Pump();
  Core().Frame();
  EXPECT_TRUE(IsWebCtrlVisible(g_hWebCtrl));
  EXPECT_TRUE(IsWebCtrlVisible(g_hWebCtrl2));
  fake->Click(fake->GetNavigations()[0].window, "EventBridge");
  WebCtrlModule::Pump();
  Core().Frame();
  EXPECT_EQ(cart.CountSongs(), 1);
  EXPECT_TRUE(Shop()->IsCartView());
  // Leaving closes both windows.
  Core().states->RequestScreen(SCREEN_LOBBY);
  Core().Frame();
  EXPECT_EQ(g_hWebCtrl, 0u);
  EXPECT_EQ(g_hWebCtrl2, 0u);
  EXPECT_EQ(fake->GetOpenCount(), 0u);
  WebCtrlModule::Shutdown();
}

}  // namespace
}  // namespace screenstest
