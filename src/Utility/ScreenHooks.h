// What the state manager asks of the display manager (preparations before a screen, the shadow
// copy after a popup) and of the start-up and shutdown services (avatar data check, download
// status, whisper history). They live here, below both sides, so that the display needs nothing of
// the state manager. Each is installed by its owner; while none is installed the manager skips the
// call.
#pragma once

#include <cstdint>

class Control;

// The display manager's side of screen changes.
class ScreenDisplayHooks {
 public:
  virtual ~ScreenDisplayHooks() = default;
  // Whether the display device can render windowed (windows of the system may show over the game).
  virtual bool CanRenderWindowed() = 0;
  // Makes the windows drawn by the system visible over the game (web pages, edit boxes).
  virtual void FlipToGDISurface() = 0;
  virtual void ChangeScreenMode(uint32_t mode) = 0;
  // Copies the control's drawable, when it has one, into the display's shadow buffer (whole).
  virtual void CopyDrawableToShadow(Control* control) = 0;
};

ScreenDisplayHooks* GetScreenDisplayHooks();
void SetScreenDisplayHooks(ScreenDisplayHooks* hooks);

// The services of the item manager, the download status and the global data block that the state
// manager calls at start-up, on quitting and when it is released.
class ScreenServiceHooks {
 public:
  virtual ~ScreenServiceHooks() = default;
  // The item manager's check of the avatar archive: 1 when its data is illegal.
  virtual int CheckAvatarData(const char* path) = 0;
  // The download status: whether a download runs, and the request to cancel it.
  virtual bool IsDownloadBusy() = 0;
  virtual void RequestDownloadCancel() = 0;
  // Empties the whisper-target history of the global data block.
  virtual void ClearWhisperTargets() = 0;
};

ScreenServiceHooks* GetScreenServiceHooks();
void SetScreenServiceHooks(ScreenServiceHooks* hooks);
