// The lobby's rules without a screen: the checks of a click on a room, the rooms quick join may
// pick, the pages and the filter, the announcement's balloon lines, the gift selection, the
// announcement kind's item, the name and rank labels and what an accepted announcement uses up.
#include "Screens/LobbyRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "ByteStream/ByteStream.h"
#include "Game/KxnFormat.h"
#include "Network/GameData.h"
#include "assets/ItemTableWriter.h"

namespace {

// The tests call the lobby's rule functions directly with rooms, albums and songs built by the
// helpers, and compare the decision, list or text that comes back. Albums are passed in, but
// songs, item records and the player's bag are read from globals, so the fixture fills the songs
// and the item catalogue before each test and clears songs and bag afterwards. Case tables keep
// the wanted result beside the input. The pager, the gift selection and the bag carry state from
// call to call, so the order of steps within those tests matters.
constexpr uint32_t kCountedItem = 30;
constexpr uint32_t kPlainItem = 31;

// The id and title go into the raw header at the offsets the format defines. The title is copied
// without its terminator, so the header bytes after it must already be zero for the title to end
// there.
SongEntry Song(uint32_t id, const char* title, uint32_t flags) {
  SongEntry entry;
  ByteWriter out(entry.m_Header, sizeof entry.m_Header);
  out.U32At(kxn::OFS_SONG_ID, id);
  std::memcpy(entry.m_Header + kxn::OFS_TITLE, title, std::strlen(title));
  entry.m_nFlags = flags;
  return entry;
}

// Each pair is a song id and a difficulty. The count takes in empty slots as well, so {101, 0,
// 102} gives 3. Nothing here limits the list, so it must fit into m_Songs.
AlbumRecord Album(uint32_t id, const char* name, std::vector<std::pair<uint32_t, uint16_t>> songs) {
  AlbumRecord album;
  album.m_wPlanet = 1;
  album.m_nAlbumId = id;
  std::snprintf(album.m_szName, sizeof album.m_szName, "%s", name);
  album.m_bySongCount = static_cast<uint8_t>(songs.size());
  for (size_t i = 0; i < songs.size(); ++i) album.m_Songs[i] = {songs[i].first, songs[i].second, 0};
  return album;
}

// A room: number, mode, state, song (or album id), players of capacity.
RoomEntry Room(uint32_t number, uint8_t mode, uint8_t state, uint32_t song, uint8_t players = 1, uint8_t capacity = 8) {
  RoomEntry room;
  room.m_nNumber = number;
  room.m_byMode = mode;
  room.m_byState = state;
  // An album room carries its album id in a field of its own, so the song argument lands there and
  // m_nSong keeps its default.
  if (mode == ROOM_MODE_ALBUM)
    room.m_nAlbumId = song;
  else
    room.m_nSong = song;
  room.m_byPlayers = players;
  room.m_byMaxPlayers = capacity;
  return room;
}

// Works on a copy, so the room passed in stays as it was. The range flag follows the upper limit
// alone: (3, 3) switches the range on, (5, 0) leaves it off although a lower limit is set.
RoomEntry WithLevels(RoomEntry room, uint8_t low, uint8_t high) {
  room.m_byLevelLow = low;
  room.m_byLevelHigh = high;
  room.m_byLevelLimit = high != 0 ? 1 : 0;
  return room;
}

class LobbyRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_GameData.Clear();
    // Songs: every difficulty ready; the first difficulty only; no files; the third difficulty only.
    g_GameData.m_vSongs = {Song(101, "Blue Sky", 0xF), Song(102, "Easy Only", SONG_FILES_READY | SONG_FLAG_DIFF1),
                           Song(103, "No Files", 0x7), Song(104, "Hard Only", SONG_FILES_READY | SONG_FLAG_DIFF3)};
    // One album for each outcome: 7 has an empty slot between two known songs, 8 names song 999
    // which the catalogue lacks, 9 asks for difficulty 5, and 10 has no songs.
    m_Albums = {Album(7, "Album Seven", {{101, 0}, {0, 0}, {102, 0}}), Album(8, "Lost", {{101, 0}, {999, 0}}),
                Album(9, "Too Hard", {{102, 5}}), Album(10, "Empty", {})};
    assets::ItemSpec counted;
    counted.id = kCountedItem;
    counted.category = 24;
    counted.name = "counted";
    counted.counted = 1;
    // Copied from the counted item, so that the two records differ in id, name and the counted
    // flag only, and a different result can come from nothing else that matters.
    assets::ItemSpec plain = counted;
    plain.id = kPlainItem;
    plain.name = "plain";
    plain.counted = 0;
    const assets::Bytes table = assets::BuildItemCatalogue(assets::WithGapRecords({counted, plain}));
    ASSERT_TRUE(g_ItemMgr.ReadCatalogue(table.data(), table.size()));
  }
  // The song data and the bag are globals that outlive the fixture, so what one test leaves behind
  // would be seen by the next.
  void TearDown() override {
    g_GameData.Clear();
    EmptyBag();
  }
  static void EmptyBag() {
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) g_Inventory.ClearSlot(i);
  }

  std::vector<AlbumRecord> m_Albums;
};

TEST_F(LobbyRulesTest, AClickOnARoomIsCheckedInTheOrderOfItsRules) {
  using K = JoinDecision::Kind;
  // The unavailable field has three values: -1 when no counted item is in use, 0 when one is and
  // the player has the files, 1 when one is and the files are missing.
  struct Case {
    const char* what;
    RoomEntry room;
    bool shown, joinable;
    uint32_t level;
    K kind;
    std::string notice;
    int32_t unavailable;
  };
  RoomEntry locked = Room(5, ROOM_MODE_VERSUS, ROOM_STATE_WAITING, 101);
  locked.m_byPassword = 1;
  RoomEntry countedInUse = Room(5, ROOM_MODE_VERSUS, ROOM_STATE_WAITING, 103);
  // The counted item stands last, behind a plain item and the unknown id 999, so the search must
  // pass over both instead of stopping at the first entry.
  countedInUse.m_vRowValues = {kPlainItem, 999, kCountedItem};
  RoomEntry countedInUseReady = countedInUse;
  countedInUseReady.m_nSong = 101;
  RoomEntry countedNotInUse = countedInUse;
  // The same item id with the bit 0x10000000 set means the item is not in use; the room is then
  // refused for its missing files like one without items.
  countedNotInUse.m_vRowValues = {0x10000000 | kCountedItem};
  RoomEntry lockedAlbum = Room(5, ROOM_MODE_ALBUM, ROOM_STATE_WAITING, 7);
  lockedAlbum.m_byPassword = 1;
  const std::vector<Case> cases = {
      {"a hidden row", Room(5, 1, 1, 101), false, true, 3, K::Refused, "", -1},
      {"an album not in the planet's list", Room(5, ROOM_MODE_ALBUM, 1, 77), true, true, 3, K::Refused,
       "Illegal game detected", -1},
      {"a song not in the catalogue", Room(5, ROOM_MODE_VERSUS, 1, 555), true, true, 3, K::Refused,
       "Song Not Registered", -1},
      {"a single-player room", Room(5, ROOM_MODE_SINGLE, 1, 101), true, true, 3, K::Refused,
       "Cant join single mode room\n(Blue Sky)", -1},
      {"a single-player room playing", Room(5, ROOM_MODE_SINGLE, 2, 101), true, true, 3, K::Refused,
       "Playing Game\n(Blue Sky)", -1},
      {"a couple room", Room(5, ROOM_MODE_COUPLE, 1, 101), true, true, 3, K::Refused,
       "Cant join couple mode room\n(Blue Sky)", -1},
      {"a versus room playing", Room(5, ROOM_MODE_VERSUS, 2, 101), true, true, 3, K::Refused,
       "Playing Game\n(Blue Sky)", -1},
      {"a full versus room", Room(5, ROOM_MODE_VERSUS, 1, 101, 8, 8), true, true, 3, K::Refused, "ROOM FULL!\nBlue Sky",
       -1},
      {"a versus room the player cannot play", Room(5, ROOM_MODE_VERSUS, 1, 103), true, false, 3, K::Refused,
       "No Music Files: No Files", -1},
      {"a counted item in use lets a player without the files in", countedInUse, true, false, 3, K::Join, "", 1},
      {"with the files the mark is 0", countedInUseReady, true, true, 3, K::Join, "", 0},
      {"a counted item not in use decides nothing", countedNotInUse, true, false, 3, K::Refused,
       "No Music Files: No Files", -1},
      {"a level below the range", WithLevels(Room(5, 1, 1, 101), 5, 9), true, true, 3, K::Refused,
       "You can't join since your lv doesn't meet room requirement.", -1},
      {"a level above the range", WithLevels(Room(5, 1, 1, 101), 1, 2), true, true, 3, K::Refused,
       "You can't join since your lv doesn't meet room requirement.", -1},
      {"a level within the range", WithLevels(Room(5, 1, 1, 101), 3, 3), true, true, 3, K::Join, "", -1},
      {"one limit alone limits nothing", WithLevels(Room(5, 1, 1, 101), 5, 0), true, true, 3, K::Join, "", -1},
      {"a locked room asks for its password", locked, true, true, 3, K::AskPassword, "", -1},
      {"an album room playing", Room(5, ROOM_MODE_ALBUM, 2, 7), true, true, 3, K::Refused,
       "Playing Game\n(Album Seven)", -1},
      {"a full album room", Room(5, ROOM_MODE_ALBUM, 1, 7, 4, 4), true, true, 3, K::Refused, "ROOM FULL!\nAlbum Seven",
       -1},
      {"an album room the player cannot play shows the album", Room(5, ROOM_MODE_ALBUM, 1, 7), true, false, 3,
       K::AlbumInfo, "", -1},
      {"an album room", Room(5, ROOM_MODE_ALBUM, 1, 7), true, true, 3, K::Join, "", -1},
      {"a locked album room", lockedAlbum, true, true, 3, K::AskPassword, "", -1},
  };
  for (const Case& c : cases) {
    // Whether the player can play the room is passed in and not worked out from the song's flags,
    // so a case can pair any song with either answer. The cases show the precedence: a room being
    // played is reported as such even in single mode, and missing files are overruled by a counted
    // item in use.
    const JoinDecision d = CheckRoomJoin(&c.room, c.shown, c.joinable, c.level, m_Albums);
    EXPECT_EQ(d.kind, c.kind) << c.what;
    EXPECT_EQ(d.notice, c.notice) << c.what;
    EXPECT_EQ(d.songUnavailable, c.unavailable) << c.what;
    EXPECT_EQ(d.hiddenRow, !c.shown) << c.what;
    // Once the room's content is known the room becomes the current one, refused or not.
    const bool known = c.shown && c.notice != "Illegal game detected" && c.notice != "Song Not Registered";
    EXPECT_EQ(d.setsCurrentRoom, known) << c.what;
    if (known) EXPECT_EQ(d.room, 5u) << c.what;
  }
  // No room at all is refused silently like a hidden row, but without the hidden-row mark, so a
  // caller can tell the two apart.
  const JoinDecision none = CheckRoomJoin(nullptr, true, true, 3, m_Albums);
  EXPECT_EQ(none.kind, JoinDecision::Refused);
  EXPECT_FALSE(none.hiddenRow);
  EXPECT_TRUE(none.notice.empty());
}

TEST_F(LobbyRulesTest, QuickJoinPicksOnlyWaitingRoomsThePlayerCanJoinAndPlay) {
  RoomEntry locked = Room(0, ROOM_MODE_VERSUS, 1, 101);
  locked.m_byPassword = 1;
  RoomEntry hardAtFive = Room(0, ROOM_MODE_VERSUS, 1, 104);
  hardAtFive.m_byDifficulty = 5;  // as a server may send it: counts as the third difficulty
  RoomEntry easyAtFive = Room(0, ROOM_MODE_VERSUS, 1, 102);
  easyAtFive.m_byDifficulty = 5;
  RoomEntry easyAtTwo = Room(0, ROOM_MODE_VERSUS, 1, 102);
  // Difficulties count from 0, so 2 is the third one, and song 102 has only the first.
  easyAtTwo.m_byDifficulty = 2;
  RoomEntry levelFlagOff = Room(0, ROOM_MODE_VERSUS, 1, 101);
  levelFlagOff.m_byLevelLow = 9;  // without the range flag the range does not count
  const std::vector<std::pair<RoomEntry, bool>> rooms = {
      {Room(0, ROOM_MODE_VERSUS, 1, 101), true},
      {Room(0, ROOM_MODE_SINGLE, 1, 101), false},
      {Room(0, ROOM_MODE_COUPLE, 1, 101), false},
      {Room(0, ROOM_MODE_VERSUS, 2, 101), false},
      {locked, false},
      {Room(0, ROOM_MODE_VERSUS, 1, 101, 8, 8), false},
      {WithLevels(Room(0, ROOM_MODE_VERSUS, 1, 101), 5, 9), false},
      {WithLevels(Room(0, ROOM_MODE_VERSUS, 1, 101), 1, 3), true},
      {levelFlagOff, true},
      {Room(0, ROOM_MODE_VERSUS, 1, 103), false},  // no files
      {easyAtTwo, false},                          // no flag of the third difficulty
      {hardAtFive, true},
      {easyAtFive, false},
      {Room(0, ROOM_MODE_VERSUS, 1, 555), false},  // not in the catalogue
      {Room(0, ROOM_MODE_ALBUM, 1, 7), true},      // its empty slot does not count
      {Room(0, ROOM_MODE_ALBUM, 1, 8), false},     // a song not in the catalogue
      {Room(0, ROOM_MODE_ALBUM, 1, 9), false},     // a slot's difficulty nobody can play
      {Room(0, ROOM_MODE_ALBUM, 1, 10), false},    // no songs
      {Room(0, ROOM_MODE_ALBUM, 1, 77), false},    // not in the list
  };
  RoomEntry table[ROOM_ROWS];
  std::vector<int> wanted;
  for (size_t i = 0; i < rooms.size(); ++i) {
    table[i] = rooms[i].first;
    // Numbering the rooms by their row makes the expected list plain row indexes. With the table
    // above it is 0, 7, 8, 11 and 14. The rooms must not outnumber ROOM_ROWS, the size of the
    // array.
    table[i].m_nNumber = static_cast<uint32_t>(i);
    if (rooms[i].second) wanted.push_back(static_cast<int>(i));
  }
  EXPECT_EQ(QuickJoinCandidates(table, static_cast<uint32_t>(rooms.size()), 3, m_Albums), wanted);
  // A count beyond the table reads no further than its rows.
  EXPECT_EQ(QuickJoinCandidates(table, 0xFFFFFFFF, 3, m_Albums), wanted);
  EXPECT_TRUE(QuickJoinCandidates(table, 0, 3, m_Albums).empty());
}

TEST_F(LobbyRulesTest, ARoomsDifficultyIsClampedBeforeItIndexesTheMasks) {
  for (uint32_t d : {0u, 1u, 2u}) EXPECT_EQ(ClampRoomDifficulty(d), d);
  // Values from 3 up to 255, the largest a byte can carry, all become 2, the last of the three
  // difficulties.
  for (uint32_t d : {3u, 5u, 255u}) EXPECT_EQ(ClampRoomDifficulty(d), 2u);
}

TEST_F(LobbyRulesTest, PagesMoveBySixAndTheWaitingFilterWalksRoomByRoom) {
  RoomEntry rooms[ROOM_ROWS];
  for (int i = 0; i < 10; ++i) rooms[i] = Room(static_cast<uint32_t>(i), ROOM_MODE_VERSUS, 1, 101);
  RoomPager pager;
  struct Step {
    bool forward;
    bool moved;
    int32_t start;
  };
  // Ten rooms, every room shown: 0 -> 6 -> 8 -> 8 (it stays), back to 2, back to 0.
  for (const Step& s : std::vector<Step>{{true, true, 6}, {true, true, 8}, {true, true, 8}}) {
    EXPECT_EQ(pager.MovePage(s.forward, rooms, 10), s.moved);
    EXPECT_EQ(pager.GetStart(), s.start);
  }
  // Going back subtracts six and stops at the first room: 8 gives 2, and 2 gives 0 instead of -4.
  pager.SetStart(8);
  EXPECT_TRUE(pager.MovePage(false, rooms, 10));
  EXPECT_EQ(pager.GetStart(), 2);
  EXPECT_TRUE(pager.MovePage(false, rooms, 10));
  EXPECT_EQ(pager.GetStart(), 0);
  // A start of -1 switches paging off: the move is refused and the start is left untouched.
  pager.SetStart(-1);
  EXPECT_FALSE(pager.MovePage(true, rooms, 10));
  EXPECT_EQ(pager.GetStart(), -1);
  pager.SetStart(0);
  // With no room, or a single one, there is no second page to go to, so the move is refused.
  EXPECT_FALSE(pager.MovePage(true, rooms, 0));
  EXPECT_FALSE(pager.MovePage(true, rooms, 1));

  // Waiting rooms only: single, couple and playing rooms are passed over.
  rooms[1].m_byMode = ROOM_MODE_SINGLE;
  // Rooms 1, 2 and 4 drop out of the filtered list. Room 5 stays in it, since an album room that
  // waits is accepted like a versus room.
  rooms[2].m_byState = ROOM_STATE_PLAYING;
  rooms[4].m_byMode = ROOM_MODE_COUPLE;
  rooms[5].m_byMode = ROOM_MODE_ALBUM;
  for (int i = 10; i < 16; ++i) rooms[i] = Room(static_cast<uint32_t>(i), ROOM_MODE_VERSUS, 1, 101);
  pager.SetFilter(RoomPager::WAITING);
  EXPECT_EQ(pager.VisibleRooms(rooms, 16), (std::vector<int>{0, 3, 5, 6, 7, 8}));
  EXPECT_TRUE(pager.MovePage(true, rooms, 16));  // six waiting rooms further: 3, 5, 6, 7, 8, 9
  EXPECT_EQ(pager.GetStart(), 9);
  EXPECT_TRUE(pager.MovePage(true, rooms, 16));  // the walk stops at 14: the last room never starts a page
  EXPECT_EQ(pager.GetStart(), 14);
  EXPECT_EQ(pager.VisibleRooms(rooms, 16), (std::vector<int>{14, 15}));
  // Walking back passes six waiting rooms, 13, 12, 11, 10, 9 and 8. The start need not retrace the
  // forward pages, which began at 0, 9 and 14.
  EXPECT_TRUE(pager.MovePage(false, rooms, 16));
  EXPECT_EQ(pager.GetStart(), 8);
  EXPECT_TRUE(pager.MovePage(false, rooms, 16));  // 7, 6, 5, 3, 0: the walk ends at the first room
  EXPECT_EQ(pager.GetStart(), 0);
  pager.SetFilter(RoomPager::ALL);
  EXPECT_EQ(pager.GetStart(), 0);
  EXPECT_EQ(pager.VisibleRooms(rooms, 16), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The room count is far beyond the table, yet the result holds one page of six.
  EXPECT_EQ(pager.VisibleRooms(rooms, 0xFFFFFFFF).size(), 6u);
}

TEST_F(LobbyRulesTest, AnAnnouncementIsCutIntoLinesOf62BytesWithoutSplittingACharacter) {
  const std::string single62(62, 'a'), single63(63, 'a');
  std::string doubles;
  // Forty characters of two bytes make 80 bytes. A line ends at the first character boundary at or
  // after byte 62: alone they break at 62 and leave 18, but behind one single byte the boundaries
  // are odd, so the line runs to 63 and again leaves 18.
  for (int i = 0; i < 40; ++i) doubles += "\xB0\xA1";
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> lengths;
  };
  const std::vector<Case> cases = {
      {"62 single bytes", single62, {62}},
      {"63 single bytes", single63, {62, 1}},
      {"nothing", "", {}},
      {"double-byte characters only", doubles, {62, 18}},
      {"one single byte, then double bytes", "a" + doubles, {63, 18}},
      {"a blank inside the double bytes", doubles.substr(0, 20) + " " + doubles, {63, 38}},
      {"exactly 63 with the split", "a" + doubles.substr(0, 62), {63}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = SplitAnnouncement(c.text);
    std::vector<size_t> lengths;
    std::string joined;
    for (const std::string& line : lines) {
      // Lengths alone would not show a lost or repeated byte, so the lines are also joined and
      // compared with the whole text.
      lengths.push_back(line.size());
      joined += line;
    }
    EXPECT_EQ(lengths, c.lengths) << c.what;
    EXPECT_EQ(joined, c.text) << c.what;
  }
  uint32_t colour = 0;
  EXPECT_TRUE(AnnouncementColour(0, colour));
  EXPECT_EQ(colour, 0xFFFFFFu);
  EXPECT_TRUE(AnnouncementColour(3, colour));
  EXPECT_EQ(colour, 0x00FF00u);
  // Kind 4 has no colour, which the return value tells; the colour is not looked at after a
  // refusal.
  EXPECT_FALSE(AnnouncementColour(4, colour));
}

TEST_F(LobbyRulesTest, TheGiftSelectionHoldsEachGiftOnceAndIsEmptyOnceAccepted) {
  GiftSelection gifts;
  EXPECT_TRUE(gifts.Add(11));
  EXPECT_TRUE(gifts.Add(12));
  // Paging back to a gift and forward again selects it again: it is still one acceptance.
  EXPECT_FALSE(gifts.Add(11));
  EXPECT_FALSE(gifts.Add(12));
  // Take hands the gifts over in the order they were added and empties the selection. The memory
  // of duplicates goes with it, so 11 can be added again afterwards.
  EXPECT_EQ(gifts.Take(), (std::vector<uint32_t>{11, 12}));
  EXPECT_TRUE(gifts.Take().empty());
  EXPECT_TRUE(gifts.Add(11));
}

TEST_F(LobbyRulesTest, AnAnnouncementUsesOneItemOfItsKindAndNeverGoesBelowNone) {
  ASSERT_TRUE(g_Inventory.SetSlot(4, 863, 2));
  // A slot may hold an item with a count of 0. Using kind 3 must leave that count at 0 and the
  // item in its slot, not wrap below zero.
  ASSERT_TRUE(g_Inventory.SetSlot(5, 861, 0));
  UseAnnouncerKindItem(2);
  EXPECT_EQ(g_Inventory.GetSlot(4), (InventorySlot{863, 1}));
  UseAnnouncerKindItem(3);
  EXPECT_EQ(g_Inventory.GetSlot(5), (InventorySlot{861, 0}));
  UseAnnouncerKindItem(1);  // no slot holds the first kind's item
  UseAnnouncerKindItem(0);  // no kind
  UseAnnouncerKindItem(4);
  EXPECT_EQ(g_Inventory.GetSlot(4), (InventorySlot{863, 1}));
  EXPECT_EQ(g_Inventory.FindItem(862), -1);
  g_Inventory.ClearSlot(4);
  g_Inventory.ClearSlot(5);
}

TEST_F(LobbyRulesTest, TheNameAndRankLabels) {
  auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 6; };
  EXPECT_EQ(NameLabelText(3, "Bob", width), "Lv.3:Bob");
  // 25 bytes at 6 pixels is exactly 150: it stays whole.
  EXPECT_EQ(NameLabelText(3, "ABCDEFGHIJKLMNOPQRST", width), "Lv.3:ABCDEFGHIJKLMNOPQRST");
  // Wider: the longest start that with "...." is at most 136 pixels (22 bytes: 18 and the dots).
  EXPECT_EQ(NameLabelText(12, "ABCDEFGHIJKLMNOPQRSTU", width), "Lv.12:ABCDEFGHIJKL....");
  // A double-byte character is never cut in half.
  EXPECT_EQ(NameLabelText(12, "ABCDEFGHIJK\xB0\xA1\xB0\xA1XXXXXX", width), "Lv.12:ABCDEFGHIJK....");

  // Ranks from 1 to 300000 are printed, with the ending "th" even for 1 and fewer leading blanks
  // for longer numbers; 0 and anything above the limit show XXX.
  EXPECT_EQ(RankLabelText(1), "     1th");
  EXPECT_EQ(RankLabelText(1234), "   1234th");
  EXPECT_EQ(RankLabelText(300000), "  300000th");
  EXPECT_EQ(RankLabelText(0), "  XXX");
  EXPECT_EQ(RankLabelText(300001), "  XXX");
}

TEST_F(LobbyRulesTest, AnAcceptedAnnouncementUsesUpItsUsesAndOneItemOfItsKind) {
  struct Case {
    // The first three numbers are the counts put into the bag, the want fields are the counts
    // after the charge, and left is what remains of items 860 and 896 together.
    int a860, a896, kind862, uses, kind;
    int want860, want896, want862, left;
  } cases[] = {
      {5, 2, 3, 2, 1, 3, 2, 2, 5},  // taken from the first announcer item
      {1, 4, 1, 3, 1, 0, 2, 0, 2},  // then from the next
      {0, 0, 2, 1, 1, 0, 0, 1, 0},  // nothing to take the uses from: the kind's item still goes
      {2, 0, 2, 1, 2, 1, 0, 2, 1},  // kind 2 uses 863, which the bag does not hold
  };
  for (const Case& k : cases) {
    // Each case starts from an empty bag, since the charge changes the counts the previous case
    // set up.
    EmptyBag();
    g_Inventory.SetSlot(0, 860, k.a860);
    g_Inventory.SetSlot(1, 862, k.kind862);
    g_Inventory.SetSlot(2, 896, k.a896);
    // The value packs the uses above the low eight bits and the kind into them: 2 uses of kind 1
    // are 2 * 256 + 1 = 513. In the second case 3 uses take the single 860 first and then two of
    // the four 896, which leaves 2 and brings the warning.
    const std::vector<std::string> lines = ChargeAnnouncement(static_cast<uint32_t>(k.uses << 8 | k.kind));
    EXPECT_EQ(g_Inventory.GetCount(860), k.want860) << k.uses;
    EXPECT_EQ(g_Inventory.GetCount(896), k.want896) << k.uses;
    EXPECT_EQ(g_Inventory.GetCount(862), k.want862) << k.uses;
    // The warning comes with three or fewer left.
    const std::vector<std::string> warning = {"Announcer/Speaker is about to run out",
                                              "Remaining item: " + std::to_string(k.left)};
    EXPECT_EQ(lines, k.left <= 3 ? warning : std::vector<std::string>{}) << k.uses;
  }
}

TEST_F(LobbyRulesTest, EachKindUsesUpItsOwnItem) {
  struct Case {
    uint32_t kind;
    // Kinds and item ids do not run in step: kind 3 takes 861, the lowest id, so the item cannot
    // be had by adding the kind to a base.
    int32_t item;  // 0: none
  } cases[] = {{1, 862}, {2, 863}, {3, 861}, {0, 0}, {4, 0}};
  for (const Case& k : cases) {
    EmptyBag();
    for (int i = 0; i < 3; ++i) g_Inventory.SetSlot(i, 861 + i, 5);
    // The kind is passed without any uses in the higher bits, so the kind's own item is the only
    // one that can drop, from 5 to 4. Kinds 0 and 4 leave all three counts at 5.
    ChargeAnnouncement(k.kind);
    for (int32_t id = 861; id <= 863; ++id) EXPECT_EQ(g_Inventory.GetCount(id), id == k.item ? 4 : 5) << k.kind;
  }
}

}  // namespace
