// The input manager: mouse routing with enter, leave, press, release and rest, the mouse owner,
// layers and saved flags, objects that leave while events are routed, and hit-rectangle tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "InputTestSupport.h"
#include "Platform/Text.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/File.h"
#include "Utility/PackingFile.h"
#include "assets/ArchiveWriter.h"
#include "assets/HitRectWriter.h"

namespace {

using inputtest::InputFixture;
using inputtest::Probe;
using Events = std::vector<std::pair<int, int>>;  // (kind, key)

// Three controls side by side; C is a scroll-bar thumb (sub-kind bits set) on rectangle 3.
class RoutingTest : public InputFixture {
 protected:
  // The base set-up runs first because each Probe registers with the live manager in its
  // constructor. The low 12 bits of an id give its rectangle number, counted from 1: 0x15010002 &
  // 0xFFF = 2, which is m_Rects[1].
  void SetUp() override {
    InputFixture::SetUp();
    m_pA = std::make_unique<Probe>(0x15010001);
    m_pB = std::make_unique<Probe>(0x15010002);
    m_pC = std::make_unique<Probe>(0x15071003);
    Manager().SetRectTable(m_Rects, 3);
    // Compared with the 0x30C used elsewhere, this mode adds bit 0x2, which lets double clicks
    // through.
    Manager().SetMode(0x30E);
    // Starting off every rectangle leaves no current object, so the first enter in a test comes
    // from that test's own move.
    MoveTo(500, 500);  // over nothing
  }
  // The probes go before the manager does, because their destructors call ReleaseInputQueues,
  // which takes them off its lists.
  void TearDown() override {
    m_pA.reset();
    m_pB.reset();
    m_pC.reset();
    InputFixture::TearDown();
  }
  // The injected button is not handed out until the input manager runs, so the helper includes a
  // frame. Button 0 arrives as IK_MOUSE_LEFT.
  void Press() {
    plat::InjectMouseButton(0, true);
    Frame();
  }
  void ReleaseButton() {
    plat::InjectMouseButton(0, false);
    Frame();
  }

  // The manager works on this array itself, not on a copy: a SetRect call shows up here. It
  // therefore has to live as long as the table is set.
  Rect m_Rects[3] = {{0, 0, 100, 100}, {100, 0, 200, 100}, {200, 0, 300, 100}};
  std::unique_ptr<Probe> m_pA, m_pB, m_pC;
};

TEST_F(RoutingTest, MovingAcrossControlsGivesLeaveAndEnter) {
  MoveTo(50, 50);
  // TakeMouse also empties the list, so each expectation covers just what came since the previous
  // call.
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_ENTER, 0}}));
  MoveTo(60, 60);  // inside the same control: nothing
  EXPECT_TRUE(m_pA->TakeMouse().empty());
  MoveTo(150, 50);
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_LEAVE, 0}}));
  EXPECT_EQ(m_pB->TakeMouse(), (Events{{EVK_ENTER, 0}}));
  EXPECT_EQ(Manager().GetCurrentObject(), m_pB.get());
  MoveTo(150, 300);  // off every control
  EXPECT_EQ(m_pB->TakeMouse(), (Events{{EVK_LEAVE, 0}}));
  EXPECT_EQ(Manager().GetCurrentObject(), nullptr);
}

// While the button is held over B's rectangle, A stays the target: its leave is held back until
// after the release, and B sees nothing. No object is current afterwards; B would need a further
// mouse event to be entered.
TEST_F(RoutingTest, ReleaseAwayFromThePressedControlGoesToThePressedControl) {
  MoveTo(50, 50);
  Press();
  // The press switches the cursor to type 2, and the release sets it back to type 1.
  EXPECT_EQ(m_App.m_vCursorTypes.back(), 2);
  MoveTo(150, 50);  // a drag: no enter for B
  ReleaseButton();
  EXPECT_EQ(m_pA->TakeMouse(),
            (Events{{EVK_ENTER, 0}, {EVK_DOWN, IK_MOUSE_LEFT}, {EVK_UP, IK_MOUSE_LEFT}, {EVK_LEAVE, 0}}));
  EXPECT_TRUE(m_pB->TakeMouse().empty());
  EXPECT_EQ(m_App.m_vCursorTypes.back(), 1);
  EXPECT_EQ(Manager().GetCurrentObject(), nullptr);
  EXPECT_FALSE(Manager().IsPressed());
}

// A release over the pressed control keeps it current, so neither a leave nor a second enter
// follows.
TEST_F(RoutingTest, PressAndReleaseOnOneControl) {
  MoveTo(50, 50);
  Press();
  ReleaseButton();
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_ENTER, 0}, {EVK_DOWN, IK_MOUSE_LEFT}, {EVK_UP, IK_MOUSE_LEFT}}));
}

TEST_F(RoutingTest, PressedControlMovedOffGetsLeaveAndOneLostUnderThePressGetsUpAndLeave) {
  MoveTo(50, 50);
  Press();
  m_pA->TakeMouse();
  // The point (50, 400) lies in no rectangle. That differs from a drag onto another control, where
  // the leave waits for the release. Having been left, A no longer gets the release either.
  MoveTo(50, 400);  // dragged off a plain control: it is left at once
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_LEAVE, 0}}));
  ReleaseButton();
  EXPECT_TRUE(m_pA->TakeMouse().empty());

  MoveTo(50, 50);
  Press();
  m_pA->TakeMouse();
  // Disabling takes A out of the hit search, yet it has already seen the press. It still gets the
  // matching release and then a leave, so a control is not stuck in its pressed state.
  m_pA->SetEnabled(0);  // no longer a target, while pressed
  ReleaseButton();
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_UP, IK_MOUSE_LEFT}, {EVK_LEAVE, 0}}));
  EXPECT_EQ(m_App.m_vCursorTypes.back(), 1);
}

// Same drag into empty space as for the plain control, but the sub-kind bits in C's id (0x1000)
// change the outcome: it stays current without a leave until the button is released, so a thumb
// can be dragged with the cursor beside the bar.
TEST_F(RoutingTest, DraggedThumbKeepsTheMouseOffItsRectangle) {
  MoveTo(250, 50);
  Press();
  m_pC->TakeMouse();
  MoveTo(250, 400);  // dragged off: no leave
  EXPECT_TRUE(m_pC->TakeMouse().empty());
  EXPECT_EQ(Manager().GetCurrentObject(), m_pC.get());
  ReleaseButton();
  EXPECT_EQ(m_pC->TakeMouse(), (Events{{EVK_UP, IK_MOUSE_LEFT}, {EVK_LEAVE, 0}}));
}

// The search ends at the first object in the list whose number matches, and its enabled flag is
// checked after that. A disabled object thus hides later ones that share its rectangle.
TEST_F(RoutingTest, OnlyTheFirstObjectWithARectangleNumberCounts) {
  Probe second(0x15020001);  // also rectangle 1, after A in the list
  m_pA->SetEnabled(0);
  MoveTo(50, 50);
  EXPECT_TRUE(m_pA->TakeMouse().empty());
  EXPECT_TRUE(second.TakeMouse().empty());  // a miss, although the second is enabled
  EXPECT_EQ(Manager().GetCurrentObject(), nullptr);
}

// The owner has id 0 and so no rectangle; it is reached without a hit search. Moves arrive as
// plain EVK_MOVE events, even where they cross from A to B.
TEST_F(RoutingTest, MouseOwnerTakesEveryEventWithoutEnterOrLeave) {
  Probe owner(0, 0, 1);
  Manager().SetMouseOwner(&owner);
  MoveTo(50, 50);
  MoveTo(150, 50);
  Press();
  EXPECT_TRUE(m_pA->TakeMouse().empty());
  EXPECT_TRUE(m_pB->TakeMouse().empty());
  EXPECT_EQ(owner.TakeMouse(), (Events{{EVK_MOVE, 0}, {EVK_MOVE, 0}, {EVK_DOWN, IK_MOUSE_LEFT}}));
}

TEST_F(RoutingTest, RestGoesToTheControlAndResetEndsItAtOnce) {
  MoveTo(50, 50);
  // 60 frames of 10 ms make 600 ms, past the 500 ms after which a still mouse counts as resting.
  for (int i = 0; i < 60; ++i) Frame(10);
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_ENTER, 0}, {EVK_REST, 0}}));
  EXPECT_EQ(Manager().GetRestTarget(), m_pA.get());

  // The reset runs no frame, so the end of the rest, an EVK_MOVE, has to be delivered inside the
  // call, while the rest target is still known. After that the mode, the targets and the rectangle
  // table are all cleared.
  Manager().ResetQueues();                                // the screen changes
  EXPECT_EQ(m_pA->TakeMouse(), (Events{{EVK_MOVE, 0}}));  // handled at once, not next frame
  EXPECT_EQ(Manager().GetRestTarget(), nullptr);
  EXPECT_EQ(Manager().GetCurrentObject(), nullptr);
  EXPECT_EQ(Manager().GetMode(), 0u);
  // A start value other than 0 shows that the call really writes the count.
  uint16_t count = 7;
  EXPECT_EQ(Manager().GetRectTable(&count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(RoutingTest, EndOfRestGoesToTheRestTarget) {
  MoveTo(50, 50);
  for (int i = 0; i < 60; ++i) Frame(10);
  m_pA->TakeMouse();
  MoveTo(60, 50);
  // The list is read directly because TakeMouse drops the value, and the value 500 is what marks
  // this move as the end of a rest. The movement itself gives A no event, as it stays inside the
  // same rectangle.
  std::vector<InputEvent> events = m_pA->m_vMouse;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].GetKind(), EVK_MOVE);
  EXPECT_EQ(events[0].GetValue(), 500);
}

TEST_F(RoutingTest, DoubleClickReachesTheControlUnderTheCursor) {
  MoveTo(150, 50);
  m_pB->TakeMouse();
  // The double click is queued here and routed by the next frame to the control at its position.
  Manager().OnDoubleClick(150, 50);
  Frame();
  EXPECT_EQ(m_pB->TakeMouse(), (Events{{EVK_DBLCLICK, IK_MOUSE_LEFT}}));
}

// ---- objects that leave ----

TEST_F(RoutingTest, UnregisteredObjectLeavesNoPointerBehind) {
  // An object that goes away must vanish from each place where the manager remembers it: current
  // object, rest target and mouse owner. The pending end of rest is dropped with it, so B's enter
  // is the one event that follows.
  Probe owner(0, 0, 1);
  MoveTo(50, 50);
  for (int i = 0; i < 60; ++i) Frame(10);
  ASSERT_EQ(Manager().GetCurrentObject(), m_pA.get());
  ASSERT_EQ(Manager().GetRestTarget(), m_pA.get());
  m_pA.reset();  // deleted while current object and rest target
  EXPECT_EQ(Manager().GetCurrentObject(), nullptr);
  EXPECT_EQ(Manager().GetRestTarget(), nullptr);
  MoveTo(150, 50);  // nothing may reach the deleted object
  EXPECT_EQ(m_pB->TakeMouse(), (Events{{EVK_ENTER, 0}}));

  Manager().SetMouseOwner(&owner);
  owner.ReleaseInputQueues();
  EXPECT_EQ(Manager().GetMouseOwner(), nullptr);
}

// The handler changes the list in the middle of the walk: the object just behind it is deleted, a
// new one is added and its own object leaves. On the press, last gets 1 event and added gets 0; on
// the release they reach 2 and 1, because added is a regular member by then.
TEST_F(RoutingTest, HandlersMayRegisterAndUnregisterWhileEventsAreHandedOut) {
  Manager().SetMode(0x30C);
  auto first = std::make_unique<Probe>();
  auto doomed = std::make_unique<Probe>();
  std::unique_ptr<Probe> added;
  Probe last;
  first->m_OnKeyboard = [&] {
    doomed.reset();                     // another object is deleted
    added = std::make_unique<Probe>();  // and one joins
    first->ReleaseInputQueues();        // and the handler's own object leaves
  };
  plat::InjectKeyItem(1, true, 10);
  Frame();
  EXPECT_EQ(last.m_vKeys.size(), 1u);  // the walk went on past the changes
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->m_vKeys.empty());  // joined after the event was handed out
  plat::InjectKeyItem(1, false, 20);
  Frame();
  EXPECT_EQ(last.m_vKeys.size(), 2u);
  EXPECT_EQ(added->m_vKeys.size(), 1u);
}

// The object joined the screen layer but leaves while the dialog layer is current, so removal must
// not look in the current layer alone.
TEST_F(RoutingTest, UnregisterRemovesFromTheLayerThatHoldsTheObject) {
  Probe screenObject;
  Manager().SetLayer(INPUT_LAYER_DIALOG);
  screenObject.ReleaseInputQueues();
  EXPECT_FALSE(Manager().GetLayerObjects(INPUT_LAYER_SCREEN).Contains(&screenObject));
  Manager().SetLayer(INPUT_LAYER_SCREEN);
}

// The order matters: disable while the screen layer is current, then switch, and switch back
// before restoring. C leaves in between, so restoring must cope with a saved object that is gone.
TEST_F(RoutingTest, DialogDisablesAndRestoresTheScreenObjects) {
  m_pB->SetEnabled(0);
  Manager().DisableLayerObjects();
  EXPECT_EQ(m_pA->GetEnabled(), 0);
  m_pC.reset();  // leaves while the dialog is open
  Manager().SetLayer(INPUT_LAYER_DIALOG);
  // Objects join the layer that is current when they are built, hence the switch just before. This
  // button shares rectangle 1 with A.
  Probe dialogButton(0x21010001);
  MoveTo(50, 50);
  EXPECT_EQ(dialogButton.TakeMouse(), (Events{{EVK_ENTER, 0}}));
  EXPECT_TRUE(m_pA->TakeMouse().empty());
  dialogButton.ReleaseInputQueues();
  Manager().SetLayer(INPUT_LAYER_SCREEN);
  Manager().RestoreLayerObjects();
  EXPECT_EQ(m_pA->GetEnabled(), 1);
  EXPECT_EQ(m_pB->GetEnabled(), 0);  // its own flag, as it was saved
}

// Tracking objects are run inside SetMousePos itself; no frame is needed.
TEST_F(RoutingTest, SetMousePosRunsOnlyTrackingObjects) {
  m_pA->SetMouseTracking(1);
  Manager().SetMousePos(10, 20);
  EXPECT_EQ(m_pA->m_nProcessCalls, 1);
  EXPECT_EQ(m_pB->m_nProcessCalls, 0);
  int x = 0, y = 0;
  Manager().GetMousePos(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

// ---- rectangles ----

TEST_F(RoutingTest, GetAndSetRectAreBoundedByTheCount) {
  // Just the low 12 bits count, and valid numbers run from 1 to the table's count of 3. So
  // 0x15011000 gives 0 and fails, while 0x15010002 gives 2. A failed lookup clears the caller's
  // rectangle, which starts as all 9s to make that visible.
  const std::vector<std::pair<uint32_t, int>> cases = {{0, 0},     {1, 1},          {3, 1},         {4, 0},
                                                       {0xFFF, 0}, {0x15010002, 1}, {0x15011000, 0}};
  for (const auto& [id, result] : cases) {
    Rect r = {9, 9, 9, 9};
    EXPECT_EQ(Manager().GetRect(&r, id), result) << std::hex << id;
    if (result == 0) {
      EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0) << std::hex << id;
    } else {
      EXPECT_EQ(r.left, m_Rects[(id & 0xFFF) - 1].left) << std::hex << id;
    }
  }
  EXPECT_EQ(Manager().SetRect(1, 2, 3, 4, 4), 0);
  EXPECT_EQ(Manager().SetRect(1, 2, 3, 4, 0), 0);
  EXPECT_EQ(Manager().SetRect(1, 2, 3, 4, 0x2), 1);
  EXPECT_EQ(m_Rects[1].left, 1);
  EXPECT_EQ(m_Rects[1].bottom, 4);
}

// A packed archive in a temporary folder, reached as the state manager's archive 1.
class ArchiveFixture : public ArchiveAccess {
 public:
  explicit ArchiveFixture(const std::string& path) {
    m_Archive.SetPath(path.c_str());
    m_Archive.Open();
    SetArchiveAccess(this);
  }
  // Access is withdrawn before the archive closes, so no lookup can reach a closed archive or a
  // destroyed object.
  ~ArchiveFixture() override {
    SetArchiveAccess(nullptr);
    m_Archive.Close();
  }
  int OpenArchive(int) override { return 1; }
  int CloseArchive(int) override { return 1; }
  int FindArchiveEntry(int n, const char* name, PackEntry* entry) override {
    return n == 1 ? m_Archive.FindEntry(name, entry) : 0;
  }
  int SeekArchiveEntry(int n, File& file, uint32_t offset) override {
    return n == 1 ? m_Archive.SeekEntry(file, offset) : 0;
  }

 private:
  PackingFile m_Archive;
};

class LoadRectsTest : public InputFixture {
 protected:
  // Five entries: Lobby is well formed, Plain has its marker set to 0, Short claims 5 rectangles
  // and Huge 65535 where 3 are stored, and Cut is just five bytes long.
  void SetUp() override {
    InputFixture::SetUp();
    const std::vector<Rect> three = {{0, 0, 10, 10}, {10, 0, 20, 10}, {-5, -5, 800, 600}};
    assets::HitRectOptions noMarker;
    noMarker.marker = 0;
    assets::HitRectOptions overlong;
    overlong.count = 5;
    assets::HitRectOptions huge;
    huge.count = 0xFFFF;
    assets::ArchiveWriter writer;
    writer.AddFile("Lobby.rct", assets::WriteHitRects(three));
    writer.AddFile("Plain.rct", assets::WriteHitRects(three, noMarker));
    writer.AddFile("Short.rct", assets::WriteHitRects(three, overlong));
    writer.AddFile("Huge.rct", assets::WriteHitRects(three, huge));
    writer.AddFile("Cut.rct", assets::Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    writer.SetTable("layout.txt", std::string("NUMBER_OF_STATE 0\r\n"));
    const std::string path = m_dir.Join("Interface1.vqi");
    ASSERT_TRUE(writer.WriteTo(path));
    m_pArchives = std::make_unique<ArchiveFixture>(path);
  }
  void TearDown() override {
    m_pArchives.reset();
    InputFixture::TearDown();
  }
  // Counts the notices whose text says, in Korean, that opening the file failed. Other notices are
  // ignored.
  int NoticesOfOpenFailure() const {
    int n = 0;
    for (const std::string& text : m_App.m_vNotices) n += text == plat::Lit("파일 열기에 실패 하였습니다.");
    return n;
  }

  std::unique_ptr<ArchiveFixture> m_pArchives;
};

TEST_F(LoadRectsTest, LoadsIntoTheCallersTableAndMakesItCurrent) {
  std::vector<Rect> table(8, Rect{7, 7, 7, 7});  // what it held before is replaced
  // The entry is stored as "Lobby.rct", so this also shows that names match regardless of case.
  ASSERT_EQ(Manager().LoadRects(1, "lobby.RCT", table), 1);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].left, -5);
  EXPECT_EQ(table[2].bottom, 600);
  uint16_t current = 0;
  EXPECT_EQ(Manager().GetRectTable(&current), table.data());
  EXPECT_EQ(current, 3);
  Rect r;
  EXPECT_EQ(Manager().GetRect(&r, 2), 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(NoticesOfOpenFailure(), 0);
  // The manager points into the local vector, so it has to let go before the vector is destroyed.
  Manager().SetRectTable(nullptr, 0);
}

// Unlike a missing entry or a count that is too large, a missing marker fails quietly, without a
// notice.
TEST_F(LoadRectsTest, EntryWithoutMarkerLoadsNothingAndReportsNothing) {
  std::vector<Rect> table;
  EXPECT_EQ(Manager().LoadRects(1, "Plain.rct", table), 0);
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(m_App.m_vNotices.empty());
}

TEST_F(LoadRectsTest, MissingEntryIsReported) {
  std::vector<Rect> table;
  EXPECT_EQ(Manager().LoadRects(1, "Nowhere.rct", table), 0);
  EXPECT_EQ(NoticesOfOpenFailure(), 1);
}

// The count is checked against the entry's data before the table is touched: its 2 rectangles keep
// their 7s, and no table becomes current.
TEST_F(LoadRectsTest, CountBeyondTheEntryIsRefusedWithoutWriting) {
  for (const char* name : {"Short.rct", "Huge.rct", "Cut.rct"}) {
    m_App.m_vNotices.clear();
    std::vector<Rect> table(2, Rect{7, 7, 7, 7});
    EXPECT_EQ(Manager().LoadRects(1, name, table), 0) << name;
    ASSERT_EQ(table.size(), 2u) << name;
    for (const Rect& r : table) EXPECT_EQ(r.left, 7) << name;
    EXPECT_EQ(NoticesOfOpenFailure(), 1) << name;
    uint16_t current = 9;
    EXPECT_EQ(Manager().GetRectTable(&current), nullptr) << name;
  }
}

}  // namespace
