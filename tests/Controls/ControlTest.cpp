// The control base and the small controls: forwarding of queued input, the draw and enabled flags,
// children released with their owner whatever their kind, and the image, typed image, icon, hot
// spot and key controls.
#include "Controls/Control.h"

#include "Controls/ImageControls.h"
#include "ControlsFixture.h"
#include "Display/Drawable.h"

namespace controlstest {
namespace {

class ControlTest : public ControlsTest {
 protected:
  int LayerSize() { return Core().input->GetLayerObjects(INPUT_LAYER_SCREEN).GetCount(); }
};

TEST_P(ControlTest, QueuedEventsReachTheOwnerInOrder) {
  auto* spot = Make(0x11031002);
  auto* keys = Make(0x11300003);
  ASSERT_NE(dynamic_cast<HotSpotControl*>(spot), nullptr);
  ASSERT_NE(dynamic_cast<KeyControl*>(keys), nullptr);
  // A hot spot forwards every kind it gets, enter and leave included.
  for (int32_t kind : {EVK_ENTER, EVK_DOWN, EVK_UP, EVK_LEAVE}) spot->GetMouseQueue()->Push(InputEvent::Make(10, kind));
  spot->OnMouse(0, 0);
  EXPECT_EQ(m_Owner.Take(),
            (std::vector<std::string>{"11 11031002 10 0", "1 11031002 10 0", "2 11031002 10 0", "12 11031002 10 0"}));
  // A key receiver: presses and releases with their key index.
  keys->GetKeyboardQueue()->Push(InputEvent::Make(IK_RETURN, EVK_DOWN));
  keys->GetKeyboardQueue()->Push(InputEvent::Make(IK_RETURN, EVK_UP));
  keys->OnKeyboard();
  EXPECT_EQ(m_Owner.Take(), (std::vector<std::string>{"1 11300003 9 0", "2 11300003 9 0"}));
  EXPECT_EQ(keys->GetMouseQueue(), nullptr);
  EXPECT_EQ(spot->GetKeyboardQueue(), nullptr);
}

TEST_P(ControlTest, ChildrenOfEveryKindGoWithTheirOwner) {
  // A button owns a hot spot that took input: releasing the button takes the hot spot out of the
  // input layer (nothing is left registered with a deleted owner) and frees it.
  const int before = LayerSize();
  auto* button = Make(0x11200002, "Three.kxs");
  Control* spot = Make(0x11031003, "", {}, button);
  UiNode group;
  group.m_nRecordCount = 2;
  auto** children = new Control* [2] { spot, nullptr };  // the second of an unknown kind: none made
  button->SetChildren(children, &group);
  EXPECT_EQ(button->GetChild(0), spot);
  EXPECT_EQ(button->GetChild(1), nullptr);
  EXPECT_EQ(button->GetChild(2), nullptr);  // past the children the layout supplied
  EXPECT_EQ(LayerSize(), before + 2);
  group.m_nRecordCount = 0;  // the count is kept: the layout tree may go before its controls
  button->Release();
  EXPECT_EQ(LayerSize(), before);
  EXPECT_EQ(button->GetChildCount(), 0);
}

TEST_P(ControlTest, TheDrawFlagHidesAControlAndItsChildrenButNotItsInput) {
  auto* image = Make(0x11100001, "Placed.kxs");
  Control* child = Make(0x11100002, "Three.kxs", {}, image);
  UiNode group;
  group.m_nRecordCount = 1;
  image->SetChildren(
      new Control* [1] { child }, &group);
  Core().ClearBack();
  image->SetDrawFlag(0);
  image->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(12, 12), 0);
  EXPECT_EQ(Core().BackPixel(1, 1), 0);
  image->SetDrawFlag(1);
  image->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(12, 12), Core().ScreenPixel(kFrameColors[0]));  // the image, first frame
  EXPECT_EQ(Core().BackPixel(1, 1), Core().ScreenPixel(kFrameColors[0]));    // its child over (0, 0)
  Core().ClearBack();
  image->DrawPart(Core().Back(), 0);  // the children only
  EXPECT_EQ(Core().BackPixel(12, 12), 0);
  EXPECT_EQ(Core().BackPixel(1, 1), Core().ScreenPixel(kFrameColors[0]));

  // A hidden hot spot still tells its owner; a disabled one is still registered but the input
  // manager queues nothing to it.
  auto* spot = Make(0x11032004, "", {0, 0, 50, 50});
  spot->SetDrawFlag(0);
  Mouse(spot, EVK_DOWN);
  EXPECT_EQ(m_Owner.Take().size(), 1u);
}

TEST_P(ControlTest, ScreenImagesArePaintedIntoTheShadowBufferPopupImagesAreNot) {
  auto* screen = Make(0x11100001, "Placed.kxs");
  const uint16_t* shadow = Core().display->GetDisplay()->GetShadowBuffer();
  EXPECT_EQ(shadow[7 * 800 + 6], Core().ScreenPixel(kFrameColors[0]));
  EXPECT_EQ(screen->GetDrawable()->GetCurrentFrame(), 1);
  // A popup's image: on its drawable only, attached at (0, 0) (its frame offsets place it).
  auto* popup = Make(0x21100001, "Sprite.kxi");
  EXPECT_EQ(popup->GetDrawable()->GetKind(), DRAWABLE_SPRITE);
  EXPECT_EQ(popup->GetDrawable()->GetX(), 0);
  // Without an archive open there is no image, and Init says so; the control stays.
  Core().states->CloseArchive(1);
  Control* none = NewControl(0x11100003);
  ControlDef def;
  def.id = 0x11100003;
  std::snprintf(def.text, sizeof(def.text), "Three.kxs");
  EXPECT_EQ(none->Init(def.id, reinterpret_cast<intptr_t>(&def)), 0);
  EXPECT_EQ(none->GetDrawable()->GetImage(), nullptr);
  none->Release();
  delete none;
  Core().states->OpenArchive(1);
}

TEST_P(ControlTest, ATypedImageShowsNothingUntilItsOwnerSetsAFrame) {
  auto* typed = Make(0x11500006, "Placed.kxs");
  auto* other = Make(0x11500007, "Placed.bmp");  // none of its extensions: nothing loaded
  EXPECT_EQ(other->GetDrawable()->GetImage(), nullptr);
  Core().ClearBack();
  typed->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(6, 7), 0);
  typed->GetDrawable()->SetFrame(2, 0);
  typed->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(6, 7), Core().ScreenPixel(kFrameColors[1]));
  // A record built in code names the surface group: the sprite cursor's image is kept across
  // screens.
  Control* kept = NewControl(0xFF500001);
  ControlDef cursor;
  cursor.id = 0xFF500001;
  cursor.surfaceGroup = SURFACE_GROUP_KEPT;
  std::snprintf(cursor.text, sizeof(cursor.text), "One.kxs");
  kept->Init(cursor.id, reinterpret_cast<intptr_t>(&cursor));
  EXPECT_TRUE(Core().surfaces->Contains(kept->GetDrawable()->GetImage(), SURFACE_GROUP_KEPT));
  kept->Release();
  delete kept;
  // An empty definition text is refused.
  Control* empty = NewControl(0x11500008);
  ControlDef def;
  def.id = 0x11500008;
  EXPECT_EQ(empty->Init(def.id, reinterpret_cast<intptr_t>(&def)), 0);
  empty->Release();
  delete empty;
}

TEST_P(ControlTest, AnIconCentresItsImageAndReachesOutOfASmallRectangle) {
  auto* icon = Make<IconControl>(0x11600009, "", {100, 100, 104, 104});
  auto* image = Make(0x11500010, "Three.kxs");
  icon->m_pImage = image->GetDrawable()->GetImage();
  Core().ClearBack();
  icon->SetDrawFlag(0);  // an icon does not look at its draw flag
  icon->Draw(Core().Back());
  // 10 x 10 in a 4 x 4 rectangle: from (100 + 2 - 5, 100 + 2 - 5) = (97, 97) to (106, 106).
  EXPECT_EQ(Core().BackPixel(96, 97), 0);
  EXPECT_EQ(Core().BackPixel(97, 97), Core().ScreenPixel(kFrameColors[0]));
  EXPECT_EQ(Core().BackPixel(106, 106), Core().ScreenPixel(kFrameColors[0]));
  EXPECT_EQ(Core().BackPixel(107, 106), 0);
  icon->m_pImage = nullptr;
  Core().ClearBack();
  icon->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(100, 100), 0);
}

// An image whose file the archive lacks shows nothing; the empty image of the failed load stays the
// surface manager's, freed once with its group (the sanitizer build catches a second free).
TEST_P(ControlTest, AnImageWhoseFileIsMissingDrawsNothingAndIsFreedOnce) {
  auto* image = Make(0x11100001, "NoSuchFile.kxs");
  Core().ClearBack();
  image->Draw(Core().Back());
  EXPECT_EQ(Core().BackPixel(1, 1), 0);
  image->Release();
  Core().surfaces->ReleaseGroup(SURFACE_GROUP_SCREEN);
}

INSTANTIATE_TEST_SUITE_P(Formats, ControlTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace controlstest
