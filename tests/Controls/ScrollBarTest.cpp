// The scroll bar: clamping, the thumb's place and hit rectangle, arrows and dragging, what it tells
// its owner, a range not larger than the page (no step), a popup over its screen, and layouts that
// give it fewer than four parts.
#include "Controls/ScrollBar.h"

#include "ControlsFixture.h"
#include "Display/Drawable.h"

namespace controlstest {
namespace {

constexpr uint32_t kThumb = 0x11102004;

class ScrollBarTest : public ControlsTest {
 protected:
  // 7 pixels a step for positions 0 to 20.
  ScrollBar* MakeBar(const char* definition = "RV_SBS_VERT 10 30", int parts = 4) {
    return ControlsTest::MakeBar(0x11000000, definition, parts);
  }
  Rect Thumb() {
    Rect r;
    Core().input->GetRect(&r, kThumb);
    return r;
  }
};

TEST_P(ScrollBarTest, PositionsStayWithinTheRangeLessThePage) {
  ScrollBar* bar = MakeBar();
  EXPECT_EQ(bar->GetOrientation(), SCROLLBAR_VERTICAL);
  EXPECT_DOUBLE_EQ(bar->GetPixelsPerStep(), 7.0);
  bar->SetPos(25, 1);  // cut to the maximum, then to maximum - page
  EXPECT_EQ(bar->GetPos(), 20);
  bar->SetPos(-3, 1);
  EXPECT_EQ(bar->GetPos(), 0);
  EXPECT_EQ(m_Owner.Take(), (std::vector<std::string>{"13 11021001 18 20", "14 11021001 19 -20"}));
  bar->SetPos(0, 1);  // no change, no notification
  bar->SetPos(5, 0);  // a change told to nobody
  EXPECT_TRUE(m_Owner.Take().empty());
  // The thumb's image and hit rectangle follow: 5 steps of 7 pixels below the track's top.
  EXPECT_EQ(Thumb().top, 155);
  EXPECT_EQ(Thumb().bottom, 175);
  EXPECT_EQ(bar->GetChild(ScrollBar::kThumb)->GetDrawable()->GetY(), 155);
  // A new range keeps the position where it still fits and tells of the change when it does not.
  bar->SetRange(12, 5);
  EXPECT_EQ(bar->GetPos(), 2);
  EXPECT_EQ(m_Owner.Take(), std::vector<std::string>{"14 11021001 19 -3"});
  bar->SetRange(-1, 0);  // ignored
  EXPECT_EQ(bar->GetRangeMax(), 12);
}

TEST_P(ScrollBarTest, ArrowsStepByOneAndTheTrackDrags) {
  ScrollBar* bar = MakeBar();
  Drawable* up = bar->GetChild(ScrollBar::kFirstArrow)->GetDrawable();
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_DOWN));
  bar->OnMouse(710, 290);  // the down arrow
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_UP));
  bar->OnMouse(710, 290);
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_DOWN));
  bar->OnMouse(710, 105);  // the up arrow: pressed frame until released
  EXPECT_GT(up->GetCurrentFrame(), 0);
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_UP));
  bar->OnMouse(710, 105);
  EXPECT_EQ(up->GetCurrentFrame(), 0);
  EXPECT_EQ(m_Owner.Take(), (std::vector<std::string>{"13 11021001 18 1", "14 11021001 19 -1"}));
  EXPECT_EQ(bar->GetPos(), 0);

  // A press on the track takes the mouse and puts the thumb's leading edge under the cursor.
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_DOWN));
  bar->OnMouse(710, 200);
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_EQ(Core().input->GetMouseOwner(), bar);
  EXPECT_EQ(bar->GetPos(), 11);         // (200 - 120) / 7
  Core().input->SetMousePos(710, 250);  // the bar follows every move
  EXPECT_EQ(bar->GetPos(), 18);
  Core().input->SetMousePos(710, 320);  // past the track: nothing
  EXPECT_EQ(bar->GetPos(), 18);
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_UP));
  bar->OnMouse(710, 320);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(Core().input->GetMouseOwner(), nullptr);
  // A press elsewhere does nothing.
  m_Owner.Take();
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_DOWN));
  bar->OnMouse(400, 400);
  EXPECT_TRUE(m_Owner.Take().empty());
  EXPECT_FALSE(bar->IsDragging());
}

TEST_P(ScrollBarTest, ARangeNotLargerThanThePageHasNoStep) {
  ScrollBar* bar = MakeBar("RV_SBS_VERT 10 8");
  EXPECT_EQ(bar->GetPixelsPerStep(), 0.0);
  bar->StepBy(1);
  bar->StepBy(-1);
  bar->SetPosFromPixels(90, 1);
  EXPECT_EQ(bar->GetPos(), 0);
  EXPECT_TRUE(m_Owner.Take().empty());
  EXPECT_EQ(Thumb().top, 120);  // at the track's start
  bar->SetRange(10, 3);         // equal to the page: still no step
  EXPECT_EQ(bar->GetPos(), 0);
  bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_DOWN));
  bar->OnMouse(710, 200);  // dragging puts it at 0
  EXPECT_EQ(bar->GetPos(), 0);
}

TEST_P(ScrollBarTest, UnderAPopupTheScreensThumbStaysWhileThePositionMoves) {
  ScrollBar* bar = MakeBar();
  Core().states->RequestPopup(POPUP_CONFIRM, 1, "q", 0);
  Core().states->Update();
  ASSERT_NE(Core().states->GetPopupId(), 0u);
  bar->SetPos(10, 1);
  EXPECT_EQ(bar->GetPos(), 10);
  EXPECT_EQ(m_Owner.Take(), std::vector<std::string>{"13 11021001 18 10"});
  EXPECT_EQ(Thumb().top, 120);
  Core().states->RequestPopup(0, 0, nullptr, 0);
  Core().states->Update();
  bar->SetPos(10, 1);
  bar->StepBy(0);
  EXPECT_EQ(Thumb().top, 190);
}

TEST_P(ScrollBarTest, FewerThanFourPartsAreLeftOut) {
  for (int parts : {0, 2, 3}) {
    SCOPED_TRACE(parts);
    ScrollBar* bar = MakeBar("RV_SBS_VERT 10 30", parts);
    EXPECT_EQ(bar->GetPixelsPerStep(), 0.0);
    bar->SetPos(7, 1);
    bar->StepBy(1);
    bar->GetMouseQueue()->Push(InputEvent::Make(10, EVK_DOWN));
    bar->OnMouse(710, 200);
    bar->Process();
    EXPECT_EQ(bar->GetPos(), 7);
    bar->Release();
  }
}

TEST_P(ScrollBarTest, AHorizontalBarIsOnePixelWiderOnEachSide) {
  ScrollBar* bar = MakeBar("RV_SBS_HORZ 10 30");
  EXPECT_EQ(bar->GetOrientation(), SCROLLBAR_HORIZONTAL);
  EXPECT_EQ(bar->GetRect().left, 699);
  EXPECT_EQ(bar->GetRect().right, 721);
  ScrollBar* none = MakeBar("SIDEWAYS 10 30");
  EXPECT_EQ(none->GetOrientation(), SCROLLBAR_NONE);
}

INSTANTIATE_TEST_SUITE_P(Formats, ScrollBarTest, ::testing::Values(plat::PixelFormat::Rgb565), FormatName);

}  // namespace
}  // namespace controlstest
