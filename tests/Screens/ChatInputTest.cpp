// The chat input's rules without a window: what Enter makes of a text in the lobby and in the
// waiting room (banner lines, whispers, room titles, help, ordinary lines), what sending does with
// it, the macro words and the pass line.
#include "Screens/ChatInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Network/Packet.h"
#include "Network/Protocol.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"

namespace {

// Checks the chat rules as plain functions whose results are compared field by field.
// ParseChatEnter turns a text and a ChatContext into an opcode, the text for the box, a whisper
// target and lines to show; CheckChatSend decides whether an opcode and its text go out;
// MakeChatPacket writes them into a Packet. The tests feed these steps separately with
// hand-written inputs, so one step's result is not carried into the next. Lobby and Waiting return
// a new context by value, so a test can change its copy without touching another test.
ChatContext Lobby(const std::string& ownName = "Bobby") {
  ChatContext c;
  c.screen = ChatScreen::Lobby;
  c.ownName = ownName;
  return c;
}

// Starts from Lobby(), so the player is "Bobby" here too and the two contexts differ only in
// screen and roomMaster.
ChatContext Waiting(bool master) {
  ChatContext c = Lobby();
  c.screen = ChatScreen::Waiting;
  c.roomMaster = master;
  return c;
}

TEST(ChatInputTest, EnterTurnsTheTextIntoItsRequest) {
  ChatContext announcer = Lobby();
  announcer.announceRight = true;
  ChatContext whisperMode = Lobby();
  // In this mode a text without a slash command becomes a whisper. The decision's whisperTarget
  // stays empty although currentTarget is "Alice": in these cases only "/w name" fills it.
  whisperMode.targetMode = CHAT_TARGET_WHISPER;
  whisperMode.currentTarget = "Alice";
  ChatContext whisperToSelf = whisperMode;
  whisperToSelf.currentTarget = "Bobby";
  // With "Bobby" in Lobby(), this gives a pair where one name is the start of the other. Both
  // directions must still whisper, so the check for whispering to oneself has to compare whole
  // names, not prefixes.
  ChatContext bob = Lobby("Bob");
  // The two sides of the name limit. With 20 bytes the whisper goes out; with 21 the text falls
  // back to ordinary chat, and the box keeps the name and message but loses the "/w ".
  const std::string name21(21, 'n'), name20(20, 'n');
  struct Case {
    const char* what;
    ChatContext context;
    std::string text;
    // 0 means that Enter produces no request, whether the text was refused, incomplete or answered
    // on the spot with lines.
    uint32_t opcode;
    // The text with its command taken off: "/N big news" leaves "big news". It is empty where the
    // input is dropped, except for the lobby's help, which keeps "/help".
    std::string box;
    std::string target;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"an ordinary line", Lobby(), "hello all", REQ_LOBBY_CHAT, "hello all", "", {}},
      {"an ordinary room line", Waiting(false), "hello room", REQ_ROOM_CHAT, "hello room", "", {}},
      {"a banner line", announcer, "/N big news", REQ_BANNER, "big news", "", {}},
      {"a banner line typed in Korean mode", announcer, "/\xA4\xCC big news", REQ_BANNER, "big news", "", {}},
      {"no banner without the right", Lobby(), "/n big news", REQ_LOBBY_CHAT, "/n big news", "", {}},
      {"no banner in the room", Waiting(false), "/n big news", REQ_ROOM_CHAT, "/n big news", "", {}},
      {"a whisper", Lobby(), "/w Alice see you", REQ_WHISPER, "see you", "Alice", {}},
      {"a whisper, any letter case", Lobby(), "/W Alice hi", REQ_WHISPER, "hi", "Alice", {}},
      {"a whisper from the room", Waiting(false), "/w Alice hi", REQ_WHISPER, "hi", "Alice", {}},
      {"a name of 20 bytes", Lobby(), "/w " + name20 + " hi", REQ_WHISPER, "hi", name20, {}},
      {"a name without a message", Lobby(), "/w Alice", 0, "", "", {}},
      {"a whisper to oneself", Lobby(), "/w Bobby hi", 0, "", "", {}},
      {"a name that the own name begins with", Lobby(), "/w Bob hi", REQ_WHISPER, "hi", "Bob", {}},
      {"a name that begins with the own name", bob, "/w Bobby hi", REQ_WHISPER, "hi", "Bobby", {}},
      {"a name of 21 bytes is ordinary chat", Lobby(), "/w " + name21 + " hi", REQ_LOBBY_CHAT, name21 + " hi", "", {}},
      {"a room title in the lobby", Lobby(), "/r New name", 0, "", "", {plat::StringResource(169)}},
      {"a room title from the master", Waiting(true), "/R New name", REQ_ROOM_TITLE, "New name", "", {}},
      {"a room title from another player", Waiting(false), "/r New name", 0, "", "", {"You dont have authority"}},
      {"the lobby's help stays in the box", Lobby(), "/help", 0, "/help", "", BuiltInHelpLines(ChatScreen::Lobby)},
      {"the room's help empties it", Waiting(false), "/h", 0, "", "", BuiltInHelpLines(ChatScreen::Waiting)},
      {"a whisper in whisper mode", whisperMode, "psst", REQ_WHISPER, "psst", "", {}},
      {"whisper mode to oneself", whisperToSelf, "psst", 0, "", "", {}},
  };
  for (const Case& c : cases) {
    const ChatDecision d = ParseChatEnter(c.text, c.context);
    EXPECT_EQ(d.opcode, c.opcode) << c.what;
    EXPECT_EQ(d.boxText, c.box) << c.what;
    EXPECT_EQ(d.whisperTarget, c.target) << c.what;
    EXPECT_EQ(d.lines, c.lines) << c.what;
  }
  // The help cases above take their expected lines from this same function, so they would also
  // pass if it returned nothing. The fixed sizes rule that out.
  EXPECT_EQ(BuiltInHelpLines(ChatScreen::Lobby).size(), 4u);
  EXPECT_EQ(BuiltInHelpLines(ChatScreen::Waiting).size(), 8u);
}

TEST(ChatInputTest, HelpTakesTheNoticeTextWhenItIsThereAndTheLobbyAddsThePassLine) {
  ChatContext c = Lobby();
  c.noticeReady = true;
  c.noticeLines = {"line one", "line two"};
  c.passFlags = 8;
  ChatDecision d = ParseChatEnter("/help", c);
  // Two notice lines plus the pass line make three. The notice replaces the four built-in lines
  // instead of following them. The assert stops the test before lines[2] could be read out of
  // range.
  ASSERT_EQ(d.lines.size(), 3u);
  EXPECT_EQ(d.lines[0], "line one");
  EXPECT_EQ(d.lines[2], PassLine(8));
  // passFlags is still 8, so the exact match below shows that the room leaves the pass line out
  // even when there is one to show.
  c.screen = ChatScreen::Waiting;
  d = ParseChatEnter("/help", c);
  EXPECT_EQ(d.lines, (std::vector<std::string>{"line one", "line two"}));

  EXPECT_EQ(PassLine(8), std::string("- ") + plat::Lit("1일동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다."));
  // Different flag values can share a line: 256 reads as 64, and 1056, which is 1024 + 32, reads
  // as 1024. Values without a line give an empty string, not null.
  EXPECT_EQ(PassLine(256), PassLine(64));
  EXPECT_EQ(PassLine(1056), PassLine(1024));
  for (uint32_t other : {0u, 1u, 3u, 2048u}) EXPECT_EQ(PassLine(other), "") << other;
}

TEST(ChatInputTest, SendingChecksTheTextAndLosesItOnceChecked) {
  struct Case {
    const char* what;
    uint32_t opcode;
    std::string text;
    ChatScreen screen;
    // Both are inputs: the caller has already found out whether a reply is awaited and whether the
    // text holds an abuse word. Pending holds back the room's lines and titles but not the lobby's
    // line; abuse is ignored for a banner.
    bool pending, abuse;
    // Separate results, because a text can be lost without being sent: an abuse word clears the
    // box, while an empty text, an awaited reply or a title that is too long leaves it as it was.
    bool send, clear;
    std::string line;
  };
  // The title limit counts bytes: 21 still go out, 22 are refused with a line and stay in the box
  // to be shortened.
  const std::string title21(21, 't'), title22(22, 't');
  const std::vector<Case> cases = {
      {"a lobby line", REQ_LOBBY_CHAT, "hi", ChatScreen::Lobby, false, false, true, true, ""},
      {"an empty box", REQ_LOBBY_CHAT, "", ChatScreen::Lobby, false, false, false, false, ""},
      {"the lobby sends while a reply is awaited", REQ_LOBBY_CHAT, "hi", ChatScreen::Lobby, true, false, true, true,
       ""},
      {"the room does not", REQ_ROOM_CHAT, "hi", ChatScreen::Waiting, true, false, false, false, ""},
      {"an abuse word in the lobby", REQ_LOBBY_CHAT, "bad", ChatScreen::Lobby, false, true, false, true, "[BAD WORD!]"},
      {"an abuse word in the room", REQ_ROOM_CHAT, "bad", ChatScreen::Waiting, false, true, false, true, "[Censored]"},
      {"an abuse word in a whisper", REQ_WHISPER, "bad", ChatScreen::Lobby, false, true, false, true, "[BAD WORD!]"},
      {"a banner line is not filtered", REQ_BANNER, "bad", ChatScreen::Lobby, false, true, true, true, ""},
      {"an empty banner", REQ_BANNER, "", ChatScreen::Lobby, false, false, false, false, ""},
      {"a title of 21 bytes", REQ_ROOM_TITLE, title21, ChatScreen::Waiting, false, false, true, true, ""},
      {"a title of 22 bytes", REQ_ROOM_TITLE, title22, ChatScreen::Waiting, false, false, false, false,
       "[Info]Room name should not exceed 10-21 characters"},
      {"a title while a reply is awaited", REQ_ROOM_TITLE, "t", ChatScreen::Waiting, true, false, false, false, ""},
      {"a title with an abuse word", REQ_ROOM_TITLE, "bad", ChatScreen::Waiting, false, true, false, true, ""},
  };
  for (const Case& c : cases) {
    const ChatSendDecision d = CheckChatSend(c.opcode, c.text, c.screen, c.pending, c.abuse);
    EXPECT_EQ(d.send, c.send) << c.what;
    EXPECT_EQ(d.clearBox, c.clear) << c.what;
    EXPECT_EQ(d.line, c.line) << c.what;
  }
}

TEST(ChatInputTest, APacketCarriesTheTextAndAWhisperItsTargetFirst) {
  Packet packet;
  MakeChatPacket(packet, REQ_WHISPER, "see you", "Alice");
  EXPECT_EQ(packet.GetOpcode(), REQ_WHISPER);
  // ReadString moves on through the packet, so the order of the reads is the order on the wire:
  // target, then text.
  char text[64] = {};
  packet.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "Alice");
  packet.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "see you");
  // Reuses the packet that was just read, so MakeChatPacket has to start it afresh. An empty
  // target is not written for a room line, or the next read would give "" instead of "/good". The
  // slash also stays, since commands are not parsed at this step.
  MakeChatPacket(packet, REQ_ROOM_CHAT, "/good", "");
  EXPECT_EQ(packet.GetOpcode(), REQ_ROOM_CHAT);
  packet.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "/good");
}

TEST(ChatInputTest, TheMacroWordsOfTheDigits) {
  EXPECT_STREQ(ChatMacroWord(0, false), "good");
  EXPECT_STREQ(ChatMacroWord(0, true), "...");
  EXPECT_STREQ(ChatMacroWord(1, false), "!");
  EXPECT_STREQ(ChatMacroWord(1, true), "hello");
  EXPECT_STREQ(ChatMacroWord(9, false), "DOK");
  EXPECT_STREQ(ChatMacroWord(9, true), "ahh");
  // The digits run from 0 to 9, with two words for a digit chosen by the flag. An index just
  // outside either end gives null, so a caller has to check before using the word.
  EXPECT_EQ(ChatMacroWord(10, false), nullptr);
  EXPECT_EQ(ChatMacroWord(-1, true), nullptr);
}

}  // namespace
