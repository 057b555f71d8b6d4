// Labels, the chat log and the balloon list: the text kept and its line estimate, drawing pixel for
// pixel with the fixed-cell font, the chat ring with its scroll bar, and the balloons' ages.
#include "Controls/Label.h"

#include "Controls/ScrollBar.h"
#include "ControlsFixture.h"
#include "Display/Drawable.h"

namespace controlstest {
namespace {

class LabelTest : public ControlsTest {
 protected:
  // Whether (x, y) of the back buffer is inked by a fixed-cell glyph whose cell starts at (cx, cy):
  // narrow characters are inked at columns 1 to 4 and rows 2 to 10 of their 6 x 12 cell.
  static bool Inked(int x, int y, int cx, int cy) { return x >= cx + 1 && x <= cx + 4 && y >= cy + 2 && y <= cy + 10; }
};

TEST_P(LabelTest, KeepsAtMost255BytesAndEstimatesItsLines) {
  auto* label = Make<Label>(0x11400001, "", {0, 0, 100, 20});
  EXPECT_EQ(label->SetText(std::string(300, 'x').c_str()), 1);
  EXPECT_EQ(std::string(label->GetText()), std::string(255, 'x'));
  EXPECT_EQ(label->SetText("ABCDEFGHIJKLMNO"), 1);  // the 15th byte reaches 105 >= 100
  EXPECT_EQ(label->GetLineCount(), 2);
  EXPECT_EQ(label->SetText("a\nb"), 1);
  EXPECT_EQ(label->GetLineCount(), 2);
  EXPECT_EQ(label->SetText(nullptr), 0);
  EXPECT_STREQ(label->GetText(), "");
  EXPECT_EQ(label->SetText(""), 0);
  // A cut keeps whole double-byte characters.
  std::string wide;
  for (int i = 0; i < 130; ++i) wide += "\xB0\xA1";
  label->SetText(wide.c_str());
  EXPECT_EQ(std::strlen(label->GetText()), 254u);
}

TEST_P(LabelTest, DrawsItsTextPixelForPixel) {
  auto* label = Make<Label>(0x11400001, "", {20, 30, 200, 60});
  label->SetText("AB");
  label->SetColor(0x00FFFF);  // yellow
  Core().ClearBack();
  label->Draw(nullptr);  // the back buffer
  const uint16_t ink = Core().ScreenColor(0x00FFFF);
  for (int y = 25; y < 50; ++y)
    for (int x = 15; x < 45; ++x)
      ASSERT_EQ(Core().BackPixel(x, y), Inked(x, y, 20, 30) || Inked(x, y, 26, 30) ? ink : 0) << x << "," << y;

  // A tall label with little text is centred: 150 high, 2 lines, 62 pixels lower.
  auto* tall = Make<Label>(0x11400002, "", {300, 100, 400, 250});
  tall->SetText("ABCDEFGHIJKLMNO");
  Core().ClearBack();
  tall->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(301, 164), Core().ScreenColor(0xFFFFFF));
  EXPECT_EQ(Core().BackPixel(301, 163), 0);
  // With 13 lines it stays at the top.
  tall->SetText("A\n\n\n\n\n\n\n\n\n\n\n\n");
  EXPECT_EQ(tall->GetLineCount(), 13);
  Core().ClearBack();
  tall->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(301, 102), Core().ScreenColor(0xFFFFFF));

  // Outlined: the text once, inside its outline colour.
  label->SetColor(0xFFFFFF);
  label->SetOutline(0x323232, 3, 4);
  Core().ClearBack();
  label->Draw(Core().Back());
  int text = 0, outline = 0;
  for (int y = 25; y < 50; ++y)
    for (int x = 15; x < 45; ++x) {
      text += Core().BackPixel(x, y) == Core().ScreenColor(0xFFFFFF);
      outline += Core().BackPixel(x, y) == Core().ScreenColor(0x323232);
    }
  EXPECT_EQ(text, 2 * 4 * 9);
  EXPECT_GT(outline, 0);
}

class ChatLogTest : public LabelTest {
 protected:
  // A log of 10 visible lines and its bar (page 10, range 0 as the owning screen sets it); the
  // owner scrolls the log with the bar's notifications.
  void SetUp() override {
    LabelTest::SetUp();
    m_pLog = Make<ChatLog>(0x13800006, "", {10, 20, 330, 190});
    m_pBar = MakeBar(0x13000000, "RV_SBS_VERT 10 0");
    m_Owner.onNotify = [this](int32_t type, uint32_t, intptr_t, intptr_t change) {
      if (type == CN_SCROLLFWD || type == CN_SCROLLBACK) m_pLog->Scroll(static_cast<int32_t>(change));
    };
  }
  void Add(int from, int to) {
    for (int i = from; i < to; ++i) m_pLog->AddLine(("line " + std::to_string(i)).c_str(), 0xFFFFFF);
  }

  ChatLog* m_pLog = nullptr;
  ScrollBar* m_pBar = nullptr;
};

TEST_P(ChatLogTest, TheViewFollowsTheNewestLineUnlessScrolledBack) {
  EXPECT_EQ(m_pLog->GetVisibleLines(), 10);
  EXPECT_EQ(m_pLog->Scroll(-3), 1);  // nothing to scroll yet
  EXPECT_EQ(m_pLog->GetTop(), 0);
  m_pLog->SetScrollBar(m_pBar);
  Add(0, 30);
  EXPECT_EQ(m_pLog->GetTop(), 20);
  EXPECT_STREQ(m_pLog->GetLine(m_pLog->GetTop()), "line 20");
  EXPECT_EQ(m_pBar->GetPos(), 20);
  // The reader steps back five lines; new lines leave the view where it is.
  m_pBar->StepBy(-5);
  EXPECT_EQ(m_pLog->GetTop(), 15);
  Add(30, 40);
  EXPECT_EQ(m_pLog->GetTop(), 15);
  // Back at the end, it follows again.
  m_pBar->SetPos(m_pBar->GetRangeMax(), 1);
  EXPECT_EQ(m_pLog->GetTop(), 30);
  Add(40, 41);
  EXPECT_EQ(m_pLog->GetTop(), 31);
}

TEST_P(ChatLogTest, OnlyTheLast100LinesAreKept) {
  m_pLog->SetScrollBar(m_pBar);
  Add(0, 150);
  EXPECT_EQ(m_pBar->GetRangeMax(), 100);
  EXPECT_STREQ(m_pLog->GetLine(0), "line 100");  // the 101st line took slot 0
  EXPECT_EQ(m_pLog->GetTop(), 140);
  m_pLog->Scroll(-1000);
  EXPECT_EQ(m_pLog->GetTop(), 50);
  EXPECT_EQ(m_pBar->GetPos(), 0);
  // Scrolled back with the range full: the view stays on its lines while they are kept...
  Add(150, 160);
  EXPECT_EQ(m_pLog->GetTop(), 60);  // ...the oldest ones go
  m_pLog->SetTop(100);
  Add(160, 161);
  EXPECT_EQ(m_pLog->GetTop(), 100);
  EXPECT_EQ(m_pBar->GetPos(), 100 - 61);
}

TEST_P(ChatLogTest, DrawsEachLineInItsColourAndSkipsEmptyOnes) {
  m_pLog->AddLine("A", 0x0000FF);
  m_pLog->AddLine("", 0xFFFFFF);
  m_pLog->AddLine("B", 0x00FF00);
  Core().ClearBack();
  m_pLog->Draw(nullptr);  // a null target draws nothing
  EXPECT_EQ(Core().BackPixel(11, 22), 0);
  m_pLog->Draw(Core().Back());
  for (int y = 15; y < 60; ++y)
    for (int x = 5; x < 30; ++x) {
      const uint16_t want = Inked(x, y, 10, 20)   ? Core().ScreenColor(0x0000FF)
                            : Inked(x, y, 10, 37) ? Core().ScreenColor(0x00FF00)
                                                  : 0;
      ASSERT_EQ(Core().BackPixel(x, y), want) << x << "," << y;
    }
}

class BalloonTest : public LabelTest {
 protected:
  BalloonList* MakeBalloons(int parts) {
    auto* list = Make<BalloonList>(0x13901007, "", {0, 0, 300, 120});
    m_Group.m_nRecordCount = static_cast<uint32_t>(parts);
    auto** children = new Control*[6]();
    for (int i = 0; i < parts; ++i)
      children[i] =
          Make(0x13100008 + static_cast<uint32_t>(i), "Three.kxs", {0, 40 * (i / 2), 200, 40 * (i / 2) + 30}, list);
    list->SetChildren(children, &m_Group);
    return list;
  }
  void Age(uint32_t ms) {
    Core().clock.ms += ms;
    Core().timer->Update();
  }
  UiNode m_Group;
};

TEST_P(BalloonTest, AFourthMessagePushesOutTheOldestAndMessagesAgeWhileDrawn) {
  BalloonList* list = MakeBalloons(6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list->GetChild(i)->GetDrawFlag(), 0);
  EXPECT_EQ(list->Add(nullptr, 0), 0);
  list->Add("a", 0xFFFFFF);
  Age(2000);
  for (const char* text : {"b", "c", "d"}) list->Add(text, 0xFFFFFF);
  ASSERT_EQ(list->GetMessageCount(), 3);
  EXPECT_STREQ(list->GetMessage(0).text, "b");
  EXPECT_STREQ(list->GetMessage(2).text, "d");
  list->Draw(nullptr);
  EXPECT_EQ(list->GetChild(0)->GetDrawFlag(), 1);
  EXPECT_EQ(list->GetChild(1)->GetDrawable()->GetPlayMode(), PLAY_LOOP);  // the new message's marker runs
  Age(3001);
  list->Draw(nullptr);
  EXPECT_EQ(list->GetMessage(0).state, BalloonList::STATE_OLD);
  EXPECT_EQ(list->GetChild(1)->GetDrawable()->GetPlayMode(), PLAY_STILL_FIRST);
  // The ages are counted only while the list is drawn; past 10 seconds all are gone.
  list->Add("e", 0xFFFFFF);
  Age(7000);
  list->Draw(nullptr);
  ASSERT_EQ(list->GetMessageCount(), 1);
  EXPECT_STREQ(list->GetMessage(0).text, "e");
  EXPECT_EQ(list->GetChild(2)->GetDrawFlag(), 0);
  Age(3001);
  list->Draw(nullptr);
  EXPECT_EQ(list->GetMessageCount(), 0);
  EXPECT_EQ(list->GetChild(0)->GetDrawFlag(), 0);
}

TEST_P(BalloonTest, BalloonsTheLayoutLeftOutStayHidden) {
  BalloonList* list = MakeBalloons(3);  // one whole balloon and the frame of a second
  for (const char* text : {"a", "b", "c"}) list->Add(text, 0xFFFFFF);
  Core().ClearBack();
  list->Draw(nullptr);
  EXPECT_EQ(list->GetChild(0)->GetDrawFlag(), 1);
  EXPECT_EQ(list->GetChild(2)->GetDrawFlag(), 0);  // its marker is missing
  EXPECT_EQ(list->GetBalloonRect(0).bottom, 30);
  // The first balloon's text, on one line in its rectangle's middle.
  EXPECT_EQ(Core().BackPixel(1, 9 + 2), Core().ScreenColor(0xFFFFFF));
}

INSTANTIATE_TEST_SUITE_P(Formats, LabelTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, ChatLogTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, BalloonTest, ::testing::Values(plat::PixelFormat::Rgb565), FormatName);

}  // namespace
}  // namespace controlstest
