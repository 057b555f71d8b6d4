// The lobby's room rows: song rooms (playable, new, random, unregistered, without files or the
// difficulty, with a counted item), album rooms (playable, too few gems, a missing or unplayable
// song, an album not listed), the marks and digits, the rows that are hidden, and a row that
// forgets its room.
#include "Screens/RoomRow.h"

#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "WidgetsFixture.h"

namespace widgetstest {
namespace {

using enum RoomRow::Child;
constexpr uint32_t kRingId = 200;

class RoomRowTest : public WidgetsTest {
 protected:
  // A room row at (50, 300): the five labels above, the twelve pictures in a line below them.
  void SetUp() override {
    WidgetsTest::SetUp();
    std::vector<Child> children(17);
    for (int i = 0; i < 17; ++i) children[i] = Picture(10 * i, 30);
    children[TITLE] = Text(0, 0);
    children[PLAYERS] = Text(200, 0, 60);
    children[CONTENT] = Text(0, 14);
    children[NEW_TITLE] = Text(200, 14);
    children[RANGE] = Text(260, 0, 100);
    m_nRow = m_Layout.Add(WIDGET_ROOM_ROW, {50, 300, 450, 340}, children);
    Build(m_Layout);
    m_pRow = Widget<RoomRow>(m_nRow);
    // The catalogue: a playable song, a new one that may be played at its first difficulty only,
    // and one whose files are missing.
    g_GameData.m_vSongs = {Song(101, "Blue Sky"), Song(102, "Night Train", SONG_FILES_READY | SONG_FLAG_DIFF1),
                           Song(103, "No Files", 0x7)};
    g_GameData.m_vNewSongIds = {102};
    // Albums of planet 0: playable songs priced 20 G, a song not in the catalogue, a song at a
    // difficulty nobody may play, and none.
    AlbumRecord seven = Album(7, "Album Seven", {{101, 0}, {102, 0}});
    seven.m_wPrice = 20;
    g_GameData.m_vAlbums[0] = {seven, Album(8, "Lost", {{101, 0}, {999, 0}}), Album(9, "Hard", {{102, 2}}),
                               Album(10, "Empty", {})};
    g_GameData.m_nPlanet = 0;
    g_GameData.m_nGem = 50;
    assets::ItemSpec ring = testsupport::AvatarItem(kRingId, 24, "ring");
    ring.counted = 1;
    testsupport::InstallAvatarItems(Core().Dir().Join("install/Image"), {ring}, {});
  }

  static AlbumRecord Album(uint32_t id, const char* name, std::vector<std::pair<uint32_t, uint16_t>> songs) {
    AlbumRecord album;
    album.m_wPlanet = 1;
    album.m_nAlbumId = id;
    std::snprintf(album.m_szName, sizeof album.m_szName, "%s", name);
    album.m_byClass = 1;
    album.m_bySongCount = static_cast<uint8_t>(songs.size());
    for (size_t i = 0; i < songs.size(); ++i) album.m_Songs[i] = {songs[i].first, songs[i].second, 0};
    return album;
  }
  // A waiting versus room numbered 123, two of six players, speed 3.
  static RoomEntry Room(uint32_t song, uint8_t difficulty = 0) {
    RoomEntry room;
    room.m_nNumber = 123;
    room.m_byState = 1;
    std::snprintf(room.m_szTitle, sizeof room.m_szTitle, "My Room");
    room.m_nSong = song;
    room.m_byDifficulty = difficulty;
    room.m_byMode = 1;
    room.m_bySpeed = 3;
    room.m_byMaxPlayers = 6;
    room.m_byPlayers = 2;
    return room;
  }
  static RoomEntry AlbumRoom(uint32_t albumId) {
    RoomEntry room = Room(0);
    room.m_byMode = 2;
    room.m_nAlbumId = albumId;
    return room;
  }
  static std::string StringEntry(uint32_t id) {
    char text[256];
    plat::LoadStringResource(id, text, sizeof text);
    return text;
  }

  WidgetLayout m_Layout;
  uint32_t m_nRow = 0;
  RoomRow* m_pRow = nullptr;
};

TEST_P(RoomRowTest, ASongRoomShowsItsSongAndWhetherItCanBeJoined) {
  ASSERT_NE(m_pRow, nullptr);
  ASSERT_EQ(m_pRow->GetChildCount(), 17);
  struct Case {
    const char* what;
    uint32_t song;
    uint8_t difficulty;
    std::vector<uint32_t> items;
    std::string content, newTitle;
    bool joinable;
    int levelClass, levelPicture;
  };
  const std::string unregistered = StringEntry(90);
  const Case cases[] = {
      {"playable", 101, 0, {}, "Blue Sky", "", true, 1, 4},
      {"new song", 102, 0, {}, "", "Night Train", true, 1, 4},
      {"difficulty not open", 102, 1, {}, "", "Night Train", false, 2, 14},
      {"counted item in use", 102, 1, {kRingId}, "", "Night Train", true, 2, 14},
      {"counted item not in use", 102, 1, {0x10000000 | kRingId}, "", "Night Train", false, 2, 14},
      {"item without a record", 102, 1, {5000}, "", "Night Train", false, 2, 14},
      {"no files", 103, 2, {}, "No Files", "", false, 3, 24},
      {"not registered", 999, 0, {}, unregistered, "", false, 1, 4},
      {"random", 0x30000000 | 101, 0, {}, "<< Random 1 - 9 >>", "", true, 0, 34},
      {"random, open top", 0xC0000000 | 101, 0, {}, "<< Random 9 + >>", "", true, 0, 34},
      {"random without files", 0x10000000 | 103, 0, {}, "No Files", "", false, 1, 34},
  };
  for (const Case& c : cases) {
    RoomEntry room = Room(c.song, c.difficulty);
    room.m_vRowValues = c.items;
    m_pRow->SetRoom(&room);
    EXPECT_EQ(m_pRow->GetDrawFlag(), 1) << c.what;
    EXPECT_EQ(m_pRow->GetRoom(), &room) << c.what;
    EXPECT_EQ(m_pRow->IsJoinable(), c.joinable) << c.what;
    EXPECT_EQ(TextOf(m_pRow, CONTENT), c.content) << c.what;
    EXPECT_EQ(TextOf(m_pRow, NEW_TITLE), c.newTitle) << c.what;
    EXPECT_EQ(FrameOf(m_pRow, NEW_MARK), c.newTitle.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(FrameOf(m_pRow, CANNOT_JOIN), c.joinable ? 0 : 1) << c.what;
    if (c.levelClass != 0) EXPECT_EQ(FrameOf(m_pRow, LEVEL_CLASS), c.levelClass) << c.what;
    EXPECT_EQ(FrameOf(m_pRow, LEVEL_PICTURE), c.levelPicture) << c.what;
    EXPECT_EQ(FrameOf(m_pRow, COUNTED_ITEM), c.items.empty() || c.items[0] == 5000 ? 0 : c.joinable ? 1 : 0) << c.what;
    m_pRow->SetRoom(nullptr);
  }
}

TEST_P(RoomRowTest, AnAlbumRoomChecksItsSongsAndThePlayersGems) {
  ASSERT_NE(m_pRow, nullptr);
  struct Case {
    const char* what;
    uint32_t album;
    uint32_t gems;
    int32_t planet;
    std::string content;
    bool joinable;
    int levelClass;
  };
  const Case cases[] = {
      {"playable", 7, 50, 0, "Album Seven", true, 2},
      {"too few gems", 7, 10, 0, plat::Lit("您身上的G币不够用来演奏专辑哦!"), false, 2},
      {"a song missing", 8, 50, 0, "Not have sons in album!", false, 2},
      {"a song not playable", 9, 50, 0, "Not have sons in album!", false, 2},
      {"no songs", 10, 50, 0, "", false, 0},
      {"not listed", 77, 50, 0, "Illegal game detected", false, 1},
      {"no planet", 7, 50, PLANET_NONE, "Illegal game detected", false, 1},
  };
  for (const Case& c : cases) {
    g_GameData.m_nGem = c.gems;
    g_GameData.m_nPlanet = c.planet;
    RoomEntry room = AlbumRoom(c.album);
    m_pRow->SetRoom(&room);
    EXPECT_EQ(m_pRow->GetDrawFlag(), 1) << c.what;
    EXPECT_EQ(m_pRow->IsJoinable(), c.joinable) << c.what;
    EXPECT_EQ(TextOf(m_pRow, CONTENT), c.content) << c.what;
    EXPECT_EQ(FrameOf(m_pRow, CANNOT_JOIN), c.joinable || c.levelClass == 0 ? 0 : 1) << c.what;
    if (c.levelClass != 0) EXPECT_EQ(FrameOf(m_pRow, LEVEL_CLASS), c.levelClass) << c.what;
    // The level picture of a listed album: speed 3 + class 1 x 10 + 1.
    if (c.levelClass == 2) EXPECT_EQ(FrameOf(m_pRow, LEVEL_PICTURE), 14) << c.what;
    EXPECT_EQ(FrameOf(m_pRow, MODE), 3) << c.what;
  }
}

TEST_P(RoomRowTest, TheRowShowsTitlePlayersMarksAndNumberPixelForPixel) {
  ASSERT_NE(m_pRow, nullptr);
  RoomEntry room = Room(101);
  room.m_byPassword = 1;
  room.m_byLevelLow = 5;
  room.m_byLevelHigh = 20;
  m_pRow->SetRoom(&room);
  EXPECT_EQ(TextOf(m_pRow, TITLE), "My Room");
  EXPECT_EQ(TextOf(m_pRow, PLAYERS), "(2/6)");
  EXPECT_EQ(TextOf(m_pRow, RANGE), " (5 ~ 20)");
  const int frames[17] = {-1, -1, -1, -1, 0, 0, 4, 2, 1, 1, -1, 1, 1, 4, 3, 2, 0};
  for (int i = 0; i < 17; ++i)
    if (frames[i] >= 0) EXPECT_EQ(FrameOf(m_pRow, i), frames[i]) << i;

  Core().ClearBack();
  m_pRow->Draw(nullptr);
  // The pictures in their line; the new-song mark three pixels lower, the cannot-join mark one
  // pixel right and lower (both blank here).
  for (int i : {6, 7, 8, 9, 11, 12, 13, 14, 15}) EXPECT_EQ(At(50 + 10 * i + 1, 331), FramePixel(frames[i])) << i;
  EXPECT_EQ(At(50 + 10 * NEW_MARK + 1, 334), 0);
  // The title one pixel lower than its rectangle, in white with its outline; the players moved 18
  // pixels right, in their colour.
  EXPECT_EQ(At(52, 304), Core().ScreenColor(0xFFFFFF));
  EXPECT_EQ(At(51, 303), Core().ScreenColor(WIDGET_OUTLINE));
  EXPECT_EQ(At(50 + 200 + 18 + 2, 303), Core().ScreenColor(0xFFE373));
  // The level range moved 15 right and 3 down: its first character is a blank.
  EXPECT_EQ(At(50 + 260 + 15 + 2 + 6, 300 + 3 + 3), Core().ScreenColor(0xFFFFFF));
  EXPECT_NE(At(50 + 260 + 15 + 2, 300 + 3 + 3), Core().ScreenColor(0xFFFFFF));

  // Without a level range the mark and the text go.
  room.m_byLevelLow = room.m_byLevelHigh = 0;
  m_pRow->SetRoom(&room);
  EXPECT_EQ(FrameOf(m_pRow, RANGE_MARK), 0);
  EXPECT_EQ(TextOf(m_pRow, RANGE), "");
}

TEST_P(RoomRowTest, RowsThatShowNoRoomAreHiddenButStillReportClicks) {
  ASSERT_NE(m_pRow, nullptr);
  RoomEntry empty = Room(101);
  empty.m_byState = 0;
  RoomEntry noAlbum = AlbumRoom(0);
  RoomEntry lowSong = Room(99);
  for (RoomEntry* room : {&empty, &noAlbum, &lowSong}) {
    m_pRow->SetRoom(room);
    EXPECT_EQ(m_pRow->GetDrawFlag(), 0);
    EXPECT_FALSE(m_pRow->IsJoinable());
    EXPECT_EQ(m_pRow->GetEnabled(), 1);
  }
  Core().ClearBack();
  m_pRow->Draw(nullptr);
  EXPECT_EQ(At(52, 304), 0);
  Core().MoveTo(100, 320);
  Core().Button(true);
  Core().Button(false);
  EXPECT_EQ(g_Calls, std::vector<std::string>{"command 13012001 0 0"});

  // A row that is not enabled is not drawn either.
  RoomEntry room = Room(101);
  m_pRow->SetRoom(&room);
  m_pRow->SetEnabled(0);
  Core().ClearBack();
  m_pRow->Draw(nullptr);
  EXPECT_EQ(At(52, 304), 0);
  m_pRow->SetEnabled(1);
  Core().ClearBack();
  m_pRow->Draw(nullptr);
  EXPECT_EQ(At(52, 304), Core().ScreenColor(0xFFFFFF));
}

TEST_P(RoomRowTest, ANullRoomIsForgotten) {
  ASSERT_NE(m_pRow, nullptr);
  {
    auto room = std::make_unique<RoomEntry>(Room(101));
    m_pRow->SetRoom(room.get());
    EXPECT_TRUE(m_pRow->IsJoinable());
    m_pRow->SetRoom(nullptr);
  }  // the room is gone
  EXPECT_EQ(m_pRow->GetRoom(), nullptr);
  EXPECT_FALSE(m_pRow->IsJoinable());
  EXPECT_EQ(m_pRow->GetDrawFlag(), 0);
  // Shown again by hand, it still holds no room and draws nothing.
  m_pRow->SetDrawFlag(1);
  Core().ClearBack();
  m_pRow->Draw(nullptr);
  EXPECT_EQ(At(52, 304), 0);
}

TEST(RoomRowText, TheRandomRangeTextFollowsTheRangeBits) {
  EXPECT_EQ(FormatRandomMusicRange(0x10000000), "<< Random 1 - 5 >>");
  EXPECT_EQ(FormatRandomMusicRange(0x30000000), "<< Random 1 - 9 >>");
  EXPECT_EQ(FormatRandomMusicRange(0x60000000), "<< Random 5 - 13 >>");
  EXPECT_EQ(FormatRandomMusicRange(0xC0000000), "<< Random 9 + >>");
  EXPECT_EQ(FormatRandomMusicRange(0x80000000), "<< Random 13 + >>");
  for (uint32_t level : {0u, 4u, 5u, 8u, 9u, 12u, 13u, 99u})
    EXPECT_EQ(LevelClassFrame(level), level <= 4 ? 1 : level <= 8 ? 2 : level <= 12 ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoomRowTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace widgetstest
