// The song and album selection rules: pages, the genre filter, the sorts, what the planets and
// channels allow, the random level ranges with their candidates and the pick, row colours, the
// chart's preview bounded by its file, and the album list's sorts, pages and check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Network/GameData.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"
#include "TestSupport/CurrentFolder.h"
#include "TestSupport/SongEntries.h"
#include "TestSupport/TempDir.h"
#include "assets/HostFile.h"
#include "assets/KxnWriter.h"

namespace {

using namespace songsel;

using Song = testsupport::TestSong;
std::vector<SongEntry> Entries(const std::vector<Song>& songs) { return testsupport::MakeSongEntries(songs); }

// The selection functions work with positions in the catalogue. Turning them into ids lets the
// expectations name songs whatever their position.
std::vector<uint32_t> Ids(const std::vector<int>& list, const std::vector<SongEntry>& songs) {
  std::vector<uint32_t> ids;
  for (int i : list) ids.push_back(songs[static_cast<size_t>(i)].GetSongId());
  return ids;
}

TEST(SongSelectionTest, PagesHoldFifteenRowsAndAnEmptyListHasNoPageToGoTo) {
  // The count is rounded up, so the sixteenth song opens a second page. The last page is an index
  // from 0, and it stays at 0 for an empty list instead of becoming -1.
  struct Case {
    size_t count;
    int pages, last;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {15, 1, 0}, {16, 2, 1}, {30, 2, 1}, {31, 3, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(PageCount(c.count), c.pages) << c.count;
    EXPECT_EQ(LastPage(c.count), c.last) << c.count;
  }
}

TEST(SongSelectionTest, GenreTabsListTheirGenreOrEverySong) {
  const std::vector<SongEntry> songs = Entries({{1, "a", 2}, {2, "b", 0}, {3, "c", 2}, {4, "d", 10}});
  // The result holds catalogue positions in catalogue order, not ids: songs 1 and 3 have genre 2
  // and stand at 0 and 2.
  EXPECT_EQ(FilterGenre(songs, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(FilterGenre(songs, 10), (std::vector<int>{3}));
  EXPECT_TRUE(FilterGenre(songs, 5).empty());
  EXPECT_EQ(FilterGenre(songs, kGenreAll), (std::vector<int>{0, 1, 2, 3}));
  // A tab number past the genres or below zero gives an empty list; it does not fall back to all
  // songs.
  EXPECT_TRUE(FilterGenre(songs, 12).empty());
  EXPECT_TRUE(FilterGenre(songs, -1).empty());
}

TEST(SongSelectionTest, SortsOrderTheDisplayedSongs) {
  Song a{1, "Bb"}, b{2, "Aa"}, c{3, "Cc"}, d{4, "Ab"};
  // Just the second level is set, because the sort below is called for difficulty 1. Songs 2 and 4
  // share level 3 to show what happens to ties, and songs 1 and 3 share a day for the same reason.
  a.levels[1] = 7, b.levels[1] = 3, c.levels[1] = 9, d.levels[1] = 3;
  a.playTime = 90, b.playTime = 30, c.playTime = 60, d.playTime = 120;
  a.day = 3, b.day = 1, c.day = 3, d.day = 2;
  const std::vector<SongEntry> songs = Entries({a, b, c, d});
  struct Case {
    int type;
    bool ascending;
    std::vector<uint32_t> ids;
  } cases[] = {
      {SORT_DATE, true, {3, 1, 4, 2}},  // newest first, equal dates by descending id
      {SORT_DATE, false, {3, 1, 4, 2}},
      // NX levels 7, 3, 9, 3, always ascending; the exchanges swap equal levels too.
      {SORT_LEVEL, true, {4, 2, 1, 3}},
      {SORT_TITLE, true, {2, 4, 1, 3}},  // by the first two bytes: "Aa", "Ab", "Bb", "Cc"
      {SORT_TITLE, false, {3, 1, 4, 2}},
      {SORT_PLAY_TIME, true, {2, 3, 1, 4}},
      {SORT_PLAY_TIME, false, {4, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    // The list is rebuilt for each case. The level sort exchanges equal entries, so its result
    // depends on the order it starts from: from 1, 2, 3, 4 the two songs of level 3 come out as 4,
    // 2.
    std::vector<int> list = FilterGenre(songs, kGenreAll);
    SortSongs(list, songs, c.type, c.ascending, 1);
    EXPECT_EQ(Ids(list, songs), c.ids) << c.type << " " << c.ascending;
  }
  std::vector<int> list = {0, 1, 2, 3};
  // The answer is a position in the list given, not in the catalogue; the two agree here because
  // the list is in catalogue order. A song that is not listed gives -1.
  EXPECT_EQ(PositionOf(list, songs, 3), 2);
  EXPECT_EQ(PositionOf(list, songs, 99), -1);
  // A list that names no entry of the copy is left alone.
  std::vector<int> broken = {3, 7, 0};
  // Position 7 does not exist among four songs. One bad position is enough to leave the whole list
  // as it was, although 3 and 0 are valid.
  SortSongs(broken, songs, SORT_LEVEL, true, 0);
  EXPECT_EQ(broken, (std::vector<int>{3, 7, 0}));
}

TEST(SongSelectionTest, PlanetsAndChannelsLimitTheDifficulties) {
  // A null text means the difficulty is allowed. Planets 0 and 1 allow the first difficulty, 3 and
  // 5 the first two, 4 and 7 all three. Channel mode 1 cuts planet 4 back to the first. With
  // PLANET_NONE nothing is refused.
  struct Case {
    int planet;
    uint32_t mode;
    const char* ex;
    const char* nx;
    const char* hx;
  } cases[] = {
      {0, 0, nullptr, "NX/HX are disabled in this planet  ", "NX/HX are disabled in this planet  "},
      {1, 0, nullptr, "NX/HX are disabled in this planet  ", "NX/HX are disabled in this planet  "},
      {3, 0, nullptr, nullptr, "NX is disabled in this planet"},
      {5, 0, nullptr, nullptr, "NX is disabled in this planet"},
      {4, 0, nullptr, nullptr, nullptr},
      {7, 0, nullptr, nullptr, nullptr},
      {4, 1, nullptr, "Only EX enabled in this planet ", "Only EX enabled in this planet "},
      {PLANET_NONE, 0, nullptr, nullptr, nullptr},
  };
  // Compares the texts by content. The pointer test comes first to accept two nulls, and strcmp is
  // reached only when both pointers are set, since it must not be given a null.
  const auto same = [](const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(DifficultyRefusal(c.planet, c.mode, 0), c.ex)) << c.planet;
    EXPECT_TRUE(same(DifficultyRefusal(c.planet, c.mode, 1), c.nx)) << c.planet;
    EXPECT_TRUE(same(DifficultyRefusal(c.planet, c.mode, 2), c.hx)) << c.planet;
    // The random draw has to follow the same rule as a choice by hand, or it could land on a
    // difficulty the player would be refused.
    for (uint32_t d = 0; d < 3; ++d)
      EXPECT_EQ(RandomDifficultyAllowed(c.planet, c.mode, d), DifficultyRefusal(c.planet, c.mode, d) == nullptr)
          << c.planet << " " << d;
  }
  // Difficulty 3 does not exist, so it is refused even on a planet that allows every real one.
  EXPECT_NE(DifficultyRefusal(4, 0, 3), nullptr);
  EXPECT_FALSE(RandomDifficultyAllowed(4, 0, 3));
}

TEST(SongSelectionTest, RowsAreColouredByWhoCanPlayTheSong) {
  Song all{1, "a"}, others{2, "b"}, none{3, "c"}, notReady{4, "d"};
  // Each song lacks something different at difficulty 0: the room's flag, the player's own flag,
  // or the files-ready bit although the difficulty bit is set.
  others.roomFlags = SONG_FILES_READY | SONG_FLAG_DIFF2;
  none.flags = SONG_FILES_READY | SONG_FLAG_DIFF2;
  notReady.flags = SONG_FLAG_DIFF1;
  const std::vector<SongEntry> songs = Entries({all, others, none, notReady});
  EXPECT_EQ(RowColour(songs[0], 0, 1), kColourPlayable);
  // The last argument is the number of players in the room. With two, the player can play the song
  // and someone else cannot. Alone, the same flags give the plain unplayable colour, and at
  // difficulty 1 the row is playable again because the room has that bit.
  EXPECT_EQ(RowColour(songs[1], 0, 2), kColourOthersLack);
  EXPECT_EQ(RowColour(songs[1], 0, 1), kColourUnplayable);  // nobody else is there to lack it
  EXPECT_EQ(RowColour(songs[1], 1, 2), kColourPlayable);
  EXPECT_EQ(RowColour(songs[2], 0, 4), kColourUnplayable);
  EXPECT_EQ(RowColour(songs[3], 0, 4), kColourUnplayable);
  // Past the last difficulty there is no flag to match, so even a song open to everyone is
  // unplayable.
  EXPECT_EQ(RowColour(songs[0], 3, 4), kColourUnplayable);
  // OwnPlayable looks at the player's flags alone, while EveryonePlayable needs the room's flags
  // as well.
  EXPECT_TRUE(OwnPlayable(songs[1], 0));
  EXPECT_FALSE(EveryonePlayable(songs[1], 0));
}

TEST(SongSelectionTest, RangeCombinationsWithAGapKeepOnlyTheRangeJustToggled) {
  // The bit is flipped first and the result then checked for a gap: 0x1 with 0x4 gives 0x5, which
  // has a hole at 0x2, so 0x4 alone remains. The same holds when a range is switched off: 0x7
  // without 0x2 is also 0x5, and the range just switched off is the one that stays.
  struct Case {
    uint32_t bits, bit, after;
  } cases[] = {
      {0x0, 0x1, 0x1}, {0x1, 0x4, 0x4},  // 1-5 then 9-13: only 9-13
      {0x7, 0x2, 0x2},                   // 1-5, 5-9, 9-13, then 5-9 off: only 5-9
      {0x1, 0x2, 0x3}, {0x3, 0x4, 0x7}, {0x6, 0x8, 0xE},
      {0x1, 0x8, 0x8}, {0x3, 0x8, 0x8}, {0xE, 0x4, 0x4},  // 10 has a gap
      {0x1, 0x1, 0x0},                                    // the last range off: random mode ends
  };
  for (const Case& c : cases) EXPECT_EQ(ToggleRange(c.bits, c.bit), c.after) << c.bits << " " << c.bit;
}

TEST(SongSelectionTest, RandomCandidatesFollowTheRangesAndThePlanetsDifficulties) {
  Song five{1, "a"}, thirteen{2, "b"}, other{3, "c"}, lacking{4, "d"};
  // Levels 5, 9 and 13 lie on the borders between ranges and belong to both neighbours, which is
  // where a song could be listed twice.
  five.levels[0] = 5, five.levels[1] = 9, five.levels[2] = 13;
  thirteen.levels[0] = 13, thirteen.levels[1] = 13, thirteen.levels[2] = 14;
  other.levels[0] = 2, other.levels[1] = 2, other.levels[2] = 2;
  lacking.levels[0] = 5;
  // With no room flags song 4 must be missing from every list below, although its level 5 would
  // fit the first two ranges.
  lacking.roomFlags = 0;  // someone in the room lacks it
  const std::vector<SongEntry> songs = Entries({five, thirteen, other, lacking});
  struct Case {
    uint32_t bits;
    int planet;
    uint32_t mode;
    std::vector<std::pair<uint32_t, uint32_t>> idAndDifficulty;
    int songs;
  } cases[] = {
      // A level-5 song with the ranges 1-5 and 5-9 comes once.
      {0x3, 1, 0, {{1, 0}, {3, 0}}, 2},
      // Planet 1: difficulty 0 only; planet 4: all three.
      {0x8, 1, 0, {{2, 0}}, 1},
      {0x8, 4, 0, {{2, 0}, {2, 1}, {1, 2}, {2, 2}}, 2},
      {0x8, 3, 0, {{2, 0}, {2, 1}}, 1},
      {0x8, 4, 1, {{2, 0}}, 1},
      {0xC, 4, 0, {{2, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}, 2},  // 13 in 9-13, not again in 13+
      {0x0, 4, 0, {}, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a count left unwritten shows up, also in the case without ranges, where
    // 0 is expected. The count is of different songs: in the case 0x8 on planet 4, four candidates
    // come from two songs.
    int count = -1;
    const std::vector<RandomCandidate> list = BuildRandomCandidates(songs, c.bits, c.planet, c.mode, &count);
    std::vector<std::pair<uint32_t, uint32_t>> got;
    // The order is by difficulty first and by catalogue position within it, hence song 2 at 0 and
    // 1 before song 1 at 2.
    for (const RandomCandidate& r : list) got.push_back({r.songId, r.difficulty});
    EXPECT_EQ(got, c.idAndDifficulty) << c.bits << " planet " << c.planet;
    EXPECT_EQ(count, c.songs) << c.bits << " planet " << c.planet;
  }
  // The count may be left out by a caller that does not need it.
  const std::vector<RandomCandidate> one = BuildRandomCandidates(songs, 0x1, 4, 0);
  ASSERT_EQ(one.size(), 4u);  // level 5 at EX, and level 2 at all three
  EXPECT_EQ(one[0].level, 5u);
}

TEST(SongSelectionTest, TheRandomPickSkipsPlayedSongsAndStartsOverWhenAllWerePlayed) {
  std::vector<SongEntry> catalogue = Entries({{1, "a"}, {2, "b"}, {3, "c"}});
  const std::vector<RandomCandidate> candidates = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
  std::vector<uint32_t> draws;
  size_t next = 0;
  // The draws are scripted and read by reference, so each step below replaces the script and sets
  // next back to 0. A script that runs out starts again.
  const auto random = [&] { return draws[next++ % draws.size()]; };

  // The script is still empty, so a draw would divide by zero: with no candidates the function
  // must return before it asks for a number.
  EXPECT_EQ(PickRandomSong({}, catalogue, random), -1);
  catalogue[0].m_bPlayed = 1;
  draws = {0, 3, 1};  // 0 is played, 3 % 3 = 0 again, then 1
  next = 0;
  EXPECT_EQ(PickRandomSong(candidates, catalogue, random), 1);
  // One unplayed song is left to draw from, so the round goes on and the played flag stays.
  EXPECT_EQ(catalogue[0].m_bPlayed, 1u);

  for (SongEntry& e : catalogue) e.m_bPlayed = 1;
  draws = {2};
  next = 0;
  EXPECT_EQ(PickRandomSong(candidates, catalogue, random), 2);
  // With all three played the flags are cleared and a new round begins. The flag of the drawn song
  // is 0 as well, so the pick itself does not mark it as played.
  for (const SongEntry& e : catalogue) EXPECT_EQ(e.m_bPlayed, 0u);

  // A candidate missing from the catalogue keeps the played flags and can be drawn.
  for (SongEntry& e : catalogue) e.m_bPlayed = 1;
  const std::vector<RandomCandidate> withMissing = {{1, 1, 0}, {77, 1, 0}};
  draws = {0, 1};
  next = 0;
  // The result is a position among the candidates; song 77 has none in the catalogue. The first
  // draw hits played song 1, the second takes 77. Since 77 counts as not played, the round is not
  // over and the flag of song 1 stays.
  EXPECT_EQ(PickRandomSong(withMissing, catalogue, random), 1);
  EXPECT_EQ(catalogue[0].m_bPlayed, 1u);
}

TEST(SongSelectionTest, ChartNamesFollowTheSongId) {
  EXPECT_EQ(ChartFileName(1001), "music\\rvma1001.kxn");
  // The low 16 bits come first and the high ones follow after "_": 0x20003 splits into 3 and 2.
  // Below 65536 the high part is 0 and is left out.
  EXPECT_EQ(ChartFileName(0x20003), "music\\rvma3_2.kxn");
}

// A chart whose header says where its preview is.
assets::Bytes Chart(const assets::Bytes& cover, const assets::Bytes& preview) {
  assets::KxnSpec spec;
  spec.songId = 7;
  spec.title = "t";
  spec.cover = cover;
  spec.preview = preview;
  return assets::BuildKxn(spec);
}

void PutU32(assets::Bytes& b, size_t at, uint32_t v) {
  // Writes the low byte first, as the chart header stores its numbers, whatever the byte order of
  // the machine. The caller must leave four bytes from the given offset.
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(SongSelectionTest, ThePreviewIsReadOnlyWithinTheChartFile) {
  const assets::Bytes preview = {'P', 'I', 'C', 'T', 'U', 'R', 'E'};
  const assets::Bytes good = Chart({1, 2, 3}, preview);
  EXPECT_EQ(PreviewFromChart(good.data(), good.size()), preview);

  testsupport::TempDir dir;
  // Declared after the temporary folder so that it is destroyed before it. The chart is written by
  // its full path but read by a relative one, which needs this current folder.
  testsupport::CurrentFolder here(dir.Path());
  const std::string path = "chart.kxn";
  ASSERT_TRUE(assets::WriteHostFile(dir.Join(path), good));
  EXPECT_EQ(ReadChartPreview(path), preview);

  // The header holds the preview size at 100, the cover size at 268 and the cover offset at 296.
  // The preview starts where the cover ends, so all three decide where the reading goes. The last
  // case matters for the sum: in 32 bits, an offset plus 0xFFFFFFFF is the offset less one, which
  // looks like a place inside the file.
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"no preview", 100, 0},
      {"a size beyond the file", 100, 0xFFFFFFF0u},
      {"a size one byte too long", 100, static_cast<uint32_t>(good.size())},
      {"a cover offset beyond the file", 296, 0xFFFFFF00u},
      {"a cover size that wraps the offset", 268, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    // Starts from the good chart each time, so a single field is wrong in each case. Both readers
    // get the same bytes, one from memory and one from the file.
    assets::Bytes bad = good;
    PutU32(bad, c.offset, c.value);
    EXPECT_TRUE(PreviewFromChart(bad.data(), bad.size()).empty()) << c.what;
    ASSERT_TRUE(assets::WriteHostFile(dir.Join(path), bad));
    EXPECT_TRUE(ReadChartPreview(path).empty()) << c.what;
  }
  // Cut files: the header alone, half a header, nothing.
  for (size_t size : {good.size() - 1, size_t{300}, size_t{150}, size_t{0}}) {
    // A chart one byte short already gives nothing, not a shortened preview. At 150 bytes the
    // header itself is incomplete, so its later fields must not be read.
    const assets::Bytes cut(good.begin(), good.begin() + static_cast<long>(size));
    ASSERT_TRUE(assets::WriteHostFile(dir.Join(path), cut));
    EXPECT_TRUE(ReadChartPreview(path).empty()) << size;
  }
  // A missing file gives the same empty result as a chart without a preview; the caller cannot
  // tell them apart.
  EXPECT_TRUE(ReadChartPreview("missing.kxn").empty());
}

AlbumRecord Album(uint32_t id, const char* name, uint8_t level, uint8_t songs) {
  AlbumRecord a;
  a.m_nAlbumId = id;
  // The last byte of the field is left out of the copy to keep a place for the terminator.
  std::strncpy(a.m_szName, name, sizeof a.m_szName - 1);
  a.m_byLevel = level;
  a.m_bySongCount = songs;
  return a;
}

std::vector<uint32_t> AlbumIds(const std::vector<AlbumRecord>& albums) {
  std::vector<uint32_t> ids;
  for (const AlbumRecord& a : albums) ids.push_back(a.m_nAlbumId);
  return ids;
}

TEST(SongSelectionTest, AlbumColumnsSortDescendingFirstThenAscending) {
  std::vector<AlbumRecord> albums = {Album(3, "Beta", 5, 2), Album(1, "\xb0\xa1", 5, 9), Album(7, "Alpha", 2, 2),
                                     Album(5, "Bravo", 8, 2)};
  // Each column has its own flag. At 0 the sort is descending and sets it to 1; at 1 it is
  // ascending and sets it back to 0.
  uint32_t flags[4] = {};
  struct Step {
    int column;
    std::vector<uint32_t> ids;
    uint32_t flagAfter;
  } steps[] = {
      {ALBUM_BY_ID, {7, 5, 3, 1}, 1},
      {ALBUM_BY_ID, {1, 3, 5, 7}, 0},
      {ALBUM_BY_ID, {7, 5, 3, 1}, 1},
      // By the first byte as signed: 'B' > 'A' > 0xB0 (negative). Descending ties by ascending id.
      {ALBUM_BY_NAME, {3, 5, 7, 1}, 1},
      // Ascending: the double-byte name first; ties by descending id.
      {ALBUM_BY_NAME, {1, 7, 5, 3}, 0},
      {ALBUM_BY_LEVEL, {5, 1, 3, 7}, 1},
      {ALBUM_BY_LEVEL, {7, 3, 1, 5}, 0},
      {ALBUM_BY_SONGS, {1, 3, 5, 7}, 1},
      {ALBUM_BY_SONGS, {7, 5, 3, 1}, 0},
  };
  for (const Step& s : steps) {
    // The steps build on each other: the list keeps its order and the flags their state. Equal
    // values are ordered by id, so unlike the song sort by level the outcome does not depend on
    // the order before. For level 5, descending gives 1, 3 and ascending 3, 1.
    SortAlbums(albums, s.column, flags[s.column]);
    EXPECT_EQ(AlbumIds(albums), s.ids) << s.column;
    EXPECT_EQ(flags[s.column], s.flagAfter) << s.column;
  }
}

TEST(SongSelectionTest, AnAlbumIsCheckedSongBySongAtItsDifficulties) {
  Song both{1, "a"}, ownOnly{2, "b"}, exOnly{3, "c"};
  // Song 2 is open to the player but closed to the room, which is enough to fail an album. Song 3
  // has just the first difficulty on both sides.
  ownOnly.roomFlags = 0;
  exOnly.flags = SONG_FILES_READY | SONG_FLAG_DIFF1;
  exOnly.roomFlags = exOnly.flags;
  const std::vector<SongEntry> songs = Entries({both, ownOnly, exOnly});
  const auto album = [](std::vector<std::pair<uint32_t, uint16_t>> list) {
    AlbumRecord a = Album(9, "x", 1, static_cast<uint8_t>(list.size()));
    // Fills the slots without a limit, so a list given here may have at most ten songs.
    for (size_t i = 0; i < list.size(); ++i) a.m_Songs[i] = {list[i].first, list[i].second, 0};
    return a;
  };
  // The result is 0 for an album that can be played, 0xFFFF when a song is not in the catalogue,
  // and 1 when a song is known but closed at its difficulty. Without songs there is nothing to
  // fail, so the answer is 0.
  struct Case {
    const char* what;
    AlbumRecord album;
    uint32_t result;
  } cases[] = {
      {"no songs", album({}), 0},
      {"playable by all", album({{1, 2}, {3, 0}}), 0},
      {"a song missing from the catalogue", album({{1, 0}, {99, 0}}), 0xFFFF},
      {"a song the room lacks", album({{1, 0}, {2, 0}}), 1},
      {"a difficulty the song lacks", album({{3, 1}}), 1},
      {"a difficulty above 2", album({{1, 3}}), 1},
      {"a difficulty far above 2", album({{1, 0xFFFF}}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckAlbum(c.album, songs), c.result) << c.what;
  AlbumRecord overfull = album({{1, 0}});
  // The count comes from a byte of the record and may exceed the ten slots, so it is limited
  // before anything walks through them.
  overfull.m_bySongCount = 200;
  EXPECT_EQ(AlbumSongCount(overfull), 10);
}

TEST(SongSelectionTest, PlanetNoneHasNoAlbums) {
  // The game data is global and other tests may have filled it, hence the clearing before and
  // after.
  g_GameData.Clear();
  g_GameData.m_vAlbums[0].push_back(Album(1, "a", 1, 1));
  g_GameData.m_vAlbums[7].push_back(Album(2, "b", 1, 1));
  EXPECT_EQ(g_GameData.AlbumsOf(0).size(), 1u);
  EXPECT_EQ(g_GameData.AlbumsOf(7).size(), 1u);
  // A planet number with no list of its own gives an empty list and does not index the array, so
  // callers may pass these values without checking first.
  for (int planet : {PLANET_NONE, -1, 9, 1000}) EXPECT_TRUE(g_GameData.AlbumsOf(planet).empty()) << planet;
  g_GameData.Clear();
}

}  // namespace
