// Chat during play (the edit box, Enter and Escape, the word filter, the balloon of chat lines), the
// room's rings used up from the bag, and the slots' avatars.
#include <gtest/gtest.h>

#include <string>

#include "Avatar/AvatarView.h"
#include "Avatar/Inventory.h"
#include "Controls/EditBox.h"
#include "Controls/TextPopup.h"
#include "Input/Input.h"
#include "PlayScreensFixture.h"
#include "Utility/AbuseFilter.h"
#include "Utility/EventRing.h"
#include "server/ServerCodec.h"

namespace playscreens {
namespace {

void PressKey(PlayState* screen, int key) {
  screen->GetKeyboardQueue()->Push(InputEvent::Make(key, EVK_DOWN));
  screen->ProcessKeys();
}

std::string TextOf(const srv::ClientMessage& message, int fields = 1) {
  srv::MessageReader in(message.payload);
  std::string text;
  for (int i = 0; i < fields; ++i) text = in.Str();
  return text;
}

TEST_F(PlayScreenTest, ChatModeTakesTheBoxSendsItsTextAndFiltersWords) {
  AbuseFilter filter;  // the demo's word list ("badword", ...)
  SetRoom(1, 1001, 0, {1});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  EditBox* box = screen->GetChatEdit();
  ASSERT_NE(box, nullptr);
  // Outside chat mode the box has no keys.
  EXPECT_NE(g_pFocusedEdit, box);
  PressKey(screen, IK_RETURN);
  EXPECT_TRUE(screen->IsChatMode());
  EXPECT_EQ(g_pFocusedEdit, box);
  EXPECT_EQ(box->GetTextColor(), 0xFFFFFFu);

  // Enter sends what the box holds and empties it; chat mode stays.
  box->SetText("hello room");
  PressKey(screen, IK_RETURN);
  ASSERT_EQ(Received(REQ_ROOM_CHAT).size(), 1u);
  EXPECT_EQ(TextOf(Received(REQ_ROOM_CHAT)[0]), "hello room");
  EXPECT_STREQ(box->GetText(), "");
  EXPECT_TRUE(screen->IsChatMode());

  // A word of the filter is not sent: the box is emptied and the line says why.
  box->SetText("a badword here");
  PressKey(screen, IK_RETURN);
  EXPECT_STREQ(box->GetText(), "");
  ASSERT_EQ(screen->GetChatLineCount(), 1);
  EXPECT_EQ(screen->GetChatLine(0), "[BAD WORD!]");
  // A whisper to someone else goes with its target; the text without the command.
  box->SetText("/w Friend psst");
  PressKey(screen, IK_RETURN);
  const auto whispers = Received(REQ_WHISPER);
  ASSERT_EQ(whispers.size(), 1u);
  EXPECT_EQ(TextOf(whispers[0], 2), "psst");
  // "/e " text is dropped from the box without a word to the server.
  box->SetText("/e gone");
  PressKey(screen, IK_RETURN);
  EXPECT_STREQ(box->GetText(), "");
  EXPECT_EQ(Received(REQ_ROOM_CHAT, 2, 300).size(), 1u);

  // Escape leaves chat mode: the box gives the keys back and its text turns black.
  PressKey(screen, IK_ESCAPE);
  EXPECT_FALSE(screen->IsChatMode());
  EXPECT_EQ(g_pFocusedEdit, nullptr);
  EXPECT_EQ(box->GetTextColor(), 0u);
}

// Entering chat mode shows the tooltip's last box again; a tooltip that never held a box (its
// surface not yet in the key colour) stays hidden instead of covering the lanes.
TEST_F(PlayScreenTest, ChatModeShowsOnlyATooltipThatHeldABox) {
  Tooltip tooltip;
  tooltip.Init(TOOLTIP_GROUP, 0);
  SetRoom(1, 1001, 0, {1});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  PressKey(screen, IK_RETURN);
  EXPECT_FALSE(tooltip.IsVisible());
  PressKey(screen, IK_ESCAPE);
  tooltip.ShowAtCursor("a hint", 0xFFFFFF, 0);
  tooltip.Hide(0);
  PressKey(screen, IK_RETURN);
  EXPECT_TRUE(tooltip.IsVisible());
  // Escape outside chat mode hides it again (without clearing).
  PressKey(screen, IK_ESCAPE);
  PressKey(screen, IK_ESCAPE);
  EXPECT_FALSE(tooltip.IsVisible());
  tooltip.Release();
}

TEST_F(PlayScreenTest, TheRoomsChatLinesShowInTheBalloonAndOnlyTheLastSix) {
  SetRoom(1, 1001, 0, {1});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  TextPopup* balloon = screen->GetChatBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_FALSE(balloon->IsVisible());
  for (int i = 1; i <= 7; ++i) States().PushTextLine(("line " + std::to_string(i)).c_str(), 0, 6);
  Frame();
  EXPECT_TRUE(balloon->IsVisible());
  ASSERT_EQ(screen->GetChatLineCount(), 6);
  EXPECT_EQ(screen->GetChatLine(0), "line 2");
  EXPECT_STREQ(balloon->GetText(), "line 2\nline 3\nline 4\nline 5\nline 6\nline 7");
  // Leaving the game takes the box and the balloon with it.
  States().RequestScreen(SCREEN_RESULT);
  Frame();
  EXPECT_TRUE(EditBox::GetAll().empty());
}

TEST_F(PlayScreenTest, CoupleAndTutorialPlayHaveNoChat) {
  SetRoom(3, 1002, 0, {});
  PlayState* screen = Enter(SCREEN_PLAY_COUPLE);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetChatEdit(), nullptr);
  States().PushTextLine("dropped", 0, 6);
  Frame();
  EXPECT_EQ(screen->GetChatLineCount(), 0);
  screen->SubmitChat("hello");
  EXPECT_EQ(screen->SendPlayPacket(REQ_ROOM_CHAT, 0), 0);
  EXPECT_TRUE(Received(REQ_ROOM_CHAT, 1, 300).empty());
}

TEST_F(PlayScreenTest, RingsUsedUpTakeTheirCountFromTheBag) {
  SetRoom(1, 1001, 0, {1});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  // Two rings in the bag (three of one, one of the other) and one that is only in its list.
  g_GameData.m_Room.m_vRings = {{500, 1, 2, 2}, {600, 1, 5, 3}, {700, 1, 3, 2}};
  g_GameData.m_vItemLists[2] = {{500, 9, 0xFF, 2}, {700, 2, 0xFF, 3}};
  g_GameData.m_vItemLists[3] = {{600, 9, 0xFF, 5}};
  g_Inventory.SetSlot(0, 500, 3);
  g_Inventory.SetSlot(1, 600, 1);
  screen->UseRoomRings(false);
  EXPECT_EQ(g_Inventory.GetSlot(0).m_nCount, 2);
  EXPECT_EQ(g_Inventory.GetSlot(1).m_nCount, 0);
  ASSERT_EQ(g_GameData.m_vItemLists[2].size(), 2u);
  EXPECT_EQ(g_GameData.m_vItemLists[2][0].m_wCount, 2);  // the bag's count less one
  EXPECT_EQ(g_GameData.m_vItemLists[2][1].m_wCount, 1);  // not in the bag: its own count less one
  EXPECT_TRUE(g_GameData.m_vItemLists[3].empty());       // the last one of the bag
  g_Inventory.ClearSlot(0);
  g_Inventory.ClearSlot(1);
}

TEST_F(PlayScreenTest, EverySlotInTheGameHasItsAvatarUntilItLeaves) {
  SetRoom(1, 1001, 0, {1, 4});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  for (int slot : {0, 1, 4}) EXPECT_NE(screen->GetAvatar(slot), nullptr) << slot;
  for (int slot : {2, 3, 5, 6, 7}) EXPECT_EQ(screen->GetAvatar(slot), nullptr) << slot;
  // The avatar stands at its place of the avatar rectangles (the sprites' space 90 left, 60 up).
  AvatarView* mine = screen->GetAvatar(0);
  EXPECT_NE(mine->GetOriginX(), screen->GetAvatar(1)->GetOriginX());
  // A player who leaves the game takes the avatar along; drawing goes on for the others.
  Post(3007, 4);
  Frame();
  EXPECT_EQ(screen->GetAvatar(4), nullptr);
  AllLoaded(0);
  Run(50);
  EXPECT_NE(screen->GetAvatar(1), nullptr);
}

}  // namespace
}  // namespace playscreens
