// The song catalogue and the album list: reading, the date order, the music-folder scan with its
// deletions, the present and downloaded marks, the permissions and the song-list request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Songs/SongList.h"
#include "TestSupport/CurrentFolder.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestArchives.h"
#include "TestSupport/TestServices.h"
#include "Utility/ClientObserver.h"
#include "assets/AlbumListWriter.h"
#include "assets/ArchiveWriter.h"
#include "assets/CatalogueWriter.h"
#include "assets/KxnWriter.h"

namespace {

namespace fs = std::filesystem;

// Builds one chart header. The tests use the same bytes in two places: as an entry of the
// catalogue and as the whole content of a chart file, so an id given here is found the same way in
// both.
assets::Bytes Header(uint32_t id, const std::string& title = "Song") {
  assets::KxnSpec spec;
  spec.songId = id;
  spec.title = title;
  return assets::BuildKxnHeader(spec);
}

// The iterator range keeps zero bytes; building the string from a char pointer would end it at the
// first one, and a binary header is full of them.
std::string AsText(const assets::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The sends of the game client, by opcode.
struct SendLog : ClientObserver {
  // Kept in sending order with repeats, so a test that compares the whole vector also catches a
  // send too many.
  std::vector<uint16_t> sent;
  void OnPacketSent(uint16_t opcode) override { sent.push_back(opcode); }
};

// The catalogue, the player data, the services and the observer are process-wide. The fixture
// therefore clears and installs them around each test, and makes a temporary folder the current
// one so that relative paths such as Image/KXNList.dat lead there.
class SongListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir.MakeFolder("Image");
    m_Dir.MakeFolder("music");
    g_GameData.Clear();
    g_MyInfo.Clear();
    SetAppServices(&m_Notices);
    SetClientObserver(&m_Sends);
  }
  // Runs before the fixture's members are destroyed. The two global pointers refer to m_Sends and
  // m_Notices, so they must be cleared here or later code would call into dead objects.
  void TearDown() override {
    SetClientObserver(nullptr);
    SetAppServices(nullptr);
    g_GameData.Clear();
    g_MyInfo.Clear();
  }

  void WriteCatalogue(const assets::Catalogue& catalogue) {
    m_Dir.WriteFile("Image/KXNList.dat", AsText(assets::BuildCatalogue(catalogue)));
  }
  // A chart whose first word is its song id.
  void WriteChart(const std::string& name, uint32_t id) { m_Dir.WriteFile("music/" + name, AsText(Header(id))); }
  bool Exists(const std::string& relative) const { return fs::exists(m_Dir.Path() / relative); }

  std::vector<uint32_t> Order() const {
    std::vector<uint32_t> ids;
    for (const SongEntry& e : g_GameData.m_vSongs) ids.push_back(e.GetSongId());
    return ids;
  }
  // The id array has a fixed size and m_nSongCount tells how much of it is in use; entries past
  // the count carry no meaning and are left out of the comparison.
  std::vector<uint32_t> PlayerSongs() const {
    return std::vector<uint32_t>(g_MyInfo.m_aSongId, g_MyInfo.m_aSongId + g_MyInfo.m_nSongCount);
  }

  // The declaration order matters: m_Folder takes the path of m_Dir in its initialiser, so m_Dir
  // must exist first. Destruction runs the other way round, and m_Folder is gone before the folder
  // is.
  testsupport::TempDir m_Dir;
  testsupport::CurrentFolder m_Folder{m_Dir.Path()};
  testsupport::NoticeRecorder m_Notices;
  SendLog m_Sends;
};

TEST_F(SongListTest, LoadReadsTheTablesAndSortsNewestFirst) {
  assets::Catalogue c;
  for (uint32_t id : {10u, 20u, 30u, 40u, 50u}) c.headers.push_back(Header(id));
  c.headers.push_back(Header(20));  // a second entry of one id takes every line of that id
  // Song 20 has two mark lines and the later one wins, hence 4, 5, 6 below. Id 99 has no header,
  // yet it still shows up among the new song ids.
  c.marks = {{20, 1, 2, 3}, {99, 1, 0, 0}, {20, 4, 5, 6}};
  c.prices = {{20, 100, 7, 0}, {40, 0, 300, 0}};
  c.dates = {{10, "2005-12-08"}, {20, "2006-01-02"}, {30, "2005-12-08"}, {50, "2004-1-1"}};
  WriteCatalogue(c);
  SongList::Load();

  // Newest first; equal dates by descending id; the song without a date (40) last.
  EXPECT_EQ(Order(), (std::vector<uint32_t>{20, 20, 30, 10, 50, 40}));
  // This list follows the mark lines as they stand in the file: repeats stay, and an id unknown to
  // the catalogue stays too.
  EXPECT_EQ(g_GameData.m_vNewSongIds, (std::vector<uint32_t>{20, 99, 20}));
  // Positions 0 and 1 are the two entries of song 20 after sorting. Each table line must reach
  // both, not just the first match.
  for (int i : {0, 1}) {
    const SongEntry& e = g_GameData.m_vSongs[i];
    EXPECT_EQ(e.m_nNewMark, 4);
    EXPECT_EQ(e.m_nWeekMark, 5);
    EXPECT_EQ(e.m_nLastWeekMark, 6);
    EXPECT_EQ(e.m_nCashPrice, 100u);
    EXPECT_EQ(e.m_nGemPrice, 7u);
    EXPECT_EQ(e.m_wYear, 2006);
  }
  // Position 5 is song 40. Its missing date leaves the year at 0, which is what puts it behind the
  // oldest dated song.
  EXPECT_EQ(g_GameData.m_vSongs[5].m_nGemPrice, 300u);
  EXPECT_EQ(g_GameData.m_vSongs[5].m_wYear, 0);
  EXPECT_TRUE(m_Notices.Notices().empty());
}

TEST_F(SongListTest, DateTextsGiveTheirKeys) {
  // Numbers fill year, month and day in turn and then start again at the year: "1-2-3-4-5" first
  // gives 1, 2, 3, then 4 replaces the year and 5 the month. Empty pieces between dashes are
  // passed over, but a piece without digits still takes its place as 0. The year is cut to 16
  // bits, so 70000 becomes 4464.
  const struct {
    const char* text;
    uint16_t year, month, day;
  } cases[] = {
      {"2005-12-08", 2005, 12, 8},
      {"2005--12-08", 2005, 12, 8},
      {"-2005-12-08-", 2005, 12, 8},
      {"1-2-3-4-5", 4, 5, 3},
      {"2007", 2007, 0, 0},
      {"70000-x-3", 70000 & 0xFFFF, 0, 3},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    g_GameData.m_vSongs.assign(1, SongEntry{});
    // The id is the first word of the header, low byte first, so setting one byte of an empty
    // entry makes it song 7, the one ParseDate is asked to fill.
    g_GameData.m_vSongs[0].m_Header[0] = 7;
    SongList::ParseDate(7, c.text, SONG_DATE_TEXT_SIZE);
    const SongEntry& e = g_GameData.m_vSongs[0];
    EXPECT_EQ(e.m_wYear, c.year) << c.text;
    EXPECT_EQ(e.m_wMonth, c.month) << c.text;
    EXPECT_EQ(e.m_wDay, c.day) << c.text;
  }
  // A text that fills its field is read within it.
  const char full[SONG_DATE_TEXT_SIZE] = {'2', '0', '0', '1', '-', '2', '-', '3', '3', '3', '3', '3',
                                          '3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '3'};
  // The array has no terminator, so the size passed is the one thing that ends the reading. The
  // day here is seventeen digits long and has no sensible value, which is why just the year is
  // checked.
  SongList::ParseDate(7, full, sizeof full);
  EXPECT_EQ(g_GameData.m_vSongs[0].m_wYear, 2001);
}

TEST_F(SongListTest, AMissingCatalogueAsksForTheQuitNotice) {
  // Two blank entries stand in for an earlier catalogue, so that a Load which cleared the list
  // before finding the file missing would be noticed.
  g_GameData.m_vSongs.assign(2, SongEntry{});
  SongList::Load();
  ASSERT_EQ(m_Notices.Notices().size(), 1u);
  EXPECT_EQ(m_Notices.Notices()[0], std::make_pair(int(POPUP_CODE_QUIT), std::string("Please update KXNList.dat   ")));
  EXPECT_EQ(g_GameData.m_vSongs.size(), 2u);  // nothing else is set up
}

TEST_F(SongListTest, ACutCatalogueKeepsItsWholeLinesOnly) {
  assets::Catalogue c;
  for (uint32_t id : {1u, 2u, 3u}) c.headers.push_back(Header(id));
  c.prices = {{1, 5, 5, 0}};
  assets::Bytes bytes = assets::BuildCatalogue(c);
  // The three cuts fall inside the leading count, 17 bytes into the third header, and in the
  // tables behind the headers. They must yield 0, 2 and 3 songs.
  for (size_t cut : {size_t(2), size_t(4 + 300 * 2 + 17), bytes.size() - 20}) {
    const CatalogueContents contents = ReadCatalogue(bytes.data(), cut);
    EXPECT_FALSE(contents.whole) << cut;
    // The layout is a 4-byte count followed by headers of 300 bytes. The second cut is at 621, and
    // (621 - 4) / 300 gives 2. The test for less than 4 comes first because the unsigned
    // subtraction would wrap for a cut at 2.
    EXPECT_EQ(contents.songs.size(), cut < 4 ? 0u : std::min<size_t>(3, (cut - 4) / 300)) << cut;
  }
  // A count far beyond the data allocates nothing of it.
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
  // With the count at its largest value, the data alone sets the limit: each full 300 bytes after
  // the count is taken as a header, even where those bytes belong to the tables. That is why the
  // bound of 3 used above is missing from the expectation.
  const CatalogueContents contents = ReadCatalogue(bytes.data(), bytes.size());
  EXPECT_FALSE(contents.whole);
  EXPECT_EQ(contents.songs.size(), (bytes.size() - 4) / 300);
}

TEST_F(SongListTest, TheScanListsCompleteSongsAndDeletesOnlyChartsWithoutTheirSamples) {
  assets::Catalogue c;
  // The lowest id is 100, which puts charts 99 and 98 below outside the range. Chart 150 lies
  // inside it without having an entry of its own, and 70000 no longer fits in 16 bits.
  for (uint32_t id : {100u, 200u, 70000u}) c.headers.push_back(Header(id));
  WriteCatalogue(c);

  WriteChart("a100.kxn", 100);  // complete
  m_Dir.WriteFile("music/a100.kxm", "sample");
  WriteChart("a100_2.kxn", 100);  // a second chart of the same song pairs by "."
  m_Dir.WriteFile("music/a100_2.kxm", "sample");
  WriteChart("b200.kxn", 200);  // empty sample: both go
  m_Dir.WriteFile("music/b200.kxm", "");
  // Being absent from the catalogue does not protect a chart: 150 is within the range, so the
  // missing sample decides.
  WriteChart("c150.kxn", 150);  // no sample: the chart goes
  WriteChart("d99.kxn", 99);    // outside the id range: stays, not listed
  m_Dir.WriteFile("music/d99.kxm", "sample");
  // The upper-case extension also shows that the scan matches chart names without regard to case.
  WriteChart("e98.KXN", 98);              // outside the range and no sample: goes all the same
  WriteChart("t.kxn", TUTORIAL_SONG_ID);  // the tutorial: never listed
  m_Dir.WriteFile("music/t.kxm", "sample");
  WriteChart("big_3.kxn", 70000);  // 65536 and more: the sample file is named up to the "_"
  m_Dir.WriteFile("music/big.kxm", "sample");
  WriteChart("plain.kxn", 70000);  // such an id without "_" names no sample: left alone
  WriteChart("locked.kxn", 150);   // the sample is there but cannot be opened: left alone
  // A folder with the sample's name exists but cannot be opened as a file. The scan has to tell
  // this apart from a missing sample, because deleting the chart here would lose it over a sample
  // that may only be in use.
  m_Dir.MakeFolder("music/locked.kxm");
  m_Dir.WriteFile("music/empty.kxn", "");  // an empty chart is ignored
  WriteChart("ro.kxn", 150);               // read-only, sample missing: deleted all the same
  // On Windows a read-only file refuses deletion until the attribute is removed; elsewhere the
  // rights of the folder decide.
  fs::permissions(m_Dir.Path() / "music/ro.kxn", fs::perms::owner_read | fs::perms::group_read);

  SongList::Load();
  // Song 100 appears once although two of its charts are complete. Song 70000 is listed by its
  // key, the low 12 bits: 70000 is 0x11170, so the key is 0x170, or 368.
  EXPECT_EQ(PlayerSongs(), (std::vector<uint32_t>{100, SongKey(70000)}));  // folder order
  // After the scan just the files-ready bit is set. The three difficulty bits come from
  // ComputePermissions later.
  EXPECT_EQ(g_MyInfo.m_aSongFlag[0], 0x8u);
  for (const char* kept : {"a100.kxn", "a100.kxm", "a100_2.kxn", "d99.kxn", "d99.kxm", "t.kxn", "big_3.kxn", "big.kxm",
                           "plain.kxn", "locked.kxn", "empty.kxn"})
    EXPECT_TRUE(Exists(std::string("music/") + kept)) << kept;
  for (const char* gone : {"b200.kxn", "b200.kxm", "c150.kxn", "e98.KXN", "ro.kxn"})
    EXPECT_FALSE(Exists(std::string("music/") + gone)) << gone;

  // Present are the songs the scan listed; nothing is owned after loading.
  for (const SongEntry& e : g_GameData.m_vSongs) {
    // Song 200 lost both its files in the scan. Song 70000 counts as present although the player's
    // list holds no more than its key.
    EXPECT_EQ(e.m_bPresent, e.GetSongId() != 200 ? 1u : 0u) << e.GetSongId();
    EXPECT_EQ(e.m_bOwned, 0u);
  }
}

TEST_F(SongListTest, AnEmptyCatalogueListsNoChart) {
  WriteCatalogue({});
  WriteChart("a1.kxn", 1);
  // Chart and sample are complete, so the empty catalogue is the one reason for not listing the
  // song, and it must not lead to a deletion either.
  m_Dir.WriteFile("music/a1.kxm", "x");
  SongList::Load();
  EXPECT_EQ(g_MyInfo.m_nSongCount, 0);
  EXPECT_TRUE(Exists("music/a1.kxn"));
}

TEST_F(SongListTest, TheAlbumListIsSharedBetweenPlanets) {
  std::vector<assets::AlbumSpec> albums;
  // The albums get the ids 100 to 105 in this order. Planet numbers in the file are one above the
  // list index: 1 goes to list 0, 4 to list 3 and 5 to list 4.
  for (uint16_t planet : {4, 5, 0, 9, 1, 4}) {
    assets::AlbumSpec a;
    a.planet = planet;
    a.albumId = 100u + static_cast<uint32_t>(albums.size());
    a.name = std::string(70, 'n');  // longer than the field
    a.songs = {{1001, 0}, {1002, 3}};
    albums.push_back(a);
  }
  assets::ArchiveWriter writer;
  writer.AddFile(ALBUM_LIST_NAME, assets::BuildAlbumList(albums));
  writer.SetTable("Interface.txt", std::string("x"));
  ASSERT_TRUE(writer.WriteTo(m_Dir.Join("Image/Interface1.vqi")));
  testsupport::TestArchives archives;
  archives.archives[1].SetPath("Image\\Interface1.vqi");
  // The global keeps a pointer to a local object, hence the reset at the end of the test.
  SetArchiveAccess(&archives);

  ASSERT_TRUE(SongList::LoadAlbumList());
  auto ids = [](int planet) {
    std::vector<uint32_t> out;
    for (const AlbumRecord& a : g_GameData.m_vAlbums[planet]) out.push_back(a.m_nAlbumId);
    return out;
  };
  // Lists 3 and 5 share the albums of file planet 4, and lists 4, 6 and 7 those of planet 5.
  // Albums 102 and 103, filed under planets 0 and 9, turn up in none of the lists compared here.
  EXPECT_EQ(ids(0), (std::vector<uint32_t>{104}));
  EXPECT_EQ(ids(3), (std::vector<uint32_t>{100, 105}));
  EXPECT_EQ(ids(5), (std::vector<uint32_t>{100, 105}));
  EXPECT_EQ(ids(4), (std::vector<uint32_t>{101}));
  EXPECT_EQ(ids(6), (std::vector<uint32_t>{101}));
  EXPECT_EQ(ids(7), (std::vector<uint32_t>{101}));
  // The name of 70 letters is cut to 63, which leaves room for the terminator in the field.
  const AlbumRecord& first = g_GameData.m_vAlbums[3][0];
  EXPECT_EQ(std::string(first.m_szName), std::string(63, 'n'));
  EXPECT_EQ(first.m_bySongCount, 2);
  EXPECT_EQ(first.m_Songs[1].m_wDifficulty, 3);
  // A difficulty above 2 is one no song can be played at.
  EXPECT_EQ(SongDifficultyFlag(first.m_Songs[1].m_wDifficulty), 0u);
  // Even with every bit set the answer is no, since difficulty 3 has no flag to match. The next
  // two lines show that both the files-ready bit and the bit of the difficulty asked for are
  // needed.
  EXPECT_FALSE(SongPlayableAt(0xF, first.m_Songs[1].m_wDifficulty));
  EXPECT_TRUE(SongPlayableAt(SONG_FILES_READY | SONG_FLAG_DIFF3, 2));
  EXPECT_FALSE(SongPlayableAt(SONG_FLAG_DIFF1, 0));

  // An album list without albums reads as a failure, whole or cut.
  std::vector<AlbumRecord> lists[8];
  const assets::Bytes none = assets::BuildAlbumList({});
  EXPECT_FALSE(ReadAlbumList(none.data(), none.size(), lists));
  const assets::Bytes one = assets::BuildAlbumList({albums[0]});
  // One byte short, the only album is incomplete and is not taken, so the result is the same as
  // for an empty list.
  EXPECT_FALSE(ReadAlbumList(one.data(), one.size() - 1, lists));
  EXPECT_TRUE(ReadAlbumList(one.data(), one.size(), lists));
  SetArchiveAccess(nullptr);
}

TEST_F(SongListTest, AMissingAlbumListIsAFailure) {
  testsupport::TestArchives archives;
  // The path is set but no archive was written there, so the failure comes from opening it.
  archives.archives[1].SetPath("Image\\Interface1.vqi");
  SetArchiveAccess(&archives);
  EXPECT_FALSE(SongList::LoadAlbumList());
  SetArchiveAccess(nullptr);
}

// One catalogue entry for the permission table.
SongEntry Entry(uint32_t id, uint32_t cash, uint32_t gem, bool present, int32_t newMark = 0) {
  SongEntry e;
  // Writes the id as the first word of the header, where GetSongId reads it back.
  ByteWriter(e.m_Header, sizeof e.m_Header).U32(id);
  e.m_nCashPrice = cash;
  e.m_nGemPrice = gem;
  e.m_bPresent = present ? 1 : 0;
  e.m_nNewMark = newMark;
  return e;
}

TEST_F(SongListTest, PermissionsFollowPricesPassesOwnershipFilesAndTheChannel) {
  // In the flags, 0x8 means the files are there and 0x7 holds the three difficulties. A price
  // takes the difficulties away; a pass or ownership gives them back, but a pass does not make the
  // song owned. The channel mode has the last word: mode 1 leaves 0x9, and mode 2 strips a priced
  // song to 0x8 even when it is owned.
  const struct {
    const char* name;
    SongEntry entry;
    uint32_t passFlags, channelMode;
    std::vector<uint32_t> owned;
    uint32_t flags, owns;
  } cases[] = {
      {"free song", Entry(10, 0, 0, true), 0, 0, {}, 0xF, 1},
      {"free song without files", Entry(10, 0, 0, false), 0, 0, {}, 0x7, 1},
      {"priced song", Entry(10, 5, 0, true), 0, 0, {}, 0x8, 0},
      {"priced song, new, timed pass 4", Entry(10, 5, 0, true, 0), 4, 0, {}, 0x8, 0},
      {"free song, timed pass 4", Entry(10, 0, 0, true), 4, 0, {}, 0xF, 1},
      {"all-songs pass", Entry(10, 5, 5, true), 0x40, 0, {}, 0xF, 0},
      {"all-songs pass, excluded song", Entry(PASS_EXCLUDED_SONG_ID, 5, 5, true), 0x40, 0, {}, 0x8, 0},
      {"owned song", Entry(10, 5, 5, true), 0, 0, {10}, 0xF, 1},
      {"owned by its 12-bit key", Entry(0x100A, 5, 5, true), 0, 0, {10}, 0xF, 1},
      {"first difficulty only", Entry(10, 0, 0, true), 0, 1, {}, 0x9, 1},
      {"free songs only, priced", Entry(10, 0, 5, true), 0, 2, {10}, 0x8, 1},
      {"free songs only, free", Entry(10, 0, 0, true), 0, 2, {}, 0xF, 1},
  };
  for (const auto& c : cases) {
    g_GameData.m_vSongs.assign(1, c.entry);
    g_GameData.m_nPassFlags = c.passFlags;
    // The timed pass gets time left to run, so that the priced song staying locked cannot be put
    // down to an expired pass.
    g_GameData.m_nPassSeconds = c.passFlags == 4 ? 600 : 0;
    g_GameData.m_nChannelSongMode = c.channelMode;
    g_GameData.m_vOwnedSongIds = c.owned;
    const std::vector<uint16_t> playable = SongList::ComputePermissions();
    const SongEntry& e = g_GameData.m_vSongs[0];
    EXPECT_EQ(e.m_nFlags, c.flags) << c.name;
    EXPECT_EQ(e.m_bOwned, c.owns) << c.name;
    // A song is sent when its files are there and at least one difficulty is open; 0x7 and 0x8
    // each fail one half of this.
    const bool listed = (c.flags & 8) && (c.flags & 7);
    ASSERT_EQ(playable.size(), listed ? 1u : 0u) << c.name;
    // The flags go in the top four bits and the key in the lower twelve: flags 0xF with id 10 give
    // 0xF00A, and id 0x100A gives the same value.
    if (listed) EXPECT_EQ(playable[0], uint16_t(c.flags << 12 | SongKey(e.GetSongId()))) << c.name;
  }
}

TEST_F(SongListTest, UpdatePermissionsTrimsTheSongListAndSendsThePlayableSongs) {
  g_GameData.m_vSongs = {Entry(1, 0, 0, true), Entry(2, 9, 0, true), Entry(3, 0, 0, false), Entry(4, 0, 0, true)};
  int count = 0;
  // 0x8000 is the files-ready bit in the packed form, which is the state the folder scan leaves
  // behind. Song 3 has no files and is therefore not in the player's list.
  for (uint32_t id : {1u, 2u, 4u}) g_MyInfo.SetSong(count++, uint16_t(id | 0x8000));
  g_MyInfo.SetSongCount(count);
  GameClient client;
  // Song 2 is left out because its price closes the difficulties, song 3 because its files are
  // missing.
  EXPECT_EQ(SongList::ComputePermissions(), (std::vector<uint16_t>{0xF001, 0xF004}));
  EXPECT_EQ(PlayerSongs(), (std::vector<uint32_t>{1, 4}));  // the unplayable song 2 is dropped
  SongList::UpdatePermissions();
  // The log covers both calls, so one request in all was sent.
  EXPECT_EQ(m_Sends.sent, (std::vector<uint16_t>{REQ_SONG_LIST}));
}

TEST_F(SongListTest, MarkDownloadedMarksTheFirstEntryAndTellsTheServer) {
  g_GameData.m_vSongs = {Entry(5, 1, 0, false), Entry(5, 1, 0, false)};
  GameClient client;
  // An unknown id returns 0 and must not send anything to the server.
  EXPECT_EQ(SongList::MarkDownloaded(7), 0);
  EXPECT_TRUE(m_Sends.sent.empty());
  EXPECT_EQ(SongList::MarkDownloaded(5), 1);
  EXPECT_EQ(g_GameData.m_vSongs[0].m_bPresent, 1u);
  // Just the files-ready bit is added. The song has a price, and downloading it opens no
  // difficulty.
  EXPECT_EQ(g_GameData.m_vSongs[0].m_nFlags, SONG_FILES_READY);
  EXPECT_EQ(g_GameData.m_vSongs[1].m_bPresent, 0u);
  EXPECT_EQ(m_Sends.sent, (std::vector<uint16_t>{REQ_SONG_DOWNLOADED}));
}

TEST_F(SongListTest, TheChartLoaderFindsTheCataloguesHeaderCopies) {
  g_GameData.m_vSongs = {Entry(5, 0, 0, true), Entry(6, 0, 0, true)};
  ChartHost& host = SongList::GetChartHost();
  // The comparison is between addresses: the loader gets a pointer into the catalogue entry
  // itself, which is good only as long as the song vector is not resized or replaced.
  EXPECT_EQ(host.FindSongHeader(6), g_GameData.m_vSongs[1].m_Header);
  EXPECT_EQ(host.FindSongHeader(7), nullptr);
  EXPECT_EQ(SongList::FindSongIndex(0x1005), 0);  // by the 12-bit key
}

TEST(AlbumFaultTest, TheRuleChoosesTheSlotsAndTheFlagsChecked) {
  auto entry = [](uint32_t id, uint32_t flags, uint32_t roomFlags) {
    SongEntry e = Entry(id, 0, 0, true);
    e.m_nFlags = flags;
    e.m_nRoomFlags = roomFlags;
    return e;
  };
  // Song 10 is open to the player and the room. Song 11 has no open difficulty on the room's side,
  // song 12 none on the player's own.
  const std::vector<SongEntry> songs = {entry(10, 0xF, 0xF), entry(11, 0xF, 0x8), entry(12, 0x8, 0xF)};
  auto album = [](std::vector<AlbumSong> slots) {
    AlbumRecord a;
    a.m_bySongCount = static_cast<uint8_t>(slots.size());
    // The record has ten slots, so a longer list is cut here while m_bySongCount still gives its
    // full length.
    for (size_t k = 0; k < slots.size() && k < 10; ++k) a.m_Songs[k] = slots[k];
    return a;
  };
  struct Case {
    const char* what;
    AlbumRecord album;
    AlbumSongRule rule;
    AlbumFault want;
  };
  // By default empty slots are skipped and just the player's own flags count. The walk ends at the
  // first fault, so song 12 in slot 0 hides the unknown song in slot 1. With a limit of 200 and
  // empty slots looked up, a one-song album fails at slot 1: the number of songs in the album does
  // not end the walk.
  const Case cases[] = {
      {"all playable", album({{10, 0, 0}, {11, 2, 0}}), {}, AlbumFault::None},
      {"empty slot passed over", album({{0, 0, 0}, {10, 1, 0}}), {}, AlbumFault::None},
      {"empty slot looked up", album({{0, 0, 0}, {10, 1, 0}}), {.skipEmpty = false}, AlbumFault::Missing},
      {"unknown song", album({{10, 0, 0}, {99, 0, 0}}), {}, AlbumFault::Missing},
      {"no files", album({{12, 0, 0}}), {}, AlbumFault::Unplayable},
      {"difficulty above 2", album({{10, 3, 0}}), {}, AlbumFault::Unplayable},
      {"first fault in slot order", album({{12, 0, 0}, {99, 0, 0}}), {}, AlbumFault::Unplayable},
      {"room flags ignored", album({{11, 0, 0}}), {}, AlbumFault::None},
      {"room flags counted", album({{11, 0, 0}}), {.roomToo = true}, AlbumFault::Unplayable},
      {"slots beyond the limit", album({{10, 0, 0}, {99, 0, 0}}), {.slots = 1}, AlbumFault::None},
      {"limit above ten", album({{10, 0, 0}}), {.slots = 200, .skipEmpty = false}, AlbumFault::Missing},
      {"no slots", album({{99, 0, 0}}), {.slots = 0}, AlbumFault::None},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstAlbumFault(c.album, songs, c.rule), c.want) << c.what;
  // A single slot follows the same default rule as a whole album.
  EXPECT_EQ(AlbumSlotFault({99, 0, 0}, songs, {}), AlbumFault::Missing);
  EXPECT_EQ(AlbumSlotFault({0, 0, 0}, songs, {}), AlbumFault::None);
}

}  // namespace
