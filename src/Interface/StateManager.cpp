// The state manager: screen and popup changes in a fixed order once per frame, the message and
// text-line queues, the archives and the layout tables.
#include "Interface/StateManager.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "Interface/DialogBase.h"
#include "Interface/ScreenFactory.h"
#include "Interface/StateBase.h"
#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ClientObserver.h"
#include "Utility/ErrorBox.h"
#include "Utility/ScreenHooks.h"
#include "Utility/Timer.h"

// Drives the interface one frame at a time through Update: while the window is active, a requested
// popup change comes first, then a requested screen change, and after these the queued messages,
// the screen and the popup get their turn. RequestScreen and RequestPopup only record a number or
// id, so a screen or popup may call them from its own handlers without being deleted during the
// call. A popup's answer is queued as a message when the popup is released and reaches the screen
// once the popup is gone. Layouts are read from the archives in Init, before the first screen is
// entered.
StateManager* g_pStateManager = nullptr;

namespace {

constexpr const char* kArchivePathNames[3] = {
    "Image\\Avatar.vqa",
    "Image\\Interface1.vqi",
    "Image\\Playing1.vqi",
};

bool IsWindowActive() {
  // Without installed services the window counts as active, so screen and popup changes still go
  // ahead.
  AppServices* services = GetAppServices();
  return !services || services->IsActive();
}

uint32_t TickNow() { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

// Copies text into a buffer of size bytes, cut at a character boundary, always terminated.
void CopyCut(char* buffer, size_t size, const char* text) {
  // Leaves early because size - 1 would wrap around for a size of 0.
  if (size == 0) return;
  const size_t n = plat::CutAtCharBoundary(std::string_view(text), size - 1);
  // memmove allows text to lie inside the destination buffer. With 256 bytes, at most 255 are
  // copied, fewer when that limit would split a character.
  std::memmove(buffer, text, n);
  buffer[n] = '\0';
}

// The display preparation made before a screen is created: 0 none, else the mode word, with
// kGdi marking the screens that show the system's own windows when the display can.
constexpr uint32_t kGdi = 0x80000000u;
uint32_t ScreenPreparation(int32_t screen) {
  switch (screen) {
    case SCREEN_LOBBY:
    case SCREEN_CHANNEL:
    case SCREEN_PAYMENT:
    case SCREEN_COMMUNITY:
    case SCREEN_FREEPASS_PAYMENT:
    case SCREEN_SONORATH:
      return kGdi | 6;
    case SCREEN_WAITING:
      return kGdi | 10;
    case SCREEN_ITEM_SHOP:
    case SCREEN_MUSIC_SHOP:
      return 6;
    default:
      return 0;
  }
}

// Must run before the screen object is created. The lobby's word is kGdi | 6: a display that can
// render windowed flips to the GDI surface, another changes to mode 6. The item shop's plain 6
// changes the mode only when windowed rendering is not possible.
void PrepareDisplay(int32_t screen) {
  const uint32_t prepare = ScreenPreparation(screen);
  ScreenDisplayHooks* display = GetScreenDisplayHooks();
  if (prepare == 0 || !display) return;
  const bool windowed = display->CanRenderWindowed();
  if (prepare & kGdi) {
    if (windowed)
      display->FlipToGDISurface();
    else
      display->ChangeScreenMode(prepare & ~kGdi);
  } else if (!windowed) {
    display->ChangeScreenMode(prepare);
  }
}

}  // namespace

StateManager::StateManager() {
  g_pStateManager = this;
  SetArchiveAccess(this);
  Reset();
}

StateManager::~StateManager() {
  // Released while g_pStateManager is still set, because a closing popup posts its answer through
  // that pointer.
  Release();
  // Both globals are cleared only if they still name this object, so another manager installed
  // since then stays in place.
  if (GetArchiveAccess() == this) SetArchiveAccess(nullptr);
  if (g_pStateManager == this) g_pStateManager = nullptr;
}

// Drops the screen and popup pointers without deleting them, so it may run only when neither
// object exists, as in the constructor.
void StateManager::Reset() {
  for (UiNode& node : m_ScreenLayouts) node.DestroyTree();
  m_nPrevScreen = m_nScreen = m_nNextScreen = 0;
  m_nPopup = m_nNextPopup = 0;
  m_pScreen = nullptr;
  m_pPopup = nullptr;
  m_nCurrentArchive = 3;
  if (ScreenServiceHooks* services = GetScreenServiceHooks()) services->ClearWhisperTargets();
  m_vTextLines.clear();
  m_vTextCodes.clear();
  m_vMessages.clear();
  m_vTextLines.reserve(10);
  m_vTextCodes.reserve(10);
  m_vMessages.reserve(10);
}

int StateManager::Init(uint32_t groupId, intptr_t arg) {
  ProcessObject::Init(groupId, arg);
  // The paths must be set before LoadLayouts, which reads them back from the archives.
  for (int n = 0; n < 3; ++n) SetArchiveName(n, kArchivePathNames[n]);
  LoadLayouts();
  m_nScreen = 0;
  // A missing archive has already asked for the end of the program; the intro must not undo it.
  if (m_nNextScreen != SCREEN_QUIT) m_nNextScreen = SCREEN_INTRO;
  ScreenServiceHooks* services = GetScreenServiceHooks();
  // The notice is requested before any screen exists. The first active Update opens it without an
  // owner, ChangeScreen takes it down for the intro, and the next active Update opens it again
  // with the new screen's listener as owner.
  if (services && services->CheckAvatarData(m_Archives[0].GetPath()) == 1)
    RequestPopup(POPUP_MESSAGE, POPUP_CODE_QUIT, "You committed illegal act!!", 0);
  return 1;
}

int StateManager::LoadLayouts() {
  std::optional<InterfaceScript> own;  // only while the application has none
  InterfaceScript* script = g_pInterfaceScript ? g_pInterfaceScript : &own.emplace();
  // Popup layouts come from the interface archive alone; the second call passes null for them.
  // That call starts at index 10, which is screen 11, and covers the remaining 8 of the 18 screen
  // layouts.
  script->Load(m_Archives[1].GetPath(), m_ScreenLayouts, kScreenLayoutCount, m_PopupLayouts);
  // The play archive holds the layouts of screens 11 to 18.
  script->Load(m_Archives[2].GetPath(), m_ScreenLayouts + (SCREEN_PLAY - 1), kScreenLayoutCount - (SCREEN_PLAY - 1),
               nullptr);
  return 1;
}

int StateManager::Release() {
  for (UiNode& node : m_ScreenLayouts) node.DestroyTree();
  for (UiNode& node : m_PopupLayouts) node.DestroyTree();
  if (ScreenServiceHooks* services = GetScreenServiceHooks()) services->ClearWhisperTargets();
  // The popup goes before the screen because its owner is the screen's listener. Both helpers
  // clear their pointers, so the destructor can call Release again after an explicit one.
  DestroyPopup();
  DestroyScreen();
  return 0;
}

void StateManager::DestroyPopup() {
  // The member is cleared before Release runs, so code called from there finds no open popup and
  // cannot delete it a second time.
  DialogBase* popup = std::exchange(m_pPopup, nullptr);
  if (!popup) return;
  popup->Release();
  delete popup;
}

void StateManager::DestroyScreen() {
  StateBase* screen = std::exchange(m_pScreen, nullptr);
  if (!screen) return;
  screen->Leave();
  delete screen;
}

int32_t StateManager::GetCurrentScreenId() const {
  // The group id is stored by Enter, so a screen that has been created but not yet entered reports
  // 0.
  if (m_pScreen && m_pScreen->GetGroupId() == static_cast<uint32_t>(m_nScreen)) return m_nScreen;
  return 0;
}

int StateManager::RequestScreen(int32_t n) {
  // A later request replaces one not yet applied. Before the first screen, 0 resolves to 0, which
  // means that nothing is pending.
  m_nNextScreen = n != 0 ? n : m_nScreen;
  m_nPrevScreen = m_nScreen;
  return 1;
}

void StateManager::CopyPopupText(const char* text) {
  // A text that is the buffer itself (a kind-16 message handed on) is already in place.
  if (!text || text == m_szPopupText) return;
  CopyCut(m_szPopupText, sizeof(m_szPopupText), text);
}

void StateManager::RequestPopup(uint32_t kind, uint32_t code, const char* text, int32_t param) {
  // Kind 2 with code 5 becomes 0x20005; the code keeps only its low 12 bits. Update compares this
  // id with the open one, so requesting the id already open starts no popup change.
  m_nNextPopup = kind << 16 | (code & 0xFFF);
  m_nPopupParam = param;
  CopyPopupText(text);
}

void StateManager::PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) {
  if (kind == MSG_OPEN_POPUP) {
    // The message may wait until a later frame, when the caller's text could be gone. There is one
    // buffer, so a second text replaces the first for both queued messages.
    CopyPopupText(reinterpret_cast<const char*>(b));
    b = reinterpret_cast<intptr_t>(m_szPopupText);
  }
  m_vMessages.push_back(StateMessage{kind, a, b, c});
}

StateMessage StateManager::PopMessage(int32_t kind) {
  for (auto it = m_vMessages.begin(); it != m_vMessages.end(); ++it) {
    if (kind != 0 && it->kind != kind) continue;
    // Copied before the erase, which invalidates the iterator.
    const StateMessage message = *it;
    m_vMessages.erase(it);
    return message;
  }
  return StateMessage{0, 0, 0, 0};
}

void StateManager::PushTextLine(const char* text, uint32_t a, uint32_t b) {
  ShortString line;
  line.SetText(text ? text : "");
  m_vTextLines.push_back(line);
  // Pushed together with the line so that both vectors keep matching positions. a must fit in 16
  // bits or it runs into b's half: a 3 and b 2 give 0x20003.
  m_vTextCodes.push_back(a | b << 16);
}

uint32_t StateManager::PopTextLine(char* buffer, size_t size) {
  if (m_vTextLines.empty()) return 0;
  // A null buffer discards the line and still returns its code.
  if (buffer) CopyCut(buffer, size, m_vTextLines.front().GetText());
  const uint32_t code = m_vTextCodes.empty() ? 0 : m_vTextCodes.front();
  m_vTextLines.erase(m_vTextLines.begin());
  if (!m_vTextCodes.empty()) m_vTextCodes.erase(m_vTextCodes.begin());
  return code;
}

int StateManager::OpenArchive(int n) {
  if (n < 0 || n > 2) return 0;
  const int result = m_Archives[n].Open();
  // Archive 0 leaves the current archive as it was, so reading avatar data does not disturb the
  // choice between 1 and 2.
  if (n != 0) m_nCurrentArchive = n;
  return result;
}

int StateManager::CloseArchive(int n) {
  if (n < 0 || n > 2) return 0;
  const int result = m_Archives[n].Close();
  if (n != 0) m_nCurrentArchive = 3;
  return result;
}

File StateManager::LoadArchiveFile(int n, const char* name, uint32_t* size) {
  File file;
  OpenArchive(n);
  PackEntry entry = {};
  if (name && FindArchiveEntry(n, name, &entry)) {
    SeekArchiveEntry(n, file, entry.offset);
    if (size) *size = entry.size;
    return file;
  }
  if (size) *size = 0;
  ReportError(1, plat::Lit("경고"), plat::Lit("파일 열기에 실패 하였습니다."));
  return File();
}

int StateManager::SeekArchiveEntry(int n, File& file, uint32_t offset) {
  if (n < 0 || n > 2) return 0;
  return m_Archives[n].SeekEntry(file, offset);
}

int StateManager::FindArchiveEntry(int n, const char* name, PackEntry* entry) {
  if (n < 0 || n > 2 || !name || !entry) return 0;
  return m_Archives[n].FindEntry(name, entry);
}

void StateManager::SetArchiveName(int n, const char* path) {
  if (n < 0 || n > 2 || !path) return;
  m_ArchivePaths[n].SetText(path);
  m_Archives[n].SetPath(path);
}

Control* StateManager::CreateControlByKind(const ControlDef& definition, EventListener* owner) {
  return CreateControlOfKind(definition, owner);
}

void StateManager::ForwardKey(uint32_t vk) {
  if (m_pScreen) m_pScreen->OnKeyDown(vk);
  if (m_pPopup) m_pPopup->OnKeyDown(vk);
}

UiNode* StateManager::GetScreenLayout(int32_t n) {
  return n >= 1 && n <= kScreenLayoutCount ? &m_ScreenLayouts[n - 1] : nullptr;
}

UiNode* StateManager::GetPopupLayout(int32_t kind) {
  return kind >= 1 && kind <= kPopupLayoutCount ? &m_PopupLayouts[kind - 1] : nullptr;
}

int StateManager::Update() {
  // Read once, so that changes and drawing in the same frame follow the same answer. An inactive
  // window postpones changes and drawing, while messages and Process go on.
  const bool active = IsWindowActive();
  if (active) {
    if (m_nNextPopup != m_nPopup) ChangePopup();
    if (m_nNextScreen != 0 && !ChangeScreen()) return 0;
  }
  // Messages stay queued while there is no screen or its draw flag is off.
  if (m_pScreen && m_pScreen->GetDrawFlag()) {
    DeliverMessages();
    m_pScreen->Process();
    if (active) m_pScreen->Draw();
  }
  if (m_pPopup && !(m_pScreen && m_pScreen->RunsPopup())) {
    m_pPopup->Process();
    if (active) m_pPopup->Render();
  }
  return 1;
}

void StateManager::ChangePopup() {
  DestroyPopup();  // its release posts its result
  // Taken over even if no dialog can be created, which keeps Update from trying the same id again
  // every frame.
  m_nPopup = m_nNextPopup;
  if (m_nPopup != 0) {
    const int kind = static_cast<int>(m_nPopup >> 16);
    m_pPopup = CreatePopup(kind);
    if (m_pPopup) {
      if (PopupTakesText(kind)) m_pPopup->SetParam(m_szPopupText);
      m_pPopup->SetOwner(m_pScreen ? m_pScreen->GetListener() : nullptr);
      m_pPopup->Open(m_nPopup, 0);
      m_pPopup->SetAutoClose(m_nPopupParam, TickNow());
    }
  } else if (m_pScreen && !IsPlayScreen(m_nScreen)) {
    // The screen's background is painted again into the shadow buffer from its first control.
    ScreenDisplayHooks* display = GetScreenDisplayHooks();
    Control* first = m_pScreen->FindControl(1);
    if (display && first) display->CopyDrawableToShadow(first);
  }
  ObservePopup(m_nPopup, m_nPopup != 0 && PopupTakesText(static_cast<int>(m_nPopup >> 16)) ? m_szPopupText : nullptr);
  // The closed popup's answer is handed over after m_nPopup is settled, so a popup requested from
  // OnPopupResult differs from it and opens in the next active Update.
  if (!m_vMessages.empty()) DeliverPopupResult();
  if (m_pScreen && m_pScreen->GetDrawFlag()) m_pScreen->ResetPushButtons();
}

void StateManager::DeliverPopupResult() {
  const StateMessage result = PopMessage(MSG_POPUP_RESULT);
  // An empty queue search gives kind 0 and ends here. Without a screen the answer, already removed
  // from the queue, is dropped.
  if (result.kind != MSG_POPUP_RESULT || !m_pScreen) return;
  const uint32_t id = static_cast<uint32_t>(result.a);
  m_pScreen->OnPopupResult(static_cast<int32_t>(id >> 16), static_cast<int32_t>(id & 0xFFFF),
                           static_cast<int32_t>(result.b), result.c);
}

bool StateManager::ChangeScreen() {
  if (m_pPopup) {
    if ((m_nPopup >> 16) == POPUP_MESSAGE) {
      // A notice is taken down without an answer and opened again over the new screen.
      m_pPopup->SetSilent();
      DestroyPopup();
      // Only the open id is cleared. m_nNextPopup keeps the notice's id, and that difference makes
      // the next active Update open it again with the text still in the buffer.
      m_nPopup = 0;
    } else {
      DestroyPopup();
      // Both ids are cleared before the old screen receives the answer, so a popup it requests in
      // reply is kept and opens over the new screen.
      m_nPopup = m_nNextPopup = 0;
      if (!m_vMessages.empty()) DeliverPopupResult();
    }
    ObservePopup(0, nullptr);
  }
  DestroyScreen();
  m_nScreen = m_nNextScreen;
  // Cleared before the new screen is created and entered, so a request made from its Enter
  // survives for the next active frame.
  m_nNextScreen = 0;
  ObserveScreen(m_nScreen);

  if (m_nScreen == SCREEN_QUIT) {
    if (ScreenServiceHooks* services = GetScreenServiceHooks()) {
      if (services->IsDownloadBusy()) services->RequestDownloadCancel();
    }
    if (AppServices* app = GetAppServices()) app->CloseMainWindow();
    plat::SleepMilliseconds(1000);
    return false;
  }
  if (m_nScreen < 1 || m_nScreen > kScreenClassCount) return true;

  PrepareDisplay(m_nScreen);
  m_pScreen = CreateScreen(m_nScreen);
  if (!m_pScreen) return true;
  if (m_nScreen == SCREEN_LOGIN || m_nScreen == SCREEN_CHANNEL) {
    if (AppServices* app = GetAppServices()) app->SetCursorType(1);
  }
  // Entered only after m_pScreen is set, so code running inside Enter can already reach the screen
  // through the manager.
  m_pScreen->Enter(m_nScreen, 0);
  return true;
}

void StateManager::DeliverMessages() {
  // Only the messages queued before delivery starts: what the screen posts while it handles them
  // waits for the next frame, so a screen that answers a message with another cannot loop here.
  // A popup result whose popup change has not been applied yet (the window is inactive) stays
  // queued for that change instead of being lost.
  const bool popupChangePending = m_nNextPopup != m_nPopup;
  std::vector<StateMessage> pending;
  pending.swap(m_vMessages);
  std::vector<StateMessage> kept;
  for (size_t i = 0; i < pending.size(); ++i) {
    const StateMessage message = pending[i];
    if (message.kind == MSG_OPEN_POPUP) {
      // The popup opens in the next active Update, since this frame's popup change has already
      // been passed.
      RequestPopup(static_cast<uint32_t>(message.a), 0, reinterpret_cast<const char*>(message.b), 0);
    } else if (message.kind == MSG_PACKET) {
      if (m_pScreen) m_pScreen->OnPacket(MSG_PACKET, message.a, message.b, message.c);
    } else if (message.kind == MSG_POPUP_RESULT && popupChangePending) {
      kept.push_back(message);
    }
  }
  // Held-back answers go ahead of messages posted during delivery, which keeps the queue oldest
  // first.
  kept.insert(kept.end(), m_vMessages.begin(), m_vMessages.end());
  m_vMessages.swap(kept);
}
