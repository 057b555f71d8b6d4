// PlayerCard: its layout, the name's fitting and the marks.
#include "Screens/PlayerCard.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Avatar/AvatarView.h"
#include "Avatar/ShopCart.h"
#include "Controls/Label.h"
#include "Display/Drawable.h"
#include "Platform/Text.h"

namespace {

// Turns one player's state into child pictures and a name label. The setters for team, ready state
// and marks store a value and then call Refresh, which pushes the stored frames to those five
// pictures together. SetPlayer and Clear write the label themselves, and the avatar view is
// reached by a checked cast. SetChildren has to run before the setters, since they all draw
// through the children it attaches.
enum Child { TEAM = 0, NAME = 1, AVATAR = 2, MASTER = 3, READY = 4, NO_SONG = 5, GEM = 6 };

}  // namespace

int PlayerCard::OnMouse(int x, int y) {
  ForwardKinds({CN_DOUBLECLICK});
  return 1;
}

void PlayerCard::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  PlaceDrawable(TEAM, 0, 22);
  PlaceDrawable(READY, 0, 5);
  for (int i : {TEAM, MASTER, READY, NO_SONG, GEM}) SetPlayMode(i, PLAY_STILL_FIRST);
  MoveEdges(NAME, 2, 1, 2, 1);
  if (Label* name = LabelAt(NAME)) name->SetOutline(0, 3, 4);
}

void PlayerCard::Refresh() {
  ShowFrame(TEAM, m_nTeamFrame);
  ShowFrame(READY, m_nReadyFrame);
  // Marks are flags, so a value such as 5 still shows frame 1; the team and ready values above are
  // used as frame numbers unchanged.
  ShowFrame(MASTER, m_nMasterMark != 0 ? 1 : 0);
  ShowFrame(NO_SONG, m_nNoSongMark != 0 ? 1 : 0);
  ShowFrame(GEM, m_nGemMark != 0 ? 1 : 0);
}

void PlayerCard::SetPlayer(const char* name, uint32_t level) {
  const std::string_view given = name != nullptr ? std::string_view(name, strnlen(name, 256)) : std::string_view();
  // At most 20 bytes are kept, which leaves the last of the buffer's 21 for the terminator.
  const size_t n = plat::CutAtCharBoundary(given, kNameBytes);
  std::memcpy(m_szName, given.data(), n);
  m_szName[n] = '\0';
  m_nLevel = level;

  char text[64];
  std::snprintf(text, sizeof text, "Lv:%2u %s", level, m_szName);
  std::string shown = text;
  if (GetTextWidth(text) > kFitWidth) {
    // Shorter and shorter first pieces with "...." until one is narrow enough.
    const std::string whole = text;
    // The dots alone are the fallback when even the shortest piece is too wide. Text 150 wide
    // stays whole, but at 151 it is cut until it measures 136 or less with its dots.
    shown = "....";
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      const std::string candidate = FirstPieceByBytes(whole, whole.size() - cut) + "....";
      if (GetTextWidth(candidate.c_str()) < kShortWidth) {
        shown = candidate;
        break;
      }
    }
  }
  SetLabel(NAME, shown.c_str());
  Refresh();
}

void PlayerCard::SetAvatar(const PlayerInfo* record) {
  auto* view = dynamic_cast<AvatarView*>(GetChild(AVATAR));
  if (view == nullptr) return;
  view->SetAvatar(record);
  view->SetOriginFromRect();
  Refresh();
}

void PlayerCard::SetReadyFrame(int frame) {
  m_nReadyFrame = frame;
  Refresh();
}

void PlayerCard::SetMasterMark(int on) {
  m_nMasterMark = on;
  Refresh();
}

void PlayerCard::SetTeamFrame(int frame) {
  m_nTeamFrame = frame;
  Refresh();
}

void PlayerCard::SetNoSongMark(int on) {
  m_nNoSongMark = on;
  Refresh();
}

void PlayerCard::SetGemMark(int on) {
  m_nGemMark = on;
  Refresh();
}

void PlayerCard::Clear() {
  m_nLevel = 0;
  m_szName[0] = '\0';
  m_nMasterMark = m_nReadyFrame = m_nTeamFrame = 0;
  if (auto* view = dynamic_cast<AvatarView*>(GetChild(AVATAR))) view->SetAvatar(nullptr);
  SetLabel(NAME, "");
  Refresh();
}
