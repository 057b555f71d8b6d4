// The dialog base: the input layer of its own, the layout's controls with the frame owning the
// others, the notifications, and the conventions of answering and of the keys.
#include "Screens/Dialog.h"

#include "Controls/Button.h"
#include "Controls/Control.h"
#include "Controls/EditBox.h"
#include "Controls/NoticePopup.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Screens/ControlBuilder.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"

namespace {

constexpr uint32_t kDialogInputMode = 0x304;

// Null without a display manager or a display; Render hands the result to the frame's Draw as it
// is.
DXSurface* BackBuffer() {
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  return display ? display->GetBackBuffer() : nullptr;
}

}  // namespace

// After a normal Release both tests are false, so the screen's state is not restored a second
// time.
Dialog::~Dialog() {
  // The manager releases every dialog before deleting it; this catches one that was not.
  if (m_bSaved || m_ppControls) DestroyControls();
}

// The order matters for the input mode: ResetInputMode sets 0 first, then DestroyControls puts
// back the mode saved by BuildLayout. The other way round, the screen would be left in mode 0.
int Dialog::Release() {
  ResetInputMode();
  ReleaseInputQueues();
  DestroyControls();
  return DialogBase::Release();
}

void Dialog::ResetInputMode() {
  if (g_pInputManager) g_pInputManager->SetMode(0);
}

// The mode set here replaces the screen's, so BuildLayout must have saved that one already; it
// does when the layout is built in the constructor.
int Dialog::Open(uint32_t popupId, intptr_t arg) {
  DialogBase::Open(popupId, arg);
  if (g_pInputManager) {
    g_pInputManager->SetMode(kDialogInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  EnableInputQueues(1, 0);
  return 1;
}

// A refused layout is reported, but the function still runs to its end, so the archive opened here
// is closed on that path too. Without a state manager it returns 0 before anything is saved.
int Dialog::BuildLayout(int n) {
  m_nLayout = n;
  m_nGroupId = static_cast<uint32_t>(n);
  if (!g_pStateManager) return 0;
  g_pStateManager->OpenArchive(1);
  // Just the first call saves. A second call before DestroyControls would otherwise record the
  // dialog's own layer, mode and rectangles as the screen's.
  if (!m_bSaved) {
    // The two sizes serve as marks: whatever is added beyond them belongs to the dialog. With 40
    // surfaces now and 55 at closing, DestroyControls releases from index 40 on.
    m_nSavedSurfaces = g_pSurfaceManager ? g_pSurfaceManager->GetGroupSize(SURFACE_GROUP_SCREEN) : 0;
    m_nSavedDrawables = g_pDisplayManager ? g_pDisplayManager->GetLayerSize(0) : 0;
    if (g_pInputManager) {
      m_nSavedMode = g_pInputManager->GetMode();
      m_pSavedRects = g_pInputManager->GetRectTable(&m_nSavedRectCount);
      // The screen's objects stop taking input; everything the dialog registers lands in a layer of
      // its own.
      g_pInputManager->DisableLayerObjects();
      g_pInputManager->ResetQueues();
      g_pInputManager->SetLayer(INPUT_LAYER_DIALOG);
    }
    // From here DestroyControls has a screen state to give back, even when BuildControls fails
    // below.
    m_bSaved = true;
  }
  if (n != 0 && !BuildControls())
    ReportError(1, plat::Lit("주의"), plat::Lit("파일 포맷이 맞지 않아 로딩되지 못했습니다."));
  return g_pStateManager->CloseArchive(1);
}

bool Dialog::BuildControls() {
  m_pLayout = g_pStateManager->GetPopupLayout(m_nLayout);
  if (!m_pLayout || m_pLayout->m_nRecordCount == 0 || !m_pLayout->m_pRecords ||
      ControlKind(m_pLayout->m_pRecords[0].id) == 0)
    return false;
  // The rectangles have to be loaded before the first CreateControl, since building a control
  // reads its rectangle from the input manager's table.
  if (m_pLayout->m_szName[0] != '\0' && g_pInputManager) g_pInputManager->LoadRects(1, m_pLayout->m_szName, m_vRects);
  m_nControls = m_pLayout->m_nRecordCount;
  m_ppControls = new Control*[m_nControls]();
  // The frame is made first because the other controls need it as their parent.
  Control* frame = m_ppControls[0] = CreateControl(m_pLayout->m_pRecords[0], nullptr);
  if (!frame) {
    FreeControls();
    return false;
  }
  // Images stand alone; every other control lies in the frame.
  for (uint32_t i = 1; i < m_nControls; ++i) {
    const ControlDef& def = m_pLayout->m_pRecords[i];
    // A definition of kind 0 is skipped and its slot stays null, so users of the array must test
    // each entry.
    if (ControlKind(def.id) != 0) m_ppControls[i] = CreateControl(def, IsImageControlId(def.id) ? nullptr : frame);
  }
  // The frame draws the others and owns them: one owner, so nothing is freed twice.
  if (m_nControls > 1) {
    auto** children = new Control*[m_nControls - 1];
    // The pointers are copied, not moved: m_ppControls keeps them for FindControl while the frame
    // holds them as children. Five definitions give the frame four children, and null slots are
    // passed on as null.
    for (uint32_t i = 1; i < m_nControls; ++i) children[i - 1] = m_ppControls[i];
    m_ChildNode.m_nRecordCount = m_nControls - 1;
    frame->SetChildren(children, &m_ChildNode);
    m_bFrameOwnsControls = true;
  }
  if (g_pDisplayManager) g_pDisplayManager->CopyDrawableToShadow(frame->GetDrawable(), nullptr);
  return true;
}

Control* Dialog::CreateControl(const ControlDef& definition, Control* parent) {
  ControlBuild build;
  build.layout = m_pLayout;
  build.rects = m_pLayout && m_pLayout->m_szName[0] != '\0';
  build.owner = this;
  build.dialog = true;
  return BuildControl(build, definition, parent);
}

void Dialog::FreeControls() {
  if (m_ppControls) {
    // With the frame as owner just entry 0 is released and deleted here; deleting the others as
    // well would free them twice. A layout with a single control, or one whose frame failed, takes
    // the other branch.
    const uint32_t own = m_bFrameOwnsControls ? 1 : m_nControls;
    for (uint32_t i = 0; i < own; ++i) {
      if (!m_ppControls[i]) continue;
      m_ppControls[i]->Release();
      delete m_ppControls[i];
    }
    delete[] m_ppControls;
  }
  m_ppControls = nullptr;
  m_nControls = 0;
  m_bFrameOwnsControls = false;
}

// Controls go first, then the rectangle table, then surfaces and drawables, and the screen's input
// state comes back last. Calling it again is harmless, as the pointers, the vector and m_bSaved
// are reset on the way.
void Dialog::DestroyControls() {
  if (g_pInputManager) g_pInputManager->ResetQueues();
  m_ChildNode.DestroyTree();
  FreeControls();
  if (g_pInputManager) {
    uint16_t count = 0;
    // The input manager holds a bare pointer into m_vRects, so the table is detached before the
    // vector frees its memory. Another table that has become current is left in place.
    if (!m_vRects.empty() && g_pInputManager->GetRectTable(&count) == m_vRects.data())
      g_pInputManager->SetRectTable(nullptr, 0);
  }
  m_vRects.clear();
  m_vRects.shrink_to_fit();
  m_pLayout = nullptr;
  if (!m_bSaved) return;
  if (g_pSurfaceManager) g_pSurfaceManager->ReleaseGroupFrom(m_nSavedSurfaces, SURFACE_GROUP_SCREEN);
  if (g_pDisplayManager) g_pDisplayManager->DeleteLayerFrom(m_nSavedDrawables, 0);
  if (g_pInputManager) {
    // The layer goes back to the screen's before its objects are restored, mirroring BuildLayout,
    // which disables them before it switches to the dialog's layer.
    g_pInputManager->SetLayer(INPUT_LAYER_SCREEN);
    g_pInputManager->SetRectTable(m_pSavedRects, m_nSavedRectCount);
    g_pInputManager->RestoreLayerObjects();
    g_pInputManager->SetMode(m_nSavedMode);
  }
  m_bSaved = false;
  m_pSavedRects = nullptr;
  m_nSavedRectCount = 0;
}

Control* Dialog::FindControl(uint32_t id) const {
  for (uint32_t i = 0; i < m_nControls; ++i)
    if (m_ppControls[i] && m_ppControls[i]->GetGroupId() == id) return m_ppControls[i];
  return nullptr;
}

Drawable* Dialog::DrawableOf(uint32_t id) const {
  Control* control = FindControl(id);
  return control ? control->GetDrawable() : nullptr;
}

Rect Dialog::HitRect(uint32_t id) const {
  Rect rect = {0, 0, 0, 0};
  if (g_pInputManager) g_pInputManager->GetRect(&rect, id);
  return rect;
}

// An id without a control, or whose control is not a Button, is passed over. With first 10, count
// 4 and selected 12, the buttons 10, 11 and 13 go off and the result is -2.
int Dialog::ClearRadio(uint32_t selected, uint32_t first, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t id = first + static_cast<uint32_t>(i);
    if (id == selected) continue;
    auto* button = dynamic_cast<Button*>(FindControl(id));
    if (button && button->IsOn()) button->SetState(0);
  }
  return static_cast<int>(first - selected);
}

int Dialog::DrawEditBoxesHook() {
  EditBox::DrawAll();
  return 1;
}

// The other buttons of a group stay as they are; ClearRadio switches those off.
void Dialog::SetButtonOn(uint32_t id) {
  if (auto* button = dynamic_cast<Button*>(FindControl(id))) button->SetState(1);
}

// Without app services the window counts as active and the frame is drawn.
int Dialog::Render() {
  AppServices* app = GetAppServices();
  if (app && !app->IsActive()) return 1;
  if (Control* frame = GetFrame()) frame->Draw(BackBuffer());
  return 1;
}

int Dialog::OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) {
  OnControlEvent(type, controlId, a, b);
  return 0;
}

void Dialog::OnControlEvent(int32_t type, uint32_t controlId, intptr_t b, intptr_t c) {
  RouteNotification(*this, type, controlId, b, c);
}

// The guard lets just the first answer count, for instance when AnswerKeys finds two Enters in one
// pass. The result is posted before the popup request that closes the dialog.
void Dialog::Answer(int effect, int32_t result, intptr_t extra) {
  if (HasAnswered()) return;
  if (effect != 0 && g_pSoundManager) g_pSoundManager->PlayEffect(effect, 0);
  PostResult(result, extra);
  if (g_pStateManager) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

// The queue is emptied on each call, so key releases and other keys are dropped rather than kept
// for later.
int Dialog::AnswerKeys(uint32_t okId, uint32_t cancelId) {
  InputEvent event;
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event)) {
    if (event.GetKind() != EVK_DOWN) continue;
    if (event.GetKey() == IK_RETURN)
      OnCommand(okId);
    else if (event.GetKey() == IK_ESCAPE)
      OnCommand(cancelId);
  }
  return 1;
}

void Dialog::Toast(const char* text) {
  // The copy in the member gives Show a pointer that outlives the caller's buffer; ToastEntry
  // passes text from a temporary string. Null becomes an empty toast.
  m_LastToast = text ? text : "";
  g_MessageToast.Show(m_LastToast.c_str(), 0, 0xFFFF);
}

void Dialog::ToastEntry(uint32_t entry) { Toast(plat::StringResource(entry).c_str()); }

// The three flags are independent, and a part that is not asked for stays where it was. The
// offsets are relative, so repeated calls add up: two calls with dx 5 move the control by 10.
void Dialog::MoveControl(uint32_t id, int dx, int dy, bool drawable, bool hitRect, bool rect) {
  Control* control = FindControl(id);
  if (!control) return;
  if (drawable && control->GetDrawable()) control->GetDrawable()->MoveBy(dx, dy);
  if (hitRect && g_pInputManager) {
    Rect hit = {0, 0, 0, 0};
    if (g_pInputManager->GetRect(&hit, id))
      g_pInputManager->SetRect(hit.left + dx, hit.top + dy, hit.right + dx, hit.bottom + dy, id);
  }
  if (rect) control->OffsetRect(dx, dy);
}
