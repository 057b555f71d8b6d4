// The message table's send rules and the login and channel message writers and readers.
#include "Network/Protocol.h"

#include <algorithm>
#include <cstring>

#include "Network/GameClient.h"

namespace {

// Holds the protocol as one constant table and answers questions about opcodes from it, so the
// sending and receiving sides work from the same rows. A request is built by a writer, which sets
// the opcode and then appends fields in wire order, and SendRequest hands it to the game client.
// Replies go the other way: a reader pulls the fields in the same fixed order and reports through
// its return value whether the message was long enough. Readers fill their output even when they
// return false, so callers must check the return value before using a result.
constexpr MessageDirection OUT = MessageDirection::Out;
constexpr MessageDirection IN = MessageDirection::In;
constexpr MessageDirection BOTH = MessageDirection::Both;

// A row: the opcode's name is its enumerator's, so the two cannot differ.
// clang-format off
#define MESSAGE(opcode, direction, await, interval) {opcode, #opcode, direction, {await, interval}}
// clang-format on

// The whole protocol in opcode order. Server messages carry no rule ({0, 0}).
constexpr MessageInfo kMessages[] = {
    // Login and channels.
    MESSAGE(REQ_GAME_LOGIN, OUT, 1, 0),
    MESSAGE(ACK_GAME_LOGIN, IN, 0, 0),
    MESSAGE(REQ_CHANNEL_LIST, OUT, 1, 0),
    MESSAGE(ACK_CHANNEL_LIST, IN, 0, 0),
    MESSAGE(REQ_CHANNEL_ENTER, OUT, 1, 0),
    MESSAGE(ACK_CHANNEL_ENTER, IN, 0, 0),
    MESSAGE(REQ_ACCOUNT_LOGIN, OUT, 1, 0),
    MESSAGE(ACK_ACCOUNT_LOGIN, IN, 0, 0),
    MESSAGE(REQ_ACCOUNT_KEY, OUT, 1, 0),
    MESSAGE(ACK_ACCOUNT_KEY, IN, 0, 0),
    MESSAGE(REQ_GAME_KEY, OUT, 1, 0),
    MESSAGE(ACK_GAME_KEY, IN, 0, 0),
    MESSAGE(EVT_ANNOUNCE, IN, 0, 0),
    // Lobby.
    MESSAGE(REQ_LOBBY_ENTER, OUT, 1, 0),
    MESSAGE(ACK_LOBBY_ENTER, IN, 0, 0),
    MESSAGE(REQ_ROOM_LIST, OUT, 1, 0),
    MESSAGE(ACK_ROOM_LIST, IN, 0, 0),
    MESSAGE(REQ_ROOM_CREATE, OUT, 1, 3000),
    MESSAGE(EVT_ROOM_ADDED, IN, 0, 0),
    MESSAGE(ACK_ROOM_CREATE, IN, 0, 0),
    MESSAGE(EVT_ROOM_REMOVED, IN, 0, 0),
    MESSAGE(EVT_ROOM_RETITLED, IN, 0, 0),
    MESSAGE(EVT_ROOM_UPDATE, IN, 0, 0),
    MESSAGE(REQ_USER_LIST, OUT, 1, 0),
    MESSAGE(ACK_USER_LIST, IN, 0, 0),
    MESSAGE(REQ_LOBBY_CHAT, OUT, 1, 1000),
    MESSAGE(EVT_LOBBY_CHAT, IN, 0, 0),
    MESSAGE(EVT_LOBBY_CHAT2, IN, 0, 0),
    MESSAGE(REQ_BANNER, OUT, 1, 5000),
    MESSAGE(EVT_BANNER, IN, 0, 0),
    MESSAGE(REQ_WHISPER, OUT, 1, 1000),
    MESSAGE(ACK_WHISPER, IN, 0, 0),
    MESSAGE(EVT_WHISPER, IN, 0, 0),
    MESSAGE(EVT_ROOM_STATE, IN, 0, 0),
    MESSAGE(REQ_LOBBY_LEAVE, OUT, 1, 0),
    MESSAGE(ACK_LOBBY_LEAVE, IN, 0, 0),
    MESSAGE(EVT_ROOM_ROW_SONG, IN, 0, 0),
    MESSAGE(REQ_SONG_LIST, OUT, 0, 0),
    MESSAGE(EVT_ROOM_ROW_VALUES, IN, 0, 0),
    MESSAGE(REQ_MEGAPHONE, OUT, 1, 1000),
    MESSAGE(ACK_MEGAPHONE, IN, 0, 0),
    // Room membership and chat.
    MESSAGE(REQ_ROOM_TITLE, OUT, 1, 0),
    MESSAGE(EVT_ROOM_TITLE, IN, 0, 0),
    MESSAGE(REQ_ROOM_JOIN, OUT, 1, 0),
    MESSAGE(ACK_ROOM_JOIN, IN, 0, 0),
    MESSAGE(EVT_PLAYER_JOINED, IN, 0, 0),
    MESSAGE(REQ_ROOM_LEAVE, OUT, 1, 0),
    MESSAGE(ACK_ROOM_LEAVE, IN, 0, 0),
    MESSAGE(EVT_PLAYER_LEFT, IN, 0, 0),
    MESSAGE(REQ_ROOM_KICK, OUT, 1, 0),
    MESSAGE(EVT_SLOT_CHANGED, IN, 0, 0),
    MESSAGE(EVT_ROOM_EXPELLED, IN, 0, 0),
    MESSAGE(REQ_ROOM_CHAT, OUT, 1, 1000),
    MESSAGE(EVT_ROOM_CHAT, IN, 0, 0),
    MESSAGE(EVT_ROOM_CHAT2, IN, 0, 0),
    MESSAGE(EVT_ROOM_GONE, IN, 0, 0),
    // Room setup and play.
    MESSAGE(REQ_ROOM_SONG, OUT, 1, 0),
    MESSAGE(EVT_ROOM_SONG, IN, 0, 0),
    MESSAGE(REQ_ROOM_STAGE, OUT, 1, 1000),
    MESSAGE(EVT_ROOM_STAGE, IN, 0, 0),
    MESSAGE(REQ_ROOM_TEAM, OUT, 1, 1000),
    MESSAGE(EVT_PLAYER_TEAM, IN, 0, 0),
    MESSAGE(REQ_ROOM_ITEM, OUT, 1, 2000),
    MESSAGE(EVT_PLAYER_ITEM, IN, 0, 0),
    MESSAGE(REQ_ROOM_READY, OUT, 1, 1000),
    MESSAGE(EVT_PLAYER_READY, IN, 0, 0),
    MESSAGE(REQ_GAME_START, OUT, 1, 0),
    MESSAGE(ACK_GAME_START, IN, 0, 0),
    MESSAGE(REQ_GAME_LOADED, OUT, 0, 0),
    MESSAGE(EVT_PLAYER_LOADED, IN, 0, 0),
    MESSAGE(REQ_GAME_SYNC, OUT, 0, 0),
    MESSAGE(EVT_PLAYER_SYNC, IN, 0, 0),
    MESSAGE(REQ_GAME_RESULT, OUT, 0, 0),
    MESSAGE(EVT_PLAYER_OUT, IN, 0, 0),
    MESSAGE(EVT_GAME_RESULT, IN, 0, 0),
    MESSAGE(REQ_GAME_EXIT, OUT, 1, 5000),  // from the play screens; see kAwaitedForms
    MESSAGE(EVT_BACK_TO_ROOM, IN, 0, 0),
    MESSAGE(REQ_ROOM_RINGS, OUT, 1, 1000),
    MESSAGE(EVT_ROOM_RINGS, IN, 0, 0),
    MESSAGE(REQ_SONG_CHECK, OUT, 1, 0),
    MESSAGE(EVT_PLAYER_SONG_UNAVAILABLE, IN, 0, 0),
    MESSAGE(REQ_ROOM_ALBUM, OUT, 1, 0),
    MESSAGE(EVT_ROOM_ALBUM, IN, 0, 0),
    MESSAGE(EVT_GAME_RESULT2, IN, 0, 0),
    MESSAGE(REQ_MUSIC_LIST, OUT, 1, 0),
    MESSAGE(ACK_MUSIC_LIST, IN, 0, 0),
    MESSAGE(EVT_MISSION_CLEAR, IN, 0, 0),
    // Items, payment and transport.
    MESSAGE(REQ_CASH, OUT, 1, 0),
    MESSAGE(ACK_CASH, IN, 0, 0),
    MESSAGE(REQ_ITEM_SELL, OUT, 1, 0),
    MESSAGE(ACK_ITEM_SELL, IN, 0, 0),
    MESSAGE(REQ_ITEM_WEAR, OUT, 1, 0),
    MESSAGE(ACK_ITEM_WEAR, IN, 0, 0),
    MESSAGE(REQ_LOBBY_AWAY, OUT, 0, 0),
    MESSAGE(REQ_LOBBY_RETURN, OUT, 0, 0),
    MESSAGE(REQ_PAY_SONGS, OUT, 1, 0),
    MESSAGE(ACK_PAY_SONGS, IN, 0, 0),
    MESSAGE(REQ_SONG_DOWNLOADED, OUT, 0, 0),
    MESSAGE(REQ_PAY_CHARGE, OUT, 1, 0),
    MESSAGE(ACK_PAY_CHARGE, IN, 0, 0),
    MESSAGE(REQ_PAYMENT_ENTER, OUT, 1, 0),
    MESSAGE(ACK_PAYMENT_ENTER, IN, 0, 0),
    MESSAGE(REQ_GIFT_LIST, OUT, 1, 30000),
    MESSAGE(ACK_GIFT_LIST, IN, 0, 0),
    MESSAGE(REQ_GIFT_ACCEPT, OUT, 0, 0),
    MESSAGE(REQ_ITEM_TRANSFER, OUT, 1, 0),
    MESSAGE(ACK_ITEM_TRANSFER, IN, 0, 0),
    MESSAGE(REQ_PASS_INFO, OUT, 0, 0),  // from the web-feature screen; see kAwaitedForms
    MESSAGE(ACK_PASS_INFO, IN, 0, 0),
    MESSAGE(EVT_PLAYER_SONGS, IN, 0, 0),
    MESSAGE(REQ_GEM_BALANCE, OUT, 1, 0),
    MESSAGE(ACK_GEM_BALANCE, IN, 0, 0),
    // The client answers each ping with an empty ping of its own, at once.
    MESSAGE(EVT_PING, BOTH, 0, 0),
    MESSAGE(REQ_KEEPALIVE, OUT, 0, 0),
    // Leaving: its reply (0xFFF1) never comes; the server closes the connection, and the next
    // Connect empties the request list.
    MESSAGE(REQ_DISCONNECT, OUT, 1, 0),
};

#undef MESSAGE

// The awaited form of the two requests whose rule depends on the sender.
struct AwaitedForm {
  uint16_t opcode;
  RequestRule rule;
};
// Both entries have interval 0, so the request is awaited and not throttled. For REQ_GAME_EXIT the
// table's usual row is {1, 5000}, which throttles and registers no reply; the form here waits for
// opcode + 1, 4021 + 1 = 4022, EVT_BACK_TO_ROOM. An opcode missing from this list has no awaited
// form at all.
constexpr AwaitedForm kAwaitedForms[] = {
    {REQ_GAME_EXIT, {1, 0}},  // the result screen
    {REQ_PASS_INFO, {1, 0}},  // the free-pass screen
};

void CopyBlock(Packet& packet, uint8_t* out, size_t n) { packet.Read(out, n); }

}  // namespace

// The count comes from the array itself, so adding a row needs no second edit. The rows are
// static, so the pointer stays valid for the whole run.
const MessageInfo* GetMessageTable(size_t& count) {
  count = std::size(kMessages);
  return kMessages;
}

// A linear scan that returns the first match, so each opcode should have just one row. The other
// lookups below go through it.
const MessageInfo* FindMessage(uint16_t opcode) {
  for (const MessageInfo& m : kMessages)
    if (m.opcode == opcode) return &m;
  return nullptr;
}

// Awaited searches only the short list and does not fall back to the table: REQ_ROOM_CREATE has a
// usual rule but gives null in the awaited form. The returned pointer refers to static data and
// needs no release.
const RequestRule* FindRequestRule(uint16_t opcode, SendForm form) {
  if (form == SendForm::Awaited) {
    for (const AwaitedForm& f : kAwaitedForms)
      if (f.opcode == opcode) return &f.rule;
    return nullptr;
  }
  const MessageInfo* m = FindMessage(opcode);
  // Rows of direction In also hold a {0, 0} rule, so the direction has to be tested or a server
  // message would look like a sendable request. The ping is Both and passes, giving its {0, 0}:
  // sent at once, with no wait and no throttle.
  return m != nullptr && m->direction != MessageDirection::In ? &m->rule : nullptr;
}

bool IsKnownOpcode(uint16_t opcode) { return FindMessage(opcode) != nullptr; }

// Testing for "not Out" lets the ping through as well, so EVT_PING counts as a server message here
// and as a client request in FindRequestRule.
bool IsServerMessage(uint16_t opcode) {
  const MessageInfo* m = FindMessage(opcode);
  return m != nullptr && m->direction != MessageDirection::Out;
}

// Returns false when there is no game client, so callers can send before it exists or after it is
// gone without a check of their own.
bool SendRequest(const Packet& packet, SendForm form) {
  return g_pGameClient != nullptr && g_pGameClient->SendRequest(packet, form);
}

void MakeEmpty(Packet& packet, uint16_t opcode) { packet.Setup(opcode); }

void MakeAccountLogin(Packet& packet, const char* userId, const char* password) {
  packet.Setup(REQ_ACCOUNT_LOGIN);
  packet.SetSecret();
  packet.WriteString(userId);
  packet.WriteString(password);
}

void MakeGameLogin(Packet& packet, const char* userId, const char* password, uint32_t ticket) {
  packet.Setup(REQ_GAME_LOGIN);
  packet.SetSecret();
  packet.WriteString(userId);
  packet.WriteString(password);
  packet.WriteU32(ticket);
}

void MakeChannelEnter(Packet& packet, uint16_t serverNumber, uint16_t channelId) {
  packet.Setup(REQ_CHANNEL_ENTER);
  packet.WriteU16(serverNumber);
  packet.WriteU16(channelId);
}

// Both key replies carry the same two blocks after three skipped bytes, but in opposite order, so
// the opcode decides which block is filled first. No lengths are sent: the sizes of the KeyReply
// arrays set how many bytes are taken, and changing them changes the wire format.
bool ReadKeyReply(Packet& packet, KeyReply& out) {
  packet.ReadU16();  // ignored
  packet.ReadU8();   // ignored
  if (packet.GetOpcode() == ACK_GAME_KEY) {
    CopyBlock(packet, out.secondKey, sizeof out.secondKey);
    CopyBlock(packet, out.loginKey, sizeof out.loginKey);
  } else {
    // Reached for every opcode other than ACK_GAME_KEY, so the caller must pass only the two key
    // replies.
    CopyBlock(packet, out.loginKey, sizeof out.loginKey);
    CopyBlock(packet, out.secondKey, sizeof out.secondKey);
  }
  return !packet.IsReadShort();
}

// Copies without looking at the contents, so call it only after ReadKeyReply returned true;
// otherwise incomplete keys replace the session keys in g_GameData.
void StoreKeyReply(const KeyReply& reply) {
  std::memcpy(g_GameData.m_SessionKey, reply.loginKey, sizeof reply.loginKey);
  std::memcpy(g_GameData.m_SessionKey2, reply.secondKey, sizeof reply.secondKey);
}

// Missing fields read as 0 and 0 means success, so an empty message yields result 0 with ticket 0.
// Only the false return tells it from a real login.
bool ReadAccountLoginReply(Packet& packet, AccountLoginReply& out) {
  out.result = packet.ReadS32();
  // The ticket is on the wire only for result 0. Reading it after a failure would run past the end
  // and turn a valid refusal into a short message.
  out.ticket = out.result == 0 ? packet.ReadU32() : 0;
  return !packet.IsReadShort();
}

// As with the account login, a missing result reads as 0, so test the return value first.
bool ReadGameLoginReply(Packet& packet, int32_t& result) {
  result = packet.ReadS32();
  return !packet.IsReadShort();
}

bool ReadChannelList(Packet& packet, ChannelTable& table) {
  uint32_t count = packet.ReadU32();
  // The announced count is capped before any row is stored, which keeps the writes below inside
  // the table: a count of 305 stores 300 rows and reads five more without storing them.
  uint32_t kept = std::min<uint32_t>(count, CHANNEL_ROWS);
  for (uint32_t i = 0; i < count; ++i) {
    // Each row is read into a local first, so a row cut off halfway never overwrites a place in
    // the table.
    ChannelRow row;
    row.m_wServer = packet.ReadU16();
    row.m_wChannelId = packet.ReadU16();
    row.m_nCapacity = packet.ReadU32();
    row.m_nUsers = packet.ReadU32();
    row.m_byOpen = packet.ReadU8();
    // This also bounds the loop: an absurdly large count stops at the first row the message cannot
    // fill. With a count of 5 and a message ending inside row index 3, kept becomes 3 and rows 0
    // to 2 stay. If it ends at index 302, the minimum leaves kept at 300.
    if (packet.IsReadShort()) {
      // The message ended inside the rows: keep only the rows that arrived whole.
      kept = std::min(kept, i);
      break;
    }
    if (i < kept) table.m_Rows[i] = row;
  }
  // Rows behind the new count may still hold an earlier list, so m_nCount is the only guide to
  // which rows are current. It is set even when the function returns false, and the whole rows
  // remain usable.
  table.m_nCount = kept;
  return !packet.IsReadShort();
}

// Results other than 0 and 1 have no further fields. Fields that do not belong to the result keep
// whatever the caller passed in, so use a fresh ChannelEnterReply for each message.
bool ReadChannelEnterReply(Packet& packet, ChannelEnterReply& out) {
  out.result = packet.ReadS32();
  if (out.result == 0) {
    out.songMode = packet.ReadU32();
    out.ranking = packet.ReadU32();
  } else if (out.result == 1) {
    out.reason = packet.ReadU32();
  }
  return !packet.IsReadShort();
}

// The kind byte sits between the two strings, so the sender has to be read before it can be
// reached. Each ReadString is given the size of its own buffer.
bool ReadAnnounce(Packet& packet, Announcement& out) {
  packet.ReadString(out.sender, sizeof out.sender);
  out.kind = packet.ReadU8();
  packet.ReadString(out.text, sizeof out.text);
  return !packet.IsReadShort();
}
