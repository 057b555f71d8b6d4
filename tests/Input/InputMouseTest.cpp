// Mouse side of the input device: button, move, drag, rest and end-of-rest events, the cursor
// position and the sprite cursor. A mouse owner receives the device's events unchanged.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "InputTestSupport.h"

namespace {

using inputtest::InputFixture;
using inputtest::Probe;
using Events = std::vector<std::pair<int, int>>;  // (kind, key)

class MouseTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    m_Owner.EnableInputQueues(0, 1);  // registered now that the manager exists
    Manager().SetMode(0x30C);         // mouse, keyboard and rest events
    Manager().SetMouseOwner(&m_Owner);
    MoveTo(100, 100);
    m_Owner.m_vMouse.clear();
  }
  // Runs still frames for ms milliseconds.
  void Wait(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) Frame(10);
  }
  // The values of the owner's events of one kind.
  int CountKind(int kind) const {
    int n = 0;
    for (const InputEvent& e : m_Owner.m_vMouse) n += e.GetKind() == kind;
    return n;
  }

  Probe m_Owner{0, 0, 1};
};

TEST_F(MouseTest, RestAfter500MsThenEndOfRestBeforeTheNextMove) {
  Wait(490);
  EXPECT_EQ(CountKind(EVK_REST), 0);
  Wait(100);
  ASSERT_EQ(m_Owner.m_vMouse.size(), 1u);
  EXPECT_EQ(m_Owner.m_vMouse[0].GetKind(), EVK_REST);
  EXPECT_EQ(m_Owner.m_vMouse[0].GetValue(), 500);
  Wait(2000);
  EXPECT_EQ(CountKind(EVK_REST), 1);  // one rest, however long it lasts

  m_Owner.m_vMouse.clear();
  plat::InjectMouseMove(110, 100);
  Frame();
  ASSERT_EQ(m_Owner.m_vMouse.size(), 2u);
  EXPECT_EQ(m_Owner.m_vMouse[0].GetKind(), EVK_MOVE);
  EXPECT_EQ(m_Owner.m_vMouse[0].GetValue(), 500);  // the end of the rest first
  EXPECT_EQ(m_Owner.m_vMouse[1].GetKind(), EVK_MOVE);
  EXPECT_EQ(m_Owner.m_vMouse[1].GetValue(), 0);
}

// One second at a constant speed: every frame's step is one move, reported in that frame, with
// the cursor where the step took it; not one of them is lost or taken for a rest.
TEST_F(MouseTest, SteadyGlideIsMovementNotRest) {
  for (int i = 1; i <= 100; ++i) {
    plat::InjectMouseMove(100 + 3 * i, 100);
    Frame(10);
    ASSERT_EQ(CountKind(EVK_MOVE), i) << "step " << i;
    ASSERT_EQ(Manager().GetMousePos().x, 100 + 3 * i) << "step " << i;
  }
  Frame(10);  // the frame after a move settles the cursor
  EXPECT_EQ(CountKind(EVK_REST), 0);
  EXPECT_EQ(CountKind(EVK_MOVE), 100);
  EXPECT_EQ(Manager().GetMousePos().x, 400);
  EXPECT_EQ(m_App.m_nSpriteX, 400);
}

TEST_F(MouseTest, ButtonGivesPressReleaseAndDragAndNoRestWhileHeld) {
  plat::InjectMouseButton(0, true);
  Frame();
  Wait(1000);
  EXPECT_EQ(CountKind(EVK_REST), 0);
  plat::InjectMouseMove(150, 120);
  Frame();
  plat::InjectMouseButton(0, false);
  Frame();
  const Events expected = {{EVK_DOWN, IK_MOUSE_LEFT}, {EVK_MOVE, IK_MOUSE_LEFT}, {EVK_UP, IK_MOUSE_LEFT}};
  EXPECT_EQ(m_Owner.TakeMouse(), expected);
  ASSERT_FALSE(m_App.m_vCursorTypes.empty());
  EXPECT_EQ(m_App.m_vCursorTypes.back(), 1);  // the release sets the normal cursor
  EXPECT_EQ(Manager().GetMousePos().x, 150);
  EXPECT_EQ(Manager().GetMousePos().y, 120);
}

TEST_F(MouseTest, PressEndsARestBeforeThePress) {
  Wait(600);
  ASSERT_EQ(CountKind(EVK_REST), 1);
  m_Owner.m_vMouse.clear();
  plat::InjectMouseButton(0, true);
  Frame();
  ASSERT_EQ(m_Owner.m_vMouse.size(), 2u);
  EXPECT_EQ(m_Owner.m_vMouse[0].GetKind(), EVK_MOVE);
  EXPECT_EQ(m_Owner.m_vMouse[0].GetValue(), 500);
  EXPECT_EQ(m_Owner.m_vMouse[1].GetKind(), EVK_DOWN);
}

TEST_F(MouseTest, WithoutRestBitNoRestAndWithoutMouseBitNothing) {
  Manager().SetMode(0x304);
  Wait(1000);
  EXPECT_TRUE(m_Owner.m_vMouse.empty());
  Manager().SetMode(0x100);
  plat::InjectMouseMove(300, 300);
  plat::InjectMouseButton(0, true);
  Frame();
  Frame();
  EXPECT_TRUE(m_Owner.m_vMouse.empty());
  EXPECT_EQ(Manager().GetMousePos().x, 100);  // nothing read, the cursor stays
}

TEST_F(MouseTest, DoubleClickOnlyWithItsModeBit) {
  Manager().OnDoubleClick(100, 100);
  Frame();
  EXPECT_TRUE(m_Owner.m_vMouse.empty());
  Manager().SetMode(0x30E);
  Manager().OnDoubleClick(100, 100);
  Frame();
  EXPECT_EQ(m_Owner.TakeMouse(), (Events{{EVK_DBLCLICK, IK_MOUSE_LEFT}}));
}

TEST_F(MouseTest, LostMouseIsAcquiredAgainOnTheNextRead) {
  plat::InjectFocusLost();
  plat::InjectMouseMove(200, 210);
  Frame();
  EXPECT_EQ(CountKind(EVK_MOVE), 1);
  EXPECT_EQ(Manager().GetMousePos().y, 210);
}

}  // namespace
