// The handler table, its installation on the game client, and the helpers the handler files share.
#include "Handlers/Handlers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "Handlers/HandlerSupport.h"
#include "Network/GameClient.h"
#include "Network/PlayPass.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Vocabulary/StateIds.h"

// Routes server messages to their handlers by opcode and holds the helpers those handlers share.
// One constant table feeds both HandleMessage and the closures that InstallHandlers puts on the
// game client, so the two paths reach the same functions. A handler works through its
// HandlerContext: it changes the records the context points at, then reports through the host by
// way of Post, Line, Notice and Send. The two globals here are what a default context points at
// for the waiting room's state.
WaitingRoomMarks g_WaitingRoomMarks;
int32_t g_nPlaySetting = 0;

const char* const kChatMacros[CHAT_MACRO_COUNT] = {
    "!",     "?",     "love u", "321", "~",  "!!",   "hate", "lucky", "DOK", "good",
    "hello", "start", "ready",  "ok",  "no", "hehe", "haha", "keke",  "ahh", "...",
};

namespace {

using namespace handlers;

// A function may stand under several opcodes; OnRoomRowEvent, for one, reads the packet's opcode
// to tell which event arrived. FindHandler stops at the first match, so it would never reach a
// second row with the same opcode.
constexpr HandlerEntry kHandlers[] = {
    {ACK_GAME_LOGIN, OnGameLogin},
    {ACK_CHANNEL_LIST, OnChannelList},
    {ACK_CHANNEL_ENTER, OnChannelEnter},
    {ACK_ACCOUNT_LOGIN, OnAccountLogin},
    {ACK_ACCOUNT_KEY, OnKeyReply},
    {ACK_GAME_KEY, OnKeyReply},
    {EVT_ANNOUNCE, OnAnnounce},
    {ACK_LOBBY_ENTER, OnLobbyEnter},
    {ACK_ROOM_LIST, OnRoomList},
    {EVT_ROOM_ADDED, OnRoomAdded},
    {ACK_ROOM_CREATE, OnRoomCreate},
    {EVT_ROOM_REMOVED, OnRoomRowEvent},
    {EVT_ROOM_RETITLED, OnRoomRowEvent},
    {EVT_ROOM_UPDATE, OnRoomRowEvent},
    {ACK_USER_LIST, OnUserList},
    {EVT_LOBBY_CHAT, OnLobbyChat},
    {EVT_LOBBY_CHAT2, OnLobbyChat},
    {EVT_BANNER, OnBanner},
    {ACK_WHISPER, OnWhisperReply},
    {EVT_WHISPER, OnWhisper},
    {EVT_ROOM_STATE, OnRoomRowEvent},
    {ACK_LOBBY_LEAVE, OnLobbyLeave},
    {EVT_ROOM_ROW_SONG, OnRoomRowEvent},
    {EVT_ROOM_ROW_VALUES, OnRoomRowEvent},
    {ACK_MEGAPHONE, OnMegaphone},
    {EVT_ROOM_TITLE, OnRoomTitle},
    {ACK_ROOM_JOIN, OnRoomJoin},
    {EVT_PLAYER_JOINED, OnPlayerJoined},
    {ACK_ROOM_LEAVE, OnRoomLeave},
    {EVT_PLAYER_LEFT, OnPlayerLeft},
    {EVT_SLOT_CHANGED, OnSlotChanged},
    {EVT_ROOM_EXPELLED, OnRoomLost},
    {EVT_ROOM_CHAT, OnRoomChat},
    {EVT_ROOM_CHAT2, OnRoomChat},
    {EVT_ROOM_GONE, OnRoomLost},
    {EVT_ROOM_SONG, OnRoomSong},
    {EVT_ROOM_STAGE, OnRoomStage},
    {EVT_PLAYER_TEAM, OnPlayerSlotValue},
    {EVT_PLAYER_ITEM, OnPlayerItem},
    {EVT_PLAYER_READY, OnPlayerSlotValue},
    {ACK_GAME_START, OnGameStart},
    {EVT_PLAYER_LOADED, OnPlayerLoaded},
    {EVT_PLAYER_SYNC, OnPlayerSync},
    {EVT_PLAYER_OUT, OnPlayerOut},
    {EVT_GAME_RESULT, OnGameResult},
    {EVT_BACK_TO_ROOM, OnBackToRoom},
    {EVT_ROOM_RINGS, OnRoomRings},
    {EVT_PLAYER_SONG_UNAVAILABLE, OnPlayerSlotValue},
    {EVT_ROOM_ALBUM, OnRoomAlbum},
    {EVT_GAME_RESULT2, OnGameResult},
    {ACK_MUSIC_LIST, OnMusicList},
    {EVT_MISSION_CLEAR, OnMissionClear},
    {ACK_CASH, OnCash},
    {ACK_ITEM_SELL, OnItemSell},
    {ACK_ITEM_WEAR, OnItemWear},
    {ACK_PAY_SONGS, OnPaySongs},
    {ACK_PAY_CHARGE, OnPayCharge},
    {ACK_PAYMENT_ENTER, OnPaymentEnter},
    {ACK_GIFT_LIST, OnGiftList},
    {ACK_ITEM_TRANSFER, OnItemTransfer},
    {ACK_PASS_INFO, OnPassInfo},
    {EVT_PLAYER_SONGS, OnPlayerSongs},
    {ACK_GEM_BALANCE, OnGemBalance},
    {EVT_PING, OnPing},
};

}  // namespace

const HandlerEntry* GetHandlerTable(size_t& count) {
  count = std::size(kHandlers);
  return kHandlers;
}

MessageHandler FindHandler(uint16_t opcode) {
  for (const HandlerEntry& entry : kHandlers)
    if (entry.opcode == opcode) return entry.handler;
  return nullptr;
}

bool HandleMessage(HandlerContext& context, Packet& packet) {
  MessageHandler handler = FindHandler(packet.GetOpcode());
  if (handler == nullptr) return false;
  // The closures of InstallHandlers make no such call, so a packet that comes through them must
  // already have its cursors set.
  packet.InitPointers();
  handler(context, packet);
  return true;
}

void InstallHandlers(GameClient& client, HandlerContext& context) {
  for (const HandlerEntry& entry : kHandlers) {
    // The closure holds the context's address, not a copy, so a later change to a field such as
    // host takes effect without installing again.
    HandlerContext* target = &context;
    MessageHandler handler = entry.handler;
    client.SetHandler(entry.opcode, [target, handler](Packet& packet) { handler(*target, packet); });
  }
}

void RemoveHandlers(GameClient& client) {
  for (const HandlerEntry& entry : kHandlers) client.SetHandler(entry.opcode, nullptr);
}

void ClearRoom(HandlerContext& context) {
  CurrentRoom& room = context.data->m_Room;
  // The slot states choose which player records are cleared, so this loop must run before Zero
  // wipes them. Records of slots in a state other than 1 stay as they are.
  for (int slot = 0; slot < ROOM_SLOTS; ++slot)
    if (room.m_bySlotState[slot] == 1) context.room[slot].Clear();
  room.Zero();
}

void LeaveRoom(HandlerContext& context) {
  PlayerInfo& me = *context.me;
  // ClearRoom works on the slot records, not on the local one, so the local fields are put back
  // here.
  me.SetSlot(0);
  me.SetMaster(0);
  me.SetTeam(0);
  me.SetReady(0);
  me.SetSongUnavailable(0);
  if (me.m_byPlayState != 0) {
    me.SetPlayState(0);
    me.ResetScore(true);
  }
  ClearRoom(context);
}

namespace handlers {

void Post(HandlerContext& c, intptr_t code, intptr_t a, intptr_t b) { c.host->PostMessage(MSG_PACKET, code, a, b); }

void Notice(HandlerContext& c, uint32_t code, const char* text) { c.host->RequestPopup(POPUP_MESSAGE, code, text); }

void QueueNotice(HandlerContext& c, const char* text) {
  // The pointer travels as an integer. The queue copies the text for this message kind, so the
  // caller's buffer need not outlive the call.
  c.host->PostMessage(MSG_OPEN_POPUP, POPUP_MESSAGE, reinterpret_cast<intptr_t>(text), 0);
}

void Line(HandlerContext& c, const char* text, uint32_t a, uint32_t b) { c.host->PushTextLine(text, a, b); }

bool Send(HandlerContext& c, const Packet& packet) { return c.host->SendRequest(packet); }

bool SendEmpty(HandlerContext& c, uint16_t opcode) {
  Packet packet;
  MakeEmpty(packet, opcode);
  return Send(c, packet);
}

void FormatText(char* out, size_t size, const char* format, ...) {
  if (size == 0) return;
  // The whole text first, so that the cut sees the character that the field would split.
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy. A negative length,
  // which is how vsnprintf reports an error, ends as an empty text.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  CopyText(out, size, text.c_str());
}

void CopyText(char* out, size_t size, const char* text) {
  if (size == 0) return;
  const std::string_view view(text != nullptr ? text : "");
  // One byte is kept for the terminator. With size 8 and four double-byte characters the limit is
  // 7, which would split the fourth, so 6 bytes are copied. A null text gives an empty field.
  const size_t length = plat::CutAtCharBoundary(view, size - 1);
  std::memcpy(out, view.data(), length);
  out[length] = 0;
}

// The entry is copied into the object's own array, so text is valid for as long as the object
// lives; a temporary passed as an argument lasts until that call returns.
StringEntry::StringEntry(uint32_t id) { CopyText(text, sizeof text, plat::StringResource(id).c_str()); }

PlayerInfo* TargetRecord(HandlerContext& c, uint32_t slot) {
  if (slot >= ROOM_SLOTS) return nullptr;
  // For the local slot the room array's entry is passed over, so what a handler writes for the
  // local player lands in the local record.
  return slot == c.me->m_bySlot ? c.me : &c.room[slot];
}

ItemFacts GetItemFacts(HandlerContext& c, uint32_t itemId) {
  ItemFacts facts;
  if (c.items == nullptr || !c.items->IsKnownItem(itemId)) return facts;
  const ItemRecord* item = c.items->GetItem(itemId);
  facts.counted = item->m_byCounted;
  // RebuildOwnedItems uses this value as an index into the four lists, so it must stay within 0 to
  // 3.
  facts.list = item->m_byListKind <= 3 ? item->m_byListKind : 0;
  return facts;
}

RingEntry MakeRing(HandlerContext& c, uint32_t value) {
  RingEntry ring;
  // For example, 0x00000123 gives id 0x123 with count 1, while 0x10000123 gives the same id with
  // count 0.
  ring.m_nValue = value & 0x0FFFFFFF;
  ring.m_wCount = value < 0x10000000 ? 1 : 0;
  const ItemFacts facts = GetItemFacts(c, ring.m_nValue);
  ring.m_byCounted = facts.counted;
  ring.m_byListKind = facts.list;
  return ring;
}

void RebuildOwnedItems(HandlerContext& c, const std::vector<OwnedItemCount>& items) {
  for (std::vector<OwnedItem>& list : c.data->m_vItemLists) {
    list.clear();
    list.push_back(OwnedItem{});
  }
  for (const OwnedItemCount& owned : items) {
    const uint16_t count = static_cast<uint16_t>(owned.m_nCount & 0xFFFF);
    const int32_t id = static_cast<int32_t>(owned.m_nItemId);
    // An empty bag slot holds no item, so id 0 is never counted into one.
    const int slot = id != 0 ? c.inventory->FindItem(id) : -1;
    // This adds to what the slot already has, so running the rebuild twice over an unchanged bag
    // would count the items twice. OnLobbyEnter sets the slots afresh first.
    if (slot >= 0) c.inventory->AddCount(slot, count);
    const ItemFacts facts = GetItemFacts(c, owned.m_nItemId);
    OwnedItem entry;
    entry.m_nItemId = owned.m_nItemId;
    entry.m_wCount = count;
    // 0xFF marks an owned item that lies in no bag slot.
    entry.m_bySlot = slot >= 0 ? static_cast<uint8_t>(slot) : 0xFF;
    entry.m_byCounted = facts.counted;
    c.data->m_vItemLists[facts.list].push_back(entry);
  }
}

const char* PassText(uint32_t flags) {
  const PlayPass* pass = FindPlayPass(flags);
  // A weekend pass gives null as well, so PushPassLine writes nothing for it.
  return pass != nullptr && !pass->weekend ? plat::Lit(pass->description) : nullptr;
}

void PushPassLine(HandlerContext& c) {
  const char* pass = PassText(c.data->m_nPassFlags);
  if (pass == nullptr) return;
  char line[kLineSize];
  FormatText(line, sizeof line, "- %s", pass);
  Line(c, line, 0, SCREEN_LOBBY);
}

}  // namespace handlers
