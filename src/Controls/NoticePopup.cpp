// The message toast and the notice popup: timed text boxes above the game.
#include "Controls/NoticePopup.h"

#include "Controls/ControlImage.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Interface/StateManager.h"
#include "Platform/Clock.h"
#include "Utility/Timer.h"

// Shows short texts in boxes that hide themselves: Show draws the text, makes the box visible and
// stamps the time, and Process compares that stamp with the time-out on later calls. Init must
// come first, since Show returns 0 while there is no drawable. A new Show replaces the text and
// restarts the time. NoticePopup shares the stamp and the TimedOut test with MessageToast and adds
// a frame picture and an animation.
MessageToast g_MessageToast;
NoticePopup g_NoticePopup;

namespace {

constexpr int kToastWidth = 400, kToastHeight = 200;

uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

}  // namespace

// ---- MessageToast ----

int MessageToast::Init(uint32_t groupId, intptr_t) {
  m_nGroupId = groupId;
  Release();
  CreateParts(kToastWidth, kToastHeight, static_cast<int>(6 * m_fScale), static_cast<int>(12 * m_fScale));
  Hide(0);
  return 1;
}

// The measured size decides the place: on an 800 x 600 screen a 200 x 34 box goes to (300, 283).
uint32_t MessageToast::Show(const char* text, uint32_t textColor, uint16_t backColor) {
  if (!text || !text[0] || !m_pDrawable) return 0;
  m_Text.SetText(text);
  const BoxSize box = MeasureBox(text, kToastWidth, 17, m_fScale);
  // Centred as if every line were 17 high, also while the notice panel shows (each keeps its place).
  PaintBox(text, box, (controls::ScreenWidth() - box.width) / 2, (controls::ScreenHeight() - box.height) / 2, textColor,
           backColor);
  m_nShownAt = Now();
  return m_nShownAt;
}

// True just on the call that hides the box, since a hidden one fails the first test. Without the
// tick timer nothing times out.
bool MessageToast::TimedOut() {
  if (!IsVisible() || !g_pTickTimer || !g_pTickTimer->Elapsed(m_nShownAt, m_nTimeout, 1)) return false;
  Hide(0);
  return true;
}

int MessageToast::Process() {
  TimedOut();
  return 0;
}

// ---- NoticePopup ----

NoticePopup::~NoticePopup() { Release(); }

int NoticePopup::Init(uint32_t groupId, intptr_t) {
  m_nGroupId = groupId;
  Release();
  CreateParts(kWidth, kHeight, static_cast<int>(6 * m_fScale), static_cast<int>(12 * m_fScale));
  m_pDrawable->SetPos(kX, kY);
  if (g_pStateManager) g_pStateManager->OpenArchive(1);
  // Both pictures are loaded from the current archive, so the loads stay between OpenArchive and
  // CloseArchive.
  m_pFrame = controls::LoadSurface("Notice_Base.kxs", controls::CurrentArchive(), 1);
  if (m_pFrame) m_pFrame->SetDrawMode(DRAWMODE_OPAQUE);
  m_pAni = controls::LoadSurface("Notice_Ani.kxs", controls::CurrentArchive(), 1);
  m_pAniDrawable = new Drawable();
  m_pAniDrawable->SetSurface(m_pAni, kX, kY, 1, DRAWMODE_KEYED, nullptr);
  m_pAniDrawable->SetPlayMode(PLAY_LOOP);
  m_pAniDrawable->Play(0, 100, 0, 0);
  m_pAniDrawable->SetVisible(0);
  if (g_pStateManager) g_pStateManager->CloseArchive(1);
  Hide(0);
  return 1;
}

int NoticePopup::Release() {
  // The drawable goes before the surface it shows.
  if (m_pAniDrawable) {
    if (g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pAniDrawable, 1);
    m_pAniDrawable = nullptr;
  }
  if (g_pSurfaceManager) {
    if (m_pFrame) g_pSurfaceManager->Remove(&m_pFrame, 1);
    if (m_pAni) g_pSurfaceManager->Remove(&m_pAni, 1);
  }
  m_pFrame = m_pAni = nullptr;  // the surface manager that went first freed them with the group
  return TextPopup::Release();
}

uint32_t NoticePopup::Show(const char* text, uint32_t textColor, uint16_t) {
  if (!text || !text[0] || !m_pDrawable) return 0;
  m_Text.SetText(text);
  if (m_pFrame) m_pFrame->Draw(&m_Surface, 0, 0);  // also covers the text before
  // Counted from the panel's corner, not the screen's: 135 x 68 pixels inside the 176 x 144 frame.
  m_pDrawable->DrawText(text, plat::Rect{21, 55, 156, 123}, textColor, m_pFont);
  m_nShownAt = Now();
  m_pDrawable->SetVisible(1);
  if (m_pAniDrawable) m_pAniDrawable->SetVisible(1);
  return m_nShownAt;
}

int NoticePopup::Process() {
  if (TimedOut() && m_pAniDrawable) m_pAniDrawable->SetVisible(0);
  return 0;
}
