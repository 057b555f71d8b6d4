// The row bar of the selection dialogs and their waiting room.
#include "Screens/SelectionDialog.h"

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Interface/StateBase.h"
#include "Interface/StateManager.h"

// Runs the bar that marks the selected row and passes row rectangles to the screen beneath.
// ShowBar loads the sprite and puts a drawable on it, MoveBar then only changes the frame, and
// Release takes both down, the drawable first because it draws from the sprite. Until ShowBar
// succeeds, MoveBar does nothing.
int SelectionDialog::Release() {
  if (m_pBar && g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pBar, 0);
  m_pBar = nullptr;
  if (m_pBarSprite && g_pSurfaceManager) g_pSurfaceManager->Remove(&m_pBarSprite, SURFACE_GROUP_SCREEN);
  m_pBarSprite = nullptr;
  return Dialog::Release();
}

void SelectionDialog::ShowBar(const char* name, int x, int y) {
  if (m_pBar || !g_pStateManager || !g_pSurfaceManager || !g_pDisplayManager) return;
  g_pStateManager->OpenArchive(1);
  g_pSurfaceManager->LoadSprite(&m_pBarSprite, name, 1, SURFACE_GROUP_SCREEN);
  g_pStateManager->CloseArchive(1);
  // A sprite the surface manager does not hold in this group counts as not loaded, so no drawable
  // is built on it.
  if (m_pBarSprite && !g_pSurfaceManager->Contains(m_pBarSprite, SURFACE_GROUP_SCREEN)) m_pBarSprite = nullptr;
  if (!m_pBarSprite) return;
  m_pBar = new Drawable();
  m_pBar->SetSprite(m_pBarSprite, x, y, 0, DRAWMODE_HALF, nullptr);
  m_pBar->SetPlayMode(PLAY_STILL);
  m_pBar->SetFrame(0, 0);
}

void SelectionDialog::MoveBar(int frame) {
  if (!m_pBar) return;
  m_pBar->SetPlayMode(PLAY_STILL_FIRST);
  m_pBar->SetFrame(frame, 0);
}

void SelectionDialog::ShowPicture(uint32_t id, DXSurface* image, uint16_t drawMode) {
  Drawable* d = DrawableOf(id);
  if (!d || !image) return;
  const Rect rect = HitRect(id);
  d->AttachSurface(image, rect.left, rect.top, 0, drawMode, nullptr);
  d->SetPlayMode(PLAY_STILL_FIRST);
  d->SetFrame(1, 0);
  d->SetVisible(1);
}

SelectionHost* SelectionDialog::Host() {
  // The cast gives null both for a missing state manager or screen and for a screen that is no
  // SelectionHost, so callers need one null test.
  return dynamic_cast<SelectionHost*>(g_pStateManager ? g_pStateManager->GetScreen() : nullptr);
}

void SelectionDialog::GiveRowRects(SelectionHost* host, uint32_t firstRow) const {
  if (!host) return;
  Rect rects[SelectionHost::kListRows] = {};
  for (int r = 0; r < SelectionHost::kListRows; ++r) rects[r] = HitRect(firstRow + static_cast<uint32_t>(r));
  host->SetListRowRects(rects);
}
