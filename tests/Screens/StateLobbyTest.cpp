// The lobby screen's chat box around its popups: taken away when a popup that needs the keyboard
// opens, and back once the popup is gone, whatever it answered, also when it answered nothing.
#include "Screens/StateLobby.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "ScreensFixture.h"

namespace screenstest {
namespace {

class StateLobbyTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_GameData.Clear();
    g_MyInfo.Clear();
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

}  // namespace
}  // namespace screenstest
