// The dialogs that only show things: DialogPageViewer (kind 17, the pages of one picture),
// DialogRecordList (kind 18, the received gifts one by one, telling the screen which is shown),
// DialogInfoPanel (kind 11, a fixed panel) and DialogItemInfo (kind 19, an item of the bag with its
// name, count, effect and description).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Screens/Dialog.h"
#include "Vocabulary/StateIds.h"

namespace viewerrules {

// Two digit pictures (frame d + 1 shows d).
struct Digits {
  int tens = 1, units = 1;
};
// The gift counter's count and shown number (index + 1; both show 0 for an empty list).
Digits CountDigits(int count);
Digits ShownDigits(int index, int count);
// The index a list of count gifts can show: the last gift once the index reaches or passes the
// count; 0 for an empty list.
int BoundGiftIndex(int index, int count);
// The effect name of an item's effect number (UTF-8); empty for a number outside the table.
const char* EffectName(uint32_t effect);
constexpr int kEffectNames = 8;
// The gift's third text in 20-byte pieces; its fourth as one 20-byte piece, then 30-byte pieces.
void ThirdTextLines(const char* text, std::vector<std::string>& lines);
void FourthTextLines(const char* text, std::vector<std::string>& lines);

}  // namespace viewerrules

class DialogPageViewer : public Dialog {
 public:
  static constexpr uint32_t kClose = 0x82200002;
  static constexpr uint32_t kPrevious = 0x82200003;
  static constexpr uint32_t kNext = 0x82200004;
  static constexpr uint32_t kPage = 0x82500005;
  static constexpr uint32_t kCountTens = 0x82500006;
  static constexpr uint32_t kCountUnits = 0x82500007;
  static constexpr uint32_t kPageTens = 0x82500008;
  static constexpr uint32_t kPageUnits = 0x82500009;

  DialogPageViewer();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override;
  int OnKeyboard() override { return AnswerKeys(0, kClose); }
  int GetPage() const { return m_nPage; }

 private:
  void ShowPage();

  int32_t m_nCount = 2;
  int32_t m_nPage = 0;
};

class DialogRecordList : public Dialog {
 public:
  static constexpr uint32_t kClose = 0x83200002;
  static constexpr uint32_t kUse = 0x83200003;
  static constexpr uint32_t kPrevious = 0x83200004;
  static constexpr uint32_t kNext = 0x83200005;
  static constexpr uint32_t kShown = 0x83200004;  // the message of a gift shown (with its gift id)
  static constexpr uint32_t kSecondText = 0x83400006;
  static constexpr uint32_t kFirstText = 0x83400007;
  static constexpr uint32_t kThirdText = 0x83400008;   // and on, as far as the layout has labels
  static constexpr uint32_t kFourthText = 0x8340000A;  // the first piece; the others from 0x8340000B
  static constexpr uint32_t kShownUnits = 0x83500010;
  static constexpr uint32_t kShownTens = 0x83500011;
  static constexpr uint32_t kCountUnits = 0x83500012;
  static constexpr uint32_t kCountTens = 0x83500013;
  static constexpr int32_t kEvent = EVT_RECORD_LIST;  // the event number of its messages

  DialogRecordList();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override;
  int OnKeyboard() override { return AnswerKeys(kClose, kClose); }
  int GetIndex() const { return m_nIndex; }
  int GetCount() const { return m_nCount; }

 private:
  void ShowGift();
  void ShowCounter();
  void SetLabel(uint32_t id, const char* text);
  void SetDigits(uint32_t tensId, uint32_t unitsId, viewerrules::Digits digits);

  int32_t m_nCount = 0;
  int32_t m_nIndex = 0;
  bool m_bClosed = false;
};

class DialogInfoPanel : public Dialog {
 public:
  static constexpr uint32_t kClose = 0x2B20000A;

  DialogInfoPanel();
  void Build() override;
  int Process() override { return 0; }
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override;
  int OnKeyboard() override { return AnswerKeys(0, kClose); }
};

class DialogItemInfo : public Dialog {
 public:
  static constexpr uint32_t kClose = 0x84200002;
  static constexpr uint32_t kName = 0x84400003;
  static constexpr uint32_t kCount = 0x84400004;
  static constexpr uint32_t kEffect = 0x84400005;
  static constexpr uint32_t kIcon = 0x84500006;
  static constexpr uint32_t kFirstLine = 0x84400007;  // five description lines
  static constexpr int kLines = 5;
  static constexpr int kLineBytes = 26;

  DialogItemInfo();
  void Build() override;
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override;
  int OnKeyboard() override { return AnswerKeys(0, kClose); }
  int32_t GetItemId() const { return m_nItemId; }
  int32_t GetItemCount() const { return m_nCount; }

 private:
  void ShowItem();

  int32_t m_nItemId = 0;
  int32_t m_nCount = 0;
};
