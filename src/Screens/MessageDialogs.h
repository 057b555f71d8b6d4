// The five small dialogs that carry the program's notices and questions: DialogMessage (kind 1, a
// notice with OK that may close itself after a time), DialogConfirm (kind 2, Yes and No),
// DialogConfirmAlt (kind 3, the same on a second layout), DialogConfirmText (kind 6, a question in
// up to five coloured lines) and DialogWait (kind 15, a text without buttons). All five show the
// manager's popup text.
#pragma once

#include <cstdint>

#include "Screens/Dialog.h"

// Control ids of the message dialogs: the owner code is 0x20 + the dialog's kind.
constexpr uint32_t MessageDialogId(int kind, uint32_t part) {
  return (0x20u + static_cast<uint32_t>(kind)) << 24 | part;
}
constexpr uint32_t MSGDLG_FRAME = 0x100001;
constexpr uint32_t MSGDLG_OK = 0x200002;  // OK of the notice, Yes of the questions
constexpr uint32_t MSGDLG_NO = 0x200003;  // No of the questions
constexpr uint32_t MSGDLG_NOTICE_LABEL = 0x400003;
constexpr uint32_t MSGDLG_LABEL = 0x400004;  // the questions' label (the first of five for kind 6)

// The music shop (screen 10) shows these dialogs moved.
constexpr int kShopDialogDx = 188;
constexpr int kShopDialogDy = 175;

class DialogMessage : public Dialog {
 public:
  DialogMessage();
  void Build() override;
  void SetParam(const char* text) override { m_pText = text; }
  int Open(uint32_t popupId, intptr_t arg) override;
  // Closes as if OK were clicked once the auto-close time has passed.
  int Process() override;
  // Enter and Escape act as OK.
  int OnKeyboard() override;
  // Return, Escape and Space act as OK.
  void OnKeyDown(uint32_t vk) override;
  void OnPress(uint32_t controlId) override {}
  // OK asks to close (no sound): the answer goes as the notice goes.
  void OnCommand(uint32_t controlId) override;
  // Every notice answers OK as it goes (button, key, timer or a replacing popup), unless silent.
  int Release() override;

 private:
  const char* m_pText = nullptr;  // the manager's popup text; not owned
};

// Yes (effect 1, answer 1) and No (effect 2, answer 0); Enter is Yes and Escape No. A question that
// is only closed (a screen change, another popup) answers nothing.
class DialogConfirm : public Dialog {
 public:
  DialogConfirm() : DialogConfirm(POPUP_KIND) {}
  void Build() override;
  void SetParam(const char* text) override { m_pText = text; }
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  int OnKeyboard() override;
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override;

 protected:
  static constexpr int POPUP_KIND = 2;
  explicit DialogConfirm(int kind);
  uint32_t Id(uint32_t part) const { return MessageDialogId(m_nKind, part); }
  // The label's text, and the dialog moved for the music shop by (dx, dy).
  void ShowQuestion(int dx, int dy);

  int m_nKind;
  const char* m_pText = nullptr;  // the manager's popup text; not owned
};

class DialogConfirmAlt : public DialogConfirm {
 public:
  DialogConfirmAlt() : DialogConfirm(3) {}
  // On the music shop it moves right only.
  int Open(uint32_t popupId, intptr_t arg) override;
};

class DialogConfirmText : public DialogConfirm {
 public:
  static constexpr int kLines = 5;
  static constexpr int kLineSize = 260;
  static constexpr uint32_t kSecondLineColor = 0x00DEFF;  // orange-yellow (COLORREF)
  static constexpr uint32_t kFifthLineColor = 0xD0D0D0;   // light grey

  DialogConfirmText() : DialogConfirm(6) {}
  // Splits a copy of the text at every ':' (empty pieces skipped) into the five lines; pieces past
  // the fifth and the tail of a longer piece are dropped.
  void SetParam(const char* text) override;
  int Open(uint32_t popupId, intptr_t arg) override;
  const char* GetLine(int i) const { return m_Lines[i]; }

 private:
  char m_Lines[kLines][kLineSize] = {};
};

// Nothing closes it but another popup request or a request to close.
class DialogWait : public Dialog {
 public:
  static constexpr uint32_t kLabel = 0x2F400004;

  DialogWait();
  void Build() override;
  void SetParam(const char* text) override { m_pText = text; }
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  // Returns at once: the keys stay unread.
  int OnKeyboard() override { return 0; }
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override {}

 private:
  const char* m_pText = nullptr;
};
