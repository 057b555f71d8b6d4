// The channel button and the channel row: their layout, data and frames.
#include "Screens/ChannelWidgets.h"

#include <algorithm>

#include "Display/Drawable.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"

namespace {

// The picture frame of digit k (units 0, tens 1, hundreds 2) of a number: digit + 1.
int DigitFrame(uint32_t number, int k) {
  // Dividing k times drops the k lowest digits: for 372 and k = 1 the loop leaves 37, whose units
  // digit 7 gives frame 8.
  for (int i = 0; i < k; ++i) number /= 10;
  return static_cast<int>(number % 10) + 1;
}

}  // namespace

int ChannelButton::OnMouse(int x, int y) {
  ClickOnly();
  return 1;
}

void ChannelButton::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  PlaceChildren(PLAY_REPEAT, -1);
}

void ChannelButton::SetChannel(uint32_t number, uint32_t value, uint32_t third) {
  m_nNumber = number;
  m_nValue = value;
  m_nThird = third;
}

void ChannelButton::UpdateFrames() {
  const Drawable* face = DrawableAt(0);
  // While the face plays, the nine pictures over it get frame 0, and the early return leaves the
  // face's own frame alone.
  if (face != nullptr && face->IsPlaying()) {
    for (int i = 1; i <= 9; ++i) ShowFrame(i, 0);
    return;
  }
  // The hover frame needs a screen without a popup; a missing state manager counts as having none.
  const bool noPopup = g_pStateManager == nullptr || g_pStateManager->GetPopupId() == 0;
  ShowFrame(0, CursorIn(0) && noPopup ? 1 : 0);
  for (int k = 0; k < 3; ++k) {
    ShowFrame(1 + k, DigitFrame(m_nNumber, k));
    ShowFrame(4 + k, DigitFrame(m_nValue, k));
  }
  ShowFrame(7, 1);
  ShowFrame(8, 1);
  // Whole hundreds, rounded down: 250 gives frame 3, and a value under 100 gives frame 1.
  ShowFrame(9, static_cast<int>(std::min<uint32_t>(m_nThird / 100, 0x7FFFFFFE) + 1));
}

int ChannelRowWidget::OnMouse(int x, int y) {
  if (!m_byShown) return 1;  // the events wait in the ring
  ForwardKinds({CN_CLICK, CN_DOUBLECLICK});
  return 1;
}

void ChannelRowWidget::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  PlaceChildren(PLAY_REPEAT);
  // Without a child 0 the rectangle keeps its earlier value, and UpdateFrames tests the cursor
  // against that.
  if (const Control* background = GetChild(0)) m_RowRect = background->GetRect();
}

void ChannelRowWidget::SetChannel(ChannelRow& entry) {
  // Undoes an earlier SetEmpty, so a reused row can show its pictures again.
  m_byEmpty = 0;
  m_byShown = entry.m_byOpen;
  m_nUsers = entry.m_nUsers;
  entry.m_nCapacity = kCapacity;
  m_nCapacity = kCapacity;
  // Numbers start at 1 and run on over the servers, 30 to each: server 2 with channel id 5 gives 5
  // + 60 + 1 = 66.
  m_nNumber = static_cast<uint32_t>(entry.m_wChannelId) + static_cast<uint32_t>(entry.m_wServer) * 30 + 1;
  const int32_t planet = g_GameData.m_nPlanet;
  m_bySelectedLook = planet <= 1 ? 3 : planet == 2 ? 4 : 5;

  // The lamps light by fifths of the capacity; a full channel shows all five as full.
  const uint32_t u = m_nUsers, c = m_nCapacity;
  // The count of lit lamps, with -1 for full. With 45 users of 100 the loop passes 20 and 40,
  // stops at 60 and leaves 3; a single user already lights one lamp. From 80 to 99 users all five
  // are lit, yet still differ from full.
  int lit = 0;
  if (u >= c)
    lit = -1;
  else if (u > 0)
    for (lit = 1; lit < kSegments && u >= lit * c / 5;) ++lit;
  for (int i = 0; i < kSegments; ++i) m_nSegments[i] = lit < 0 ? SEGMENT_FULL : i < lit ? SEGMENT_LIT : SEGMENT_OFF;
}

void ChannelRowWidget::UpdateFrames() {
  ShowFrame(0, m_bySelected ? m_bySelectedLook : CursorIn(m_RowRect) ? 2 : 1);
  // The loop starts at 0, so the background frame chosen above is overwritten as well and the
  // whole row gets frame 0.
  if (!m_byShown || m_byEmpty) {
    for (int i = 0; i < 10; ++i) ShowFrame(i, 0);
    return;
  }
  ShowFrame(1, static_cast<int>(m_nNumber / 10 + 1));
  ShowFrame(2, static_cast<int>(m_nNumber % 10 + 1));
  ShowFrame(3, g_GameData.m_nPlanet + 1);
  // SetChannel marks all lamps full together, so the first one answers for the row. The full mark
  // then takes the place of the lamps.
  const bool full = m_nSegments[0] == SEGMENT_FULL;
  for (int i = 0; i < kSegments; ++i) ShowFrame(4 + i, full ? 0 : m_nSegments[i]);
  ShowFrame(9, full ? 1 : 0);
}
