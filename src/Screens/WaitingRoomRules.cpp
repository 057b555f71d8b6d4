// The waiting room's rules (see WaitingRoomRules.h).
#include "Screens/WaitingRoomRules.h"

#include <algorithm>
#include <cstdio>

#include "Network/SongEntry.h"
#include "Songs/SongList.h"

namespace room {

namespace {

// Works out what the waiting room shows and sends, by comparing the local catalogue with the
// records of the other players. ComputeRoomFlags or ComputeFreePlayFlags first fills the flags
// held in each SongEntry, and ComputeCards later reads those slot flags to mark the cards, so the
// flags must be up to date before it runs. RingSelection and the room's ring list are converted
// into each other through TakeFromRoom and BuildRoomRings. The other functions are small decisions
// on stages, teams, albums and songs, and Countdown is stepped by its caller's clock. Song and
// item ids are compared without their top four bits, which can carry marks.
constexpr uint32_t kSongIdMask = 0x0FFFFFFF;

// The song flags a record holds for a catalogue id; -1 when its list lacks the song.
int RecordSongFlags(const PlayerInfo& record, uint32_t songId) {
  // The count comes from the record, so it is clamped to the array's size before it bounds the
  // loop; a negative count searches nothing and gives -1.
  const int count = std::clamp(record.m_nSongCount, 0, PLAYER_SONGS_MAX);
  for (int i = 0; i < count; ++i)
    if (SameSong(record.m_aSongId[i], songId)) return static_cast<int>(record.m_aSongFlag[i] & 0xF);
  return -1;
}

// The other slots whose record sent a song list.
template <class F>
void ForOtherPlayersWithSongs(const RoomContext& c, F&& f) {
  // The song count alone decides whether a record takes part; the slot's state is not consulted.
  // The local slot is passed over because its flags come from the catalogue itself.
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
    if (slot == c.me->m_bySlot) continue;
    const PlayerInfo& record = c.players[slot];
    if (record.m_nSongCount != 0) f(slot, record);
  }
}

const char* const kStageNames[14] = {"Random", "Hall 1", "Hall 2", "Hall 3",  "Hall 4",  "Hall 5",  "Hall 6",
                                     "Hall 7", "Hall 8", "Hall 9", "Hall 10", "Hall 11", "Hall 12", "Hall 13"};

// Pads on the left only, and rounds down: "Hall 10" has 7 characters, so (15 - 7) / 2 gives 4
// spaces. Names of 15 or more get none, which also keeps the unsigned subtraction from wrapping.
std::string Centred(const std::string& name) {
  const size_t pad = name.size() < 15 ? (15 - name.size()) / 2 : 0;
  return std::string(pad, ' ') + name;
}

}  // namespace

// The local slot resolves to `me` rather than to the entry in `players`, so callers walking all
// slots see the local player's own state.
PlayerInfo* RoomContext::Record(int slot) const {
  if (CheckedSlot(slot) < 0) return nullptr;
  return slot == me->m_bySlot ? me : &players[slot];
}

// Every entry is reset before any player is applied, so a repeated call does not build on old
// results, and with no other song lists the room flags equal the own flags.
void ComputeRoomFlags(const RoomContext& c) {
  for (SongEntry& entry : c.Songs()) {
    entry.m_nRoomFlags = entry.m_nFlags;
    std::fill(std::begin(entry.m_SlotFlags), std::end(entry.m_SlotFlags), 0);
  }
  ForOtherPlayersWithSongs(c, [&c](int slot, const PlayerInfo& record) {
    for (SongEntry& entry : c.Songs()) {
      // A negative count still reaches this point, since only 0 is filtered out; such a player is
      // treated as having no song at all.
      const int flags = record.m_nSongCount > 0 ? RecordSongFlags(record, entry.GetSongId()) : -1;
      if (flags < 0) {
        // Zero survives every later AND, so one player without the song rules it out whatever
        // order the slots come in. The slot's own byte stays 0 from the reset.
        entry.m_nRoomFlags = 0;
        continue;
      }
      // A record yields only four bits, so higher own flags drop out as well: own flags 0x1F
      // against a player's 0xB leave 0xB.
      entry.m_nRoomFlags &= static_cast<uint32_t>(flags);
      entry.m_SlotFlags[slot] = static_cast<uint8_t>(flags);
    }
  });
}

// The other players' lists are not searched here; having sent one is enough to be credited with
// the local flags.
void ComputeFreePlayFlags(const RoomContext& c) {
  for (SongEntry& entry : c.Songs()) {
    entry.m_nRoomFlags = entry.m_nFlags;
    std::fill(std::begin(entry.m_SlotFlags), std::end(entry.m_SlotFlags), 0);
  }
  ForOtherPlayersWithSongs(c, [&c](int slot, const PlayerInfo&) {
    for (SongEntry& entry : c.Songs()) entry.m_SlotFlags[slot] = static_cast<uint8_t>(entry.m_nFlags & 0xFF);
  });
}

std::string StageLabel(uint32_t stage) {
  if (IsRandomStage(stage)) return Centred(kStageNames[0]);
  // The table ends at index 13, so later stages build their name from the number instead.
  if (stage < std::size(kStageNames)) return Centred(kStageNames[stage]);
  return Centred("Hall " + std::to_string(stage & 0xFFFF));
}

// Stage 3 with `which` 2 gives "Wait_Effect3_2.kxs"; a random stage gives "Wait_Effect_Rand2.kxs"
// whatever stage its low bits hold, so the name does not reveal the draw.
std::string StageEffectName(uint32_t stage, int which) {
  char name[64];
  if (IsRandomStage(stage))
    std::snprintf(name, sizeof name, "Wait_Effect_Rand%d.kxs", which);
  else
    std::snprintf(name, sizeof name, "%s%u%c%d%s", "Wait_Effect", stage, '_', which, ".kxs");
  return name;
}

const char* EmoticonFile(int index) {
  static const char* const kFiles[kEmoticons] = {"Emoticon_ExclamationMark.kxs",
                                                 "Emoticon_Question.kxs",
                                                 "Emoticon_Heart.kxs",
                                                 "Emoticon_Count.kxs",
                                                 "Emoticon_note.kxs",
                                                 "Emoticon_ExclamationMark2.kxs",
                                                 "Emoticon_BrokenHeart.kxs",
                                                 "Emoticon_Clover.kxs",
                                                 "Emoticon_Flower.kxs",
                                                 "Emoticon_Idea.kxs",
                                                 "Emoticon_Hi.kxs",
                                                 "Emoticon_Go.kxs",
                                                 "Emoticon_Ready.kxs",
                                                 "Emoticon_Approval.kxs",
                                                 "Emoticon_Objection.kxs",
                                                 "Emoticon_Ohm_HH.kxs",
                                                 "Emoticon_Ohm_HAHA.kxs",
                                                 "Emoticon_Ohm_KK.kxs",
                                                 "Emoticon_Ohm_UK.kxs",
                                                 "Emoticon_ByDegrees.kxs"};
  return index >= 0 && index < kEmoticons ? kFiles[index] : nullptr;
}

// The sender is remembered even when the emoticon is refused. After slot 3 is refused for
// repeating, an emoticon from slot 5 makes 5 the last sender, and slot 3 may then start again
// while others play.
bool EmoticonStarts(uint32_t code, bool ownPlaying, bool anyPlaying, uint32_t& lastSender) {
  if (ownPlaying) return false;
  const uint32_t sender = code & 0xFF;
  const bool starts = !(sender == lastSender && anyPlaying);
  lastSender = sender;
  return starts;
}

uint32_t RandomStage(int iconFrames, const std::function<uint32_t()>& random) {
  if (iconFrames <= 0) return 0x80000001u;
  // The remainder runs from 0 to frames - 1, so 1 is added to reach 1 to frames; the high bit then
  // makes IsRandomStage true while the low bits keep the drawn stage.
  return (random() % static_cast<uint32_t>(iconFrames) + 1) | 0x80000000u;
}

// The random stage sits between the last and the first stage in the cycle. With 14 frames, forward
// from 14 draws a random stage, forward again gives 1, and back from random gives 14.
uint32_t MoveStage(uint32_t current, int direction, int iconFrames, const std::function<uint32_t()>& random) {
  const uint32_t max = static_cast<uint32_t>(iconFrames > 0 ? iconFrames : kStageIconFrames);
  if (IsRandomStage(current)) return direction < 0 ? max : 1;
  if ((current >= max && direction > 0) || (current <= 1 && direction < 0)) return RandomStage(iconFrames, random);
  return current + direction;
}

int NextFreeTeam(const RoomContext& c) {
  if (c.Room().m_nPlayerCount == 1) return 0;
  // Zero stands for a slot that claims no team, and the local slot keeps it. A local team of 0 is
  // therefore found in the array and replaced by a real team.
  int taken[ROOM_SLOTS] = {};
  for (int slot = 0; slot < ROOM_SLOTS; ++slot)
    if (slot != c.me->m_bySlot && c.Room().m_bySlotState[slot] == 1) taken[slot] = c.players[slot].m_byTeam;
  const int local = c.me->m_byTeam;
  if (std::find(std::begin(taken), std::end(taken), local) == std::end(taken)) return local;
  // With other players on teams 1 and 2 and the local player also on 2, the search stops at 3. At
  // most seven others can hold teams when the local slot is in range, so one of the eight is free.
  for (int team = 1; team <= ROOM_SLOTS; ++team)
    if (std::find(std::begin(taken), std::end(taken), team) == std::end(taken)) return team;
  return local;
}

const AlbumRecord* FindAlbum(const GameData& data, uint32_t albumId) { return data.FindAlbum(albumId); }

namespace {

// Every song of the album's used slots is known and playable by the local player.
bool AlbumPlayable(const RoomContext& c, const AlbumRecord& album) {
  return FirstAlbumFault(album, c.Songs(), {.slots = album.m_bySongCount}) == AlbumFault::None;
}

}  // namespace

uint8_t CheckAlbum(const RoomContext& c) {
  const AlbumRecord* album = c.data->FindAlbum(c.Room().m_nAlbumId);
  if (album == nullptr) return 1;
  return AlbumPlayable(c, *album) ? 0 : 1;
}

// Albums without songs are skipped explicitly because the playability check alone would accept
// them.
const AlbumRecord* FirstPlayableAlbum(const RoomContext& c) {
  for (const AlbumRecord& album : c.data->PlanetAlbums())
    if (album.m_bySongCount != 0 && AlbumPlayable(c, album)) return &album;
  return nullptr;
}

uint8_t SongCheckValue(const RoomContext& c) {
  if (c.Room().m_byMode == 2) return CheckAlbum(c);
  // Only the files matter here, not the difficulty, unlike the choice made in NewHostSong.
  const SongEntry* entry = SongList::FindSong(c.Songs(), c.Room().m_nSong & kSongIdMask);
  return entry != nullptr && (entry->m_nFlags & SONG_FILES_READY) ? 0 : 1;
}

// The result 0 has two meanings, told apart by `none`: false means the song can stay, true means
// no replacement was found. `none` must not be null.
uint32_t NewHostSong(const RoomContext& c, bool* none) {
  *none = false;
  const CurrentRoom& room = c.Room();
  // A nonzero top nibble marks a random song, which is kept without looking it up.
  if ((room.m_nSong >> 28) != 0) return 0;
  const SongEntry* current = SongList::FindSong(c.Songs(), room.m_nSong & kSongIdMask);
  if (current != nullptr && SongPlayableAt(current->m_nFlags, room.m_byDifficulty)) return 0;
  // The catalogue is searched only when the current song is known; an unknown one reports `none`
  // directly.
  if (current != nullptr)
    for (const SongEntry& entry : c.Songs())
      if (SongPlayableAt(entry.m_nFlags, room.m_byDifficulty)) return entry.GetSongId();
  *none = true;
  return 0;
}

// The first counted ring settles the answer even when its count is 0, so a later counted ring with
// a count does not change it. The id is masked because MarkRingsUnused may have set its top bit.
bool FreePlayFlag(const CurrentRoom& room, const std::function<int(uint32_t)>& counted) {
  for (const RingEntry& ring : room.m_vRings) {
    const int flag = counted(ring.m_nValue & kSongIdMask);
    if (flag == 1) return ring.m_wCount != 0;
  }
  return false;
}

CardsResult ComputeCards(const RoomContext& c, bool freePlay) {
  CardsResult out;
  const CurrentRoom& room = c.Room();
  const int localSlot = CheckedSlot(c.me->m_bySlot);
  // The marks one player's card gets; `unplayable` and `fewGems` decide them for a non-host.
  auto mark = [&](int slot, const PlayerInfo& record, bool noSong, bool fewGems) {
    CardMarks& card = out.cards[slot];
    card.shown = true;
    card.ready = record.m_byReady;
    // The host returns before any fault is applied: the card always shows ready and never receives
    // a missing-song mark here.
    if (record.m_byMaster) {
      card.master = true;
      card.ready = 1;
      card.keepFewGems = true;
      return;
    }
    card.noSong = noSong;
    card.fewGems = fewGems;
    if (!noSong && !fewGems) return;
    // Another player's card merely loses its ready frame, while the local player also raises
    // `unready`, and only if ready before, so that the caller can act on the change. The record
    // itself is left as it is.
    if (slot != localSlot) {
      card.ready = 0;
    } else if (record.m_byReady) {
      card.ready = 0;
      out.unready = true;
    }
  };
  if (room.m_byMode == 2) {
    const AlbumRecord* album = c.data->FindAlbum(room.m_nAlbumId);
    if (album == nullptr) {
      out.stop = true;
      return out;
    }
    out.songFound = true;
    if (c.me->m_bySongUnavailable != 0 && c.IsHost()) {
      out.hostLeaves = true;
      out.hostLeaveByte = c.me->m_bySongUnavailable;
    }
    // The result still says the song was found, but no card is marked as shown.
    if (album->m_bySongCount == 0) return out;
    for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
      if (room.m_bySlotState[slot] != 1) continue;
      const PlayerInfo& record = *c.Record(slot);
      const uint8_t byte = record.m_bySongUnavailable;
      // The byte is split into two exclusive marks: 2 means too few gems, any other nonzero value
      // means no song, and 0 leaves the card unmarked.
      mark(slot, record, byte != 0 && byte != 2, byte == 2);
    }
    return out;
  }
  const SongEntry* entry = SongList::FindSong(c.Songs(), room.m_nSong & kSongIdMask);
  if (entry == nullptr) {
    out.stop = true;
    return out;
  }
  out.songFound = true;
  const bool randomSong = (room.m_nSong >> 28) != 0;
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
    if (room.m_bySlotState[slot] != 1) continue;
    const PlayerInfo& record = *c.Record(slot);
    // The host is let through so that the master mark and ready frame are still set.
    if (randomSong && !record.m_byMaster) {
      out.cards[slot].shown = true;
      out.cards[slot].ready = record.m_byReady;
      out.cards[slot].keepMarks = true;
      continue;
    }
    bool noSong;
    if (freePlay)
      noSong = slot == localSlot ? (entry->m_nFlags & SONG_FILES_READY) == 0 : record.m_bySongUnavailable != 0;
    else
      noSong = slot == localSlot ? !SongPlayableAt(entry->m_nFlags, room.m_byDifficulty)
                                 : !SongPlayableAt(entry->m_SlotFlags[slot], room.m_byDifficulty);
    mark(slot, record, noSong, false);
  }
  return out;
}

void RingSelection::Step(int list, int direction) {
  if (list < 0 || list >= 3) return;
  const int size = static_cast<int>(List(list).size());
  if (size == 0) {
    m_nIndex[list] = 0;
    return;
  }
  int& index = m_nIndex[list];
  // The owned list may have shrunk since the index was set, so it is brought back into range
  // before stepping. With three items, an index of 5 becomes 2, and a step forward then wraps to
  // 0.
  index = std::clamp(index, 0, size - 1);
  if (direction < 0) index = index == 0 ? size - 1 : index - 1;
  if (direction > 0) index = index == size - 1 ? 0 : index + 1;
}

const OwnedItem* RingSelection::Selected(int list) const {
  if (list < 0 || list >= 3) return nullptr;
  const std::vector<OwnedItem>& items = List(list);
  const int index = m_nIndex[list];
  return index >= 0 && index < static_cast<int>(items.size()) ? &items[index] : nullptr;
}

bool RingSelection::TakeFromRoom(bool* suppress) {
  // Lists for which the room has no matching ring fall back to index 0 instead of keeping an old
  // selection.
  Reset();
  bool inUse = false;
  for (const RingEntry& ring : m_pData->m_Room.m_vRings) {
    const int k = ring.m_byListKind - 1;
    if (k < 0 || k >= 3) continue;
    const std::vector<OwnedItem>& items = List(k);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].m_nItemId != (ring.m_nValue & kSongIdMask)) continue;
      m_nIndex[k] = static_cast<int>(i);
      // Use is judged by the owned entry's count, not by the count stored in the ring.
      if (items[i].m_wCount != 0) inUse = true;
      // `suppress` may be null and is only ever set to true, so the caller initialises it.
      if (ring.m_byListKind == 1 && ring.m_byCounted && suppress) *suppress = true;
      break;
    }
  }
  return inUse;
}

// The method is const for the selection, yet it empties and refills the room's ring list; a list
// with no valid selection or an item id of 0 adds no ring.
bool RingSelection::BuildRoomRings(const std::function<int(uint32_t)>& counted) const {
  std::vector<RingEntry>& rings = m_pData->m_Room.m_vRings;
  rings.clear();
  bool countedRing = false;
  for (int k = 0; k < 3; ++k) {
    const OwnedItem* item = Selected(k);
    if (item == nullptr || item->m_nItemId == 0) continue;
    RingEntry ring;
    ring.m_nValue = item->m_nItemId;
    ring.m_wCount = 1;
    ring.m_byCounted = static_cast<uint8_t>(counted(item->m_nItemId) == 1 ? 1 : 0);
    ring.m_byListKind = static_cast<uint8_t>(k + 1);
    if (ring.m_byCounted) countedRing = true;
    rings.push_back(ring);
  }
  return countedRing;
}

// The order matters: without a counted ring nothing is restricted, and a random song is reported
// before the mode is considered. Album rooms skip the song test.
RingToggle DecideRingToggle(const CurrentRoom& room, bool countedRing) {
  if (!countedRing) return RingToggle::Allowed;
  if (room.m_byMode != 2 && (room.m_nSong >> 28) != 0) return RingToggle::RandomSong;
  switch (room.m_byMode) {
    case 0:
      return RingToggle::ResetSilently;
    case 3:
      return RingToggle::CoupleRoom;
    case 1:
      return room.m_nPlayerCount != 0 ? RingToggle::VersusRoom : RingToggle::ResetSilently;
    default:
      return RingToggle::Allowed;
  }
}

// Setting the bit with OR makes a second call harmless, and the item id stays readable under the
// mask.
void MarkRingsUnused(std::vector<RingEntry>& rings) {
  for (RingEntry& ring : rings) {
    ring.m_nValue |= 0x80000000u;
    ring.m_wCount = 0;
  }
}

Countdown::Step Countdown::Update(uint32_t now) {
  Step step;
  if (!m_bRunning) return step;
  // This comes before the lines, so a call that arrives late starts the game without writing the
  // lines it missed. The unsigned difference stays right when the clock wraps.
  if (now - m_nStart > 5000) {
    step.start = true;
    Stop();
    return step;
  }
  // Equal times mean no line has been written since Start. Moving m_nLast one back ends that
  // state: started at 10000, the first call gives 5 and stores 9999, and a call at 11000 already
  // exceeds 1000 and gives 4.
  if (m_nStart == m_nLast) {
    step.line = m_nCounter--;
    m_nLast = m_nStart - 1;
  } else if (now - m_nLast > 1000 && m_nCounter > 0) {
    step.line = m_nCounter--;
    m_nLast = now;
  }
  return step;
}

int32_t PlayScreenOfMode(uint8_t mode) {
  switch (mode) {
    case 0:
    case 1:
      return 11;
    case 2:
      return 16;
    case 3:
      return 17;
    default:
      return 0;
  }
}

}  // namespace room
