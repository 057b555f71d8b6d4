// The viewer dialogs over a screen, on the demo's layouts: the page viewer's two pages; the
// received-gift list paging, its counter, its messages to the screen, gifts going while it is open
// and the empty list; the info panel; the item information with its effect name and description.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Avatar/ItemMgr.h"
#include "DemoDialogsFixture.h"
#include "Network/Protocol.h"
#include "TestSupport/AvatarItems.h"

namespace screenstest {
namespace {

// Checks the counting and text-cutting rules on their own, then the dialogs that use them over a
// screen that records what it is told. A dialog test calls StartDemo, fills g_GameData.m_vGifts or
// g_Inventory, opens the dialog, and sends it clicks and keys. What is shown is read from label
// texts and picture frames, and what the screen received from Heard, which picks calls of one kind
// out of g_Calls. The gift list is shared with the open dialog, so a test can shorten it between
// two clicks.
TEST(ViewerRulesTest, TheCounterShowsCountAndNumberAsDigitFrames) {
  // Frame 1 is the digit 0, so a digit's frame is the digit plus one: 42 gives 4 + 1 = 5 and 2 + 1
  // = 3.
  const struct { int count, tens, units; } counts[] = {{0, 1, 1}, {3, 1, 4}, {9, 1, 10}, {10, 2, 1}, {42, 5, 3}};
  for (const auto& c : counts) {
    const viewerrules::Digits d = viewerrules::CountDigits(c.count);
    EXPECT_EQ(d.tens, c.tens) << c.count;
    EXPECT_EQ(d.units, c.units) << c.count;
  }
  // The number shown is the index plus one: index 11 is the twelfth gift, frames 2 and 3. An empty
  // list shows 00 instead of 01.
  const struct {
    int index, count, tens, units;
  } shown[] = {{0, 0, 1, 1}, {0, 3, 1, 2}, {8, 20, 1, 10}, {9, 20, 2, 1}, {11, 20, 2, 3}};
  for (const auto& c : shown) {
    const viewerrules::Digits d = viewerrules::ShownDigits(c.index, c.count);
    EXPECT_EQ(d.tens, c.tens) << c.index;
    EXPECT_EQ(d.units, c.units) << c.index;
  }
  // The index never passes the last gift, however many went at once.
  EXPECT_EQ(viewerrules::BoundGiftIndex(2, 3), 2);
  EXPECT_EQ(viewerrules::BoundGiftIndex(3, 3), 2);
  EXPECT_EQ(viewerrules::BoundGiftIndex(5, 3), 2);
  // With no gifts the bound is 0, not -1.
  EXPECT_EQ(viewerrules::BoundGiftIndex(5, 0), 0);
  // The effect table is read only within its eight names.
  EXPECT_STREQ(viewerrules::EffectName(3), "Random");
  // The names have the indexes 0 to 7, so 8 is the first one outside; it and 255 give an empty
  // text.
  EXPECT_STREQ(viewerrules::EffectName(8), "");
  EXPECT_STREQ(viewerrules::EffectName(255), "");
}

TEST(ViewerRulesTest, GiftTextsAreCutIntoTheirLines) {
  std::vector<std::string> third;
  // The 25 bytes make one full line of 20 and a rest of 5.
  viewerrules::ThirdTextLines("0123456789abcdefghijKLMNO", third);
  EXPECT_EQ(third, (std::vector<std::string>{"0123456789abcdefghij", "KLMNO"}));
  std::vector<std::string> fourth;
  // The fourth text's first line takes 20 bytes and the later ones 30, so these 52 bytes split
  // into 20, 30 and 2.
  const std::string text = std::string(20, 'a') + std::string(30, 'b') + "cc";
  viewerrules::FourthTextLines(text.c_str(), fourth);
  EXPECT_EQ(fourth, (std::vector<std::string>{std::string(20, 'a'), std::string(30, 'b'), "cc"}));
  // Emptied by hand, so the check proves that an empty text adds no line, not that the function
  // clears the vector.
  fourth.clear();
  viewerrules::FourthTextLines("", fourth);
  EXPECT_TRUE(fourth.empty());
}

class ViewerDialogsTest : public DemoDialogsTest {
 protected:
  // The third text is 25 bytes and the fourth 54, long enough to run over several labels. The
  // copies do not check lengths, so the sender's name must fit its field with the ending zero.
  static GiftRecord Gift(uint32_t id, const char* from) {
    GiftRecord g;
    g.m_nGiftId = id;
    std::strcpy(g.m_szText1, "me");
    std::strcpy(g.m_szText2, from);
    std::strcpy(g.m_szText3, "0123456789abcdefghijKLMNO");
    std::strcpy(g.m_szText4, "a gift for you, with a long and friendly note attached");
    return g;
  }
  // The gift list's buttons on the demo layout (its frame at (220, 140)).
  void Previous() { Click(220 + 45, 140 + 303); }
  void Next() { Click(220 + 101, 140 + 303); }
  void Use() { Click(220 + 185, 140 + 303); }
};

TEST_F(ViewerDialogsTest, ThePageViewerAlternatesBetweenItsTwoPages) {
  StartDemo();
  auto* dialog = Open<DialogPageViewer>(POPUP_PAGE_VIEWER, 0x020);
  ASSERT_NE(dialog, nullptr);
  // The page picture's frame is the page plus two and the page number's is the page plus one. The
  // count is fixed at 2 pages, hence the units frame 3 and the tens frame 1.
  EXPECT_EQ(FrameOf(dialog, DialogPageViewer::kPage), 2);
  EXPECT_EQ(FrameOf(dialog, DialogPageViewer::kPageUnits), 1);
  EXPECT_EQ(FrameOf(dialog, DialogPageViewer::kCountUnits), 3);
  EXPECT_EQ(FrameOf(dialog, DialogPageViewer::kCountTens), 1);
  // Placed at their controls' corners (frame at (200, 110), the page at (20, 34) in it).
  EXPECT_EQ(dialog->FindControl(DialogPageViewer::kPage)->GetDrawable()->GetX(), 220);
  EXPECT_EQ(dialog->FindControl(DialogPageViewer::kPage)->GetDrawable()->GetY(), 144);
  // With two pages both buttons wrap around: next leads from page 1 to 0, and previous from page 0
  // to 1.
  const struct {
    int x;
    int page;
  } steps[] = {{320, 1}, {320, 0}, {250, 1}, {250, 0}};  // next, next, previous, previous
  for (const auto& s : steps) {
    Click(s.x, 110 + 343);
    EXPECT_EQ(dialog->GetPage(), s.page);
    EXPECT_EQ(FrameOf(dialog, DialogPageViewer::kPage), s.page + 2);
    EXPECT_EQ(FrameOf(dialog, DialogPageViewer::kPageUnits), s.page + 1);
  }
  RingKey(IK_RETURN);  // only Escape closes
  EXPECT_EQ(Popup(), dialog);
  RingKey(IK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  // Closing with Escape still answers the screen: dialog 17, the code 0x020 it was opened with
  // (32), and the result 1.
  EXPECT_EQ(Heard("result"), std::vector<std::string>{"result 17 32 1 0"});
}

TEST_F(ViewerDialogsTest, TheGiftListPagesThroughTheGiftsAndTellsTheScreen) {
  StartDemo();
  g_GameData.m_vGifts = {Gift(501, "ann"), Gift(502, "bob"), Gift(503, "cid")};
  auto* dialog = Open<DialogRecordList>(POPUP_RECORD_LIST, 0x018);
  ASSERT_NE(dialog, nullptr);
  Core().Frame();
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kSecondText), "ann");
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kFirstText), "me");
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kThirdText), "0123456789abcdefghij");
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kThirdText + 1), "KLMNO");
  // The 54 bytes are cut by length, not at words: 20, then 30, then the last 4, which splits
  // "attached". The label after them stays empty.
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kFourthText), "a gift for you, with");
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kFourthText + 1), " a long and friendly note atta");
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kFourthText + 2), "ched");
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kFourthText + 3), "");
  // Three gifts give the count's units frame 4, and the first gift, number 1, gives frame 2.
  EXPECT_EQ(FrameOf(dialog, DialogRecordList::kCountUnits), 4);
  EXPECT_EQ(FrameOf(dialog, DialogRecordList::kShownUnits), 2);
  // Previous stops at the first gift, while Next wraps from the last back to the first.
  Previous();  // the first gift: nothing
  EXPECT_EQ(dialog->GetIndex(), 0);
  Next();
  Next();
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kSecondText), "cid");
  EXPECT_EQ(FrameOf(dialog, DialogRecordList::kShownUnits), 4);
  Next();  // the last gift: back to the first
  EXPECT_EQ(dialog->GetIndex(), 0);
  Use();
  RingKey(IK_RETURN);  // Enter closes it too
  EXPECT_EQ(Popup(), nullptr);
  // The screen is told the id of each gift as it comes into view: 501 on opening, then 502, 503
  // and 501 again after the wrap. The Previous that moved nothing sent nothing. Use sends its own
  // message and leaves the list open, so the closing message comes last.
  EXPECT_EQ(Heard("packet"),
            (std::vector<std::string>{"packet 18 83200004 501", "packet 18 83200004 502", "packet 18 83200004 503",
                                      "packet 18 83200004 501", "packet 18 83200003 0", "packet 18 83200002 0"}));
  // The list speaks to the screen through packets only and gives no popup result, unlike the page
  // viewer.
  EXPECT_TRUE(Heard("result").empty());
}

TEST_F(ViewerDialogsTest, GiftsTakenAwayWhileTheListIsOpenNeverLeaveItPastTheEnd) {
  StartDemo();
  g_GameData.m_vGifts = {Gift(1, "a"), Gift(2, "b"), Gift(3, "c"), Gift(4, "d")};
  auto* dialog = Open<DialogRecordList>(POPUP_RECORD_LIST, 0x018);
  for (int i = 0; i < 3; ++i) Next();
  ASSERT_EQ(dialog->GetIndex(), 3);
  // Two accepted at once: the list is shorter than the index by two.
  g_GameData.m_vGifts.resize(2);
  // One step back from index 3 gives 2, which is still past the end of a list of two, so it is
  // bounded to 1.
  Previous();  // index 2 of 2: the last gift
  EXPECT_EQ(dialog->GetIndex(), 1);
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kSecondText), "b");
  EXPECT_EQ(FrameOf(dialog, DialogRecordList::kCountUnits), 3);
  // Two steps go from index 1 to 0 and back to 1, so the index is again past the end once the list
  // is cut to one gift.
  for (int i = 0; i < 2; ++i) Next();
  g_GameData.m_vGifts.resize(1);
  Next();  // from index 1 of a list of 1: the first
  EXPECT_EQ(dialog->GetIndex(), 0);
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kSecondText), "a");
  // All gone: the empty list's own state, and no gift to tell of.
  g_GameData.m_vGifts.clear();
  // The gifts shown so far were recorded; they are dropped so that only the presses on the empty
  // list count.
  g_Calls.clear();
  Next();
  Previous();
  Use();
  EXPECT_EQ(dialog->GetIndex(), 0);
  // The frame runs before the check so that a message delivered late would be heard too.
  Core().Frame();
  EXPECT_TRUE(Heard("packet").empty());
}

TEST_F(ViewerDialogsTest, TheEmptyGiftListShowsNothingAndUseWaitsForTheServer) {
  StartDemo();
  auto* dialog = Open<DialogRecordList>(POPUP_RECORD_LIST, 0x018);
  ASSERT_NE(dialog, nullptr);
  // Both numbers read 00, which is frame 1 for each of the four digits.
  for (uint32_t id : {DialogRecordList::kCountTens, DialogRecordList::kCountUnits, DialogRecordList::kShownTens,
                      DialogRecordList::kShownUnits})
    EXPECT_EQ(FrameOf(dialog, id), 1);
  EXPECT_EQ(LabelText(dialog, DialogRecordList::kSecondText), "");
  Use();
  RingKey(IK_ESCAPE);
  // Use sent nothing without a gift; the one message is that of closing, which Escape sends just
  // as Enter does.
  EXPECT_EQ(Heard("packet"), std::vector<std::string>{"packet 18 83200002 0"});

  // With gifts, Use says nothing while a reply is awaited.
  g_GameData.m_vGifts = {Gift(9, "x")};
  // Any request that waits for a reply would do; this one only puts the client into the waiting
  // state.
  Packet request;
  request.Setup(REQ_ROOM_JOIN);
  ASSERT_TRUE(m_pClient->SendPacket(request, 1, 0));
  Open<DialogRecordList>(POPUP_RECORD_LIST, 0x018);
  // Opening the list already told the screen of gift 9, and that message must not be taken for one
  // from Use.
  g_Calls.clear();
  Use();
  Core().Frame();
  EXPECT_TRUE(Heard("packet").empty());
  // With the wait over, the same press on the same open dialog goes through, so only the awaited
  // reply had held it back.
  m_pClient->ClearPending();
  Use();
  Core().Frame();
  EXPECT_EQ(Heard("packet"), std::vector<std::string>{"packet 18 83200003 0"});
}

TEST_F(ViewerDialogsTest, TheInfoPanelClosesWithItsButtonOrEscape) {
  StartDemo();
  Open<DialogInfoPanel>(POPUP_INFO_PANEL, 0x01A);
  RingKey(IK_RETURN);
  ASSERT_NE(Popup(), nullptr);
  Click(220 + 180, 170 + 213);
  Core().Frame();
  EXPECT_EQ(Popup(), nullptr);
  Open<DialogInfoPanel>(POPUP_INFO_PANEL, 0x01A);
  RingKey(IK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  // Neither way of closing gives the screen a result.
  EXPECT_TRUE(Heard("result").empty());
}

TEST_F(ViewerDialogsTest, ItemInformationShowsTheSelectedSlotsItem) {
  StartDemo();
  assets::ItemSpec mirror = testsupport::AvatarItem(860, 0, "Announcer");
  // This is the item's index into the effect names, not an amount; the amount shown comes from the
  // inventory slot.
  mirror.counted = 2;
  mirror.description = std::string(26, 'a') + std::string(26, 'b') + std::string(26, 'c') + std::string(26, 'd') +
                       std::string(26, 'e') + std::string(26, 'f') + std::string(44, 'g');  // 200 bytes
  assets::ItemSpec odd = testsupport::AvatarItem(861, 0, "Odd");
  odd.counted = 9;  // outside the effect table
  testsupport::InstallAvatarItems(Core().Dir().Join("install/Image"), {mirror, odd}, {});
  ASSERT_TRUE(g_Inventory.SetSlot(4, 860, 3));
  ASSERT_TRUE(g_Inventory.SetSlot(5, 861, 1));
  // The selection is made before the dialog opens, and the dialog is opened anew for each further
  // selection.
  g_Inventory.SetSelected(4);
  auto* dialog = Open<DialogItemInfo>(POPUP_ITEM_INFO, 0x019);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetItemId(), 860);
  EXPECT_EQ(LabelText(dialog, DialogItemInfo::kName), "Announcer");
  EXPECT_EQ(LabelText(dialog, DialogItemInfo::kCount), "3");
  EXPECT_EQ(LabelText(dialog, DialogItemInfo::kEffect), plat::Lit("镜象"));
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_EQ(LabelText(dialog, DialogItemInfo::kFirstLine + i), std::string(26, static_cast<char>('a' + i)));
  RingKey(IK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);

  g_Inventory.SetSelected(5);
  dialog = Open<DialogItemInfo>(POPUP_ITEM_INFO, 0x019);
  EXPECT_EQ(LabelText(dialog, DialogItemInfo::kEffect), "");
  RingKey(IK_ESCAPE);
  // No slot selected: item 0 with count 0.
  g_Inventory.SetSelected(-1);
  dialog = Open<DialogItemInfo>(POPUP_ITEM_INFO, 0x019);
  EXPECT_EQ(dialog->GetItemId(), 0);
  EXPECT_EQ(LabelText(dialog, DialogItemInfo::kCount), "0");
}

}  // namespace
}  // namespace screenstest
