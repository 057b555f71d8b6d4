// The room dialogs of the lobby and the waiting room: DialogCreateRoom (kind 5: title, password,
// mode and level range of a new room, then the creation request), DialogRoomPassword (kind 10: the
// password of a locked room, then the join request), DialogRoomName (kind 16: a new title for the
// host's room) and DialogNoteSpeed (kind 22: one of ten note speeds).
#pragma once

#include <cstdint>

#include "Network/GameData.h"
#include "Screens/EntryDialog.h"

class Button;

class DialogCreateRoom : public EntryDialog {
 public:
  static constexpr uint32_t kOk = 0x25200002;
  static constexpr uint32_t kCancel = 0x25200003;
  static constexpr uint32_t kLevelSwitch = 0x25203004;
  static constexpr uint32_t kFirstMode = 0x25205005;   // the four mode buttons from here
  static constexpr uint32_t kModeAlbum = 0x25205005;   // mode 2
  static constexpr uint32_t kModeVersus = 0x25205006;  // mode 1
  static constexpr uint32_t kModeSingle = 0x25205007;  // mode 0
  static constexpr uint32_t kModeCouple = 0x25205008;  // mode 3
  static constexpr uint32_t kTitlePlace = 0x25300009;
  static constexpr uint32_t kPasswordPlace = 0x2530000A;
  static constexpr uint32_t kLowPlace = 0x2530000B;
  static constexpr uint32_t kHighPlace = 0x2530000C;
  static constexpr uint32_t kNoticeCode = 2;  // the kind-1 notices of the checks

  DialogCreateRoom();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  void OnPress(uint32_t controlId) override;
  void OnCommand(uint32_t controlId) override;
  // 13 acts as OK, 27 as Cancel; the keyboard ring is not read.
  void OnKeyDown(uint32_t vk) override;
  int OnKeyboard() override { return 0; }

  uint8_t GetMode() const { return m_Room.m_byMode; }
  const RoomEntry& GetRoom() const { return m_Room; }
  bool IsLevelRangeOn() const;

 private:
  static uint8_t ModeOf(uint32_t id);
  void SetMode(uint8_t mode);
  void ApplyLevelSwitch(bool emptyWhenOff);
  void OpenPassword();
  void Create();

  RoomEntry m_Room;
  EditBox* m_pTitle = nullptr;
  EditBox* m_pPassword = nullptr;
  EditBox* m_pLow = nullptr;
  EditBox* m_pHigh = nullptr;
};

class DialogRoomPassword : public EntryDialog {
 public:
  static constexpr uint32_t kOk = 0x2A200004;
  static constexpr uint32_t kCancel = 0x2A200005;
  static constexpr uint32_t kLabel = 0x2A400002;
  static constexpr uint32_t kPlace = 0x2A300003;

  DialogRoomPassword();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  int OnKeyboard() override { return AnswerKeys(kOk, kCancel); }
  void OnCommand(uint32_t controlId) override;

 private:
  EditBox* m_pBox = nullptr;
};

class DialogRoomName : public EntryDialog {
 public:
  static constexpr uint32_t kOk = 0x81200004;
  static constexpr uint32_t kCancel = 0x81200005;
  static constexpr uint32_t kLabel = 0x81400002;
  static constexpr uint32_t kPlace = 0x81300003;

  DialogRoomName();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  void OnKeyDown(uint32_t vk) override;
  void OnCommand(uint32_t controlId) override;
  const char* GetOriginalTitle() const { return m_szOriginal; }

 private:
  EditBox* m_pBox = nullptr;
  char m_szOriginal[256] = {};
};

class DialogNoteSpeed : public Dialog {
 public:
  static constexpr uint32_t kOk = 0x87200002;
  static constexpr uint32_t kCancel = 0x87200003;
  static constexpr uint32_t kFirstSpeed = 0x87201004;  // values 0 to 9
  static constexpr int kSpeeds = 10;

  DialogNoteSpeed();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  void OnPress(uint32_t controlId) override;
  void OnCommand(uint32_t controlId) override;
  int OnKeyboard() override { return AnswerKeys(kOk, kCancel); }
  int GetValue() const { return m_nValue; }

 private:
  int m_nValue = 0;
};
