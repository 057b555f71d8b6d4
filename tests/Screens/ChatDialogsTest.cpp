// The announcer and whisper-target dialogs over a screen, on the demo's layouts: the remaining
// announcer count, the kinds, what an announcement sends and answers; the whisper history under Up
// and Down, OK and Cancel, the remembered position with an empty history; the bag's usable items
// and the nickname a web page hands over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoDialogsFixture.h"
#include "Display/Drawable.h"
#include "Network/Protocol.h"

namespace screenstest {
namespace {

class ChatDialogsTest : public DemoDialogsTest {
 protected:
  // The announcer's buttons on the demo layout (its frame at (200, 180)).
  void AnnouncerOk() { Click(200 + 145, 180 + 213); }
  void Kind(int kind) { Click(200 + 16 + (kind - 1) * 124 + 60, 180 + 160); }
  static bool KindShown(Dialog* dialog, int kind) {
    return dialog->FindControl(DialogAnnouncer::kFirstKind + static_cast<uint32_t>(kind - 1))
               ->GetDrawable()
               ->IsVisible() != 0;
  }
  void Names(std::initializer_list<const char*> names, uint16_t pos) {
    for (const char* name : names) g_GameData.WhisperTargets.Add(name, false);
    g_GameData.WhisperTargets.m_wPos = pos;
  }
  DialogWhisperTarget* OpenWhisper() {
    return Open<DialogWhisperTarget>(POPUP_WHISPER_TARGET, 0x017, "Input Player's Name to start whisper");
  }
};

TEST_F(ChatDialogsTest, TheBagsAnnouncerItemsAreCountedAndUsed) {
  StartDemo();
  ASSERT_TRUE(g_Inventory.SetSlot(2, ANNOUNCER_ITEM_A, 2));
  ASSERT_TRUE(g_Inventory.SetSlot(7, ANNOUNCER_ITEM_B, 1));
  EXPECT_EQ(g_Inventory.GetCount(ANNOUNCER_ITEM_A), 2);
  EXPECT_EQ(GetAnnouncerItemCount(), 3);
  EXPECT_EQ(UseUsableItem(ANNOUNCER_ITEM_A, 1), 1);
  EXPECT_EQ(g_Inventory.GetSlot(2).m_nCount, 1);
  EXPECT_EQ(UseUsableItem(999, 1), 0);  // no slot holds it: nothing stored
  EXPECT_EQ(g_Inventory.FindItem(999), -1);
  UseUsableItem(ANNOUNCER_ITEM_A, -1);
  auto* dialog = Open<DialogAnnouncer>(POPUP_ANNOUNCER, 0x016);
  ASSERT_NE(dialog, nullptr);
  EditBox* box = dialog->GetBox(0);
  EXPECT_STREQ(box->GetText(), "Remaining announcer: 3");
  EXPECT_EQ(box->GetSelectionEnd() - box->GetSelectionStart(), 22);  // all selected: typing replaces it
  EXPECT_EQ(box->GetMaxLength(), 120);
  EXPECT_EQ(dynamic_cast<MultiLineEditBox*>(box)->GetMaxLines(), 3);
  for (int kind = 1; kind <= 3; ++kind) EXPECT_FALSE(KindShown(dialog, kind));
  EXPECT_EQ(dialog->GetKind(), 0);
}

TEST_F(ChatDialogsTest, AnAnnouncementGoesOutWithItsKindAndAnswersItsLines) {
  StartDemo();
  auto* dialog = Open<DialogAnnouncer>(POPUP_ANNOUNCER, 0x016);
  Kind(2);
  EXPECT_EQ(dialog->GetKind(), 2);
  EXPECT_TRUE(KindShown(dialog, 2));
  Kind(3);
  EXPECT_EQ(dialog->GetKind(), 3);
  EXPECT_FALSE(KindShown(dialog, 2));
  EXPECT_TRUE(KindShown(dialog, 3));
  RingKey(IK_RETURN);  // Enter belongs to the box
  EXPECT_EQ(Popup(), dialog);
  // 47 bytes once the line breaks are out: two lines of 46.
  const std::string text = std::string(20, 'x') + "\r" + std::string(27, 'y');
  dialog->GetBox(0)->SetText(text.c_str());
  AnnouncerOk();
  Core().Frame();
  EXPECT_EQ(Popup(), nullptr);
  ASSERT_EQ(SentOpcodes(), std::vector<int>{REQ_MEGAPHONE});
  Packet p = Read(0);
  EXPECT_EQ(p.ReadU8(), 3);
  char sent[160] = {};
  p.ReadString(sent, sizeof sent);
  EXPECT_EQ(std::string(sent), std::string(20, 'x') + std::string(27, 'y'));
  // 46 bytes, no kind chosen: one line, kind 0.
  dialog = Open<DialogAnnouncer>(POPUP_ANNOUNCER, 0x016);
  dialog->GetBox(0)->SetText(std::string(46, 'z').c_str());
  AnnouncerOk();
  Core().Frame();
  EXPECT_EQ(Heard("result"), (std::vector<std::string>{"result 21 22 1 " + std::to_string(2 << 8 | 3),
                                                       "result 21 22 1 " + std::to_string(1 << 8 | 0)}));
  EXPECT_EQ(Read(1).ReadU8(), 0);
}

TEST_F(ChatDialogsTest, EmptyOrListedAnnouncementsSendNothing) {
  StartDemo();
  auto* dialog = Open<DialogAnnouncer>(POPUP_ANNOUNCER, 0x016);
  dialog->GetBox(0)->SetText("\r\r\r");  // line breaks only
  AnnouncerOk();
  EXPECT_EQ(Popup(), dialog);
  dialog->GetBox(0)->SetText("a badword here");
  AnnouncerOk();
  EXPECT_EQ(Popup(), dialog);
  EXPECT_STREQ(dialog->GetBox(0)->GetText(), "[BAD WORD!]");
  EXPECT_TRUE(g_Sent.empty());
  RingKey(IK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Heard("result"), std::vector<std::string>{"result 21 22 0 0"});
  EXPECT_TRUE(EditBox::GetAll().empty());
}

TEST_F(ChatDialogsTest, UpAndDownWalkTheHistoryAndCancelPutsThePositionBack) {
  StartDemo();
  Names({"ann", "bob", "cid"}, 1);
  DialogWhisperTarget* dialog = OpenWhisper();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(LabelText(dialog, DialogWhisperTarget::kLabel), "Input Player's Name to start whisper");
  EditBox* box = dialog->GetBox(0);
  EXPECT_EQ(box->GetMaxLength(), static_cast<int>(CHAT_WHISPER_NAME_MAX));
  EXPECT_STREQ(box->GetText(), "bob");
  const struct {
    uint32_t vk;
    const char* shown;
    uint16_t pos;
  } keys[] = {{plat::VK_UP, "ann", 0},   {plat::VK_UP, "ann", 0},   {plat::VK_DOWN, "bob", 1},
              {plat::VK_DOWN, "cid", 2}, {plat::VK_DOWN, "cid", 2}, {plat::VK_LEFT, "cid", 2}};
  for (const auto& k : keys) {
    WindowKey(k.vk);
    EXPECT_STREQ(box->GetText(), k.shown);
    EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, k.pos);
  }
  RingKey(IK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, 1);
  // OK takes the name typed and makes it current; a known name is not added twice.
  dialog = OpenWhisper();
  dialog->GetBox(0)->SetText("dan");
  RingKey(IK_RETURN);
  EXPECT_EQ(g_GameData.WhisperTargets.m_vNames.size(), 4u);
  EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, 3);
  dialog = OpenWhisper();
  dialog->GetBox(0)->SetText("ann");
  RingKey(IK_RETURN);
  EXPECT_EQ(g_GameData.WhisperTargets.m_vNames.size(), 4u);
  EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, 0);
  dialog = OpenWhisper();
  dialog->GetBox(0)->SetText(nullptr);
  RingKey(IK_RETURN);  // an empty name: nothing
  EXPECT_EQ(Popup(), dialog);
  EXPECT_EQ(Heard("result"), (std::vector<std::string>{"result 12 23 0 0", "result 12 23 1 0", "result 12 23 1 0"}));
}

TEST_F(ChatDialogsTest, AnEmptyHistoryStillRemembersThePositionForCancel) {
  StartDemo();
  DialogWhisperTarget* dialog = OpenWhisper();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->GetBox(0)->GetText(), "");
  EXPECT_EQ(dialog->GetRememberedPos(), 0);
  WindowKey(plat::VK_DOWN);  // nothing to walk
  EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, 0);
  // Whispers arrive while it is open and move the position; Cancel puts the real one back.
  g_GameData.WhisperTargets.Add("eve", true);
  g_GameData.WhisperTargets.Add("fay", true);
  ASSERT_EQ(g_GameData.WhisperTargets.m_wPos, 1);
  RingKey(IK_ESCAPE);
  EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, 0);
  EXPECT_STREQ(g_GameData.WhisperTargets.GetCurrent(), "eve");
}

TEST_F(ChatDialogsTest, ANicknameFromAWebPageIsCutToTheWhisperLimit) {
  g_GameData.WhisperTargets.m_vNames.clear();
  EXPECT_FALSE(TakeWhisperTargetFromPage(""));
  EXPECT_FALSE(TakeWhisperTargetFromPage(nullptr));
  EXPECT_TRUE(g_GameData.WhisperTargets.m_vNames.empty());
  EXPECT_TRUE(TakeWhisperTargetFromPage("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_STREQ(g_GameData.WhisperTargets.GetCurrent(), "abcdefghijklmnopqrst");
  // A double-byte character across byte 20 is left out whole.
  const std::string wide = std::string(19, 'n') + plat::Utf8ToCp936("中");
  EXPECT_TRUE(TakeWhisperTargetFromPage(wide.c_str()));
  EXPECT_EQ(std::string(g_GameData.WhisperTargets.GetCurrent()), std::string(19, 'n'));
  // The same name again is found, not added.
  EXPECT_TRUE(TakeWhisperTargetFromPage("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(g_GameData.WhisperTargets.m_vNames.size(), 2u);
  EXPECT_EQ(g_GameData.WhisperTargets.m_wPos, 0);
  g_GameData.Clear();
}

}  // namespace
}  // namespace screenstest
