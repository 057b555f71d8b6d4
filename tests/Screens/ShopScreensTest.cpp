// The shop screens in the client core: the music shop without a browser engine still takes picks
// into the cart, and while a screen change is pending (an activation that dropped the textures
// re-enters the screen at the next update) its controls' input touches nothing.
#include <gtest/gtest.h>

#include "Avatar/ShopCart.h"
#include "ByteStream/ByteStream.h"
#include "Controls/ControlIds.h"
#include "Network/GameData.h"
#include "ScreensFixture.h"
#include "Screens/StateMusicShop.h"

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

}  // namespace
}  // namespace screenstest
