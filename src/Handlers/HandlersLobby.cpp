// The handlers of the lobby's messages: lobby entry, the room list and its row events, room
// creation, the user list, lobby chat, banners, whispers, leaving the lobby and the announcer.
#include <string>
#include <vector>

#include "Handlers/HandlerSupport.h"
#include "Vocabulary/StateIds.h"
#include "Web/NoticeText.h"

namespace handlers {

namespace {

// Turns the lobby's server messages into changes of the shared game data and tells the screens
// about them. The usual path is to read the packet into a struct, return early on a failed result
// or a row out of range, store the values, and then post the opcode or push a text line. The room
// rows tie several handlers together: OnRoomList fills them and stores the count, OnRoomAdded
// writes single rows, and OnRoomRowEvent changes rows that EventRow finds by room number. The
// whisper handlers share the target list in the same way.
constexpr const char* kTextRetry = "Network error, retry";
constexpr const char* kTextRoomNameHelp = "/r RoomName   : Change Room Name";

// The lobby row a room event names: the row of that room number, while the number is within the
// list (the rows received, and the 120 rows there are); null otherwise.
RoomEntry* EventRow(HandlerContext& c, uint32_t number) {
  if (number >= ROOM_ROWS || number > c.data->m_nRoomCount) return nullptr;
  return &c.data->m_Rooms[number];
}

}  // namespace

void OnLobbyEnter(HandlerContext& c, Packet& p) {
  LobbyEnterReply reply;
  ReadLobbyEnterReply(p, reply);
  if (reply.m_nResult != 0) return;
  GameData& data = *c.data;
  PlayerInfo& me = *c.me;
  CopyText(me.m_szName, reply.m_szName);
  me.SetModelKind(reply.m_byModelKind);
  me.m_nLevel = reply.m_nLevel;
  data.m_nGem = reply.m_nGem;
  data.m_nCash = reply.m_nCash;
  data.m_nBalanceC = reply.m_nBalanceC;
  data.m_nAfterLevel1 = reply.m_nAfterLevel1;
  data.m_nAfterLevel2 = reply.m_nAfterLevel2;
  data.m_nAfterLevel3 = reply.m_nAfterLevel3;
  data.m_nExp = reply.m_nExp;
  data.m_nAfterExp = reply.m_nAfterExp;
  data.m_byAnnounceRight = reply.m_byAnnounceRight;
  if (me.ApplyEquipment(reply.m_Equipment) == 0) {
    // An invalid body item: asked for once more, then the player is told.
    if (data.m_nLobbyEnterTries != 0) {
      Notice(c, POPUP_CODE_DISCONNECT_ALT, kTextRetry);
      return;
    }
    // The next reply brings the name, model and level again, so the local record can be reset. The
    // bag and the owned lists have not been touched yet.
    me.Reset();
    SendEmpty(c, REQ_LOBBY_ENTER);
    // The first failure turns 0 into 1, so a second one takes the notice branch above. A completed
    // entry puts the counter back to 0.
    ++data.m_nLobbyEnterTries;
    return;
  }
  // The bag must be filled before RebuildOwnedItems runs, since that looks each item up here and
  // adds its count to the slot it finds.
  for (int slot = 0; slot < INVENTORY_SLOTS; ++slot)
    c.inventory->SetSlot(slot, static_cast<int32_t>(reply.m_aInventory[slot]), 0);
  data.m_vOwnedSongIds = reply.m_vOwnedSongs;
  me.SetReady(0);
  // The count is the top byte of the word: 0x05001234 gives 5.
  data.m_nGiftCount = reply.m_nGiftWord >> 24;
  data.m_vTransfers = reply.m_vTransfers;
  data.m_nBalanceD = reply.m_nBalanceD;
  data.m_nBalanceE = reply.m_nBalanceE;
  RebuildOwnedItems(c, reply.m_vOwnedItems);
  // Posted after the data is stored, so a screen that takes the message finds the new values.
  Post(c, ACK_LOBBY_ENTER);
  data.m_nLobbyEnterTries = 0;
}

void OnRoomList(HandlerContext& c, Packet& p) {
  uint32_t count = 0;
  ReadRoomList(p, c.data->m_Rooms, count);
  // EventRow checks later row events against this count.
  c.data->m_nRoomCount = count;
  Post(c, ACK_ROOM_LIST);
}

void OnRoomAdded(HandlerContext& c, Packet& p) {
  RoomAdded added;
  ReadRoomAdded(p, added);
  // The room number is itself the row index, so it is held to the size of the table.
  if (added.m_nNumber >= ROOM_ROWS) return;
  RoomEntry& row = c.data->m_Rooms[added.m_nNumber];
  row.Clear();
  row.m_nNumber = added.m_nNumber;
  CopyText(row.m_szTitle, added.m_szTitle);
  row.m_byMode = added.m_byMode;
  row.m_byPassword = added.m_byPassword;
  row.m_byLevelLow = added.m_byLevelLow;
  row.m_byLevelHigh = added.m_byLevelHigh;
  row.m_wRowWord = added.m_wRowWord;
  // Starting values for a room that has just opened, with its creator as one player of eight.
  // EVT_ROOM_STATE and EVT_ROOM_UPDATE replace them later.
  row.m_byState = 1;
  row.m_byMaxPlayers = 8;
  row.m_byPlayers = 1;
  Post(c, EVT_ROOM_ADDED, added.m_nNumber);
}

void OnRoomCreate(HandlerContext& c, Packet& p) {
  RoomCreateReply reply;
  ReadRoomCreateReply(p, reply);
  if (reply.m_nResult != 0) return;
  CurrentRoom& room = c.data->m_Room;
  room.m_nNumber = reply.m_nNumber;
  if (c.data->m_nPassFlags > 1) room.m_wRoomWord = 1;
  // The creator takes slot 0; this has to agree with SetSlot(0) below, by which TargetRecord
  // resolves slot 0 to the local record.
  room.m_bySlotState[0] = 1;
  room.m_nPlayerCount = 1;
  room.m_nSlotCount = 1;
  PlayerInfo& me = *c.me;
  me.SetMaster(1);
  me.SetTeam(0);
  me.SetReady(1);  // the host starts ready
  me.SetSlot(0);
  c.host->RequestScreen(SCREEN_WAITING);
  std::vector<std::string> lines;
  // The built-in help line appears only while the notice text is not there. A notice whose waiting
  // section is empty returns true with no lines, and then nothing is shown.
  if (c.host->GetNoticeLines(NOTICE_SECTION_WAITING, lines)) {
    for (const std::string& line : lines) Line(c, line.c_str(), 0, SCREEN_WAITING);
  } else {
    Line(c, kTextRoomNameHelp, 0, SCREEN_WAITING);
  }
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) c.room[slot].Clear();
}

void OnRoomRowEvent(HandlerContext& c, Packet& p) {
  // Every row event starts with its room number: the row is looked up before the event is read.
  const uint32_t number = p.ReadU32();
  // Puts the cursor back to the start, because the event readers below expect to read the room
  // number themselves.
  p.InitPointers();
  RoomEntry* row = EventRow(c, number);
  if (row == nullptr) return;
  const uint16_t opcode = p.GetOpcode();
  switch (opcode) {
    case EVT_ROOM_REMOVED:
      // The row is emptied in place and the others do not move up, since a row's position is its
      // room number.
      row->Clear();
      break;
    case EVT_ROOM_RETITLED: {
      RoomRetitled event;
      ReadRoomRetitled(p, event);
      CopyText(row->m_szTitle, event.m_szTitle);
      break;
    }
    case EVT_ROOM_UPDATE: {
      RoomUpdate event;
      ReadRoomUpdate(p, event);
      row->m_byMaxPlayers = event.m_byMaxPlayers;
      row->m_byPlayers = event.m_byPlayers;
      row->m_wRowWord = event.m_wRowWord;
      break;
    }
    case EVT_ROOM_STATE: {
      RoomStateChange event;
      ReadRoomState(p, event);
      row->m_byState = event.m_byState;
      break;
    }
    case EVT_ROOM_ROW_SONG: {
      RoomSongChange event;
      ReadRoomSongChange(p, event);
      // An album room names its album where other rooms name their song.
      if (row->m_byMode == 2)
        row->m_nAlbumId = event.m_wSong;
      else
        row->m_nSong = StoreSong(event.m_wSong);
      row->m_byDifficulty = event.m_byDifficulty;
      row->m_bySpeed = event.m_bySpeed;
      break;
    }
    case EVT_ROOM_ROW_VALUES: {
      RoomRowValues event;
      ReadRoomRowValues(p, event);
      row->m_vRowValues = std::move(event.m_vValues);
      break;
    }
    default:
      return;
  }
  // One post serves all the cases above: the opcode tells what changed, the number in which row.
  Post(c, opcode, number);
}

void OnUserList(HandlerContext& c, Packet& p) {
  ReadUserList(p, c.data->m_vChannelUsers);
  c.data->m_nChannelUserCount = static_cast<uint32_t>(c.data->m_vChannelUsers.size());
  Post(c, ACK_USER_LIST);
}

void OnLobbyChat(HandlerContext& c, Packet& p) {
  ChatLine chat;
  ReadChatLine(p, chat);
  char line[kLineSize];
  // Short names are padded on the left: a name of three characters gets nine spaces, and one
  // longer than twelve stays whole.
  FormatText(line, sizeof line, "[%12s] %s", chat.m_szName, chat.m_szText);
  Line(c, line, p.GetOpcode(), SCREEN_LOBBY);
}

void OnBanner(HandlerContext& c, Packet& p) {
  char text[1024];
  ReadBanner(p, text);
  c.host->ShowNoticePopup(text, kNoticePopupColour, kNoticePopupValue);
}

void OnWhisperReply(HandlerContext& c, Packet& p) {
  WhisperReply reply;
  ReadWhisperReply(p, reply);
  char line[kLineSize];
  if (reply.m_nResult != 0) {
    FormatText(line, sizeof line, "Cannot find %s", reply.m_szTarget);
    Line(c, line, 0, 0);
    return;
  }
  // The echo names the current chat target; without one, the target the server names.
  const WhisperTargetList& targets = c.data->WhisperTargets;
  const char* target = targets.GetCurrent();
  FormatText(line, sizeof line, "[%12s] << %s", target != nullptr ? target : reply.m_szTarget, reply.m_szText);
  Line(c, line, ACK_WHISPER, targets.m_wPos);
}

void OnWhisper(HandlerContext& c, Packet& p) {
  ChatLine whisper;
  ReadChatLine(p, whisper);
  WhisperTargetList& targets = c.data->WhisperTargets;
  // A privileged account hears only the players it keeps as targets.
  if (c.data->m_byAnnounceRight == 1 && targets.Find(whisper.m_szName) < 0) return;
  int index = targets.Add(whisper.m_szName, true);
  // Without this fallback to the current position, a negative index would become a huge unsigned
  // number in the cast below.
  if (index < 0) index = targets.m_wPos;
  char line[kLineSize];
  FormatText(line, sizeof line, "[%12s] >> %s", whisper.m_szName, whisper.m_szText);
  Line(c, line, EVT_WHISPER, static_cast<uint32_t>(index));
}

void OnLobbyLeave(HandlerContext& c, Packet& p) {
  int32_t result = 0;
  ReadResult32(p, result);
  if (result != 0) return;
  c.host->RequestScreen(SCREEN_CHANNEL);
  if (c.data->m_bLoggedIn != 0) SendEmpty(c, REQ_CHANNEL_LIST);
  // With the joined flags at 0, OnGameLogin asks the server for the channel list again instead of
  // showing the rows kept from before.
  for (int planet = 0; planet < PLANET_COUNT; ++planet) {
    c.data->m_bPlanetJoined[planet] = 0;
    for (ChannelRow& row : c.data->m_Planets[planet]) row = ChannelRow{};
  }
}

void OnMegaphone(HandlerContext& c, Packet& p) {
  int32_t value = 0;
  ReadResult32(p, value);
  // The value is not judged here; the screen receives it whether it is zero or not.
  Post(c, ACK_MEGAPHONE, value);
}

}  // namespace handlers
