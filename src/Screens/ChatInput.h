// ChatInput: the chat keyboard of the lobby and the waiting room. Enter turns the chat box's text
// into a lobby or room line, a whisper, a banner line, a room title or the help lines; the cursor
// keys scroll the chat log; the waiting room adds its one-key macros. The rules that decide what a
// text becomes are plain functions (ParseChatEnter, CheckChatSend) so that tests drive them without
// a window; ChatInput applies them to the screen's box, log and connection through a ChatHost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChatLog;
class EditBox;
class Packet;

// Which screen's rules apply.
enum class ChatScreen : uint8_t { Lobby, Waiting };

// Chat target modes of the four-button group.
constexpr int32_t CHAT_TARGET_ALL = 0;
constexpr int32_t CHAT_TARGET_WHISPER = 3;

// The colour of every line the chat input writes into the log.
constexpr uint32_t CHAT_INFO_COLOUR = 0x129FC9;
// The longest name a "/w " command takes (bytes before the blank), and the whisper-target
// dialog's box.
constexpr size_t CHAT_WHISPER_NAME_MAX = 20;

// What the rules know of the screen when Enter is pressed.
struct ChatContext {
  ChatScreen screen = ChatScreen::Lobby;
  bool announceRight = false;  // the account may send banner lines (lobby)
  std::string ownName;         // the local player's name
  int32_t targetMode = CHAT_TARGET_ALL;
  std::string currentTarget;             // the whisper history's current name (mode 3)
  bool roomMaster = false;               // waiting room
  bool noticeReady = false;              // the notice text is downloaded
  std::vector<std::string> noticeLines;  // the screen's section of it
  uint32_t passFlags = 0;                // the play pass (lobby help)
};

// What Enter makes of the box's text.
struct ChatDecision {
  uint32_t opcode = 0;             // the request to send afterwards (the screen's SendRequest); 0 none
  std::string boxText;             // what the box holds before the request is sent
  std::vector<std::string> lines;  // log lines, in CHAT_INFO_COLOUR
  std::string whisperTarget;       // added to the whisper history and made current; empty none
};
ChatDecision ParseChatEnter(const std::string& text, const ChatContext& context);

// What sending a chat request does with the box's text.
struct ChatSendDecision {
  bool send = false;      // the request goes out
  bool clearBox = false;  // the box is emptied (before the request is sent)
  std::string line;       // a log line (the abuse line, the room title's length line)
};
// opcode: REQ_LOBBY_CHAT, REQ_BANNER, REQ_WHISPER, REQ_ROOM_TITLE or REQ_ROOM_CHAT. pending: a reply
// is awaited. hasAbuse: the text holds a listed word.
ChatSendDecision CheckChatSend(uint32_t opcode, const std::string& text, ChatScreen screen, bool pending,
                               bool hasAbuse);
// The request's packet: the text, or for a whisper the target's name and the text.
void MakeChatPacket(Packet& packet, uint32_t opcode, const std::string& text, const std::string& target);

// The help lines the lobby or the waiting room shows when the notice text is not there.
const std::vector<std::string>& BuiltInHelpLines(ChatScreen screen);
// The lobby's pass line ("- %s") for the exact pass value; empty for any other value.
std::string PassLine(uint32_t passFlags);
// The waiting room's macro word of a digit (0 to 9), with or without left Alt held; null outside.
const char* ChatMacroWord(int digit, bool alt);

// What the chat input needs of its screen.
class ChatHost {
 public:
  virtual ~ChatHost() = default;
  virtual EditBox* GetChatBox() = 0;  // null while a popup has the keyboard
  virtual ChatLog* GetChatLog() = 0;  // null when the layout has none
  // The screen's SendRequest for a chat opcode (which calls ChatInput::Send).
  virtual void SendChatRequest(uint32_t opcode) = 0;
  virtual bool IsRoomMaster() { return false; }
  // F5: a press of the screen's announcer button.
  virtual void PressAnnouncer() {}
};

class ChatInput {
 public:
  explicit ChatInput(ChatScreen screen) : m_Screen(screen) {}

  // Enter, the scrolling keys and the lobby's F5; true when the key was one of them. The waiting
  // room's macros and function keys are OnMacroKey and the room's own.
  bool OnKeyDown(uint32_t vk, ChatHost& host);
  // Enter with the box's text.
  void OnEnter(ChatHost& host);
  // A chat request (the screen's SendRequest for the chat opcodes): the text is checked, the box
  // cleared and the request sent with its rule (throttle or awaited reply). True when it went out.
  bool Send(uint32_t opcode, ChatHost& host);
  // The waiting room's watched keys: index 28 left Ctrl, 29 left Alt (pressed or released).
  void OnWatchedKey(int index, bool pressed);
  // Digits with left Ctrl held: the box becomes "/word" and the room line goes out. True when the
  // key was a macro.
  bool OnMacroKey(uint32_t vk, ChatHost& host);
  bool IsCtrlHeld() const { return m_bCtrl; }
  bool IsAltHeld() const { return m_bAlt; }
  void ClearHeldKeys() { m_bCtrl = m_bAlt = false; }

  int32_t GetTargetMode() const { return m_nTargetMode; }
  void SetTargetMode(int32_t mode) { m_nTargetMode = mode; }
  // The log lines kept below the view before Enter scrolls (7 lobby, 5 waiting room).
  int32_t KeptLines() const { return m_Screen == ChatScreen::Lobby ? 7 : 5; }
  // Page Up / Page Down scroll by this many lines (1 lobby, 5 waiting room).
  int32_t PageLines() const { return m_Screen == ChatScreen::Lobby ? 1 : 5; }

  // The context of the running game for the rules.
  ChatContext MakeContext(ChatHost& host) const;

 private:
  ChatScreen m_Screen;
  int32_t m_nTargetMode = CHAT_TARGET_ALL;
  bool m_bCtrl = false;
  bool m_bAlt = false;
};
