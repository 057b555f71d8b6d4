// The handlers of room setup and play: the room's song, stage, album and rings, the players' team,
// item, readiness and song check, the game's start, loading, sync and results, the way back to the
// room, the music list and the mission reward.
#include <string>
#include <vector>

#include "ByteStream/ByteStream.h"
#include "Handlers/HandlerSupport.h"
#include "Network/SongEntry.h"
#include "Vocabulary/StateIds.h"
#include "Web/NoticeText.h"

namespace handlers {

namespace {

constexpr const char* kTextNoPermission = "Some players have no permission";
constexpr const char* kTextAbuse = "You're forced out because of abusing.";
constexpr const char* kTextMusicCorrupt = "Music files corrupt";
constexpr const char* kTextMission = "Congratulations! You pass the first mission. Keep playing ^^";
constexpr uint32_t kGameStartNoticeCode = 18;
// The chart header's note counts of difficulties 0 to 2.
constexpr size_t kHeaderNoteCounts = 40;
// What the lobby's chat pane shows without a downloaded notice text.
constexpr const char* kLobbyHelp[] = {
    "/w Nickname Content",
    "F7         : Change note style 2D/3D",
    "F8  : Change Cursor Windows/Image",
    "F9             : Equalizer Mode ON/OFF",
};

// The team-result flag of a team (1 to 8; 0 is no team and has no flag).
void MarkTeam(CurrentRoom& room, uint8_t team) {
  if (team >= 1 && team <= ROOM_SLOTS) room.m_byTeamResult[team - 1] = 1;
}

// The host keeps the rings of the server's list only while the waiting room shows a ring chosen
// from one of the three ring lists that the player still holds.
bool HostHoldsChosenRing(HandlerContext& c) {
  if (c.host->GetCurrentScreen() != SCREEN_WAITING) return false;
  for (int k = 0; k < 3; ++k) {
    const std::vector<OwnedItem>& list = c.data->m_vItemLists[k + 1];
    const int32_t index = c.waiting->m_nChosenRing[k];
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[index].m_wCount != 0) return true;
  }
  return false;
}

// An owned-item list holds the ring: the same item, a count, and the item's counted flag.
bool ListHoldsRing(const std::vector<OwnedItem>& list, const RingEntry& ring) {
  for (const OwnedItem& owned : list)
    if (owned.m_nItemId == ring.m_nValue && owned.m_wCount != 0 && owned.m_byCounted == ring.m_byCounted) return true;
  return false;
}

}  // namespace

void OnRoomSong(HandlerContext& c, Packet& p) {
  RoomSong song;
  ReadRoomSong(p, song);
  CurrentRoom& room = c.data->m_Room;
  room.m_byDifficulty = song.m_byDifficulty;
  if (song.m_wSong == 0xFFFF) Notice(c, 0, kTextNoPermission);
  const uint32_t stored = StoreSong(song.m_wSong);
  const bool changed = stored != room.m_nSong;
  room.m_nSong = stored;
  Post(c, EVT_ROOM_SONG, changed ? 1 : 0);
}

void OnRoomStage(HandlerContext& c, Packet& p) {
  uint32_t stage = 0;
  ReadValue32(p, stage);
  c.data->m_Room.m_nStage = stage;
  Post(c, EVT_ROOM_STAGE, static_cast<intptr_t>(stage));
}

void OnPlayerSlotValue(HandlerContext& c, Packet& p) {
  SlotValue value;
  ReadSlotValue(p, value);
  PlayerInfo* player = TargetRecord(c, value.m_bySlot);
  if (player == nullptr) return;
  const uint16_t opcode = p.GetOpcode();
  if (opcode == EVT_PLAYER_TEAM)
    player->SetTeam(static_cast<uint8_t>(value.m_byValue + 1));
  else if (opcode == EVT_PLAYER_READY)
    player->SetReady(value.m_byValue);
  else
    player->SetSongUnavailable(value.m_byValue);
  Post(c, opcode, value.m_bySlot);
}

void OnPlayerItem(HandlerContext& c, Packet& p) {
  PlayerItem item;
  ReadPlayerItem(p, item);
  PlayerInfo* player = TargetRecord(c, item.m_bySlot);
  if (player == nullptr) return;
  player->SetActiveItem(item.m_nItemId);
  const int category = item.m_nItemId != 0 ? c.items->GetItemCategory(item.m_nItemId) : -1;
  if (category >= 0) player->SetEquip(category, player->m_nActiveItem.m_nId, player->m_nActiveItem.m_nExtra);
  Post(c, EVT_PLAYER_ITEM, item.m_bySlot);
}

void OnGameStart(HandlerContext& c, Packet& p) {
  GameStartReply reply;
  ReadGameStartReply(p, reply);
  switch (reply.m_nResult) {
    case 0:
      break;
    case 1:
      Notice(c, kGameStartNoticeCode, "Players not READY!");
      return;
    case 2:
      Notice(c, kGameStartNoticeCode, "Team Error");
      return;
    case 3:
      Notice(c, kGameStartNoticeCode, "VS mode cannot separate");
      return;
    default:
      return;
  }
  PlayerInfo& me = *c.me;
  me.m_nPlaySeed = reply.m_nSeed;
  // The room's setting must be the one the waiting room showed.
  if (*c.playSetting != c.data->m_Room.PlaySettingValue()) {
    Notice(c, POPUP_CODE_QUIT, kTextAbuse);
    return;
  }
  if (me.m_byPlayState == 0) me.SetPlayState(1);
  const int32_t screen = c.host->GetCurrentScreen();
  if (screen != SCREEN_PLAY && screen != SCREEN_PLAY_ALBUM && screen != SCREEN_PLAY_COUPLE)
    Post(c, ACK_GAME_START, static_cast<intptr_t>(c.host->GetTime()));
}

void OnPlayerLoaded(HandlerContext& c, Packet& p) {
  uint8_t slot = 0;
  ReadSlot(p, slot);
  ++c.data->m_Room.m_nLoadedCount;  // counted also for a slot outside the room
  PlayerInfo* player = TargetRecord(c, slot);
  if (player == nullptr) return;
  player->SetPlayState(4);
  Post(c, EVT_PLAYER_LOADED, slot);
}

void OnPlayerSync(HandlerContext& c, Packet& p) {
  PlayerSync sync;
  ReadPlayerSync(p, sync);
  if (sync.m_bySlot >= ROOM_SLOTS) return;
  // Always the room record, also for the local slot; the code is the kind.
  PlayerInfo& player = c.room[sync.m_bySlot];
  if (sync.m_wKind == 0) player.SetLife(sync.m_wValue);
  if (sync.m_wKind == 1) player.SetJamCount(sync.m_wValue);
  if (sync.m_wKind <= 1) Post(c, sync.m_wKind, sync.m_bySlot);
  for (uint8_t rank = 0; rank < ROOM_SLOTS; ++rank) {
    const uint8_t slot = sync.m_byRanks[rank];
    if (slot == c.me->m_bySlot) {
      c.me->SetRank(rank);
      continue;
    }
    for (int i = 0; i < ROOM_SLOTS; ++i) {
      if (c.room[i].m_bySlot != slot) continue;
      c.room[i].SetRank(rank);
      break;
    }
  }
}

void OnPlayerOut(HandlerContext& c, Packet& p) {
  SlotValue out;
  ReadSlotValue(p, out);
  if (out.m_bySlot >= ROOM_SLOTS) return;
  Post(c, EVT_PLAYER_OUT, out.m_bySlot, out.m_byValue == 0 ? 1 : 0);
}

void OnGameResult(HandlerContext& c, Packet& p) {
  std::vector<GameResultEntry> entries;
  ReadGameResult(p, entries);
  CurrentRoom& room = c.data->m_Room;
  for (uint8_t& flag : room.m_byTeamResult) flag = 0;
  PlayerInfo& me = *c.me;
  uint8_t mission = 0;
  for (const GameResultEntry& entry : entries) {
    // A slot outside the room was read and is dropped.
    if (entry.m_bySlot >= ROOM_SLOTS || entry.m_nPresent != 1) continue;
    if (entry.m_bySlot == me.m_bySlot) {
      me.ApplyResult(entry.m_Result);
      mission = entry.m_byMission;
      MarkTeam(room, me.m_byTeam);
      c.data->m_nGem += me.m_wGemsEarned;
      c.room[entry.m_bySlot] = me;
      c.data->m_nExp = me.m_nExp;
    } else {
      PlayerInfo& player = c.room[entry.m_bySlot];
      player.ApplyResult(entry.m_Result);
      MarkTeam(room, player.m_byTeam);
    }
  }
  for (uint8_t flag : room.m_byTeamResult) room.m_nResultTeamCount += flag;
  Post(c, p.GetOpcode(), mission);
}

void OnBackToRoom(HandlerContext& c, Packet& p) {
  BackToRoom back;
  ReadBackToRoom(p, back);
  PlayerInfo* player = TargetRecord(c, back.m_bySlot);
  if (player == nullptr) return;
  player->m_nLevel = back.m_nLevel;
  player->SetPlayState(0);
  if (player == c.me) c.host->RequestScreen(SCREEN_WAITING);
  Post(c, EVT_BACK_TO_ROOM, back.m_bySlot);
}

void OnRoomRings(HandlerContext& c, Packet& p) {
  RoomRings rings;
  ReadRoomRings(p, rings);
  if (rings.m_byFlag != 0) {
    std::vector<RingEntry>& list = c.data->m_Room.m_vRings;
    list.clear();
    const bool host = c.me->m_byMaster != 0;
    const bool kept = !host || HostHoldsChosenRing(c);
    for (uint32_t value : rings.m_vRings) {
      const RingEntry ring = MakeRing(c, value);
      if (!host) {
        list.push_back(ring);
        continue;
      }
      if (!kept) continue;
      // The host's own rings: once for every owned-item list that holds the ring.
      for (const std::vector<OwnedItem>& owned : c.data->m_vItemLists)
        if (ListHoldsRing(owned, ring)) list.push_back(ring);
    }
  }
  Post(c, EVT_ROOM_RINGS);
}

void OnRoomAlbum(HandlerContext& c, Packet& p) {
  uint32_t album = 0;
  ReadValue32(p, album);
  CurrentRoom& room = c.data->m_Room;
  const bool changed = album != room.m_nAlbumId;
  room.m_nAlbumId = album;
  Post(c, EVT_ROOM_ALBUM, changed ? 1 : 0);
}

void OnMusicList(HandlerContext& c, Packet& p) {
  std::vector<MusicListEntry> rows;
  ReadMusicList(p, rows);
  std::vector<SongEntry>& songs = c.data->m_vSongs;
  for (auto it = songs.begin(); it != songs.end();) {
    const MusicListEntry* row = nullptr;
    for (const MusicListEntry& r : rows) {
      if (SameSong(r.m_wSongId, it->GetSongId())) {
        row = &r;
        break;
      }
    }
    // A song the server does not list is no song of this channel, whatever files are there.
    if (row == nullptr) {
      it = songs.erase(it);
      continue;
    }
    ByteWriter header(it->m_Header, sizeof it->m_Header);
    for (size_t d = 0; d < 3; ++d) header.U32At(kHeaderNoteCounts + 4 * d, row->m_wNotes[d]);
    if (row->m_nPrice == 0) {
      it->m_nCashPrice = 0;
      it->m_nGemPrice = 0;
    } else if (row->m_nPrice < 0x10000000) {
      it->m_nGemPrice = row->m_nPrice;
    } else {
      it->m_nCashPrice = row->m_nPrice & 0x0FFFFFFF;
    }
    ++it;
  }
  if (songs.size() > rows.size()) Notice(c, POPUP_CODE_DISCONNECT_ALT, kTextMusicCorrupt);
  c.host->RequestScreen(SCREEN_LOBBY);
  if (c.me->m_szName[0] == 0) SendEmpty(c, REQ_LOBBY_ENTER);
  std::vector<std::string> lines;
  if (c.host->GetNoticeLines(NOTICE_SECTION_LOBBY, lines)) {
    for (const std::string& line : lines) Line(c, line.c_str(), 0, SCREEN_LOBBY);
    PushPassLine(c);
  } else {
    for (const char* line : kLobbyHelp) Line(c, line, 0, SCREEN_LOBBY);
  }
}

void OnMissionClear(HandlerContext& c, Packet& p) {
  ReadTransferList(p, c.data->m_vTransfers);
  c.host->ShowNoticePopup(kTextMission, kNoticePopupColour, kNoticePopupValue);
}

}  // namespace handlers
