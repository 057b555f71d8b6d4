// ChatInput: the Enter key's commands, the sending checks and the macros of the lobby's and the
// waiting room's chat.
#include "Screens/ChatInput.h"

#include <cstring>
#include <string_view>

#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Screens/RoomDialogRules.h"
#include "Utility/AbuseFilter.h"
#include "Web/NoticeText.h"

namespace {

constexpr uint32_t kRenameRefusedText = 169;  // "/r " in the lobby

// The text begins with the ASCII prefix, letter case ignored.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a short text, so a text shorter than the prefix is compared without
  // reading past it.
  return plat::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The second byte of the Korean input mode's "n" key: a slash, that letter and a blank.
constexpr unsigned char kKoreanBannerPrefix[4] = {0x2F, 0xA4, 0xCC, 0x20};

}  // namespace

// Decides what Enter does without touching the box, the log or the network; OnEnter carries the
// decision out. The commands are tested in order, and a text that matches none becomes a whisper
// or plain chat. boxText must end up as the bare message without its command, because
// ChatInput::Send later takes the text from the box. An opcode left unset means that nothing is
// sent.
ChatDecision ParseChatEnter(const std::string& original, const ChatContext& context) {
  ChatDecision d;
  std::string text = original;
  d.boxText = text;
  const bool lobby = context.screen == ChatScreen::Lobby;

  // Banner lines, for accounts with the announce right.
  if (lobby && context.announceRight) {
    if (StartsWithNoCase(text, "/n ")) {
      d.boxText = text.substr(3);
      d.opcode = REQ_BANNER;
      return d;
    }
    // Compared byte by byte because this prefix is not ASCII; the size is tested first so that
    // memcmp stays inside the text.
    if (text.size() >= 4 && std::memcmp(text.data(), kKoreanBannerPrefix, 4) == 0) {
      d.boxText = text.substr(4);
      d.opcode = REQ_BANNER;
      return d;
    }
  }

  // "/w NAME TEXT": a whisper to NAME. A name of more than 20 bytes makes no whisper: what follows
  // "/w " is then treated as any other text.
  if (StartsWithNoCase(text, "/w ")) {
    // The prefix is dropped from text itself, not only from boxText, so an overlong name falls
    // through to the tests below with the remainder.
    text = text.substr(3);
    d.boxText = text;
    const size_t blank = text.find(' ');
    // A missing blank and a leading blank both give 0, so "/w Bob" and "/w" followed by two blanks
    // are refused by the same test.
    const size_t n = blank == std::string::npos ? 0 : blank;
    if (n <= CHAT_WHISPER_NAME_MAX) {
      const std::string name = text.substr(0, n);
      // No name (no blank, so no message) or the player's own name: nothing is sent. Only the exact
      // own name is refused; a name that merely begins like it is somebody else's.
      if (n == 0 || name == context.ownName) {
        d.boxText.clear();
        return d;
      }
      // "/w Bob hi" arrives here with n = 3: the target is "Bob" and the box keeps "hi", the blank
      // between them skipped.
      d.whisperTarget = name;
      d.boxText = text.substr(n + 1);
      d.opcode = REQ_WHISPER;
      return d;
    }
  }

  if (StartsWithNoCase(text, "/r ")) {
    // The lobby refuses a rename to everybody; in the waiting room only the room master gets a
    // request, and others get a line in the log.
    if (lobby) {
      d.lines.push_back(plat::StringResource(kRenameRefusedText));
      d.boxText.clear();
    } else if (context.roomMaster) {
      // The abuse check of the title is part of sending it.
      d.boxText = text.substr(3);
      d.opcode = REQ_ROOM_TITLE;
    } else {
      d.lines.push_back("You dont have authority");
      d.boxText.clear();
    }
    return d;
  }

  // Only the two characters are tested, so a typed "/hello" brings up the help too.
  if (StartsWithNoCase(text, "/h")) {  // "/help" begins with it as well
    if (context.noticeReady)
      d.lines = context.noticeLines;
    else
      d.lines = BuiltInHelpLines(context.screen);
    if (lobby) {
      const std::string pass = PassLine(context.passFlags);
      if (!pass.empty()) d.lines.push_back(pass);
    } else {
      d.boxText.clear();
    }
    return d;
  }

  // In whisper mode a line without a command goes to the current target. whisperTarget stays
  // empty, since that target is already the current one in the history. Whispering to oneself only
  // clears the box.
  if (context.targetMode == CHAT_TARGET_WHISPER) {
    if (context.currentTarget == context.ownName)
      d.boxText.clear();
    else
      d.opcode = REQ_WHISPER;
    return d;
  }
  d.opcode = lobby ? REQ_LOBBY_CHAT : REQ_ROOM_CHAT;
  return d;
}

// The rules for sending, kept free of globals: the caller supplies the pending and abuse states.
// Sending and clearing are separate results, so a refused text can either stay in the box for
// another try or be removed.
ChatSendDecision CheckChatSend(uint32_t opcode, const std::string& text, ChatScreen screen, bool pending,
                               bool hasAbuse) {
  ChatSendDecision d;
  switch (opcode) {
    case REQ_BANNER:
      if (text.empty()) return d;
      d.send = d.clearBox = true;
      return d;
    case REQ_ROOM_TITLE:
      // Tested before the pending state, so the player learns of a title that is too long even
      // while a request is running. The text stays in the box to be shortened.
      if (text.size() > static_cast<size_t>(roomrules::kTitleMax)) {
        d.line = "[Info]Room name should not exceed 10-21 characters";
        return d;
      }
      // A title typed while a request is pending stays in the box, and Enter can be pressed again
      // later.
      if (text.empty() || pending) return d;
      if (hasAbuse) {
        d.clearBox = true;
        return d;
      }
      d.send = d.clearBox = true;
      return d;
    case REQ_LOBBY_CHAT:
    case REQ_ROOM_CHAT:
    case REQ_WHISPER:
      if (text.empty()) return d;
      // A pending request holds back chat only in the waiting room, where the text is kept; the
      // lobby sends regardless.
      if (screen == ChatScreen::Waiting && pending) return d;
      // Set before the abuse test, so a refused message leaves the box as well.
      d.clearBox = true;
      if (hasAbuse) {
        d.line = screen == ChatScreen::Lobby ? "[BAD WORD!]" : "[Censored]";
        return d;
      }
      d.send = true;
      return d;
    default:
      return d;
  }
}

// Only a whisper uses the target. An unknown opcode leaves the packet as it came, but
// CheckChatSend does not approve one, so Send does not get this far with it.
void MakeChatPacket(Packet& packet, uint32_t opcode, const std::string& text, const std::string& target) {
  switch (opcode) {
    case REQ_LOBBY_CHAT:
      MakeLobbyChat(packet, text.c_str());
      break;
    case REQ_BANNER:
      MakeBanner(packet, text.c_str());
      break;
    case REQ_WHISPER:
      MakeWhisper(packet, target.c_str(), text.c_str());
      break;
    case REQ_ROOM_TITLE:
      MakeRoomTitle(packet, text.c_str());
      break;
    case REQ_ROOM_CHAT:
      MakeRoomChat(packet, text.c_str());
      break;
    default:
      break;
  }
}

// The lists are built on the first call and live until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& BuiltInHelpLines(ChatScreen screen) {
  static const std::vector<std::string> lobby = {"/w Nickname Content", "F7              : Display Mode 2D/3D ",
                                                 "F8              : Mouse Windows/Image",
                                                 "F9              : Equalizer Mode ON/OFF"};
  static const std::vector<std::string> waiting = {"/w Nickname Content",
                                                   "/r RoomName  : Change Room Name",
                                                   "F7              : Display Mode 2D/3D ",
                                                   "F8              : Mouse Windows/Image",
                                                   "F2              : Change team",
                                                   "F3              : Ready/Start (For room host only)",
                                                   "F6              : Adjust guidelines",
                                                   "F9              : Equalizer Mode ON/OFF"};
  return screen == ChatScreen::Lobby ? lobby : waiting;
}

std::string PassLine(uint32_t passFlags) {
  const char* text = nullptr;
  // The whole value is compared, not single bits: 6 gives no line although 2 and 4 each have one,
  // and 1056, which is 1024 + 32, needs its own case. A new combination therefore has to be listed
  // here to show anything.
  switch (passFlags) {
    case 2:
      text = "Rivva 모든 곡의 이지노트를 자유롭게 연주 할 수 있습니다.";
      break;
    case 4:
      text = "플레이 날짜를 기준으로 최신 4주 신곡이 연속제공됩니다.";
      break;
    case 8:
      text = "1일동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.";
      break;
    case 16:
      text = "1주동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.";
      break;
    case 32:
      text = "1개월 동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.";
      break;
    case 64:
    case 256:
      text = "3일동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.";
      break;
    case 128:
      text = "1주동안 이지노트 전곡을 자유롭게 연주 할 수 있습니다.";
      break;
    case 512:
      text = "2주동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.";
      break;
    case 1024:
    case 1056:
      text = "주말(토, 일요일) 동안 모든 곡을 연주 할 수 있습니다.";
      break;
    default:
      return {};
  }
  return std::string("- ") + plat::Lit(text);
}

const char* ChatMacroWord(int digit, bool alt) {
  // Indexed by the digit: 1 to 9 first on the keyboard, 0 last.
  static const char* const plain[10] = {"good", "!", "?", "love u", "321", "~", "!!", "hate", "lucky", "DOK"};
  static const char* const withAlt[10] = {"...", "hello", "start", "ready", "ok", "no", "hehe", "haha", "keke", "ahh"};
  // Null outside 0 to 9. OnMacroKey checks the key's range first, so the word it appends to a
  // string is not null.
  if (digit < 0 || digit > 9) return nullptr;
  return alt ? withAlt[digit] : plain[digit];
}

// Gathers the game's state into one snapshot, so that ParseChatEnter depends on its arguments
// alone.
ChatContext ChatInput::MakeContext(ChatHost& host) const {
  ChatContext c;
  c.screen = m_Screen;
  c.announceRight = g_GameData.m_byAnnounceRight != 0;
  // strnlen bounds the read to the array, so a name that fills it without a terminating zero is
  // still taken correctly.
  c.ownName = std::string(g_MyInfo.m_szName, strnlen(g_MyInfo.m_szName, sizeof g_MyInfo.m_szName));
  c.targetMode = m_nTargetMode;
  // The current target may be null, and a std::string must not be assigned from a null pointer;
  // the field then stays empty.
  if (const char* target = g_GameData.WhisperTargets.GetCurrent()) c.currentTarget = target;
  // The host is asked only in the waiting room; in the lobby the test ends before the call.
  c.roomMaster = m_Screen == ChatScreen::Waiting && host.IsRoomMaster();
  c.passFlags = g_GameData.m_nPassFlags;
  // Until the loader reports 1 the notice is left out, and "/h" falls back on the built-in lines.
  if (g_pNoticeTextLoader != nullptr && g_pNoticeTextLoader->Poll() == 1) {
    c.noticeReady = true;
    g_pNoticeTextLoader->GetLines(m_Screen == ChatScreen::Lobby ? NOTICE_SECTION_LOBBY : NOTICE_SECTION_WAITING,
                                  c.noticeLines);
  }
  return c;
}

// True means the key is used up, even when there is no log to scroll. While a popup is open no key
// is taken here, so Enter and the arrows remain free for it.
bool ChatInput::OnKeyDown(uint32_t vk, ChatHost& host) {
  if (g_pStateManager != nullptr && g_pStateManager->GetPopup() != nullptr) return false;
  vk &= 0xFF;
  ChatLog* log = host.GetChatLog();
  switch (vk) {
    case 13:
      OnEnter(host);
      return true;
    case 33:  // Page Up
      if (log) log->Scroll(-PageLines());
      return true;
    case 34:  // Page Down
      if (log) log->Scroll(PageLines());
      return true;
    case 38:  // Up
      if (log) log->Scroll(-1);
      return true;
    case 40:  // Down
      if (log) log->Scroll(1);
      return true;
    case 116:  // F5
      host.PressAnnouncer();
      return true;
    default:
      return false;
  }
}

// Applies the decision in a fixed order: information lines, whisper target, box text, then the
// request. The request must come last because Send reads both the current target and the box.
void ChatInput::OnEnter(ChatHost& host) {
  EditBox* box = host.GetChatBox();
  if (box == nullptr) return;
  if (ChatLog* log = host.GetChatLog()) {
    // Scrolls to the newest lines if more than KeptLines() lie from the top one on. With 50 lines,
    // top 30 and a KeptLines() of 10, 20 exceeds 10 and the top moves to 40; a log already near
    // its end is left alone.
    if (log->GetCount() - log->GetTop() > KeptLines()) log->SetTop(log->GetCount() - KeptLines());
  }
  const ChatDecision d = ParseChatEnter(box->GetText(), MakeContext(host));
  if (ChatLog* log = host.GetChatLog())
    for (const std::string& line : d.lines) log->AddLine(line.c_str(), CHAT_INFO_COLOUR);
  if (!d.whisperTarget.empty()) g_GameData.WhisperTargets.Add(d.whisperTarget.c_str(), true);
  // The box is rewritten only when the decision changed its text; an empty text is passed as null.
  if (d.boxText != box->GetText()) box->SetText(d.boxText.empty() ? nullptr : d.boxText.c_str());
  if (d.opcode != 0) host.SendChatRequest(d.opcode);
}

// Checks the box's text and sends it. False covers a missing box and a refused text as well as a
// failed SendRequest, so it does not tell whether the box was cleared.
bool ChatInput::Send(uint32_t opcode, ChatHost& host) {
  EditBox* box = host.GetChatBox();
  if (box == nullptr) return false;
  // A copy is needed because the box may be cleared before the packet is made from this text.
  const std::string text = box->GetText();
  const bool pending = g_pGameClient != nullptr && g_pGameClient->IsPending(0);
  const bool checked = opcode != REQ_BANNER;  // banner lines go out unfiltered
  const bool abuse = checked && g_pAbuseFilter != nullptr && g_pAbuseFilter->Contains(text.c_str()) != 0;
  const ChatSendDecision d = CheckChatSend(opcode, text, m_Screen, pending, abuse);
  if (!d.line.empty())
    if (ChatLog* log = host.GetChatLog()) log->AddLine(d.line.c_str(), CHAT_INFO_COLOUR);
  if (d.clearBox) box->SetText(nullptr);
  if (!d.send) return false;
  Packet packet;
  const char* target = g_GameData.WhisperTargets.GetCurrent();
  MakeChatPacket(packet, opcode, text, target != nullptr ? target : "");
  return SendRequest(packet);
}

// Remembers whether the two modifier keys are held, for OnMacroKey; other indexes change neither
// flag.
void ChatInput::OnWatchedKey(int index, bool pressed) {
  if (index == 28) m_bCtrl = pressed;
  if (index == 29) m_bAlt = pressed;
}

bool ChatInput::OnMacroKey(uint32_t vk, ChatHost& host) {
  vk &= 0xFF;
  // Without Ctrl the digit is not taken, so it can still be typed as text.
  if (vk < '0' || vk > '9' || !m_bCtrl) return false;
  EditBox* box = host.GetChatBox();
  // The key counts as used even without a box.
  if (box == nullptr) return true;
  const char* word = ChatMacroWord(static_cast<int>(vk - '0'), m_bAlt);
  // The macro replaces whatever was typed and is requested as room chat directly, not through
  // ParseChatEnter. That matters for the slash: Ctrl+Alt+1 makes "/hello", which the parser would
  // take for the help command.
  box->SetText((std::string("/") + word).c_str());
  host.SendChatRequest(REQ_ROOM_CHAT);
  return true;
}
