// The waiting room's rules as tables: who can play the room's song (room flags by both rules),
// random songs by level range and planet, the random pick, stages (buttons, label, effects), the
// next free team, the album and song checks, the new host's song, the cards' marks, the rings and
// the countdown.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Game/KxnFormat.h"
#include "Screens/WaitingRoomRules.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"

namespace {

using room::RoomContext;

constexpr uint32_t kAll = SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3 | SONG_FILES_READY;

SongEntry Song(uint32_t id, uint32_t flags, uint16_t l0 = 1, uint16_t l1 = 1, uint16_t l2 = 1) {
  SongEntry s;
  std::memcpy(s.m_Header + kxn::OFS_SONG_ID, &id, 4);
  const uint16_t levels[3] = {l0, l1, l2};
  std::memcpy(s.m_Header + kxn::OFS_LEVELS, levels, sizeof levels);
  s.m_nFlags = flags;
  return s;
}

// A room of its own: data block, local record (slot 0, host) and eight slots.
class RoomRules : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::make_unique<GameData>();
    c.data = data.get();
    c.me = &me;
    c.players = players;
    me.SetSlot(0);
    me.SetMaster(1);
    Room().m_bySlotState[0] = 1;
    Room().m_nPlayerCount = 1;
  }
  CurrentRoom& Room() { return data->m_Room; }
  // The random candidates as the waiting room asks for them: the range bits of the song value on
  // the room's planet, the channel's song mode being in the songs' flags already.
  std::vector<songsel::RandomCandidate> RoomCandidates(uint32_t songValue) {
    return songsel::BuildRandomCandidates(c.Songs(), songsel::RangeBitsOf(songValue), data->m_nPlanet, 0);
  }
  // Another player in the slot with these packed songs (id | flags << 12).
  PlayerInfo& Join(int slot, std::vector<uint16_t> songs, uint8_t team = 0) {
    PlayerInfo& p = players[slot];
    p.SetSlot(static_cast<uint8_t>(slot));
    p.SetTeam(team);
    PackedSongList list;
    list.m_nCount = static_cast<uint32_t>(songs.size());
    list.m_vSongs = songs;
    p.ApplySongList(list);
    Room().m_bySlotState[slot] = 1;
    ++Room().m_nPlayerCount;
    return p;
  }
  std::unique_ptr<GameData> data;
  PlayerInfo me;
  PlayerInfo players[ROOM_SLOTS];
  RoomContext c;
};

TEST(RoomBounds, ServerSlotsAndDifficultiesIndexOnlyWithinTheRoom) {
  struct Case {
    intptr_t value;
    int slot, difficulty;
  } cases[] = {{0, 0, 0},   {2, 2, 2},     {3, 3, -1},   {7, 7, -1},
               {8, -1, -1}, {255, -1, -1}, {-1, -1, -1}, {0xFFFF, -1, -1}};
  for (const Case& k : cases) {
    EXPECT_EQ(room::CheckedSlot(k.value), k.slot) << k.value;
    // A difficulty outside 0 to 2 names no song flag.
    const uint32_t flag = SongDifficultyFlag(static_cast<uint32_t>(k.value));
    EXPECT_EQ(flag, k.difficulty >= 0 ? 1u << k.difficulty : 0u) << k.value;
  }
  RoomContext c;
  EXPECT_EQ(c.Record(8), nullptr);
  EXPECT_EQ(c.Record(-1), nullptr);
  EXPECT_EQ(SongDifficultyFlag(3), 0u);
  EXPECT_EQ(SongDifficultyFlag(2), 4u);
}

TEST_F(RoomRules, TheIntersectionRuleLeavesWhatEveryOtherPlayerCanPlay) {
  data->m_vSongs = {Song(1, kAll), Song(2, kAll), Song(3, SONG_FILES_READY | SONG_FLAG_DIFF1)};
  Join(1, {uint16_t(1 | 0x9 << 12), uint16_t(3 | 0xF << 12)});  // song 1 at difficulty 0 only, song 3 all
  Join(2, {uint16_t(1 | 0xF << 12), uint16_t(3 | 0xF << 12)});
  Join(3, {});  // no song list: not counted
  room::ComputeRoomFlags(c);
  EXPECT_EQ(data->m_vSongs[0].m_nRoomFlags, 0x9u);
  EXPECT_EQ(data->m_vSongs[1].m_nRoomFlags, 0u);  // player 1 lacks it
  EXPECT_EQ(data->m_vSongs[2].m_nRoomFlags, SONG_FILES_READY | SONG_FLAG_DIFF1);
  EXPECT_EQ(data->m_vSongs[0].m_SlotFlags[1], 0x9);
  EXPECT_EQ(data->m_vSongs[0].m_SlotFlags[2], 0xF);
  EXPECT_EQ(data->m_vSongs[0].m_SlotFlags[3], 0);

  room::ComputeFreePlayFlags(c);
  EXPECT_EQ(data->m_vSongs[1].m_nRoomFlags, kAll);
  EXPECT_EQ(data->m_vSongs[1].m_SlotFlags[1], kAll & 0xFF);
  EXPECT_EQ(data->m_vSongs[1].m_SlotFlags[3], 0);
}

TEST_F(RoomRules, RandomSongsComeByLevelRangeAndThePlanetsDifficulties) {
  // Levels at difficulties 0, 1, 2.
  data->m_vSongs = {Song(1, kAll, 5, 9, 13), Song(2, kAll, 3, 7, 14), Song(3, SONG_FILES_READY | 1, 5, 5, 5)};
  for (SongEntry& s : data->m_vSongs) s.m_nRoomFlags = s.m_nFlags;
  struct Case {
    int planet;
    uint32_t value;
    std::vector<songsel::RandomCandidate> want;
  } cases[] = {
      // Bits 1-5 and 5-9 with a level-5 song add it once.
      {1, 0x30000000, {{1, 5, 0}, {2, 3, 0}, {3, 5, 0}}},
      {1, 0x20000000, {{1, 5, 0}, {3, 5, 0}}},
      // Planet 3: difficulties 0 and 1.
      {3, 0x40000000, {{1, 9, 1}}},
      // Planet 4: all three; 13 counted by 9-13 only when both bits are set.
      {4, 0xC0000000, {{1, 9, 1}, {1, 13, 2}, {2, 14, 2}}},
      {4, 0x80000000, {{1, 13, 2}, {2, 14, 2}}},
      {4, 0x40000000, {{1, 9, 1}, {1, 13, 2}}},
      // No range bit: nothing.
      {4, 0, {}},
  };
  for (const Case& k : cases) {
    data->m_nPlanet = k.planet;
    EXPECT_EQ(RoomCandidates(k.value), k.want) << k.planet << " " << std::hex << k.value;
  }
  // A song the room cannot play is left out.
  data->m_vSongs[0].m_nRoomFlags = 0;
  data->m_nPlanet = 1;
  EXPECT_EQ(RoomCandidates(0x10000000).size(), 2u);
}

TEST_F(RoomRules, TheRandomPickPassesOverPlayedSongsUntilAllArePlayed) {
  data->m_vSongs = {Song(1, kAll), Song(2, kAll)};
  std::vector<songsel::RandomCandidate> list = {{1, 1, 0}, {2, 1, 0}};
  uint32_t n = 0;
  auto seq = [&n] { return n++; };
  EXPECT_EQ(songsel::PickRandomSong({}, c.Songs(), seq), -1);
  data->m_vSongs[0].m_bPlayed = 1;
  n = 0;
  EXPECT_EQ(songsel::PickRandomSong(list, c.Songs(), seq), 1);  // 0 is played, the next number gives 1
  data->m_vSongs[1].m_bPlayed = 1;
  n = 0;
  EXPECT_EQ(songsel::PickRandomSong(list, c.Songs(), seq), 0);  // all played: the marks start again
  EXPECT_EQ(data->m_vSongs[1].m_bPlayed, 0u);
  // A candidate missing from the catalogue keeps the marks.
  data->m_vSongs[0].m_bPlayed = data->m_vSongs[1].m_bPlayed = 1;
  list.push_back({9, 1, 0});
  n = 0;
  EXPECT_EQ(songsel::PickRandomSong(list, c.Songs(), seq), 2);
  EXPECT_EQ(data->m_vSongs[0].m_bPlayed, 1u);
}

TEST(RoomStages, ButtonsLabelsAndEffectsOfEveryStage) {
  auto three = [] { return 2u; };  // random stage 3
  struct Move {
    uint32_t current;
    int direction, frames;
    uint32_t want;
  } moves[] = {
      {1, -1, 14, 0x80000003},                                   // from stage 1 back: a random stage
      {0x10000, +1, 14, 1},                                      // from a random stage forward: stage 1
      {0x80000004, -1, 14, 14},                                  // from a random stage back: the last
      {14, +1, 14, 0x80000003},                                  // from the last forward: random
      {5, +1, 14, 6},           {5, -1, 14, 4}, {9, +1, 0, 10},  // no icon: 14 stages
      {14, +1, 0, 0x80000001},                                   // no icon frames: random stage 1
  };
  for (const Move& m : moves)
    EXPECT_EQ(room::MoveStage(m.current, m.direction, m.frames, three), m.want) << m.current << " " << m.direction;

  struct Label {
    uint32_t stage;
    const char* text;
  } labels[] = {{0, "    Random"},   {1, "    Hall 1"},       {13, "    Hall 13"},
                {14, "    Hall 14"}, {0x10000, "    Random"}, {0x80000005, "    Random"}};
  for (const Label& l : labels) EXPECT_EQ(room::StageLabel(l.stage), l.text) << l.stage;
  EXPECT_EQ(room::StageEffectName(3, 1), "Wait_Effect3_1.kxs");
  EXPECT_EQ(room::StageEffectName(3, 2), "Wait_Effect3_2.kxs");
  EXPECT_EQ(room::StageEffectName(0x10000, 2), "Wait_Effect_Rand2.kxs");
  EXPECT_TRUE(room::IsStageValue(14));
  EXPECT_FALSE(room::IsStageValue(15));
  EXPECT_FALSE(room::IsStageValue(0x1000F));
}

TEST_F(RoomRules, F2MovesToTheLocalTeamOrTheSmallestFreeOne) {
  me.SetTeam(2);
  EXPECT_EQ(room::NextFreeTeam(c), 0);  // alone
  Join(1, {}, 1);
  EXPECT_EQ(room::NextFreeTeam(c), 2);  // nobody else has 2
  Join(2, {}, 2);
  Join(3, {}, 3);
  EXPECT_EQ(room::NextFreeTeam(c), 4);
  me.SetTeam(0);
  EXPECT_EQ(room::NextFreeTeam(c), 4);  // team 0 is always taken (by the empty slots)
  for (int s = 4; s < 8; ++s) Join(s, {}, static_cast<uint8_t>(s));
  me.SetTeam(3);
  EXPECT_EQ(room::NextFreeTeam(c), 8);  // the others hold 1 to 7
  players[1].SetTeam(8);
  EXPECT_EQ(room::NextFreeTeam(c), 1);
  me.SetTeam(1);
  EXPECT_EQ(room::NextFreeTeam(c), 1);  // nobody else has it
}

TEST_F(RoomRules, AlbumChecksSendOneByteAndPlanetNoneFindsNoAlbum) {
  data->m_vSongs = {Song(1, kAll), Song(2, SONG_FILES_READY | SONG_FLAG_DIFF1)};
  AlbumRecord album;
  album.m_nAlbumId = 7;
  album.m_bySongCount = 2;
  album.m_Songs[0] = {1, 2, 0};
  album.m_Songs[1] = {2, 0, 0};
  data->m_vAlbums[4] = {album};
  Room().m_byMode = 2;
  Room().m_nAlbumId = 7;
  struct Case {
    int planet;
    uint16_t secondDifficulty;
    uint32_t secondId;
    uint8_t want;
  } cases[] = {
      {4, 0, 2, 0},                           // all playable
      {4, 1, 2, 1},                           // not at that difficulty
      {4, 3, 2, 1},                           // a difficulty above 2 is unplayable
      {4, 0xFFFF, 2, 1},      {4, 0, 99, 1},  // a song not in the catalogue: sent as 1, never as 0xFFFF
      {PLANET_NONE, 0, 2, 1},                 // planet 8 indexes no album list
      {-1, 0, 2, 1},
  };
  for (const Case& k : cases) {
    data->m_nPlanet = k.planet;
    data->m_vAlbums[4][0].m_Songs[1] = {k.secondId, k.secondDifficulty, 0};
    EXPECT_EQ(room::CheckAlbum(c), k.want) << k.planet << " " << k.secondDifficulty << " " << k.secondId;
    EXPECT_EQ(room::SongCheckValue(c), k.want);
  }
  data->m_nPlanet = 4;
  Room().m_nAlbumId = 8;
  EXPECT_EQ(room::CheckAlbum(c), 1);  // no such album
  data->m_vAlbums[4][0].m_bySongCount = 0;
  Room().m_nAlbumId = 7;
  EXPECT_EQ(room::CheckAlbum(c), 0);                // no songs
  EXPECT_EQ(room::FirstPlayableAlbum(c), nullptr);  // a first playable album has songs
  data->m_vAlbums[4][0].m_bySongCount = 2;
  data->m_vAlbums[4][0].m_Songs[1] = {2, 0, 0};
  EXPECT_EQ(room::FirstPlayableAlbum(c), &data->m_vAlbums[4][0]);
  data->m_nPlanet = PLANET_NONE;
  EXPECT_EQ(room::FirstPlayableAlbum(c), nullptr);

  // Outside album rooms: the song's files.
  Room().m_byMode = 1;
  Room().m_nSong = 2;
  EXPECT_EQ(room::SongCheckValue(c), 0);
  data->m_vSongs[1].m_nFlags = SONG_FLAG_DIFF1;
  EXPECT_EQ(room::SongCheckValue(c), 1);
  Room().m_nSong = 50;
  EXPECT_EQ(room::SongCheckValue(c), 1);
}

TEST_F(RoomRules, ANewHostKeepsAPlayableSongAndOtherwiseTakesTheFirstHeCanPlay) {
  data->m_vSongs = {Song(1, SONG_FILES_READY | SONG_FLAG_DIFF1), Song(2, kAll), Song(3, SONG_FLAG_DIFF2)};
  struct Case {
    uint32_t song;
    uint8_t difficulty;
    uint32_t want;
    bool none;
  } cases[] = {
      {1, 0, 0, false},                             // playable: nothing
      {3, 1, 2, false},                             // not playable: the first entry playable at difficulty 1
      {1, 2, 2, false}, {0x10000000, 0, 0, false},  // random stays
      {99, 0, 0, true},                             // not in the catalogue
  };
  for (const Case& k : cases) {
    Room().m_nSong = k.song;
    Room().m_byDifficulty = k.difficulty;
    bool none = false;
    EXPECT_EQ(room::NewHostSong(c, &none), k.want) << k.song;
    EXPECT_EQ(none, k.none) << k.song;
  }
  data->m_vSongs[1].m_nFlags = SONG_FLAG_DIFF2;
  Room().m_nSong = 3;
  Room().m_byDifficulty = 1;
  bool none = false;
  EXPECT_EQ(room::NewHostSong(c, &none), 0u);
  EXPECT_TRUE(none);
}

TEST_F(RoomRules, CardsMarkWhoCannotPlayTheRoomsSong) {
  data->m_vSongs = {Song(1, kAll)};
  Room().m_nSong = 1;
  Room().m_byDifficulty = 2;
  PlayerInfo& a = Join(1, {uint16_t(1 | 0xF << 12)});
  PlayerInfo& b = Join(2, {uint16_t(1 | 0x9 << 12)});  // difficulty 0 only
  a.SetReady(1);
  b.SetReady(1);
  room::ComputeRoomFlags(c);
  room::CardsResult r = room::ComputeCards(c, false);
  EXPECT_TRUE(r.songFound);
  EXPECT_TRUE(r.cards[0].master);
  EXPECT_EQ(r.cards[0].ready, 1);
  EXPECT_FALSE(r.cards[1].noSong);
  EXPECT_EQ(r.cards[1].ready, 1);
  EXPECT_TRUE(r.cards[2].noSong);
  EXPECT_EQ(r.cards[2].ready, 0);
  EXPECT_FALSE(r.cards[3].shown);

  // The local player without the song, ready: he loses the ready state.
  me.SetMaster(0);
  a.SetMaster(1);
  me.SetReady(1);
  data->m_vSongs[0].m_nFlags = SONG_FLAG_DIFF3;
  r = room::ComputeCards(c, false);
  EXPECT_TRUE(r.cards[0].noSong);
  EXPECT_EQ(r.cards[0].ready, 0);
  EXPECT_TRUE(r.unready);
  EXPECT_TRUE(r.cards[1].master);

  // Free play: others by their song-unavailable byte.
  b.SetSongUnavailable(0);
  r = room::ComputeCards(c, true);
  EXPECT_FALSE(r.cards[2].noSong);
  b.SetSongUnavailable(1);
  r = room::ComputeCards(c, true);
  EXPECT_TRUE(r.cards[2].noSong);

  // A song not in the catalogue: the cards stay.
  Room().m_nSong = 5;
  r = room::ComputeCards(c, false);
  EXPECT_TRUE(r.stop);
  EXPECT_FALSE(r.songFound);

  // Album rooms: by the byte; the host who cannot play leaves.
  Room().m_byMode = 2;
  Room().m_nAlbumId = 3;
  data->m_nPlanet = 1;
  AlbumRecord album;
  album.m_nAlbumId = 3;
  album.m_bySongCount = 1;
  data->m_vAlbums[1] = {album};
  b.SetSongUnavailable(2);
  me.SetMaster(1);
  a.SetMaster(0);
  me.SetSongUnavailable(1);
  r = room::ComputeCards(c, false);
  EXPECT_TRUE(r.hostLeaves);
  EXPECT_EQ(r.hostLeaveByte, 1);
  EXPECT_TRUE(r.cards[2].fewGems);
  EXPECT_FALSE(r.cards[2].noSong);
  data->m_nPlanet = PLANET_NONE;
  EXPECT_TRUE(room::ComputeCards(c, false).stop);
}

TEST_F(RoomRules, RingsAreSelectedBuiltAndAllowedByTheRoom) {
  data->m_vItemLists[1] = {{0, 0}, {501, 3}, {502, 1}};
  data->m_vItemLists[2] = {};
  data->m_vItemLists[3] = {{0, 0}, {701, 2}};
  auto counted = [](uint32_t id) { return id == 502 ? 1 : (id == 0 || id > 900 ? -1 : 0); };
  room::RingSelection rings(data.get());
  rings.Step(0, -1);
  EXPECT_EQ(rings.GetIndex(0), 2);  // from 0 back to the last
  rings.Step(0, +1);
  EXPECT_EQ(rings.GetIndex(0), 0);
  rings.Step(1, +1);
  EXPECT_EQ(rings.GetIndex(1), 0);  // an empty list changes nothing
  EXPECT_EQ(rings.Selected(1), nullptr);
  rings.Step(0, +1);
  rings.Step(2, +1);
  EXPECT_FALSE(rings.BuildRoomRings(counted));
  ASSERT_EQ(Room().m_vRings.size(), 2u);
  EXPECT_EQ(Room().m_vRings[0].m_nValue, 501u);
  EXPECT_EQ(Room().m_vRings[1].m_byListKind, 3);
  rings.Step(0, +1);
  EXPECT_TRUE(rings.BuildRoomRings(counted));

  // Taken back from the room's list.
  room::RingSelection again(data.get());
  bool suppress = false;
  EXPECT_TRUE(again.TakeFromRoom(&suppress));
  EXPECT_EQ(again.GetIndex(0), 2);
  EXPECT_EQ(again.GetIndex(2), 1);
  EXPECT_TRUE(suppress);

  EXPECT_TRUE(room::FreePlayFlag(Room(), counted));
  Room().m_vRings[0].m_wCount = 0;
  EXPECT_FALSE(room::FreePlayFlag(Room(), counted));
  Room().m_vRings = {{950, 1, 0, 1}};
  EXPECT_FALSE(room::FreePlayFlag(Room(), counted));  // unknown items are passed over

  struct Toggle {
    uint8_t mode;
    uint32_t song;
    int players;
    bool counted;
    room::RingToggle want;
  } toggles[] = {
      {1, 1, 2, false, room::RingToggle::Allowed},      {1, 0x10000001, 2, true, room::RingToggle::RandomSong},
      {0, 1, 1, true, room::RingToggle::ResetSilently}, {3, 1, 2, true, room::RingToggle::CoupleRoom},
      {1, 1, 2, true, room::RingToggle::VersusRoom},    {2, 7, 2, true, room::RingToggle::Allowed},
  };
  for (const Toggle& t : toggles) {
    Room().m_byMode = t.mode;
    Room().m_nSong = t.song;
    Room().m_nPlayerCount = t.players;
    EXPECT_EQ(room::DecideRingToggle(Room(), t.counted), t.want) << int(t.mode);
  }
  std::vector<RingEntry> list = {{501, 1, 0, 1}};
  room::MarkRingsUnused(list);
  EXPECT_EQ(list[0].m_nValue, 0x800001F5u);
  EXPECT_EQ(list[0].m_wCount, 0);
}

TEST(RoomCountdown, FiveLinesOneSecondApartThenThePlayScreenOfTheMode) {
  room::Countdown countdown;
  countdown.Start(10000);
  std::vector<std::pair<uint32_t, int>> lines;
  bool started = false;
  uint32_t at = 0;
  for (uint32_t t = 10000; t <= 16000 && !started; t += 16) {
    room::Countdown::Step step = countdown.Update(t);
    if (step.line) lines.push_back({t, step.line});
    if (step.start) started = true, at = t;
  }
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i].second, 5 - i);
    if (i > 0) EXPECT_GT(lines[i].first - lines[i - 1].first, 1000u);
    if (i > 0) EXPECT_LE(lines[i].first - lines[i - 1].first, 1016u);
  }
  EXPECT_TRUE(started);
  EXPECT_GT(at - 10000, 5000u);
  EXPECT_FALSE(countdown.IsRunning());
  EXPECT_EQ(countdown.Update(20000).line, 0);

  EXPECT_EQ(room::PlayScreenOfMode(0), 11);
  EXPECT_EQ(room::PlayScreenOfMode(1), 11);
  EXPECT_EQ(room::PlayScreenOfMode(2), 16);
  EXPECT_EQ(room::PlayScreenOfMode(3), 17);
  EXPECT_EQ(room::PlayScreenOfMode(4), 0);
  EXPECT_EQ(room::PlayScreenOfMode(255), 0);
}

TEST(RoomEmoticons, AnEmoticonWaitsOnlyForItselfAndForItsOwnSendersLast) {
  struct Case {
    uint32_t code;
    bool own, any;
    uint32_t lastBefore;
    bool starts;
    uint32_t lastAfter;
  } cases[] = {
      {2 | 5u << 16, false, false, 2, true, 2},       // nothing plays: the same sender goes again
      {2 | 5u << 16, false, true, 2, false, 2},       // his last still plays
      {3 | 5u << 16, false, true, 2, true, 3},        // another sender's does not hold it up
      {3 | 5u << 16, true, true, 1, false, 1},        // the emoticon itself still plays: nothing changes
      {0x0103 | 1u << 16, false, true, 3, false, 3},  // the sender is the code's low byte
  };
  for (const Case& c : cases) {
    uint32_t last = c.lastBefore;
    EXPECT_EQ(room::EmoticonStarts(c.code, c.own, c.any, last), c.starts) << std::hex << c.code;
    EXPECT_EQ(last, c.lastAfter) << std::hex << c.code;
  }
  EXPECT_STREQ(room::EmoticonFile(0), "Emoticon_ExclamationMark.kxs");
  EXPECT_STREQ(room::EmoticonFile(19), "Emoticon_ByDegrees.kxs");
  EXPECT_EQ(room::EmoticonFile(20), nullptr);
  EXPECT_EQ(room::EmoticonFile(-1), nullptr);
}

}  // namespace
