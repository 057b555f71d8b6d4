// The chat during play (room and album screens): the edit box over the chat window, Enter and
// Escape in and out of chat mode, room chat and whispers through the word filter, and the last six
// chat lines in a balloon above the window.
#include <algorithm>
#include <cstring>

#include "Controls/EditBox.h"
#include "Controls/TextPopup.h"
#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"
#include "PlayScreens/PlayState.h"
#include "Screens/ChatInput.h"
#include "Utility/AbuseFilter.h"

namespace {

constexpr uint32_t kChatWhite = 0xFFFFFF;  // the box's text while chatting; 0 once left
constexpr int kChatMaxLength = 60;         // bytes of one chat line
constexpr uint32_t kBalloonText = 0xF0F0F0;
constexpr uint16_t kBalloonBack = kPopupKey565;  // no background: the key colour
constexpr uint32_t kBalloonGroup = 0x80000001;
constexpr int kBalloonLines = 6, kBalloonLineHeight = 15;
constexpr const char* kBadWord = "[BAD WORD!]";

}  // namespace

void PlayState::BuildChat(const Drawable* window) {
  if (!TakesChat()) return;
  // The chat window's picture gives the place; without one, the demo layout's place.
  Rect place{220, 376, 480, 436};
  if (window && window->GetImage()) {
    const plat::Rect r = window->GetImage()->GetFirstFrameRect();
    if (r.right > r.left && r.bottom > r.top) place = Rect{r.left, r.top, r.right, r.bottom};
  }
  m_ChatRect = place;
  if (!m_pChatEdit) {
    m_pChatEdit = std::make_unique<EditBox>();
    const int height = 12;
    const Rect box{place.left + 6, place.bottom - height - 6, place.right - 6, place.bottom - 6};
    m_pChatEdit->Create(EditBox::MainWindow(), box, 0, 0, EditBox::kTransparent, height, 0, 400);
    m_pChatEdit->SetMaxLength(kChatMaxLength);
    // Only chat mode gives it the keys.
    if (g_pFocusedEdit == m_pChatEdit.get()) g_pFocusedEdit = nullptr;
  }
  if (!m_pChatBalloon) {
    m_pChatBalloon = std::make_unique<TextPopup>();
    m_pChatBalloon->Init(kBalloonGroup, 0);
  }
}

void PlayState::EnterChatMode(bool on) {
  m_bChatMode = on;
  if (!m_pChatEdit) return;
  if (on) {
    m_pChatEdit->SetText(nullptr);
    m_pChatEdit->SetTextColor(kChatWhite);
    m_pChatEdit->SetFocus();
  } else {
    m_pChatEdit->SetTextColor(0);
    if (g_pFocusedEdit == m_pChatEdit.get()) g_pFocusedEdit = nullptr;
  }
}

void PlayState::AddChatLine(const std::string& line) {
  m_ChatLines[m_nChatNext] = line;
  m_nChatNext = (m_nChatNext + 1) % kBalloonLines;
  m_nChatLines = std::min(m_nChatLines + 1, kBalloonLines);
  if (!m_pChatBalloon) return;
  std::string text;
  for (int i = 0; i < m_nChatLines; ++i) {
    if (i) text += '\n';
    text += GetChatLine(i);
  }
  const int top = std::max(0, m_ChatRect.top - kBalloonLines * kBalloonLineHeight - 4);
  m_pChatBalloon->ShowTextBox(text.c_str(), m_ChatRect.left, top, m_ChatRect.top, kBalloonText, kBalloonBack);
}

void PlayState::TakeChatLines() {
  if (!g_pStateManager) return;
  char line[StateManager::kTextLineSize];
  while (g_pStateManager->GetTextLineCount() > 0) {
    g_pStateManager->PopTextLine(line, sizeof line);
    // The couple and tutorial screens have no chat: their lines are dropped.
    if (TakesChat()) AddChatLine(line);
  }
}

void PlayState::SendChatText(int32_t opcode, const std::string& text) {
  if (!TakesChat() || text.empty()) return;
  if (opcode == REQ_ROOM_CHAT && text.compare(0, 3, "/e ") == 0) {
    if (m_pChatEdit) m_pChatEdit->SetText(nullptr);
    return;
  }
  if (m_pChatEdit) m_pChatEdit->SetText(nullptr);
  if (g_pAbuseFilter && g_pAbuseFilter->Contains(text.c_str())) {
    AddChatLine(kBadWord);
    return;
  }
  Packet packet;
  const char* target = opcode == REQ_WHISPER ? g_GameData.WhisperTargets.GetCurrent() : nullptr;
  MakeChatPacket(packet, static_cast<uint32_t>(opcode), text, target ? target : "");
  ::SendRequest(packet);
}

void PlayState::SubmitChat(const char* text) {
  std::string rest = text ? text : "";
  if (m_pChatEdit) m_pChatEdit->SetText(rest.c_str());
  if (rest.empty()) return;
  if (rest.compare(0, 3, "/w ") != 0) {
    SendChatText(REQ_ROOM_CHAT, rest);
    return;
  }
  // A whisper: "/w NAME TEXT". The "/w " stays dropped whatever follows.
  rest.erase(0, 3);
  if (m_pChatEdit) m_pChatEdit->DeleteFront(3);
  const size_t blank = rest.find(' ');
  const size_t n = blank == std::string::npos ? 0 : blank;
  if (n > 20) return;
  if (std::strncmp(rest.c_str(), g_MyInfo.m_szName, n) == 0) {
    // To oneself, or no name at all: nothing goes.
    if (m_pChatEdit) m_pChatEdit->SetText(nullptr);
    return;
  }
  g_GameData.WhisperTargets.Add(rest.substr(0, n).c_str(), true);
  rest.erase(0, n + 1);
  if (m_pChatEdit) m_pChatEdit->DeleteFront(static_cast<int>(n + 1));
  SendChatText(REQ_WHISPER, rest);
}
