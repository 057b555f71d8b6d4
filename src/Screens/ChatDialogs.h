// The announcer (DialogAnnouncer, kind 21: an announcement to everybody, paid with announcer items)
// and the whisper target (DialogWhisperTarget, kind 12: the name to whisper to, with the recent
// partners of the whisper-target history under Up and Down); the counts of the bag's usable items
// they and the chat screens use.
#pragma once

#include <cstdint>
#include <string>

#include "Screens/ChatInput.h"
#include "Screens/EntryDialog.h"

// The announcer items of the bag.
constexpr int32_t ANNOUNCER_ITEM_A = 860;
constexpr int32_t ANNOUNCER_ITEM_B = 896;

// The count of the bag's announcer items (the first slot of each; Inventory::GetCount).
int GetAnnouncerItemCount();
// The first slot holding the item keeps its count less n; the new count (0 when no slot holds it,
// and nothing is stored then).
int UseUsableItem(int32_t itemId, int n);

// A nickname a web page hands over as the whisper target: cut to the whisper dialog's 20 bytes at a
// character boundary and made the current target. False for an empty name (nothing changes).
bool TakeWhisperTargetFromPage(const char* nickname);

// What an accepted announcement answers: its lines (46 bytes each, rounded up) << 8 | kind.
int32_t AnnouncementExtra(const std::string& cleaned, uint8_t kind);
// The text without its carriage returns.
std::string WithoutCarriageReturns(const char* text);

class DialogAnnouncer : public EntryDialog {
 public:
  static constexpr uint32_t kOk = 0x86200002;
  static constexpr uint32_t kCancel = 0x86200003;
  static constexpr uint32_t kPlace = 0x86300004;
  static constexpr uint32_t kFirstKind = 0x86209005;  // kinds 1 to 3
  static constexpr int kMaxLength = 120;
  static constexpr int kMaxLines = 3;
  static constexpr int kLineBytes = 46;

  DialogAnnouncer();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  void OnCommand(uint32_t controlId) override;
  // Escape is Cancel; Enter belongs to the box (a new line).
  int OnKeyboard() override { return AnswerKeys(0, kCancel); }
  uint8_t GetKind() const { return m_byKind; }

 private:
  void ShowKind(uint32_t id);
  void Announce();

  uint8_t m_byKind = 0;
  EditBox* m_pBox = nullptr;
};

class DialogWhisperTarget : public EntryDialog {
 public:
  static constexpr uint32_t kOk = 0x2C200004;
  static constexpr uint32_t kCancel = 0x2C200005;
  static constexpr uint32_t kLabel = 0x2C400002;
  static constexpr uint32_t kPlace = 0x2C300003;

  DialogWhisperTarget();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  // Up and Down walk the whisper-target history.
  void OnKeyDown(uint32_t vk) override;
  int OnKeyboard() override { return AnswerKeys(kOk, kCancel); }
  void OnCommand(uint32_t controlId) override;
  uint16_t GetRememberedPos() const { return m_wOpenPos; }

 private:
  void ShowCurrent();

  EditBox* m_pBox = nullptr;
  uint16_t m_wOpenPos = 0;
};
