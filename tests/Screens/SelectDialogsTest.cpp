// The song and album dialogs over a plain screen, built from the demo layouts: the music list's
// pages, genres, planet limits, random ranges and its answer; the album list's order, pages, checks
// and answer, and what it does without albums; the rows' rectangles only for the waiting room; the
// album info and the album browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Controls/Label.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Platform/Text.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/DialogSelectAlbum.h"
#include "Screens/DialogSelectMusic.h"
#include "Screens/SelectionHost.h"
#include "ScreensFixture.h"
#include "TestSupport/SongEntries.h"
#include "assets/DemoSelect.h"

namespace screenstest {
namespace {

using testsupport::TestSong;

// A screen that offers what the waiting room offers the dialogs.
class HostScreen : public RecordingScreen, public SelectionHost {
 public:
  void SetListRowRects(const Rect (&rects)[kListRows]) override {
    s_bGot = true;
    std::copy(std::begin(rects), std::end(rects), s_Rects);
  }
  int GetToggleSuppress() const override { return s_nRing; }

  static inline bool s_bGot = false;
  static inline Rect s_Rects[kListRows] = {};
  static inline int s_nRing = 0;
};

AlbumRecord Album(uint32_t id, const char* name, std::vector<std::pair<uint32_t, uint16_t>> songs, uint16_t price = 0,
                  uint8_t cls = 0) {
  AlbumRecord a;
  a.m_wPlanet = 2;
  a.m_nAlbumId = id;
  std::strncpy(a.m_szName, name, sizeof a.m_szName - 1);
  a.m_bySongCount = static_cast<uint8_t>(songs.size());
  a.m_wPrice = price;
  a.m_byClass = cls;
  for (size_t i = 0; i < songs.size() && i < 10; ++i) a.m_Songs[i] = {songs[i].first, songs[i].second, 0};
  return a;
}

class SelectDialogsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    RegisterPopup(POPUP_SELECT_MUSIC, [] { return static_cast<DialogBase*>(new DialogSelectMusic()); });
    RegisterPopup(POPUP_SELECT_ALBUM, [] { return static_cast<DialogBase*>(new DialogSelectAlbum()); });
    RegisterPopup(POPUP_ALBUM_INFO, [] { return static_cast<DialogBase*>(new DialogAlbumInfo()); });
    RegisterPopup(POPUP_ALBUM_BROWSER, [] { return static_cast<DialogBase*>(new DialogAlbumBrowser()); });
    g_GameData.Clear();
    DialogSelectMusic::ResetSort();
    HostScreen::s_bGot = false;
    HostScreen::s_nRing = 0;
    g_GameData.m_nPlanet = 4;
    g_GameData.m_Room.m_nPlayerCount = 1;
  }
  void TearDown() override {
    ScreensTest::TearDown();
    g_GameData.Clear();
  }

  // The demo's four layouts over screen 1, which is the waiting room's stand-in when `host`.
  void StartDemo(bool host = false) {
    if (host) RegisterScreen(SCREEN_WAITING, [] { return static_cast<StateBase*>(new HostScreen()); });
    std::vector<assets::LayoutRecord> popups;
    for (int kind : {POPUP_ALBUM_BROWSER, POPUP_SELECT_MUSIC, POPUP_ALBUM_INFO, POPUP_SELECT_ALBUM}) {
      assets::LayoutRecord r;
      EXPECT_TRUE(assets::DemoSelectPopupRecord(kind, r));
      popups.push_back(r);
    }
    Start(popups, {}, assets::DemoSelectFiles());
    Show(SCREEN_WAITING);
  }
  template <class T>
  T* Open(int kind, uint32_t code, const char* text = nullptr) {
    OpenPopup(kind, code, text);
    return dynamic_cast<T*>(Core().states->GetPopup());
  }
  bool PopupOpen() { return Core().states->GetPopup() != nullptr; }
  std::string LabelText(Dialog* d, uint32_t id) {
    auto* label = dynamic_cast<Label*>(d->FindControl(id));
    return label ? label->GetText() : "(none)";
  }
  std::string Toast() {
    auto* d = dynamic_cast<Dialog*>(Core().states->GetPopup());
    return d ? d->GetLastToast() : "";
  }
  bool Answered(const std::string& line) { return std::find(g_Calls.begin(), g_Calls.end(), line) != g_Calls.end(); }

  // Twenty songs, newest first by id (dates by day): genres 0 and 1, nothing of genre 9.
  void TwentySongs() {
    std::vector<TestSong> songs;
    for (uint32_t i = 0; i < 20; ++i) {
      TestSong s{2000 + i, "Song " + std::to_string(i)};
      s.genre = static_cast<uint16_t>(i % 2);
      s.day = static_cast<uint16_t>(1 + i);
      s.levels[0] = static_cast<uint16_t>(1 + i % 4);   // 1 to 4
      s.levels[1] = static_cast<uint16_t>(6 + i % 3);   // 6 to 8
      s.levels[2] = static_cast<uint16_t>(10 + i % 5);  // 10 to 14
      songs.push_back(s);
    }
    g_GameData.m_vSongs = testsupport::MakeSongEntries(songs);
  }
};

TEST_F(SelectDialogsTest, TheMusicListOpensOnTheRoomsSongPagesFiltersAndAnswersWithTheChoice) {
  TwentySongs();
  g_GameData.m_Room.m_nSong = 2002;  // the 18th newest: page 2
  g_GameData.m_Room.m_bySpeed = 2;
  StartDemo();
  auto* d = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetPage(), 1);
  EXPECT_EQ(d->GetPageCount(), 2);
  EXPECT_EQ(d->GetSelectedId(), 2002u);
  EXPECT_EQ(LabelText(d, DialogSelectMusic::kPageLabel), "[02/02]");
  EXPECT_EQ(d->GetSpeed(), 2);

  d->OnPress(DialogSelectMusic::kNextPage);  // no page after the last
  EXPECT_EQ(d->GetPage(), 1);
  d->OnPress(DialogSelectMusic::kPrevPage);
  EXPECT_EQ(d->GetPage(), 0);
  EXPECT_EQ(d->GetSelectedId(), 2019u);  // the first selectable row of the page
  EXPECT_EQ(LabelText(d, DialogSelectMusic::kPageLabel), "[01/02]");

  d->OnPress(DialogSelectMusic::kFirstGenre + 1);
  EXPECT_EQ(d->GetListIds().size(), 10u);
  EXPECT_EQ(d->GetSelectedId(), 2019u);

  // A genre without songs blocks OK: nothing is chosen, nothing answered.
  d->OnPress(DialogSelectMusic::kFirstGenre + 9);
  EXPECT_TRUE(d->IsBlocked());
  EXPECT_TRUE(d->GetListIds().empty());
  d->OnCommand(DialogSelectMusic::kOk);
  Core().Frame();
  EXPECT_TRUE(PopupOpen());
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 2002u);

  d->OnPress(DialogSelectMusic::kFirstGenre + songsel::kGenreAll);
  EXPECT_FALSE(d->IsBlocked());
  d->OnCommand(DialogSelectMusic::kFirstRow + 3);
  EXPECT_EQ(d->GetSelectedId(), 2016u);
  d->OnPress(DialogSelectMusic::kFirstSpeed + 7);
  d->OnCommand(DialogSelectMusic::kOk);
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 2016u);
  EXPECT_EQ(g_GameData.m_Room.m_byDifficulty, 0);
  EXPECT_EQ(g_GameData.m_Room.m_bySpeed, 7);
  Core().Frame();
  EXPECT_FALSE(PopupOpen());
  EXPECT_TRUE(Answered("result 9 3 1"));
}

TEST_F(SelectDialogsTest, TheMusicListSortsAndKeepsTheSelectedSong) {
  TwentySongs();
  g_GameData.m_Room.m_nSong = 2005;
  StartDemo();
  auto* d = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
  ASSERT_NE(d, nullptr);
  d->OnCommand(DialogSelectMusic::kFirstSort + songsel::SORT_LEVEL);
  EXPECT_EQ(DialogSelectMusic::GetSortType(), songsel::SORT_LEVEL);
  EXPECT_EQ(d->GetSelectedId(), 2005u);
  const std::vector<uint32_t> ids = d->GetListIds();
  for (size_t i = 1; i < ids.size(); ++i)
    EXPECT_LE((ids[i - 1] - 2000) % 4, (ids[i] - 2000) % 4) << i;  // EX levels ascending
  const int position = static_cast<int>(std::find(ids.begin(), ids.end(), 2005u) - ids.begin());
  EXPECT_EQ(d->GetPage(), position / 15);
  // Cancel answers 0 and leaves the room alone.
  d->OnCommand(DialogSelectMusic::kCancel);
  Core().Frame();
  EXPECT_TRUE(Answered("result 9 3 0"));
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 2005u);
}

TEST_F(SelectDialogsTest, DifficultiesAreOfferedWithinThePlanetsAndChannelsLimits) {
  TwentySongs();
  struct Case {
    int planet;
    uint32_t mode;
    uint32_t tab;
    uint32_t after;
    const char* toast;
  } cases[] = {
      {1, 0, 1, 0, "NX/HX are disabled in this planet  "},
      {3, 0, 2, 0, "NX is disabled in this planet"},
      {4, 1, 1, 0, "Only EX enabled in this planet "},
      {3, 0, 1, 1, ""},
      {4, 0, 2, 2, ""},
  };
  StartDemo();
  for (const Case& c : cases) {
    g_GameData.m_nPlanet = c.planet;
    g_GameData.m_nChannelSongMode = c.mode;
    auto* d = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
    ASSERT_NE(d, nullptr);
    d->OnPress(DialogSelectMusic::kFirstDifficulty + c.tab);
    EXPECT_EQ(d->GetDifficulty(), c.after) << c.planet;
    EXPECT_EQ(Toast(), c.toast) << c.planet;
    d->OnCommand(DialogSelectMusic::kCancel);
    Core().Frame();
  }
}

TEST_F(SelectDialogsTest, RandomRangesPickASongOrBlockAndRingsForbidThem) {
  TwentySongs();
  StartDemo(true);
  auto* d = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
  ASSERT_NE(d, nullptr);
  d->OnCommand(DialogSelectMusic::kFirstRange + 0);  // 1-5
  d->OnCommand(DialogSelectMusic::kFirstRange + 2);  // 9-13: 1-5 with a gap goes
  EXPECT_EQ(d->GetRandomBits(), 0x4u);
  EXPECT_TRUE(d->IsRandomMode());
  // EX levels are 1 to 4 and planet 4 offers all three: HX levels 10 to 13 qualify.
  EXPECT_GT(d->GetCandidateCount(), 0);
  EXPECT_FALSE(d->IsBlocked());
  d->OnCommand(DialogSelectMusic::kFirstRange + 2);  // off: random mode ends
  EXPECT_FALSE(d->IsRandomMode());

  g_GameData.m_nPlanet = 1;  // EX only: no level 13 and above there
  d->OnCommand(DialogSelectMusic::kFirstRange + 3);
  EXPECT_EQ(d->GetCandidateCount(), 0);
  EXPECT_TRUE(d->IsBlocked());
  d->OnCommand(DialogSelectMusic::kOk);
  Core().Frame();
  EXPECT_TRUE(PopupOpen());

  g_GameData.m_nPlanet = 4;
  d->OnCommand(DialogSelectMusic::kFirstRange + 3);  // off
  d->OnCommand(DialogSelectMusic::kFirstRange + 3);  // on again, on planet 4
  ASSERT_FALSE(d->IsBlocked());
  d->OnCommand(DialogSelectMusic::kOk);
  const uint32_t song = g_GameData.m_Room.m_nSong;
  EXPECT_EQ(song >> 28, 0x8u);
  EXPECT_GE(song & 0x0FFFFFFF, 2000u);
  EXPECT_EQ(g_GameData.m_Room.m_byDifficulty, 2);  // only HX reaches level 13
  Core().Frame();
  EXPECT_TRUE(Answered("result 9 3 1"));

  // With a counted ring in the room, no random ranges.
  HostScreen::s_nRing = 1;
  g_GameData.m_Room.m_nSong = 2003;
  d = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
  ASSERT_NE(d, nullptr);
  d->OnCommand(DialogSelectMusic::kFirstRange + 0);
  EXPECT_EQ(d->GetRandomBits(), 0u);
  EXPECT_EQ(Toast(), "Cant select song using ring    ");
}

TEST_F(SelectDialogsTest, DetailsCutLongTitlesAndThePreviewFallsBackToTheStandIn) {
  TwentySongs();
  const std::string title(29, 'T');  // 29 bytes: shortened to at most 28 with ".."
  g_GameData.m_vSongs[1] = testsupport::MakeSongEntry({2001, title});
  g_GameData.m_vSongs[1].m_wDay = 2;
  g_GameData.m_Room.m_nSong = 2001;
  StartDemo();
  auto* d = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetSelectedId(), 2001u);
  const std::string line = LabelText(d, DialogSelectMusic::kFirstDetail);
  const size_t at = line.rfind(" : ");
  ASSERT_NE(at, std::string::npos);
  const std::string shown = line.substr(at + 3);
  EXPECT_LE(shown.size(), 28u);
  EXPECT_EQ(shown.substr(shown.size() - 2), "..");
  EXPECT_EQ(shown.substr(0, shown.size() - 2), std::string(shown.size() - 2, 'T'));
  // No chart file here: the stand-in shows and nothing is read.
  EXPECT_FALSE(d->HasPreviewPicture());
}

// ---- albums ----

class AlbumDialogsTest : public SelectDialogsTest {
 protected:
  // Songs 1 to 3, all playable; albums of planet index 1.
  void Songs() {
    g_GameData.m_vSongs = testsupport::MakeSongEntries({{1, "One"}, {2, "Two"}, {3, "Three"}});
    g_GameData.m_nPlanet = 1;
  }
};

TEST_F(AlbumDialogsTest, AlbumsOpenHighestIdFirstAndPageByFifteen) {
  Songs();
  for (uint32_t id = 1; id <= 31; ++id) g_GameData.m_vAlbums[1].push_back(Album(id, "A", {{1, 0}}));
  g_GameData.m_Room.m_nAlbumId = 16;  // index 15 when the list is lowest first
  g_GameData.m_Room.m_bySpeed = 0;
  StartDemo(true);
  auto* d = Open<DialogSelectAlbum>(POPUP_SELECT_ALBUM, 0x5D);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetListIds().front(), 31u);
  EXPECT_EQ(d->GetSelectedId(), 16u);
  EXPECT_EQ(d->GetSelectedIndex(), 15);
  EXPECT_EQ(d->GetPage(), 1u);
  EXPECT_EQ(d->GetCurrentRow(), DialogSelectAlbum::kFirstRow);
  EXPECT_EQ(LabelText(d, DialogSelectAlbum::kPageLabel), "[02/03]");
  EXPECT_EQ(d->GetLastPage(), 2);
  // A room with speed index 0 has the second speed button on.
  EXPECT_EQ(d->GetSpeed(), 0);

  d->OnCommand(DialogSelectAlbum::kFirstHeader);  // by id: lowest first
  EXPECT_EQ(d->GetListIds().front(), 1u);
  d->OnCommand(DialogSelectAlbum::kFirstHeader);  // highest first again
  EXPECT_EQ(d->GetListIds().front(), 31u);
  d->OnCommand(DialogSelectAlbum::kNextPage);
  d->OnCommand(DialogSelectAlbum::kNextPage);  // nothing after the last page
  EXPECT_EQ(d->GetPage(), 2u);
  EXPECT_EQ(LabelText(d, DialogSelectAlbum::kPageLabel), "[03/03]");
  EXPECT_EQ(d->GetSelectedId(), 1u);               // the one album of the third page
  d->OnCommand(DialogSelectAlbum::kFirstRow + 5);  // an empty row: the selection stays
  EXPECT_EQ(d->GetSelectedId(), 1u);

  // The rows' rectangles went to the waiting room.
  ASSERT_TRUE(HostScreen::s_bGot);
  EXPECT_EQ(HostScreen::s_Rects[0].top, 110);
  EXPECT_EQ(HostScreen::s_Rects[14].top, 110 + 14 * 24);

  d->OnPress(DialogSelectAlbum::kSpeed9);
  EXPECT_EQ(d->GetSpeed(), 9);
  d->OnPress(DialogSelectAlbum::kFirstSpeed + 4);
  EXPECT_EQ(d->GetSpeed(), 4);
}

TEST_F(AlbumDialogsTest, WithoutAlbumsNothingIsSelectedPagedOrChosen) {
  Songs();
  g_GameData.m_vAlbums[0].push_back(Album(7, "Elsewhere", {{1, 0}}));
  StartDemo();
  for (int planet : {PLANET_NONE, 1}) {
    g_GameData.m_nPlanet = planet;  // "none", or a planet whose list is empty
    g_Calls.clear();
    auto* d = Open<DialogSelectAlbum>(POPUP_SELECT_ALBUM, 0x5D);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetAlbumCount(), 0) << planet;
    for (uint32_t id : {DialogSelectAlbum::kNextPage, DialogSelectAlbum::kPrevPage, DialogSelectAlbum::kFirstHeader,
                        DialogSelectAlbum::kFirstRow, DialogSelectAlbum::kOk})
      d->OnCommand(id);
    EXPECT_EQ(d->GetPage(), 0u);
    EXPECT_EQ(d->GetLastPage(), 0);
    Core().Frame();
    EXPECT_TRUE(PopupOpen()) << planet;  // OK with nothing to choose does nothing
    EXPECT_EQ(g_GameData.m_Room.m_nAlbumId, 0u);
    d->OnCommand(DialogSelectAlbum::kCancel);
    Core().Frame();
    EXPECT_TRUE(Answered("result 14 93 0")) << planet;
  }
}

TEST_F(AlbumDialogsTest, OkWantsTheGemsAndSongsTheLocalPlayerCanPlay) {
  Songs();
  auto& albums = g_GameData.m_vAlbums[1];
  albums.push_back(Album(1, "Dear", {{1, 0}, {2, 1}}, 20, 1));
  albums.push_back(Album(2, "Too hard", {{1, 0}, {3, 3}}));  // a difficulty no song has
  albums.push_back(Album(3, "Missing", {{1, 0}, {99, 0}}));  // one song not in the catalogue
  albums.push_back(Album(4, "Lacking", {{1, 0}, {2, 0}}));   // the room lacks song 2
  g_GameData.m_vSongs[1].m_nRoomFlags = 0;
  StartDemo(true);
  const std::string refused = plat::Lit("您不能选择此专辑进行游戏.");
  const std::string tooDear = plat::Lit("您身上的G币不够用来演奏专辑哦.");
  struct Case {
    uint32_t album;
    uint32_t gems;
    bool chosen;
    std::string toast;
  } cases[] = {
      {1, 19, false, tooDear}, {1, 20, true, ""}, {2, 0, false, refused}, {3, 0, true, ""}, {4, 0, true, ""},
  };
  for (const Case& c : cases) {
    g_GameData.m_Room.m_nAlbumId = c.album;
    g_GameData.m_Room.m_bySpeed = 3;
    g_GameData.m_nGem = c.gems;
    g_Calls.clear();
    auto* d = Open<DialogSelectAlbum>(POPUP_SELECT_ALBUM, 0x5D);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->GetSelectedId(), c.album);
    g_GameData.m_Room.m_nAlbumId = 0;
    d->OnCommand(DialogSelectAlbum::kOk);
    Core().Frame();
    EXPECT_EQ(Toast(), c.toast) << c.album;
    EXPECT_EQ(g_GameData.m_Room.m_nAlbumId, c.chosen ? c.album : 0u) << c.album;
    EXPECT_EQ(Answered("result 14 93 1"), c.chosen) << c.album;
    if (c.chosen) {
      EXPECT_EQ(g_GameData.m_Room.m_byDifficulty, c.album == 1 ? 1 : 0);
      EXPECT_EQ(g_GameData.m_Room.m_bySpeed, 3);
    } else {
      d->OnCommand(DialogSelectAlbum::kCancel);
      Core().Frame();
    }
  }
  // The list colours by the room: only the first album is playable by everyone.
  auto* d = Open<DialogSelectAlbum>(POPUP_SELECT_ALBUM, 0x5D);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetListIds(), (std::vector<uint32_t>{4, 3, 2, 1}));
}

TEST_F(AlbumDialogsTest, RowRectanglesGoOnlyToTheWaitingRoom) {
  Songs();
  g_GameData.m_vAlbums[1].push_back(Album(1, "One", {{1, 0}}));
  StartDemo(false);  // a screen that is not the waiting room
  auto* album = Open<DialogSelectAlbum>(POPUP_SELECT_ALBUM, 0x5D);
  ASSERT_NE(album, nullptr);
  EXPECT_FALSE(HostScreen::s_bGot);
  album->OnCommand(DialogSelectAlbum::kCancel);
  Core().Frame();
  auto* music = Open<DialogSelectMusic>(POPUP_SELECT_MUSIC, 3);
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(HostScreen::s_bGot);
}

TEST_F(AlbumDialogsTest, TheBrowserGoesRoundThePlanetsAlbumsAndTheInfoShowsOne) {
  Songs();
  g_GameData.m_vSongs[2].m_nFlags = SONG_FLAG_DIFF1;  // files not ready
  auto& albums = g_GameData.m_vAlbums[1];
  albums.push_back(Album(5, "Free", {{1, 0}, {3, 0}, {99, 0}}));
  albums.push_back(Album(6, "Priced", {{2, 2}}, 20));
  albums.push_back(Album(7, "Empty", {}));
  StartDemo();
  auto* browser = Open<DialogAlbumBrowser>(POPUP_ALBUM_BROWSER, 0);
  ASSERT_NE(browser, nullptr);
  const AlbumPageDialog::Ids& ids = DialogAlbumBrowser::kIds;
  EXPECT_EQ(LabelText(browser, ids.name), "Free");
  EXPECT_EQ(LabelText(browser, ids.count), "[ 3 songs]");
  EXPECT_EQ(LabelText(browser, ids.firstSong), " 1. One");
  EXPECT_EQ(LabelText(browser, ids.firstSong + 2), "");  // not in the catalogue
  auto* third = dynamic_cast<Label*>(browser->FindControl(ids.firstSong + 1));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetColor(), songsel::kColourUnplayable);
  browser->OnCommand(DialogAlbumBrowser::kPrev);  // before the first: the last
  EXPECT_EQ(browser->GetIndex(), 2);
  browser->OnCommand(DialogAlbumBrowser::kNext);  // after the last: the first
  browser->OnCommand(DialogAlbumBrowser::kNext);
  EXPECT_EQ(browser->GetIndex(), 1);
  EXPECT_EQ(LabelText(browser, ids.name), "Priced [20G]");
  browser->OnCommand(ids.close);
  Core().Frame();
  EXPECT_FALSE(PopupOpen());
  EXPECT_TRUE(
      std::none_of(g_Calls.begin(), g_Calls.end(), [](const std::string& l) { return l.rfind("result", 0) == 0; }));

  auto* info = Open<DialogAlbumInfo>(POPUP_ALBUM_INFO, 0, "6");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetAlbumId(), 6u);
  EXPECT_EQ(LabelText(info, DialogAlbumInfo::kIds.name), "Priced [20G]");
  info->SetAlbum("99");  // unknown: the page stays
  EXPECT_EQ(LabelText(info, DialogAlbumInfo::kIds.name), "Priced [20G]");
  info->OnCommand(DialogAlbumInfo::kIds.close);
  Core().Frame();
  info = Open<DialogAlbumInfo>(POPUP_ALBUM_INFO, 0, "7");  // no songs: the layout's texts
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(LabelText(info, DialogAlbumInfo::kIds.name), "");
}

}  // namespace
}  // namespace screenstest
