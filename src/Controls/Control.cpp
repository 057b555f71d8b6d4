// Control: drawing, the forwarding of queued input to the owner, children and release.
#include "Controls/Control.h"

#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"

Control::~Control() {
  // Controls are released before they are deleted; this only catches one that was not.
  if (m_pDrawable || m_ppChildren) Release();
}

int Control::Init(uint32_t id, intptr_t record) {
  m_nGroupId = id;
  if (!m_pDrawable) m_pDrawable = new Drawable();
  return 1;
}

int Control::Release() {
  if (m_pDrawable) {
    // Removed from the foreground layer when it is there (the sprite cursor); else deleted here.
    if (g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pDrawable, 1);
    if (m_pDrawable) {
      m_pDrawable->FreeClipRect();
      delete m_pDrawable;
      m_pDrawable = nullptr;
    }
  }
  ReleaseInputQueues();
  // Children of every kind go with their owner, so none is left registered for input.
  if (m_ppChildren) {
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
      if (!m_ppChildren[i]) continue;
      m_ppChildren[i]->Release();
      delete m_ppChildren[i];
      m_ppChildren[i] = nullptr;
    }
    delete[] m_ppChildren;
    m_ppChildren = nullptr;
  }
  m_pChildGroup = nullptr;
  m_nChildCount = 0;
  return 0;
}

void Control::Notify(int32_t type, intptr_t value, intptr_t extra) {
  if (m_pOwner) m_pOwner->OnNotify(type, m_nGroupId, value, extra);
}

int Control::OnKeyboard() {
  InputEvent event;
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event)) Notify(event.GetKind(), event.GetKey(), 0);
  return 1;
}

int Control::OnMouse(int x, int y) {
  InputEvent event;
  while (m_pMouseQueue && m_pMouseQueue->Pop(event)) Notify(event.GetKind(), event.GetKey(), 0);
  return 1;
}

void Control::SetChildren(Control** children, const UiNode* group) {
  m_ppChildren = children;
  m_pChildGroup = group;
  m_nChildCount = children && group ? static_cast<int>(group->m_nRecordCount) : 0;
}

Control* Control::GetChild(int i) const { return i >= 0 && i < GetChildCount() ? m_ppChildren[i] : nullptr; }

void Control::OffsetRect(int32_t dx, int32_t dy) {
  m_Rect.left += dx;
  m_Rect.right += dx;
  m_Rect.top += dy;
  m_Rect.bottom += dy;
}

void Control::AttachToParent(Control* parent) {
  m_pParent = parent;
  if (parent) OffsetRect(parent->m_Rect.left, parent->m_Rect.top);
}

void Control::DeleteDrawable() {
  if (g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pDrawable, 0);
}

DXSurface* Control::TargetOrBackBuffer(DXSurface* target) {
  if (target) return target;
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  return display ? display->GetBackBuffer() : nullptr;
}

int Control::Draw(DXSurface* target) {
  if (!m_bDraw) return 1;
  DrawPart(target, 1);
  DrawPart(target, 0);
  return 1;
}

int Control::DrawPart(DXSurface* target, int ownOnly) {
  if (!m_bDraw) return 1;
  if (ownOnly) {
    if (m_pDrawable && m_pDrawable->IsVisible()) m_pDrawable->Update(target);
    return 1;
  }
  const int count = GetChildCount();
  for (int i = 0; i < count; ++i)
    if (m_ppChildren[i]) m_ppChildren[i]->Draw(target);
  return 1;
}
