// The list rows: song rows (titles cut at 29 bytes, level and play time, texts, colours), album
// rows, the shops' cart rows (prices by kind, kind icons, the pressed highlight) and the my-items
// transfer rows (item names with their category, song titles, a record that names nothing known).
#include "Screens/ShopRows.h"
#include "Screens/SongRow.h"
#include "WidgetsFixture.h"

namespace widgetstest {
namespace {

class ListRowsTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    g_GameData.m_vSongs = {Song(101, "Blue Sky"), Song(102, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01")};
  }
  // A song row at (50, 50) with three labels, or an album row with the frame picture among four.
  uint32_t AddSongRow(WidgetLayout& layout, bool album = false) {
    std::vector<Child> children = {Text(0, 0, 180), Text(190, 0, 40), Text(240, 0, 60)};
    if (album) children.insert(children.begin() + 1, Picture(182, 0));
    return layout.Add(WIDGET_SONG_ROW, {50, 50, 350, 64}, children);
  }
  // A cart or transfer row at (50, 100): index, kind icon, name, text, and the highlight over the
  // whole row.
  uint32_t AddShopRow(WidgetLayout& layout, uint32_t subKind) {
    return layout.Add(subKind, {50, 100, 450, 120},
                      {Text(0, 0, 20), Picture(25, 0), Text(40, 0, 200), Text(250, 0, 100), Area(0, 0, 400, 20)});
  }
};

TEST_P(ListRowsTest, ASongRowShowsTitleLevelAndPlayTime) {
  WidgetLayout layout;
  const uint32_t id = AddSongRow(layout);
  Build(layout);
  auto* row = Widget<SongRow>(id);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetTextColor(), 0xFFFFFFu);
  struct Case {
    std::string title;
    uint32_t difficulty;
    std::string shown, level, time;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01", "3", "[1:05]"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 1, "ABCDEFGHIJKLMNOPQRSTUVWX..", "7", "[2:05]"},
      // The cut keeps a double-byte character whole: it ends at the first boundary at or beyond 24.
      {"ABCDEFGHIJKLMNOPQRSTUVW\xB0\xA1YZ01", 2, "ABCDEFGHIJKLMNOPQRSTUVW\xB0\xA1..", "11", "[3:05]"},
      // A difficulty no song has shows neither level nor time.
      {"Blue Sky", 3, "Blue Sky", "0", "[0:00]"},
  };
  for (const Case& c : cases) {
    const SongEntry song = Song(101, c.title);
    row->SetSong(&song, c.difficulty);
    EXPECT_EQ(TextOf(row, 0), c.shown) << c.title;
    EXPECT_EQ(TextOf(row, 1), c.level) << c.title;
    EXPECT_EQ(TextOf(row, 2), c.time) << c.title;
  }

  // In the row colour with the row outline, pixel for pixel.
  row->SetTextColor(0x08CBFF);
  const SongEntry song = Song(101, "Blue Sky");
  row->SetSong(&song, 0);
  Core().ClearBack();
  row->Draw(nullptr);
  EXPECT_EQ(At(52, 53), Core().ScreenColor(0x08CBFF));
  EXPECT_EQ(At(51, 52), Core().ScreenColor(WIDGET_ROW_OUTLINE));
  EXPECT_EQ(At(50 + 190 + 2, 53), Core().ScreenColor(0x08CBFF));

  row->SetText("No songs here");
  EXPECT_EQ(TextOf(row, 0), "No songs here");
  EXPECT_EQ(TextOf(row, 1), "");
  EXPECT_EQ(TextOf(row, 2), "");
  row->SetSong(nullptr, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TextOf(row, i), "") << i;

  Core().MoveTo(100, 55);
  Core().Button(true);
  Core().Button(false);
  EXPECT_EQ(g_Calls, std::vector<std::string>{"command 13017001 0 0"});
}

TEST_P(ListRowsTest, AnAlbumRowShowsNamePriceLevelAndCount) {
  WidgetLayout layout;
  const uint32_t id = AddSongRow(layout, true);
  Build(layout);
  auto* row = Widget<SongRow>(id);
  ASSERT_NE(row, nullptr);
  AlbumRecord album;
  std::snprintf(album.m_szName, sizeof album.m_szName, "Night Run");
  album.m_wPrice = 20;
  album.m_byLevel = 6;
  album.m_bySongCount = 3;
  album.m_byMark = 1;
  AlbumRow::SetTextColor(row, 0xD2B559);
  AlbumRow::SetAlbum(row, album);
  EXPECT_EQ(TextOf(row, 0), "Night Run [20G]");
  EXPECT_EQ(TextOf(row, 2), " 6");
  EXPECT_EQ(TextOf(row, 3), " 3 Song");
  EXPECT_EQ(FrameOf(row, 1), 1);
  Core().ClearBack();
  row->Draw(nullptr);
  EXPECT_EQ(At(52, 53), Core().ScreenColor(0xD2B559));
  EXPECT_EQ(At(50 + 182 + 1, 51), FramePixel(1));

  // A free album shows its name alone; a name that fills its field is read within it.
  album.m_wPrice = 0;
  album.m_byMark = 0;
  std::memset(album.m_szName, 'N', sizeof album.m_szName);
  AlbumRow::SetAlbum(row, album);
  EXPECT_EQ(TextOf(row, 0), std::string(64, 'N'));
  EXPECT_EQ(FrameOf(row, 1), 0);

  AlbumRow::SetText(row, "-");
  for (int i : {0, 2, 3}) EXPECT_EQ(TextOf(row, i), "-") << i;
  EXPECT_EQ(FrameOf(row, 1), 0);
}

TEST_P(ListRowsTest, ACartRowShowsItsEntryAndPrice) {
  WidgetLayout layout;
  const uint32_t id = AddShopRow(layout, WIDGET_PRICE_ROW);
  Build(layout);
  auto* row = Widget<PriceRow>(id);
  ASSERT_NE(row, nullptr);
  struct Case {
    int32_t kind;
    uint32_t id, cash, gems;
    std::string price;
    int icon;
  };
  const Case cases[] = {
      {CART_ITEM, 100, 500, 0, "     500M", 1}, {CART_ITEM, 100, 0, 300, "     300G", 1},
      {CART_SONG, 12, 0, 300, "     300G", 2},  {CART_SONG, 12, 0, 0, "", 2},
      {CART_SET, 6, 0, 300, "     300G", 3},    {CART_SET, 4, 0, 300, "     300M", 3},
      {CART_SET, 8, 900, 0, "     900G", 3},    {7, 1, 10, 10, "", 3},  // no such kind: the icon stays
  };
  for (const Case& c : cases) {
    CartEntry entry;
    entry.m_nKind = c.kind;
    entry.m_nId = c.id;
    entry.m_nCashPrice = c.cash;
    entry.m_nGemPrice = c.gems;
    std::snprintf(entry.m_szName, sizeof entry.m_szName, "thing %u", c.id);
    row->SetEntry(entry, 4);
    EXPECT_TRUE(row->IsShown());
    EXPECT_EQ(TextOf(row, 3), c.price) << c.kind << " " << c.id;
    EXPECT_EQ(FrameOf(row, 1), c.icon) << c.kind;
    EXPECT_EQ(TextOf(row, 0), "4");
    EXPECT_EQ(TextOf(row, 2), "thing " + std::to_string(c.id));
    EXPECT_EQ(row->GetEntryKind(), c.kind);
    EXPECT_EQ(row->GetEntryValue(), c.id);
  }
  // The index, name and price labels lie two pixels lower.
  Core().ClearBack();
  row->Draw(nullptr);
  EXPECT_EQ(At(91, 104), Core().ScreenColor(0xFFFFFF));
  EXPECT_EQ(At(91, 103), 0);
  EXPECT_EQ(row->GetChild(0)->GetRect().top, 102);
  EXPECT_EQ(row->GetChild(3)->GetRect().right, 50 + 350 + 20);
}

TEST_P(ListRowsTest, TheHighlightFollowsTheCursorAndThePress) {
  WidgetLayout layout;
  const uint32_t id = AddShopRow(layout, WIDGET_PRICE_ROW);
  Build(layout);
  auto* row = Widget<PriceRow>(id);
  ASSERT_NE(row, nullptr);
  // Not shown: the highlight is left alone.
  DrawTwice(row);
  EXPECT_EQ(FrameOf(row, 4), 1);  // the picture's first frame, as its play mode shows it
  row->SetEntry(CartEntry{}, 1);
  Core().input->SetMousePos(600, 300);
  DrawTwice(row);
  EXPECT_EQ(At(51, 101), FramePixel(1));
  Core().input->SetMousePos(200, 110);
  DrawTwice(row);
  EXPECT_EQ(At(51, 101), FramePixel(2));
  Mouse(row, CN_PRESS, 200, 110);
  DrawTwice(row);
  EXPECT_EQ(At(51, 101), FramePixel(3));
  Mouse(row, CN_CLICK, 200, 110);
  DrawTwice(row);
  EXPECT_EQ(At(51, 101), FramePixel(2));
  // Outside the highlight: neither the press nor the release is told, but the release ends it.
  Mouse(row, CN_PRESS, 200, 110);
  Mouse(row, CN_CLICK, 600, 300);
  Mouse(row, CN_PRESS, 600, 300);
  Mouse(row, CN_DOUBLECLICK, 200, 110);
  Core().input->SetMousePos(200, 110);
  DrawTwice(row);
  EXPECT_EQ(At(51, 101), FramePixel(2));
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"press 1301b001 0 0", "command 1301b001 0 0", "press 1301b001 0 0"}));

  row->Clear();
  EXPECT_FALSE(row->IsShown());
  EXPECT_EQ(FrameOf(row, 1), 0);
  EXPECT_EQ(FrameOf(row, 4), 0);
  for (int i : {0, 2, 3}) EXPECT_EQ(TextOf(row, i), "") << i;
  DrawTwice(row);
  EXPECT_EQ(FrameOf(row, 4), 0);
}

TEST_P(ListRowsTest, ATransferRowNamesItsItemOrSongAndNothingElse) {
  WidgetLayout layout;
  const uint32_t id = AddShopRow(layout, WIDGET_ITEM_ROW);
  Build(layout);
  auto* row = Widget<ItemRow>(id);
  ASSERT_NE(row, nullptr);
  testsupport::InstallAvatarItems(
      Core().Dir().Join("install/Image"),
      {testsupport::AvatarItem(40, 19, "stage top"), testsupport::AvatarItem(41, 16, "red guitar")}, {});
  struct Case {
    int32_t kind;
    uint32_t id;
    std::string name;
    int icon;
  };
  const Case cases[] = {
      {0, 40, "stage top(Top)", 1},
      {0, 41, "red guitar(Guitar)", 1},
      {0, 9999, "", 1},  // not the previous row's name
      {1, 101, "Blue Sky", 2},
      {1, 555, "", 2},
  };
  int index = 1;
  for (const Case& c : cases) {
    TransferRecord record;
    record.m_nKind = c.kind;
    record.m_nId = c.id;
    std::memcpy(record.m_szName, "ABCDEFGHIJKLMNOPQRSTUVWX", sizeof record.m_szName);  // no terminator
    row->SetItem(record, index);
    EXPECT_EQ(TextOf(row, 2), c.name) << c.id;
    EXPECT_EQ(FrameOf(row, 1), c.icon) << c.id;
    EXPECT_EQ(TextOf(row, 3), "ABCDEFGHIJKLMNOPQRSTUVWX") << c.id;
    EXPECT_EQ(TextOf(row, 0), std::to_string(index));
    EXPECT_EQ(row->GetIndex(), index - 1);
    ++index;
  }
  EXPECT_EQ(row->GetChild(2)->GetRect().right, 50 + 240 + 10);
  EXPECT_EQ(row->GetChild(3)->GetRect().left, 50 + 250 + 5);
  EXPECT_EQ(row->GetChild(3)->GetRect().right, 50 + 350 + 20);
  EXPECT_EQ(row->GetChild(3)->GetRect().top, 102);
}

INSTANTIATE_TEST_SUITE_P(Formats, ListRowsTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace widgetstest
