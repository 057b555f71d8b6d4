// The image, typed image, icon, hot-spot and key-receiver controls.
#include "Controls/ImageControls.h"

#include <cstdlib>

#include "Controls/ControlImage.h"
#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/InputManager.h"

namespace {

// Where a popup control's image is placed: the top-left of the popup frame, hit rectangle 1.
void PopupOrigin(int& x, int& y) {
  // Without an input manager the frame stays zero and the image is placed at (0, 0).
  Rect frame = {0, 0, 0, 0};
  if (g_pInputManager) g_pInputManager->GetRect(&frame, 1);
  x = frame.left;
  y = frame.top;
}

}  // namespace

int ImageControl::Init(uint32_t id, intptr_t record) {
  if (!m_pParent || IsPopupControl(id)) EnableInputQueues(0, 0);
  Control::Init(id, record);
  const int archive = controls::CurrentArchive();
  // The base class has already been initialised at this point; only the image and the play mode
  // are skipped.
  if (archive == ARCHIVE_NONE) return 0;
  const ControlDef* def = RecordOf(record);
  const char* name = def ? def->text : "";
  const bool screen = IsScreenControl(id), popup = IsPopupControl(id);
  // Both kinds of control are attached at (0, 0): the image's own frame offsets place it.
  if (controls::ExtensionOf(name) == "kxs") {
    DXSurface* surface = controls::LoadSurface(name, archive, SURFACE_GROUP_SCREEN);
    // Only a screen's image goes to the shadow buffer, while the drawable takes a screen's or a
    // popup's. For an id that is neither, the image is loaded but not attached.
    if (surface && screen && g_pDisplayManager) g_pDisplayManager->CopySurfaceToShadow(surface, nullptr);
    if (surface && (screen || popup)) m_pDrawable->AttachSurface(surface, 0, 0, 0, DRAWMODE_OPAQUE, nullptr);
  } else {
    DXSprite* sprite = controls::LoadSprite(name, archive, SURFACE_GROUP_SCREEN);
    if (sprite && screen && g_pDisplayManager) g_pDisplayManager->CopySpriteToShadow(sprite);
    if (sprite && (screen || popup)) m_pDrawable->AttachSprite(sprite, 0, 0, 0, DRAWMODE_KEYED, nullptr);
  }
  m_pDrawable->SetPlayMode(PLAY_STILL_FIRST);
  return 1;
}

int TypedImageControl::Init(uint32_t id, intptr_t record) {
  EnableInputQueues(0, 0);
  Control::Init(id, record);
  const ControlDef* def = RecordOf(record);
  if (!def || !def->text[0]) return 0;
  const int archive = controls::CurrentArchive();
  const int group = def->surfaceGroup;
  const bool screen = IsScreenControl(id), popup = IsPopupControl(id);
  const bool attach = screen || popup;
  int x = 0, y = 0;
  // A screen keeps (0, 0). Unlike ImageControl, which attaches at (0, 0) for popups too, this
  // control adds the popup frame's corner itself.
  if (!screen && popup) PopupOrigin(x, y);
  const std::string extension = controls::ExtensionOf(def->text);
  if (extension == "kxs") {
    DXSurface* surface = controls::LoadSurface(def->text, archive, group);
    if (surface && attach) m_pDrawable->AttachSurface(surface, x, y, 0, DRAWMODE_OPAQUE, nullptr);
  } else if (extension == "kxi" || extension == "kxa") {
    DXSprite* sprite = controls::LoadSprite(def->text, archive, group);
    // The extension chooses the blend: "kxi" is drawn keyed and "kxa" with alpha. An extension
    // that matches no branch attaches nothing, yet Init still returns 1.
    const uint16_t mode = extension == "kxi" ? DRAWMODE_KEYED : DRAWMODE_ALPHA;
    if (sprite && attach) m_pDrawable->AttachSprite(sprite, x, y, 0, mode, nullptr);
  } else if (extension == "kxt") {
    controls::AttachTexture(*m_pDrawable, def->text, archive, x, y);
  }
  m_pDrawable->SetPlayMode(PLAY_STILL);
  return 1;
}

int IconControl::Init(uint32_t id, intptr_t record) {
  // The first argument switches key input and the second mouse input: this control and
  // HotSpotControl take the mouse only, KeyControl keys only.
  EnableInputQueues(0, 1);
  return Control::Init(id, record);
}

int IconControl::Draw(DXSurface* target) {
  if (!m_pImage) return 1;
  const ImageFrameEntry* frame = m_pImage->GetFrameEntry(-1);
  if (!frame) return 1;
  // Half the box minus half the frame gives the offset. For a box from 100 to 140 and a frame 60
  // wide, x is 100 + 20 - 30 = 90, so the image reaches 10 pixels out on each side. The frame is
  // looked up at each draw, so frames of different sizes all stay centred.
  const int x = m_Rect.left + std::abs(m_Rect.right - m_Rect.left) / 2 - frame->width / 2;
  const int y = m_Rect.top + std::abs(m_Rect.bottom - m_Rect.top) / 2 - frame->height / 2;
  m_pImage->Draw(target, x, y, nullptr);
  return 1;
}

int HotSpotControl::Init(uint32_t id, intptr_t record) {
  EnableInputQueues(0, 1);
  return Control::Init(id, record);
}

int KeyControl::Init(uint32_t id, intptr_t record) {
  EnableInputQueues(1, 0);
  return Control::Init(id, record);
}
