// StateManager: owns the current screen and the popup over it, applies screen and popup requests
// once per frame, carries the message and text-line queues to the screen, and holds the three
// packed archives and the layout tables that screens, dialogs and controls load from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Utility/ArchiveAccess.h"
#include "Utility/File.h"
#include "Utility/InterfaceScript.h"
#include "Utility/PackingFile.h"
#include "Utility/ProcessObject.h"
#include "Utility/ShortString.h"
#include "Utility/UiNode.h"
#include "Vocabulary/StateIds.h"

class StateBase;
class DialogBase;
class Control;
class EventListener;

constexpr uint32_t STATE_MANAGER_GROUP = 0x70000000;

// One queued message. The words are wide enough to hold the pointers that kinds 16 and 17 carry.
struct StateMessage {
  int32_t kind;
  intptr_t a;
  intptr_t b;
  intptr_t c;
};

class StateManager : public ProcessObject, public ArchiveAccess {
 public:
  static constexpr size_t kPopupTextSize = 256;
  static constexpr size_t kTextLineSize = 256;  // the usual buffer of PopTextLine callers

  StateManager();  // sets g_pStateManager and installs itself as the archive access
  ~StateManager() override;

  // Names the archives, loads the layouts, requests the intro screen and checks the avatar data.
  int Init(uint32_t groupId, intptr_t arg) override;
  int Process() override { return Update(); }
  // Layout trees, the whisper history, the popup and the screen are released.
  int Release() override;

  // The per-frame work: popup change, screen change, messages, screen and popup update and draw.
  int Update();
  int LoadLayouts();

  // The current screen number when its screen object is entered with that number; else 0.
  int32_t GetCurrentScreenId() const;
  // n, or the current number for 0 (the screen is left and entered anew). Returns 1.
  int RequestScreen(int32_t n);
  // Kind 0 closes the open popup. A text is copied into the popup text buffer (cut to 255 bytes).
  void RequestPopup(uint32_t kind, uint32_t code, const char* text, int32_t param);

  // For kind 16, b is a text that is copied into the popup text buffer; b then points at it.
  void PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c);
  // The first queued message of that kind (0: of any kind), removed; four zeros when none.
  StateMessage PopMessage(int32_t kind);
  int32_t GetMessageCount() const { return static_cast<int32_t>(m_vMessages.size()); }

  // Appends a text line with the code a | b << 16.
  void PushTextLine(const char* text, uint32_t a, uint32_t b);
  // Copies the oldest line into buffer (at most size bytes with the terminator, cut at a character
  // boundary), removes it and returns its code; 0 with the buffer untouched when none is queued.
  uint32_t PopTextLine(char* buffer, size_t size = kTextLineSize);
  int32_t GetTextLineCount() const { return static_cast<int32_t>(m_vTextLines.size()); }

  // The archives: 0 avatar, 1 interface, 2 play. Opening or closing 1 or 2 changes the current one.
  int OpenArchive(int n) override;
  int CloseArchive(int n) override;
  int32_t GetCurrentArchive() const { return m_nCurrentArchive; }
  // Opens archive n (the caller closes it) and returns a file on the named entry; an empty file
  // and the error box when the entry is missing. size (optional) receives the entry's size.
  File LoadArchiveFile(int n, const char* name, uint32_t* size = nullptr);
  int SeekArchiveEntry(int n, File& file, uint32_t offset) override;
  int FindArchiveEntry(int n, const char* name, PackEntry* entry) override;
  void SetArchiveName(int n, const char* path);

  // The small control factory: a control of the definition's kind (word & 0xFF0000) for an owner.
  Control* CreateControlByKind(const ControlDef& definition, EventListener* owner);
  // Every WM_KEYDOWN: to the screen, then to the popup.
  void ForwardKey(uint32_t vk);

  // The layout of screen n (1 to 18) and of popup kind n (1 to 22); null outside.
  UiNode* GetScreenLayout(int32_t n);
  UiNode* GetPopupLayout(int32_t kind);

  StateBase* GetScreen() const { return m_pScreen; }
  DialogBase* GetPopup() const { return m_pPopup; }
  uint32_t GetPopupId() const { return m_nPopup; }
  uint32_t GetNextPopupId() const { return m_nNextPopup; }
  int32_t GetScreenNumber() const { return m_nScreen; }
  int32_t GetNextScreen() const { return m_nNextScreen; }
  int32_t GetPrevScreen() const { return m_nPrevScreen; }
  int32_t GetPopupParam() const { return m_nPopupParam; }
  const char* GetPopupText() const { return m_szPopupText; }

 private:
  void Reset();
  void CopyPopupText(const char* text);
  void ChangePopup();
  // Removes the first kind-15 message and hands it to the screen's OnPopupResult.
  void DeliverPopupResult();
  // Returns false when the program ends (screen 19).
  bool ChangeScreen();
  void DeliverMessages();
  void DestroyPopup();
  void DestroyScreen();

  std::vector<StateMessage> m_vMessages;    // oldest first
  int32_t m_nPrevScreen = 0;                // current number when the last screen request was made
  int32_t m_nScreen = 0;                    // current screen number, 0 before the first
  int32_t m_nNextScreen = 0;                // requested screen, 0 when none is pending
  uint32_t m_nPopup = 0;                    // open popup id (kind << 16 | code), 0 when none
  uint32_t m_nNextPopup = 0;                // requested popup id
  int32_t m_nPopupParam = 0;                // auto-close time of the last popup request
  char m_szPopupText[kPopupTextSize] = {};  // text of the next popup; the text kinds point here
  std::vector<ShortString> m_vTextLines;    // oldest first
  std::vector<uint32_t> m_vTextCodes;       // one per text line
  PackingFile m_Archives[3];                // 0 avatar, 1 interface, 2 play
  ShortString m_ArchivePaths[3];
  int32_t m_nCurrentArchive = 3;               // 1 or 2, 3 when none
  StateBase* m_pScreen = nullptr;              // owned
  DialogBase* m_pPopup = nullptr;              // owned
  UiNode m_ScreenLayouts[kScreenLayoutCount];  // screen n at n-1
  UiNode m_PopupLayouts[kPopupLayoutCount];    // popup kind n at n-1
};

extern StateManager* g_pStateManager;
