// The lobby screen's chat box around its popups: taken away when a popup that needs the keyboard
// opens, and back once the popup is gone, whatever it answered, also when it answered nothing.
// The channel's user list against the scripted browser engine: the page opens hidden at its place
// with the player's id, shows once it has loaded, hands a picked nickname over as the whisper
// target and closes with the lobby; and the start pages the lobby chooses for the community and
// my-items screens.
#include "Screens/StateLobby.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Display/Display.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/BrowserFake.h"
#include "Screens/ChatInput.h"
#include "Screens/StateMyItems.h"
#include "Screens/ViewerDialogs.h"
#include "Screens/WebScreens.h"
#include "ScreensFixture.h"
#include "TestSupport/GameRecords.h"
#include "Web/WebCtrl.h"

namespace screenstest {
namespace {

class StateLobbyTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_GameData.Clear();
    g_MyInfo.Clear();
    testsupport::PutField(g_GameData.m_szWebHost, "127.0.0.1:8080");
    testsupport::PutField(g_GameData.m_szUserId, "p1 & q");
    RegisterScreen(SCREEN_LOBBY, [] { return static_cast<StateBase*>(new StateLobby()); });
    // The lobby's background, the chat box's place, the chat log and the four chat targets.
    assets::LayoutRecord r;
    r.label = "STATE";
    r.key = SCREEN_LOBBY;
    r.name = "Lobby.rct";
    r.defs = {{0x13100001, "Back.kxs"}, {StateLobby::ID_CHAT_PLACE, ""}, {StateLobby::ID_CHAT_LOG, ""}};
    std::vector<Rect> rects(0x1B, Rect{0, 0, 0, 0});
    rects[0] = {0, 0, 800, 600};
    rects[0x1A - 1] = {14, 366, 594, 534};
    rects[0x1B - 1] = {14, 544, 554, 562};
    for (uint32_t id = StateLobby::ID_TARGET_ALL; id <= StateLobby::ID_TARGET_WHISPER; ++id) {
      r.defs.push_back({id, "Button.kxs"});
      rects[(id & 0xFF) - 1] = {14 + 74 * static_cast<int>(id - StateLobby::ID_TARGET_ALL), 572, 84, 594};
    }
    Start({}, {r}, {{"Lobby.rct", assets::WriteHitRects(rects)}});
    Core().states->RequestScreen(SCREEN_LOBBY);
    Core().Frame();
    m_pLobby = dynamic_cast<StateLobby*>(Core().states->GetScreen());
    ASSERT_NE(m_pLobby, nullptr);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    g_GameData.Clear();
    g_MyInfo.Clear();
  }

  StateLobby* m_pLobby = nullptr;
};

TEST_F(StateLobbyTest, TheChatBoxComesBackWhateverThePopupAnswers) {
  ASSERT_NE(m_pLobby->GetChatBox(), nullptr);
  struct Case {
    const char* what;
    std::function<void(StateLobby&)> open;
    uint32_t popupId;
    bool answers;
    int32_t result;
  };
  const uint32_t announcer = POPUP_ANNOUNCER << 16 | StateLobby::CODE_ANNOUNCER;
  const uint32_t whisper = POPUP_WHISPER_TARGET << 16 | StateLobby::CODE_WHISPER;
  const std::vector<Case> cases = {
      {"the announcer answers OK", [](StateLobby& l) { l.OnPress(StateLobby::ID_TARGET_ANNOUNCER); }, announcer, true,
       1},
      {"the announcer answers something else", [](StateLobby& l) { l.OnPress(StateLobby::ID_TARGET_ANNOUNCER); },
       announcer, true, 2},
      {"the whisper target answers something else", [](StateLobby& l) { l.OnPress(StateLobby::ID_TARGET_WHISPER); },
       whisper, true, 7},
      {"the whisper target goes without an answer", [](StateLobby& l) { l.OnPress(StateLobby::ID_TARGET_WHISPER); },
       whisper, false, 0},
      {"a popup of a code the lobby passes over", [](StateLobby& l) { l.OnPress(StateLobby::ID_TARGET_ANNOUNCER); },
       announcer, false, 0},
  };
  for (const Case& c : cases) {
    c.open(*m_pLobby);
    EXPECT_EQ(m_pLobby->GetChatBox(), nullptr) << c.what;
    Core().Frame();
    EXPECT_EQ(Core().states->GetPopupId(), c.popupId) << c.what;
    Core().Frame();
    EXPECT_EQ(m_pLobby->GetChatBox(), nullptr) << c.what << ": not while the popup is open";
    // A dialog answers through its owner and asks to be closed; one that gives no answer is only
    // closed.
    if (c.answers) m_pLobby->OnMessage(MSG_POPUP_RESULT, static_cast<intptr_t>(c.popupId), c.result, 0);
    Core().states->RequestPopup(0, 0, nullptr, 0);
    Core().Frame();
    Core().Frame();
    EXPECT_EQ(Core().states->GetPopupId(), 0u) << c.what;
    EXPECT_NE(m_pLobby->GetChatBox(), nullptr) << c.what;
  }
}

constexpr const char* kListAddress = "http://127.0.0.1:8080/newuserlist/userlists.aspx?myid=p1%20%26%20q";

class LobbyUserListTest : public StateLobbyTest {
 protected:
  void SetUp() override {
    auto engine = std::make_unique<plat::FakeBrowserEngine>();
    m_pFake = engine.get();
    plat::FakeDocument list;  // the list's script block, its bridge and the picked nickname
    list.elements["GlobalBlock"] = {"script", {}, {}, {}};
    list.elements["EventBridge"] = {"span", {}, {}, {}};
    list.elements["SelectedUserNickName"] = {"input", "hidden", {}, {}};
    m_pFake->AddDocument(kListAddress, list);
    plat::InstallBrowserEngine(std::move(engine));
    StateLobbyTest::SetUp();
  }
  void TearDown() override {
    StateLobbyTest::TearDown();
    WebCtrlModule::Shutdown();
    StateMyItems::SetView(StateMyItems::VIEW_BAG);
    g_bCommunityOpensBoard = false;
  }
  void Pump() {
    WebCtrlModule::Pump();
    Core().Frame();
  }

  plat::FakeBrowserEngine* m_pFake = nullptr;
};

TEST_F(LobbyUserListTest, TheListShowsOnceLoadedAndAPickedUserBecomesTheWhisperTarget) {
  ASSERT_EQ(m_pFake->GetNavigations().size(), 1u);
  const auto navigation = m_pFake->GetNavigations()[0];
  EXPECT_EQ(navigation.address, kListAddress);
  EXPECT_EQ(navigation.postData, "");
  const WebCtrlHandle window = g_hWebCtrl;
  ASSERT_NE(window, 0u);
  EXPECT_EQ(GetWebCtrlRect(window).left, 626);
  EXPECT_EQ(GetWebCtrlRect(window).top, 63);
  EXPECT_EQ(GetWebCtrlRect(window).right, 796);
  EXPECT_EQ(GetWebCtrlRect(window).bottom, 565);
  EXPECT_EQ(g_pDisplay->GetFlipAllowed(), 0);

  // Loaded (the engine loads by itself): shown, and the keyboard stays with the game.
  Pump();
  EXPECT_TRUE(IsWebCtrlVisible(window));
  EXPECT_EQ(GetFocusedWebCtrl(), 0u);

  // A pick on the page: the nickname, cut to the whisper dialog's 20 bytes, is the target and the
  // chat box whispers to it.
  plat::FakeDocument* document = m_pFake->GetDocument(navigation.window);
  ASSERT_NE(document, nullptr);
  document->elements["SelectedUserNickName"].value = "Carol_with_a_long_nickname";
  FocusWebCtrl(window);  // as the player's click on the page does
  m_pFake->Click(navigation.window, "EventBridge");
  Pump();
  ASSERT_NE(g_GameData.WhisperTargets.GetCurrent(), nullptr);
  EXPECT_STREQ(g_GameData.WhisperTargets.GetCurrent(), "Carol_with_a_long_ni");
  EXPECT_EQ(m_pLobby->GetChatInput().GetTargetMode(), CHAT_TARGET_WHISPER);
  EXPECT_NE(m_pLobby->GetChatBox(), nullptr);
  EXPECT_EQ(GetFocusedWebCtrl(), 0u);  // the keys go to the chat box, not the page

  // An empty pick changes nothing.
  m_pLobby->OnPress(StateLobby::ID_TARGET_ALL);
  document->elements["SelectedUserNickName"].value = "";
  m_pFake->Click(navigation.window, "EventBridge");
  Pump();
  EXPECT_EQ(m_pLobby->GetChatInput().GetTargetMode(), CHAT_TARGET_ALL);

  // Leaving closes the list and lets the display flip again.
  Core().states->RequestScreen(SCREEN_ITEM_SHOP);
  Core().Frame();
  EXPECT_FALSE(IsWebCtrl(window));
  EXPECT_EQ(g_hWebCtrl, 0u);
  EXPECT_EQ(g_pDisplay->GetFlipAllowed(), 1);
}

TEST_F(LobbyUserListTest, TheBoardButtonAndTheGiftPageChooseTheScreensStartPages) {
  m_pLobby->OnCommand(StateLobby::ID_COMMUNITY);
  EXPECT_FALSE(g_bCommunityOpensBoard);
  m_pLobby->OnCommand(StateLobby::ID_COMMUNITY2);
  EXPECT_TRUE(g_bCommunityOpensBoard);
  // The gift list's "to my items" button opens my items on the transfer list.
  EXPECT_EQ(StateMyItems::GetView(), StateMyItems::VIEW_BAG);
  m_pLobby->OnPacket(MSG_PACKET, DialogRecordList::kEvent, DialogRecordList::kUse, 0);
  EXPECT_EQ(StateMyItems::GetView(), StateMyItems::VIEW_TRANSFER);
}

}  // namespace
}  // namespace screenstest
