// The game protocol's message table (opcodes, directions, send rules) and the typed writers and
// readers of the login and channel messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Network/GameData.h"
#include "Network/Packet.h"

enum Opcode : uint16_t {
  // Login and channels.
  REQ_GAME_LOGIN = 1000,
  ACK_GAME_LOGIN = 1001,
  REQ_CHANNEL_LIST = 1002,
  ACK_CHANNEL_LIST = 1003,
  REQ_CHANNEL_ENTER = 1004,
  ACK_CHANNEL_ENTER = 1005,
  REQ_ACCOUNT_LOGIN = 1007,
  ACK_ACCOUNT_LOGIN = 1008,
  REQ_ACCOUNT_KEY = 1009,
  ACK_ACCOUNT_KEY = 1010,
  REQ_GAME_KEY = 1011,
  ACK_GAME_KEY = 1012,
  EVT_ANNOUNCE = 1013,
  // Lobby.
  REQ_LOBBY_ENTER = 2000,
  ACK_LOBBY_ENTER = 2001,
  REQ_ROOM_LIST = 2002,
  ACK_ROOM_LIST = 2003,
  REQ_ROOM_CREATE = 2004,
  EVT_ROOM_ADDED = 2005,
  ACK_ROOM_CREATE = 2006,
  EVT_ROOM_REMOVED = 2007,
  EVT_ROOM_RETITLED = 2008,
  EVT_ROOM_UPDATE = 2009,
  REQ_USER_LIST = 2010,
  ACK_USER_LIST = 2011,
  REQ_LOBBY_CHAT = 2012,
  EVT_LOBBY_CHAT = 2013,
  EVT_LOBBY_CHAT2 = 2014,
  REQ_BANNER = 2015,
  EVT_BANNER = 2016,
  REQ_WHISPER = 2017,
  ACK_WHISPER = 2018,
  EVT_WHISPER = 2019,
  EVT_ROOM_STATE = 2020,
  REQ_LOBBY_LEAVE = 2021,
  ACK_LOBBY_LEAVE = 2022,
  EVT_ROOM_ROW_SONG = 2023,  // a lobby row's song (album in an album room), difficulty and speed
  REQ_SONG_LIST = 2024,
  EVT_ROOM_ROW_VALUES = 2025,
  REQ_MEGAPHONE = 2026,
  ACK_MEGAPHONE = 2027,
  // Room membership and chat.
  REQ_ROOM_TITLE = 3000,
  EVT_ROOM_TITLE = 3001,
  REQ_ROOM_JOIN = 3002,
  ACK_ROOM_JOIN = 3003,
  EVT_PLAYER_JOINED = 3004,
  REQ_ROOM_LEAVE = 3005,
  ACK_ROOM_LEAVE = 3006,
  EVT_PLAYER_LEFT = 3007,
  REQ_ROOM_KICK = 3008,
  EVT_SLOT_CHANGED = 3009,
  EVT_ROOM_EXPELLED = 3010,
  REQ_ROOM_CHAT = 3011,
  EVT_ROOM_CHAT = 3012,
  EVT_ROOM_CHAT2 = 3013,
  EVT_ROOM_GONE = 3014,
  // Room setup and play.
  REQ_ROOM_SONG = 4000,
  EVT_ROOM_SONG = 4001,
  REQ_ROOM_STAGE = 4002,  // the host's stage choice (versus and album rooms)
  EVT_ROOM_STAGE = 4003,  // the room's stage, as the server echoes it
  REQ_ROOM_TEAM = 4004,
  EVT_PLAYER_TEAM = 4005,
  REQ_ROOM_ITEM = 4006,
  EVT_PLAYER_ITEM = 4007,
  REQ_ROOM_READY = 4008,
  EVT_PLAYER_READY = 4009,
  REQ_GAME_START = 4010,
  ACK_GAME_START = 4011,
  REQ_GAME_LOADED = 4012,
  EVT_PLAYER_LOADED = 4013,
  REQ_GAME_SYNC = 4014,
  EVT_PLAYER_SYNC = 4015,
  REQ_GAME_RESULT = 4016,
  EVT_PLAYER_OUT = 4017,  // a player is out of the game (flag 0 for the local slot: forced out)
  EVT_GAME_RESULT = 4018,
  REQ_GAME_EXIT = 4021,
  EVT_BACK_TO_ROOM = 4022,
  REQ_ROOM_RINGS = 4023,  // the host's ring list
  EVT_ROOM_RINGS = 4024,  // the room's ring list
  REQ_SONG_CHECK = 4025,
  EVT_PLAYER_SONG_UNAVAILABLE = 4026,
  REQ_ROOM_ALBUM = 4027,  // the host's album choice
  EVT_ROOM_ALBUM = 4028,  // the room's album
  EVT_GAME_RESULT2 = 4029,
  REQ_MUSIC_LIST = 4030,
  ACK_MUSIC_LIST = 4031,
  EVT_MISSION_CLEAR = 4032,
  // Items, payment and transport.
  REQ_CASH = 5000,
  ACK_CASH = 5001,
  REQ_ITEM_SELL = 5002,  // sells the item of a bag slot
  ACK_ITEM_SELL = 5003,
  REQ_ITEM_WEAR = 5004,  // wears an item from the bag or takes one off into it
  ACK_ITEM_WEAR = 5005,
  REQ_LOBBY_AWAY = 5006,    // the player leaves the lobby for the shops, items, community or web pages
  REQ_LOBBY_RETURN = 5007,  // the player comes back to the lobby from those screens or the tutorial
  REQ_PAY_SONGS = 5010,     // the payment of a cart's songs, or of a gift
  ACK_PAY_SONGS = 5011,
  REQ_SONG_DOWNLOADED = 5012,
  REQ_PAY_CHARGE = 5013,  // a cash charge
  ACK_PAY_CHARGE = 5014,
  REQ_PAYMENT_ENTER = 5015,  // asks to go to the payment screen; the reply opens it
  ACK_PAYMENT_ENTER = 5016,
  REQ_GIFT_LIST = 5017,
  ACK_GIFT_LIST = 5018,
  REQ_GIFT_ACCEPT = 5019,    // accepts one gift
  REQ_ITEM_TRANSFER = 5023,  // moves a held item or song into the bag or the song list
  ACK_ITEM_TRANSFER = 5024,
  REQ_PASS_INFO = 5025,
  ACK_PASS_INFO = 5026,
  EVT_PLAYER_SONGS = 5027,
  REQ_GEM_BALANCE = 5028,  // the gem balance, asked when the lobby is entered
  ACK_GEM_BALANCE = 5029,
  EVT_PING = 6000,
  REQ_KEEPALIVE = 6001,
  REQ_DISCONNECT = 0xFFF0,
};

// The protocol's message table: every message the client sends or reads, with its name, its
// direction and, for the client's requests, how it is sent. Every send takes its rule from here
// (SendRequest); the dispatcher's list of server messages is the table's incoming rows; the test
// server keeps its own table, which a test compares with this one.
enum class MessageDirection : uint8_t {
  Out,   // a client request
  In,    // a server message
  Both,  // the ping, which both sides send
};

// How a client request is sent: awaiting its reply (opcode + 1), throttled by an interval, or
// neither. A throttled request carries the await flag as well, and registers no awaited reply.
struct RequestRule {
  uint8_t await;      // 1: the reply is awaited
  uint16_t interval;  // throttle in ms, 0 none
};

struct MessageInfo {
  uint16_t opcode;
  const char* name;
  MessageDirection direction;
  RequestRule rule;  // Out and Both: the usual way it is sent
};

// The way a request goes out when its rule depends on the sender: the usual form of the table, or
// the awaited form that two senders use instead (REQ_GAME_EXIT from the result screen, where the
// play screens throttle it; REQ_PASS_INFO from the free-pass screen, which the web-feature screen
// sends without awaiting).
enum class SendForm : uint8_t { Usual, Awaited };

// Every row, in opcode order.
const MessageInfo* GetMessageTable(size_t& count);
// The row of an opcode; null for an opcode outside the table.
const MessageInfo* FindMessage(uint16_t opcode);
// The rule of a client request in that form; null for an opcode the client does not send (or
// does not send in that form).
const RequestRule* FindRequestRule(uint16_t opcode, SendForm form = SendForm::Usual);
// True for an opcode of the table (either direction).
bool IsKnownOpcode(uint16_t opcode);
// True for a message the server sends: the incoming list (a received opcode outside it is ignored).
bool IsServerMessage(uint16_t opcode);

// Sends a built request through the game client with its rule from the table.
bool SendRequest(const Packet& packet, SendForm form = SendForm::Usual);

// Writers of the login and channel requests.
void MakeEmpty(Packet& packet, uint16_t opcode);
// REQ_ACCOUNT_LOGIN: account id, password. The packet is marked secret (wiped when destroyed).
void MakeAccountLogin(Packet& packet, const char* userId, const char* password);
// REQ_GAME_LOGIN: account id, password, login ticket. Marked secret.
void MakeGameLogin(Packet& packet, const char* userId, const char* password, uint32_t ticket);
// REQ_CHANNEL_ENTER: server number, channel id.
void MakeChannelEnter(Packet& packet, uint16_t serverNumber, uint16_t channelId);

// Readers of the login and channel replies; each reads its fields in order (missing fields read as
// 0) and returns false when the message was shorter than its fields.
struct KeyReply {
  uint8_t loginKey[SESSION_KEY_SIZE] = {};  // byte 0: the login mask byte
  uint8_t secondKey[SESSION_KEY2_SIZE] = {};
};
// ACK_ACCOUNT_KEY (login key block first) and ACK_GAME_KEY (second key block first).
bool ReadKeyReply(Packet& packet, KeyReply& out);
// Stores a key reply's blocks in GameData.
void StoreKeyReply(const KeyReply& reply);

struct AccountLoginReply {
  int32_t result = 0;   // 0 ok
  uint32_t ticket = 0;  // result 0 only
};
bool ReadAccountLoginReply(Packet& packet, AccountLoginReply& out);
// ACK_GAME_LOGIN: the signed result.
bool ReadGameLoginReply(Packet& packet, int32_t& result);

// ACK_CHANNEL_LIST: at most 300 rows are kept; the rows beyond them are read and dropped. The
// row places behind the count are left as they stand.
bool ReadChannelList(Packet& packet, ChannelTable& table);

struct ChannelEnterReply {
  int32_t result = 0;
  uint32_t songMode = 0;  // result 0
  uint32_t ranking = 0;   // result 0
  uint32_t reason = 0;    // result 1: 0 full, 1 choose another server
};
bool ReadChannelEnterReply(Packet& packet, ChannelEnterReply& out);

struct Announcement {
  char sender[64] = {};
  uint8_t kind = 0;
  char text[1024] = {};
};
bool ReadAnnounce(Packet& packet, Announcement& out);

// The typed writers and readers of the other message groups.
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"
#include "Network/ProtocolShop.h"
