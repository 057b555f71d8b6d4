// Buttons of every style pressed, released, hovered and reset: the frames they show and what they
// tell their owner; one-frame pictures keep within their frames; where the picture is placed.
#include "Controls/Button.h"

#include "ControlsFixture.h"
#include "Display/Drawable.h"

namespace controlstest {
namespace {

class ButtonTest : public ControlsTest {};

// One step of a sequence: E enter, L leave, P press, R release, D double click, H rest of 500,
// h a rest of 499, M move, 0 SetState (0), 1 SetState (1).
struct StyleCase {
  const char* name;
  uint32_t style;
  const char* steps;
  std::vector<int> frames;         // the current frame after each step
  std::vector<std::string> heard;  // every notification, in order ("type value")
};

// With a picture of three frames.
const StyleCase kCases[] = {
    {"push", BUTTON_PUSH, "ELEPRL", {1, 0, 1, 3, 1, 0}, {"1 1", "2 0"}},
    {"stays down", BUTTON_STAYS_DOWN, "EPRLPR0", {1, 3, 3, 3, 3, 3, 0}, {"1 1", "2 0", "2 0"}},
    {"toggle", BUTTON_TOGGLE, "EPRLEPRL", {2, 3, 3, 3, 3, 1, 2, 1}, {"1 1", "2 0", "2 0"}},
    {"toggle without frame 3", BUTTON_TOGGLE_PLAIN, "PRPPPE", {1, 1, 2, 3, 0, 0}, {"1 1", "2 0", "1 1"}},
    {"toggle from frame 1", BUTTON_TOGGLE_FIRST, "PPP", {2, 3, 1}, {"1 1", "1 1"}},
    {"one step", BUTTON_ONE_STEP, "EPRLP0", {3, 1, 1, 1, 1, 0}, {"1 1", "2 0"}},
    {"check box", BUTTON_CHECK, "EPRPRP", {1, 3, 3, 0, 1, 2}, {"1 1", "2 0", "2 0", "1 1"}},
    {"latch", BUTTON_LATCH, "PRPE0", {1, 1, 1, 1, 0}, {"1 1", "2 0"}},
    {"still", BUTTON_STILL, "EPRDHhML1", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {"2 0", "3 0", "4 0", "5 0"}},
    {"toggle with hover", BUTTON_HOVER_TOGGLE, "EPRPRL", {1, 3, 3, 0, 1, 0}, {"1 1", "2 0", "1 1", "2 0"}},
    {"style B", 0xB000, "EPRL", {0, 0, 0, 0}, {"2 0"}},
};

void Apply(Button& b, char step) {
  switch (step) {
    case 'E':
      Mouse(&b, EVK_ENTER);
      break;
    case 'L':
      Mouse(&b, EVK_LEAVE);
      break;
    case 'P':
      Mouse(&b, EVK_DOWN);
      break;
    case 'R':
      Mouse(&b, EVK_UP);
      break;
    case 'D':
      Mouse(&b, EVK_DBLCLICK);
      break;
    case 'H':
      Mouse(&b, EVK_REST, 500);
      break;
    case 'h':
      Mouse(&b, EVK_REST, 499);
      break;
    case 'M':
      Mouse(&b, EVK_MOVE);
      break;
    case '0':
      b.SetState(0);
      break;
    case '1':
      b.SetState(1);
      break;
    default:
      break;
  }
}

TEST_P(ButtonTest, EveryStyleShowsItsFramesAndTellsItsOwner) {
  for (const StyleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const uint32_t id = 0x11200002 | c.style;
    auto* b = Make<Button>(id, "Three.kxs");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->GetMouseQueue(), nullptr);  // a top-level button takes mouse input
    m_Owner.Take();
    std::vector<int> frames;
    for (const char* s = c.steps; *s; ++s) {
      Apply(*b, *s);
      frames.push_back(b->GetDrawable()->GetCurrentFrame());
    }
    EXPECT_EQ(frames, c.frames);
    std::vector<std::string> heard;
    for (const std::string& line : m_Owner.Take()) {
      int type = 0, value = 0;
      unsigned shownId = 0;
      std::sscanf(line.c_str(), "%d %x %d", &type, &shownId, &value);
      EXPECT_EQ(shownId, id);
      heard.push_back(std::to_string(type) + " " + std::to_string(value));
    }
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_P(ButtonTest, AnimatedButtonPressedAgainIsNotRestarted) {
  auto* b = Make<Button>(0x11205002, "Three.kxs");
  Drawable& d = *b->GetDrawable();
  Mouse(b, EVK_DOWN);
  EXPECT_TRUE(b->IsOn());
  EXPECT_TRUE(d.IsPlaying());
  // Five runs of the frames at 30 ms, resting on the last.
  for (int i = 0; i < 40; ++i) {
    Core().clock.ms += 31;
    Core().timer->Update();
    d.Update(Core().Back());
  }
  EXPECT_FALSE(d.IsPlaying());
  EXPECT_EQ(d.GetCurrentFrame(), 3);
  m_Owner.Take();
  Mouse(b, EVK_DOWN);
  EXPECT_EQ(m_Owner.Take(), std::vector<std::string>{"1 11205002 1 0"});
  EXPECT_FALSE(d.IsPlaying());  // not restarted
  EXPECT_EQ(b->SetState(0), 0);
  EXPECT_EQ(d.GetCurrentFrame(), 2);  // running again from frame 1, twice
  EXPECT_TRUE(d.IsPlaying());
}

TEST_P(ButtonTest, OneFramePicturesAndButtonsWithoutPicturesStayInRange) {
  for (uint32_t style : {BUTTON_PUSH, BUTTON_TOGGLE, BUTTON_TOGGLE_FIRST, BUTTON_CHECK, BUTTON_HOVER_TOGGLE}) {
    auto* b = Make<Button>(0x11200002 | style, "One.kxs");
    for (char s : std::string("EPRLPRELEPRP10")) {
      Apply(*b, s);
      EXPECT_LE(b->GetDrawable()->GetCurrentFrame(), 1) << std::hex << style << " after " << s;
    }
  }
  // No definition text: no picture, and no frame whatever it is asked.
  auto* bare = Make<Button>(0x11202003);
  EXPECT_EQ(bare->GetDrawable()->GetImage(), nullptr);
  for (char s : std::string("EPRPL")) Apply(*bare, s);
  EXPECT_EQ(bare->GetDrawable()->GetCurrentFrame(), 0);
}

TEST_P(ButtonTest, AScreenButtonIsPlacedAtTheScreenOriginAPopupButtonAtItsFrame) {
  Rect rects[2] = {{100, 50, 400, 250}, {0, 0, 20, 20}};
  Core().input->SetRectTable(rects, 2);
  auto* onScreen = Make<Button>(0x11200002, "Placed.kxs");
  auto* inPopup = Make<Button>(0x21200002, "Placed.kxs");
  EXPECT_EQ(onScreen->GetDrawable()->GetX(), 0);
  EXPECT_EQ(inPopup->GetDrawable()->GetX(), 100);
  EXPECT_EQ(inPopup->GetDrawable()->GetY(), 50);
  // Drawn pixel for pixel: the hovered frame at its own offset (5, 6) from those origins.
  Mouse(onScreen, EVK_ENTER);
  Mouse(inPopup, EVK_ENTER);
  Core().ClearBack();
  onScreen->Draw(Core().Back());
  inPopup->Draw(Core().Back());
  const uint16_t frame1 = Core().ScreenPixel(kFrameColors[0]);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 130; ++x) {
      const bool first = x >= 5 && x < 15 && y >= 6 && y < 16;
      const bool second = x >= 105 && x < 115 && y >= 56 && y < 66;
      ASSERT_EQ(Core().BackPixel(x, y), first || second ? frame1 : 0) << x << "," << y;
    }
  Core().input->SetRectTable(nullptr, 0);
}

TEST_P(ButtonTest, AButtonInsideAScreenControlOrAScrollBarTakesNoInput) {
  auto* image = Make(0x11100001, "Three.kxs");
  auto* bar = Make(0x11020005, "RV_SBS_VERT 1 10");
  Control* inImage = Make(0x11200002, "Three.kxs", {}, image);
  Control* inBar = Make(0x21200006, "Three.kxs", {}, bar);
  Control* popupInImage = Make(0x21200007, "Three.kxs", {}, image);
  EXPECT_EQ(inImage->GetMouseQueue(), nullptr);
  EXPECT_EQ(inBar->GetMouseQueue(), nullptr);
  EXPECT_NE(popupInImage->GetMouseQueue(), nullptr);
  for (Control* c : {inImage, inBar, popupInImage}) {
    c->Release();
    delete c;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ButtonTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace controlstest
