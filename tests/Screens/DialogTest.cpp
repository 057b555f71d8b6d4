// Dialogs over a screen: an input layer and a rectangle table of their own, the screen left as it
// was when they close, the notice's answers (button, keys, its timer, a replacing popup), the
// questions' Yes and No by keyboard and mouse, the split lines, the music shop's places, and
// layouts that cannot make a dialog.
#include "Screens/Dialog.h"

#include <cstring>

#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Display/Drawable.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "ScreensFixture.h"

namespace screenstest {
namespace {

class DialogTest : public ScreensTest {
 protected:
  void StartDialogs() {
    Start({DialogLayout(POPUP_MESSAGE, 1, 3), DialogLayout(POPUP_CONFIRM), DialogLayout(POPUP_CONFIRM_ALT),
           DialogLayout(POPUP_CONFIRM_TEXT, 5), WaitLayout()});
  }
  static assets::LayoutRecord WaitLayout() {
    assets::LayoutRecord r;
    r.label = "DIALOG";
    r.key = POPUP_WAIT;
    r.name = "Dialog.rct";
    r.defs = {{0x2F100001, "Frame.kxs"}, {DialogWait::kLabel, ""}};
    return r;
  }
  Dialog* Popup() { return dynamic_cast<Dialog*>(Core().states->GetPopup()); }
  // A key of the dialog's keyboard ring, as the input manager hands it over.
  void Key(int32_t index, int32_t kind = EVK_DOWN) {
    Popup()->GetKeyboardQueue()->Push(InputEvent::Make(index, kind));
    Popup()->OnKeyboard();
  }
  Control* ScreenButton() { return Core().states->GetScreen()->FindControl(2); }
  Rect HitRect(uint32_t id) {
    Rect r;
    Core().input->GetRect(&r, id);
    return r;
  }
};

TEST_F(DialogTest, ADialogTakesTheInputAndLeavesTheScreenAsItWas) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  const int surfaces = Core().surfaces->GetGroupSize(SURFACE_GROUP_SCREEN);
  const int drawables = Core().display->GetLayerSize(0);
  const Rect screenRect = HitRect(1);
  ASSERT_EQ(ScreenButton()->GetEnabled(), 1);
  Core().display->AddDrawable(new Drawable(), 0);  // one the screen made before

  OpenPopup(POPUP_CONFIRM, 7, "sure?");
  Dialog* dialog = Popup();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetGroupId(), static_cast<uint32_t>(POPUP_CONFIRM << 16 | 7));
  EXPECT_EQ(Core().input->GetLayer(), INPUT_LAYER_DIALOG);
  EXPECT_EQ(ScreenButton()->GetEnabled(), 0);
  EXPECT_EQ(HitRect(1).left, 250);  // the dialog's table
  // The frame's controls have their rectangles relative to it, and so do their hit rectangles.
  EXPECT_EQ(HitRect(0x22200002).left, 300);
  EXPECT_EQ(dialog->FindControl(0x22400004)->GetRect().top, 254);
  EXPECT_STREQ(dynamic_cast<Label*>(dialog->FindControl(0x22400004))->GetText(), "sure?");
  EXPECT_EQ(Core().input->GetLayerObjects(INPUT_LAYER_DIALOG).GetCount(), 3);  // itself and two buttons
  // A click where the screen's button lies reaches nothing of the screen.
  g_Calls.clear();
  Core().MoveTo(120, 110);
  Core().Button(true);
  Core().Button(false);
  EXPECT_TRUE(g_Calls.empty());
  // Something the dialog adds to the screen's layer goes with it.
  Core().display->AddDrawable(new Drawable(), 0);

  Core().states->RequestPopup(0, 0, nullptr, 0);
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopup(), nullptr);
  EXPECT_EQ(Core().input->GetLayer(), INPUT_LAYER_SCREEN);
  EXPECT_EQ(ScreenButton()->GetEnabled(), 1);
  EXPECT_EQ(HitRect(1).left, screenRect.left);
  EXPECT_EQ(HitRect(1).right, screenRect.right);
  EXPECT_EQ(Core().surfaces->GetGroupSize(SURFACE_GROUP_SCREEN), surfaces);
  EXPECT_EQ(Core().display->GetLayerSize(0), drawables + 1);
  EXPECT_EQ(Core().input->GetLayerObjects(INPUT_LAYER_DIALOG).GetCount(), 0);
  EXPECT_TRUE(g_Calls.empty());  // closed without an answer
  // The screen takes clicks again.
  Core().Button(true);
  Core().Button(false);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"press 13200002 0 0", "command 13200002 0 0"}));
}

TEST_F(DialogTest, QuestionsAnswerYesAndNoAndNothingWhenOnlyClosed) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  for (int kind : {POPUP_CONFIRM, POPUP_CONFIRM_ALT, POPUP_CONFIRM_TEXT}) {
    SCOPED_TRACE(kind);
    OpenPopup(kind, 7, "q");
    g_Calls.clear();
    Popup()->OnKeyDown(plat::VK_SPACE);  // Space does nothing on a question
    Key(IK_RETURN, EVK_UP);              // nor does a key coming up
    Key(IK_RETURN);
    Key(IK_ESCAPE);  // already answered
    Core().Frame();
    EXPECT_EQ(g_Calls, std::vector<std::string>{"result " + std::to_string(kind) + " 7 1"});
    OpenPopup(kind, 8, "q");
    g_Calls.clear();
    Key(IK_ESCAPE);
    Core().Frame();
    EXPECT_EQ(g_Calls, std::vector<std::string>{"result " + std::to_string(kind) + " 8 0"});
    // Replaced by another popup, or taken down by a screen change: no answer.
    OpenPopup(kind, 9, "q");
    g_Calls.clear();
    OpenPopup(POPUP_WAIT, 0, "wait");
    EXPECT_TRUE(g_Calls.empty());
    OpenPopup(kind, 10, "q");
    Core().states->RequestScreen(SCREEN_LOBBY);
    Core().Frame();
    EXPECT_EQ(g_Calls, std::vector<std::string>{});
  }
  // The mouse: No, then Yes.
  OpenPopup(POPUP_CONFIRM, 11, "q");
  g_Calls.clear();
  Core().MoveTo(430, 350);
  Core().Button(true);
  Core().Button(false);
  Core().Frame();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 2 11 0"});
}

TEST_F(DialogTest, TheNoticeAnswersOkOnceHoweverItGoes) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  // Its button, Enter, Escape, Space and the Return key of the window all close it with OK.
  for (int way = 0; way < 5; ++way) {
    OpenPopup(POPUP_MESSAGE, 3, "note");
    EXPECT_STREQ(dynamic_cast<Label*>(Popup()->FindControl(0x21400003))->GetText(), "note");
    g_Calls.clear();
    if (way == 0) Popup()->OnCommand(0x21200002);
    if (way == 1) Key(IK_RETURN);
    if (way == 2) Key(IK_ESCAPE);
    if (way == 3) Popup()->OnKeyDown(plat::VK_SPACE);
    if (way == 4) Core().states->ForwardKey(plat::VK_RETURN);
    Core().Frame();
    EXPECT_EQ(Core().states->GetPopup(), nullptr) << way;
    EXPECT_EQ(g_Calls, std::vector<std::string>{"result 1 3 1"}) << way;
  }
  // Replaced by another popup: it still answers, once.
  OpenPopup(POPUP_MESSAGE, 4, "note");
  g_Calls.clear();
  OpenPopup(POPUP_CONFIRM, 5, "q");
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 1 4 1"});
  Core().states->RequestPopup(0, 0, nullptr, 0);
  Core().Frame();
  // Open during a screen change: it goes silently and comes back over the new screen, which gets
  // the one answer.
  OpenPopup(POPUP_MESSAGE, 6, "note");
  g_Calls.clear();
  Core().states->RequestScreen(SCREEN_PLANET);
  Core().Frame();
  EXPECT_TRUE(g_Calls.empty());
  Core().Frame();
  ASSERT_NE(Popup(), nullptr);
  Key(IK_RETURN);
  Core().Frame();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 1 6 1"});
}

TEST_F(DialogTest, ANoticeWithATimeClosesItselfOnceTheTimeHasPassed) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  OpenPopup(POPUP_MESSAGE, 2, "soon", 5000);
  g_Calls.clear();
  Core().Frame(4980);  // 4990 ms since it opened
  Core().Frame(10);
  EXPECT_NE(Popup(), nullptr);
  Core().Frame(20);  // more than 5000: it acts as if OK were clicked
  Core().Frame();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 1 2 1"});
  // Without a time it stays.
  OpenPopup(POPUP_MESSAGE, 2, "stays", 0);
  Core().Frame(60000);
  EXPECT_NE(Popup(), nullptr);
}

TEST_F(DialogTest, TheLinedQuestionSplitsACopyOfTheText) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM_TEXT, 1, ":first:second::third");
  auto* dialog = dynamic_cast<DialogConfirmText*>(Popup());
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->GetLine(0), "first");
  EXPECT_STREQ(dialog->GetLine(1), "second");
  EXPECT_STREQ(dialog->GetLine(2), "third");
  EXPECT_STREQ(dialog->GetLine(3), "");
  // The manager's text is shared with the popups after this one: it stays whole.
  EXPECT_STREQ(Core().states->GetPopupText(), ":first:second::third");
  auto* second = dynamic_cast<Label*>(dialog->FindControl(0x26400005));
  EXPECT_STREQ(second->GetText(), "second");
  EXPECT_EQ(second->GetColor(), DialogConfirmText::kSecondLineColor);
  EXPECT_EQ(dynamic_cast<Label*>(dialog->FindControl(0x26400008))->GetColor(), DialogConfirmText::kFifthLineColor);
  EXPECT_EQ(dynamic_cast<Label*>(dialog->FindControl(0x26400004))->GetColor(), 0xFFFFFFu);
  // More than five pieces: the rest is dropped; a piece longer than a line is cut.
  const std::string many = "1:2:3:4:5:6:" + std::string(300, 'x');
  dialog->SetParam(many.c_str());
  EXPECT_STREQ(dialog->GetLine(4), "5");
  dialog->SetParam(std::string(300, 'y').c_str());
  EXPECT_EQ(std::strlen(dialog->GetLine(0)), 259u);
}

TEST_F(DialogTest, TheWaitDialogIgnoresTheKeysAndGoesOnlyWhenAskedTo) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  OpenPopup(POPUP_WAIT, 0, "wait");
  auto* label = dynamic_cast<Label*>(Popup()->FindControl(DialogWait::kLabel));
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->GetText(), "wait");
  EXPECT_EQ(label->GetRect().left, 266);  // its hit rectangle, moved with the frame
  g_Calls.clear();
  Key(IK_RETURN);
  Key(IK_ESCAPE);
  Core().Frame(100000);
  EXPECT_NE(Popup(), nullptr);
  Core().states->RequestPopup(0, 0, nullptr, 0);
  Core().Frame();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(g_Calls.empty());
}

TEST_F(DialogTest, OnTheMusicShopTheDialogsAppearMovedAndReactThere) {
  StartDialogs();
  Show(SCREEN_MUSIC_SHOP);
  OpenPopup(POPUP_CONFIRM, 1, "q");
  EXPECT_EQ(Popup()->GetFrame()->GetDrawable()->GetX(), 188);
  EXPECT_EQ(Popup()->GetFrame()->GetDrawable()->GetY(), 175);
  EXPECT_EQ(HitRect(0x22200002).left, 300 + 188);
  EXPECT_EQ(HitRect(0x22200002).top, 340 + 175);
  EXPECT_EQ(Popup()->FindControl(0x22400004)->GetRect().left, 266 + 188);
  g_Calls.clear();
  Core().MoveTo(310 + 188, 350 + 175);
  Core().Button(true);
  Core().Button(false);
  Core().Frame();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 2 1 1"});
  OpenPopup(POPUP_CONFIRM_ALT, 1, "q");  // right only
  EXPECT_EQ(HitRect(0x23200002).top, 340);
  EXPECT_EQ(HitRect(0x23200002).left, 300 + 188);
}

TEST_F(DialogTest, ALayoutThatCannotMakeADialogIsRefused) {
  assets::LayoutRecord noFrame = DialogLayout(POPUP_CONFIRM);
  noFrame.defs[0].id = 0x22000001;  // the first definition of kind 0
  assets::LayoutRecord empty;
  empty.label = "DIALOG";
  empty.key = POPUP_MESSAGE;
  Start({empty, noFrame});
  Show(SCREEN_LOBBY);
  const std::string refusal = plat::Lit("파일 포맷이 맞지 않아 로딩되지 못했습니다.");
  for (int kind : {POPUP_MESSAGE, POPUP_CONFIRM}) {
    SCOPED_TRACE(kind);
    Core().app.notices.clear();
    OpenPopup(kind, 1, "q");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetFrame(), nullptr);
    EXPECT_EQ(Popup()->FindControl(MessageDialogId(kind, MSGDLG_OK)), nullptr);
    EXPECT_EQ(Core().app.notices, std::vector<std::string>{refusal});
    EXPECT_EQ(Core().app.noticeCodes, std::vector<int>(Core().app.noticeCodes.size(), POPUP_CODE_QUIT));
    Key(IK_ESCAPE);  // still answered by the keys, and closed
    Core().Frame();
    EXPECT_EQ(Popup(), nullptr);
  }
}

TEST_F(DialogTest, TheEditBoxHookDrawsTheBoxesAtItsDrawablesPlaceInLayerZero) {
  StartDialogs();
  Show(SCREEN_LOBBY);
  Core().display->SetBackBufferHook(&EditBox::SetTargetSurface);
  // A box of a dialog: drawn by its drawable's callback, after what comes before it in layer 0 and
  // before what comes after.
  EditBox box;
  box.Create(nullptr, {100, 100, 300, 120}, 0, 0xFFFFFF, EditBox::kTransparent, 12, 0, 400);
  box.SetMaxLength(20);
  box.SetText("A");
  g_pFocusedEdit = nullptr;
  auto* under = new Drawable();
  ASSERT_EQ(under->CreateOwnSurface(40, 40, MEMORY_SYSTEM, 0), 1);
  under->GetSurface()->Fill(0x001F, nullptr);
  under->SetPos(100, 100);
  under->SetFrame(1, 0);
  Core().display->AddDrawable(under, 0);
  auto* boxes = new Drawable();
  boxes->SetDrawCallback(&Dialog::DrawEditBoxesHook);
  Core().display->AddDrawable(boxes, 0);
  Core().Back()->Fill(0, nullptr);
  Core().display->RenderFrame();
  EXPECT_EQ(Core().BackPixel(107, 110), Core().ScreenColor(0xFFFFFF));  // the "A" over the block
  EXPECT_EQ(Core().BackPixel(105, 110), 0x001F);
  box.SetEnabled(0);  // only enabled boxes are drawn
  Core().display->RenderFrame();
  EXPECT_EQ(Core().BackPixel(107, 110), 0x001F);
  EditBox::SetTargetSurface(nullptr);
}

}  // namespace
}  // namespace screenstest
