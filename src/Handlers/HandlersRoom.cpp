// The handlers of room membership and room chat: the title, joining and leaving, players joining
// and leaving, slot changes, losing the room, and room chat with its macros.
#include <cstring>

#include "Handlers/HandlerSupport.h"
#include "Platform/Text.h"
#include "Vocabulary/StateIds.h"

namespace handlers {

namespace {

constexpr int32_t kResultWrongPassword = -3;

// The notice of a refused join; null for a result that brings none.
const char* JoinRefusal(int32_t result) {
  switch (result) {
    case -1:
      return plat::Lit("如跳出［失败］提示信息，请咨询客服");
    case -2:
      return "Cant join single room";
    case -3:
      return "WRONG PASSW";
    case -4:
    case -6:
      return "ROOM FULL!!";
    case -5:
      return "Game is started";
    case -7:
      return "Song error";
    default:
      return nullptr;
  }
}

// The slot number of a room chat's speaker: the local player's or the first room record's whose
// name is the nickname; -1 when nobody in the room has it.
int SpeakerSlot(const HandlerContext& c, const char* nickname) {
  if (nickname[0] == 0) return -1;
  if (std::strcmp(c.me->m_szName, nickname) == 0) return c.me->m_bySlot < ROOM_SLOTS ? c.me->m_bySlot : -1;
  for (int slot = 0; slot < ROOM_SLOTS; ++slot)
    if (std::strcmp(c.room[slot].m_szName, nickname) == 0) return slot;
  return -1;
}

// A player of the room is gone from the waiting room: the line, the slot open, one player less.
void RemovePlayer(HandlerContext& c, uint8_t slot, const char* format) {
  char line[kLineSize];
  FormatText(line, sizeof line, format, c.room[slot].m_szName);
  Line(c, line, 0, SCREEN_WAITING);
  CurrentRoom& room = c.data->m_Room;
  room.m_bySlotState[slot] = 0;
  c.room[slot].Clear();
  --room.m_nPlayerCount;
}

}  // namespace

void OnRoomTitle(HandlerContext& c, Packet& p) {
  ReadRoomTitle(p, c.data->m_Room.m_szTitle);
  Post(c, EVT_ROOM_TITLE);
}

void OnRoomJoin(HandlerContext& c, Packet& p) {
  RoomJoinReply reply;
  ReadRoomJoinReply(p, reply);
  if (reply.m_nResult != 0) {
    const char* refusal = JoinRefusal(reply.m_nResult);
    if (refusal == nullptr) return;
    Notice(c, 0, refusal);
    Post(c, ACK_ROOM_JOIN, reply.m_nResult == kResultWrongPassword ? ACK_ROOM_JOIN : 0);
    return;
  }
  PlayerInfo& me = *c.me;
  // A slot outside the room: the client leaves at once, and no record keeps that slot.
  if (reply.m_bySlot >= ROOM_SLOTS) {
    me.SetSlot(0);
    SendEmpty(c, REQ_ROOM_LEAVE);
    return;
  }
  me.SetSlot(reply.m_bySlot);
  CurrentRoom& room = c.data->m_Room;
  CopyText(room.m_szTitle, reply.m_szTitle);
  room.m_nStage = reply.m_nStage;
  room.m_byMode = reply.m_byMode;
  room.m_byDifficulty = reply.m_byDifficulty;
  room.m_bySpeed = reply.m_bySpeed;
  if (room.m_byMode == 2)
    room.m_nAlbumId = reply.m_wSong;
  else
    room.m_nSong = StoreSong(reply.m_wSong);
  me.SetTeam(reply.m_byTeam);
  me.SetReady(0);
  room.m_bySlotState[reply.m_bySlot] = 1;
  room.m_nPlayerCount = 1;
  room.m_nSlotCount = 1;
  for (int i = 0; i < reply.m_nSlots; ++i) {
    const RoomSlot& entry = reply.m_Slots[i];
    if (entry.m_bySlot >= ROOM_SLOTS) {
      SendEmpty(c, REQ_ROOM_LEAVE);
      return;
    }
    // A state the room does not know holds no player and takes none: the slot counts as closed.
    room.m_bySlotState[entry.m_bySlot] = static_cast<uint8_t>(entry.m_nState <= 2 ? entry.m_nState : 2);
    if (entry.m_nState == 1) {
      ++room.m_nPlayerCount;
      ++room.m_nSlotCount;
      PlayerInfo& player = c.room[entry.m_bySlot];
      player.SetSlot(entry.m_bySlot);
      ApplyRoomPlayer(player, entry.m_Player);
    } else if (entry.m_nState == 0) {
      ++room.m_nSlotCount;
    }
  }
  room.m_vRings.clear();
  for (uint32_t value : reply.m_vRings) room.m_vRings.push_back(MakeRing(c, value));
  room.m_wRoomWord = reply.m_wRoomWord;
  c.host->RequestScreen(SCREEN_WAITING);
}

void OnPlayerJoined(HandlerContext& c, Packet& p) {
  PlayerJoined joined;
  ReadPlayerJoined(p, joined);
  const uint8_t slot = joined.m_bySlot;
  if (slot >= ROOM_SLOTS) return;
  CurrentRoom& room = c.data->m_Room;
  PlayerInfo& player = c.room[slot];
  // The player who left this slot during the game is removed first.
  if (player.m_byPlayState == 8) {
    room.m_bySlotState[slot] = 0;
    player.Clear();
    if (room.m_byMode != 2) --room.m_nPlayerCount;
  }
  room.m_bySlotState[slot] = 1;
  ++room.m_nPlayerCount;
  player.SetSlot(slot);
  ApplyRoomPlayer(player, joined.m_Player);
  player.SetMaster(0);
  player.SetPlayState(0);
  Post(c, EVT_PLAYER_JOINED, slot);
}

void OnRoomLeave(HandlerContext& c, Packet& p) {
  int32_t result = 0;
  ReadResult32(p, result);
  if (result != 0) return;
  LeaveRoom(c);
  c.host->RequestScreen(SCREEN_LOBBY);
}

void OnPlayerLeft(HandlerContext& c, Packet& p) {
  PlayerLeft left;
  ReadPlayerLeft(p, left);
  CurrentRoom& room = c.data->m_Room;
  room.m_byNewHost = left.m_byNewHost;
  room.m_wRoomWord = left.m_wRoomWord;
  const uint8_t slot = left.m_bySlot;
  if (slot >= ROOM_SLOTS) return;
  PlayerInfo& me = *c.me;
  if (left.m_byNewHost == me.m_bySlot) {
    me.SetMaster(1);
    if (c.host->GetPopupKind() == POPUP_ALBUM_INFO) c.host->RequestPopup(0, 0, nullptr);
  } else {
    me.SetMaster(0);
    if (left.m_byNewHost < ROOM_SLOTS) c.room[left.m_byNewHost].SetMaster(1);
  }
  if (c.host->GetCurrentScreen() == SCREEN_WAITING)
    RemovePlayer(c, slot, "[%s] left the room");
  else
    c.room[slot].SetPlayState(8);
  Post(c, EVT_PLAYER_LEFT, slot);
}

void OnSlotChanged(HandlerContext& c, Packet& p) {
  SlotValue change;
  ReadSlotValue(p, change);
  const uint8_t slot = change.m_bySlot;
  if (slot >= ROOM_SLOTS) return;
  CurrentRoom& room = c.data->m_Room;
  switch (change.m_byValue) {
    case 0:  // opened
      ++room.m_nSlotCount;
      room.m_bySlotState[slot] = 0;
      Post(c, EVT_SLOT_CHANGED, slot, 0);
      break;
    case 2:  // closed
      --room.m_nSlotCount;
      room.m_bySlotState[slot] = 2;
      Post(c, EVT_SLOT_CHANGED, slot, 2);
      break;
    case 3:  // a player kicked
      if (slot == c.me->m_bySlot) break;
      if (c.host->GetCurrentScreen() == SCREEN_WAITING) {
        RemovePlayer(c, slot, "[%s] was kicked");
        Post(c, EVT_SLOT_CHANGED, slot, 3);
      } else {
        c.room[slot].SetPlayState(8);
      }
      break;
    default:
      break;
  }
}

void OnRoomLost(HandlerContext& c, Packet& p) {
  PlayerInfo& me = *c.me;
  me.SetSlot(0);
  me.SetMaster(0);
  me.SetTeam(0);
  me.SetReady(0);
  ClearRoom(c);
  c.host->RequestScreen(SCREEN_LOBBY);
  if (p.GetOpcode() == EVT_ROOM_GONE)
    QueueNotice(c, "Room gone");
  else
    QueueNotice(c, c.waiting->m_bOwnCardSet ? "You have been out of the room" : "You exit room");
}

void OnRoomChat(HandlerContext& c, Packet& p) {
  const uint16_t opcode = p.GetOpcode();
  ChatLine chat;
  ReadChatLine(p, chat);
  if (chat.m_szText[0] != '/') {
    char line[kLineSize];
    FormatText(line, sizeof line, "[%12s] %s", chat.m_szName, chat.m_szText);
    Line(c, line, opcode, SCREEN_WAITING);
    return;
  }
  // A macro shows the speaker's emoticon; a speaker nobody in the room is has no card to show it.
  const int slot = SpeakerSlot(c, chat.m_szName);
  if (slot < 0) return;
  for (int macro = 0; macro < CHAT_MACRO_COUNT; ++macro) {
    if (std::strcmp(chat.m_szText + 1, kChatMacros[macro]) == 0) {
      Post(c, EVT_ROOM_CHAT, static_cast<intptr_t>(static_cast<uint32_t>(slot) | uint32_t(macro) << 16));
      return;
    }
  }
  Post(c, opcode, static_cast<intptr_t>(static_cast<uint32_t>(slot) | 0xFFFF0000u));
}

}  // namespace handlers
