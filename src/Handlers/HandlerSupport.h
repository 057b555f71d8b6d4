// What the handler files share: posting to the screen, notices and text lines, bounded text
// formatting, the target record of a slot, the item facts of rings and owned items; and the
// handlers of each message group, which the table in Handlers.cpp lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Handlers/Handlers.h"
#include "Network/ProtocolLobby.h"

namespace handlers {

constexpr size_t kLineSize = 256;  // a chat or notice line as the chat panes take it
// The notice popup's look for banner lines and the mission notice.
constexpr uint32_t kNoticePopupColour = 0xF0F0F0;
constexpr uint32_t kNoticePopupValue = 0xFA9F;

// {17, code, a, b} for the current screen.
void Post(HandlerContext& c, intptr_t code, intptr_t a = 0, intptr_t b = 0);
// The notice popup (kind 1) with the code and text, requested at once.
void Notice(HandlerContext& c, uint32_t code, const char* text);
// The notice popup through the message queue ({16, 1, text, 0}): it opens once the screen takes
// its messages, so it shows over the screen a handler has just requested.
void QueueNotice(HandlerContext& c, const char* text);
void Line(HandlerContext& c, const char* text, uint32_t a, uint32_t b);
bool Send(HandlerContext& c, const Packet& packet);
bool SendEmpty(HandlerContext& c, uint16_t opcode);

// printf into out (size bytes with the terminator); a text that does not fit is cut at a character
// boundary, so no double-byte character is split. Widths like %12s pad, they never cut.
void FormatText(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The longest start of text that fits the field, cut at a character boundary, terminated.
void CopyText(char* out, size_t size, const char* text);
template <size_t N>
void CopyText(char (&out)[N], const char* text) {
  CopyText(out, N, text);
}
// A string-table entry of the game's code page.
struct StringEntry {
  explicit StringEntry(uint32_t id);
  char text[256] = {};
};

// The record a slot names: the local record for the local slot, else the room record; null for a
// slot of 8 or more.
PlayerInfo* TargetRecord(HandlerContext& c, uint32_t slot);

// The counted flag and the owned-item list of an item: 0 and list 0 for an item the catalogue does
// not know (and list 0 for a list kind outside 0 to 3).
struct ItemFacts {
  uint8_t counted = 0;
  uint8_t list = 0;
};
ItemFacts GetItemFacts(HandlerContext& c, uint32_t itemId);
// A ring entry from a ring value: the item id in bits 0-27; count 1 when no bit of 28-31 is set.
RingEntry MakeRing(HandlerContext& c, uint32_t value);
// The four owned-item lists, rebuilt from the owned items (each list starts with one empty entry;
// the bag slot holding an item gets its count added).
void RebuildOwnedItems(HandlerContext& c, const std::vector<OwnedItemCount>& items);
// The line of the play pass named by the pass flags; null when the flags name none.
const char* PassText(uint32_t flags);
// The pass line "- %s" for the chat panes (code 0, 3) when the flags name a pass.
void PushPassLine(HandlerContext& c);

// Login and channels.
void OnGameLogin(HandlerContext& c, Packet& p);
void OnChannelList(HandlerContext& c, Packet& p);
void OnChannelEnter(HandlerContext& c, Packet& p);
void OnAccountLogin(HandlerContext& c, Packet& p);
void OnKeyReply(HandlerContext& c, Packet& p);
void OnAnnounce(HandlerContext& c, Packet& p);
// Lobby.
void OnLobbyEnter(HandlerContext& c, Packet& p);
void OnRoomList(HandlerContext& c, Packet& p);
void OnRoomAdded(HandlerContext& c, Packet& p);
void OnRoomCreate(HandlerContext& c, Packet& p);
void OnRoomRowEvent(HandlerContext& c, Packet& p);
void OnUserList(HandlerContext& c, Packet& p);
void OnLobbyChat(HandlerContext& c, Packet& p);
void OnBanner(HandlerContext& c, Packet& p);
void OnWhisperReply(HandlerContext& c, Packet& p);
void OnWhisper(HandlerContext& c, Packet& p);
void OnLobbyLeave(HandlerContext& c, Packet& p);
void OnMegaphone(HandlerContext& c, Packet& p);
// Room membership and chat.
void OnRoomTitle(HandlerContext& c, Packet& p);
void OnRoomJoin(HandlerContext& c, Packet& p);
void OnPlayerJoined(HandlerContext& c, Packet& p);
void OnRoomLeave(HandlerContext& c, Packet& p);
void OnPlayerLeft(HandlerContext& c, Packet& p);
void OnSlotChanged(HandlerContext& c, Packet& p);
void OnRoomLost(HandlerContext& c, Packet& p);
void OnRoomChat(HandlerContext& c, Packet& p);
// Room setup and play.
void OnRoomSong(HandlerContext& c, Packet& p);
void OnRoomStage(HandlerContext& c, Packet& p);
void OnPlayerSlotValue(HandlerContext& c, Packet& p);
void OnPlayerItem(HandlerContext& c, Packet& p);
void OnGameStart(HandlerContext& c, Packet& p);
void OnPlayerLoaded(HandlerContext& c, Packet& p);
void OnPlayerSync(HandlerContext& c, Packet& p);
void OnPlayerOut(HandlerContext& c, Packet& p);
void OnGameResult(HandlerContext& c, Packet& p);
void OnBackToRoom(HandlerContext& c, Packet& p);
void OnRoomRings(HandlerContext& c, Packet& p);
void OnRoomAlbum(HandlerContext& c, Packet& p);
void OnMusicList(HandlerContext& c, Packet& p);
void OnMissionClear(HandlerContext& c, Packet& p);
// Items, payment and transport.
void OnCash(HandlerContext& c, Packet& p);
void OnItemSell(HandlerContext& c, Packet& p);
void OnItemWear(HandlerContext& c, Packet& p);
void OnPaySongs(HandlerContext& c, Packet& p);
void OnPayCharge(HandlerContext& c, Packet& p);
void OnPaymentEnter(HandlerContext& c, Packet& p);
void OnGiftList(HandlerContext& c, Packet& p);
void OnItemTransfer(HandlerContext& c, Packet& p);
void OnPassInfo(HandlerContext& c, Packet& p);
void OnPlayerSongs(HandlerContext& c, Packet& p);
void OnGemBalance(HandlerContext& c, Packet& p);
void OnPing(HandlerContext& c, Packet& p);

}  // namespace handlers
