// The channel choice's widgets: the planet screen's channel button (sub-kind 0x1000: the channel
// number and two counts in digit pictures) and the channel screen's channel row (sub-kind 0xA000:
// the number, the planet icon and five load lamps).
#pragma once

#include <cstdint>

#include "Screens/GameWidget.h"

struct ChannelRow;

// Children: 0 the face, 1 to 3 the channel number's units, tens and hundreds digit, 4 to 6 those of
// the second value, 7 and 8 two marks, 9 the third value in hundreds.
class ChannelButton : public GameWidget {
 public:
  int OnMouse(int x, int y) override;
  // Each drawable one pixel above its rectangle's top, repeating.
  void SetChildren(Control** children, const UiNode* group) override;
  void SetChannel(uint32_t number, uint32_t value, uint32_t third);
  uint32_t GetNumber() const { return m_nNumber; }

 protected:
  void UpdateFrames() override;

 private:
  uint32_t m_nNumber = 0, m_nValue = 0, m_nThird = 0;
};

// Children: 0 the background, 1 and 2 the number's tens and units, 3 the planet icon, 4 to 8 the
// load lamps, 9 the full mark. (GameData's ChannelRow is the channel table's record this row
// shows.)
class ChannelRowWidget : public GameWidget {
 public:
  static constexpr int kSegments = 5;
  static constexpr uint32_t kCapacity = 100;
  enum { SEGMENT_OFF = 0, SEGMENT_LIT = 1, SEGMENT_FULL = 2 };

  // Releases and double clicks go to the owner; while the row is not shown its events stay queued.
  int OnMouse(int x, int y) override;
  // Each drawable at its rectangle, repeating; the row rectangle is the background's.
  void SetChildren(Control** children, const UiNode* group) override;
  // Shows a channel table's row; the row's capacity word becomes 100 (every channel holds 100).
  void SetChannel(ChannelRow& entry);
  void SetSelected(int selected) { m_bySelected = selected != 0 ? 1 : 0; }
  void SetEmpty() { m_byEmpty = 1; }

  uint32_t GetNumber() const { return m_nNumber; }
  int32_t GetSegment(int i) const { return i >= 0 && i < kSegments ? m_nSegments[i] : SEGMENT_OFF; }
  bool IsShown() const { return m_byShown != 0; }
  bool IsEmpty() const { return m_byEmpty != 0; }
  const Rect& GetRowRect() const { return m_RowRect; }

 protected:
  void UpdateFrames() override;

 private:
  uint32_t m_nNumber = 0;
  int32_t m_nSegments[kSegments] = {};
  uint32_t m_nCapacity = kCapacity;
  uint32_t m_nUsers = 0;
  Rect m_RowRect = {0, 0, 0, 0};
  uint8_t m_bySelected = 0;
  uint8_t m_byShown = 0;
  uint8_t m_byEmpty = 0;
  uint8_t m_bySelectedLook = 3;  // the background frame of a selected row: 3, 4 or 5 by planet
};
