// The room dialogs over a screen, on the demo's layouts: the new room's default title, modes and
// level range, the creation checks in their order (levels compared as typed numbers), the album and
// song a new room starts with, the throttle; the locked room's password; the new title's checks;
// the note speed. And the rules on their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DemoDialogsFixture.h"
#include "Network/Protocol.h"
#include "Screens/RoomDialogRules.h"
#include "Songs/SongList.h"
#include "Sound/SoundManager.h"

namespace screenstest {
namespace {

// ---- the rules ----

TEST(RoomDialogRulesTest, TheDefaultTitleCutsTheNameAtTheLastBoundaryWithinFourteenBytes) {
  // Each row pairs a player name with the title it must give. Lengths are counted after conversion
  // to CP936, where 中 takes two bytes: thirteen letters and 中 make 15 bytes, so 中 is dropped
  // whole, while twelve letters and 中 make exactly 14 and stay.
  const struct {
    const char* utf8;
    const char* title;
  } cases[] = {
      {"Bob", "Bob's Room"},
      {"abcdefghijklmn", "abcdefghijklmn's Room"},    // 14 bytes: whole
      {"abcdefghijklmnop", "abcdefghijklmn's Room"},  // cut to 14
      {"abcdefghijklm中", "abcdefghijklm's Room"},    // the character would end at byte 15
      {"abcdefghijkl中x", "abcdefghijkl中's Room"},   // it ends at byte 14
      {"", "'s Room"},
  };
  for (const auto& c : cases) {
    const std::string title = roomrules::DefaultRoomTitle(plat::Utf8ToCp936(c.utf8).c_str());
    EXPECT_EQ(title, plat::Utf8ToCp936(c.title)) << c.utf8;
    // The suffix adds seven bytes to a name of at most fourteen, so the longest title is 14 + 7 =
    // 21 bytes, the length the title box accepts.
    EXPECT_LE(title.size(), static_cast<size_t>(roomrules::kTitleMax));
  }
}

// Levels stay wide integers until every check has passed; narrowing them to the packet's bytes any
// earlier would let 300 through as 44. Empty text parses to 0, and a number too large for 32 bits
// stops at INT32_MAX instead of wrapping into the valid range.
TEST(RoomDialogRulesTest, LevelsAreCheckedAsTheNumbersTyped) {
  EXPECT_EQ(roomrules::ParseLevel(""), 0);
  EXPECT_EQ(roomrules::ParseLevel("300"), 300);  // never 44, as a byte would hold it
  EXPECT_EQ(roomrules::ParseLevel("99999999999999"), INT32_MAX);
  // Low, high, range switch and mode go in, and the string table entry of the refusal comes out, 0
  // meaning accepted. The pair 0 and 0 is refused with the switch on but passes with it off,
  // whereas 5 to 300 is refused either way. Modes 0 and 3 take no range at all, even a valid one.
  const struct {
    int low, high;
    bool on;
    uint8_t mode;
    uint32_t entry;
  } cases[] = {
      {10, 5, true, 1, roomrules::kEntryHighBelowLow},
      {0, 0, true, 1, roomrules::kEntryNoRange},
      {0, 20, true, 1, roomrules::kEntryLevelBounds},
      {5, 300, true, 1, roomrules::kEntryLevelBounds},
      {5, 300, false, 1, roomrules::kEntryLevelBounds},  // before the switch is looked at
      {5, 256, true, 1, roomrules::kEntryLevelBounds},   // 256 is 0 as a byte
      {300, 300, true, 2, roomrules::kEntryLevelBounds},
      {10, 20, true, 0, roomrules::kEntrySoloRange},
      {10, 20, true, 3, roomrules::kEntrySoloRange},
      {10, 20, true, 1, 0},
      {1, 100, true, 2, 0},
      {0, 0, false, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roomrules::CheckLevels(c.low, c.high, c.on, c.mode), c.entry) << c.low << " " << c.high;
}

// Builds a catalogue entry by writing the id at byte 0 of the raw header and the note count at
// byte 40. The default of 100 notes keeps a song from failing the first-song rule unless a test
// passes 0.
SongEntry Song(uint32_t id, uint32_t flags, uint32_t notes = 100) {
  SongEntry s;
  ByteWriter w(s.m_Header, sizeof s.m_Header);
  w.U32At(0, id);
  w.U32At(40, notes);
  s.m_nFlags = flags;
  return s;
}

// Builds an album whose song count follows the list it is given. Slots beyond the list keep the
// record's defaults, and the copy stops at the ten slots handled here.
AlbumRecord Album(uint32_t id, uint16_t price, std::vector<AlbumSong> slots) {
  AlbumRecord a;
  a.m_nAlbumId = id;
  a.m_wPrice = price;
  a.m_bySongCount = static_cast<uint8_t>(slots.size());
  for (size_t i = 0; i < slots.size() && i < 10; ++i) a.m_Songs[i] = slots[i];
  return a;
}

TEST(RoomDialogRulesTest, AnAlbumPlaysWhenEverySlotIsEmptyOrPlayableAndTheGemsPayForIt) {
  const uint32_t ready = SONG_FILES_READY;
  const std::vector<SongEntry> songs = {Song(10, ready | SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2), Song(11, SONG_FLAG_DIFF1),
                                        Song(12, ready | SONG_FLAG_DIFF3)};
  // A slot with song id 0 is empty and counts as playable, so an album with some unused slots can
  // still be chosen.
  EXPECT_TRUE(roomrules::IsAlbumSlotPlayable({0, 0, 0}, songs));
  EXPECT_TRUE(roomrules::IsAlbumSlotPlayable({10, 1, 0}, songs));
  EXPECT_FALSE(roomrules::IsAlbumSlotPlayable({10, 2, 0}, songs));  // that difficulty is not playable
  EXPECT_TRUE(roomrules::IsAlbumSlotPlayable({12, 2, 0}, songs));
  EXPECT_FALSE(roomrules::IsAlbumSlotPlayable({11, 0, 0}, songs));  // its files are missing
  EXPECT_FALSE(roomrules::IsAlbumSlotPlayable({99, 0, 0}, songs));  // not in the catalogue
  // A difficulty above 2 names no flag: the slot is unplayable, whatever the song allows.
  const std::vector<SongEntry> all = {Song(10, ready | SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3 | 0xF0)};
  // The song carries every named flag and bits 4 to 7 as well, so a flag computed by shifting
  // instead of being limited to the three difficulties could find a set bit here.
  for (uint16_t difficulty : {3, 4, 7, 0xFFFF}) EXPECT_FALSE(roomrules::IsAlbumSlotPlayable({10, difficulty, 0}, all));
  EXPECT_EQ(SongDifficultyFlag(3), 0u);

  std::vector<AlbumRecord> albums = {Album(1, 0, {}),                        // no songs
                                     Album(2, 0, {{10, 0, 0}, {10, 5, 0}}),  // a difficulty out of range
                                     Album(3, 500, {{10, 0, 0}}),            // too dear
                                     Album(4, 50, {{12, 2, 0}, {0, 0, 0}})};
  // With 100 gems the first three albums fall out for having no songs, a bad difficulty and a
  // price of 500. The fourth costs 50, and its slots are one playable song and one empty, so it is
  // picked.
  roomrules::AlbumChoice choice = roomrules::PickAlbum(albums, songs, 100);
  ASSERT_NE(choice.album, nullptr);
  EXPECT_EQ(choice.album->m_nAlbumId, 4u);
  // With 10 gems, albums 3 and 4 both have playable songs but cost too much, so the choice is null
  // and the flag tells the caller that price was the obstacle.
  choice = roomrules::PickAlbum(albums, songs, 10);
  EXPECT_EQ(choice.album, nullptr);
  EXPECT_TRUE(choice.tooExpensive);
  // Only the two albums that fail by their songs remain. Even 1000 gems do not help, and the price
  // flag must stay false so that the player gets the other notice.
  albums.erase(albums.begin() + 2, albums.end());
  choice = roomrules::PickAlbum(albums, songs, 1000);
  EXPECT_EQ(choice.album, nullptr);
  EXPECT_FALSE(choice.tooExpensive);
}

TEST(RoomDialogRulesTest, TheFirstSongNeedsItsFilesItsFirstDifficultyAndNotes) {
  // Song 1 lacks its files, song 2 its first difficulty and song 3 its notes. Song 4 is the first
  // to meet all three conditions, so song 5 is never the answer.
  const std::vector<SongEntry> songs = {Song(1, SONG_FLAG_DIFF1), Song(2, SONG_FILES_READY | SONG_FLAG_DIFF2),
                                        Song(3, SONG_FILES_READY | SONG_FLAG_DIFF1, 0),
                                        Song(4, SONG_FILES_READY | SONG_FLAG_DIFF1), Song(5, 0xF)};
  ASSERT_NE(roomrules::PickFirstSong(songs), nullptr);
  EXPECT_EQ(roomrules::PickFirstSong(songs)->GetSongId(), 4u);
  EXPECT_EQ(roomrules::PickFirstSong({songs[0], songs[1], songs[2]}), nullptr);
}

// Null means the title is accepted; otherwise the text to show comes back. An empty title and one
// of 22 bytes, over the limit of 21, get the same answer. The last argument marks a listed word:
// it ranks below an unchanged title but above a title of blanks only, as the two calls with three
// spaces show.
TEST(RoomDialogRulesTest, ANewTitleIsCheckedInOrder) {
  EXPECT_STREQ(roomrules::CheckNewTitle("", "Old", 21, false), "Need Room Name.");
  EXPECT_STREQ(roomrules::CheckNewTitle("0123456789012345678901", "Old", 21, false), "Need Room Name.");
  EXPECT_STREQ(roomrules::CheckNewTitle("Old", "Old", 21, true), "Enter Room Name");
  EXPECT_STREQ(roomrules::CheckNewTitle("   ", "Old", 21, true), roomrules::kTextIllegalTitle);
  EXPECT_STREQ(roomrules::CheckNewTitle("   ", "Old", 21, false), "Need Room Name.");
  EXPECT_EQ(roomrules::CheckNewTitle("New", "Old", 21, false), nullptr);
}

// ---- the dialogs ----

class RoomDialogsTest : public DemoDialogsTest {
 protected:
  // The create-room dialog's buttons on the demo layout (its frame at (200, 140)).
  static constexpr int kOkX = 335, kOkY = 414, kSwitchX = 280, kSwitchY = 352, kModeY = 303;
  // These are the centres to click in the mode row. Versus has none because the dialog opens in
  // that mode.
  static constexpr int kSingleX = 353, kAlbumX = 447, kCoupleX = 541;

  // Uses EXPECT because ASSERT can only be used in a function returning void. The callers use the
  // pointer without another check.
  DialogCreateRoom* OpenCreate() {
    auto* dialog = Open<DialogCreateRoom>(POPUP_CREATE_ROOM, 0x011);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  // Replaces the whole catalogue with one song that passes the first-song rule, so creation in
  // versus mode can get as far as sending.
  void PlayableSong() { g_GameData.m_vSongs = {Song(7, SONG_FILES_READY | SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2)}; }
};

TEST_F(RoomDialogsTest, CreateRoomOpensWithTheDefaultTitleInVersusMode) {
  StartDemo();
  // The name must be set before the dialog opens, since the default title is made from it at that
  // moment.
  std::strcpy(g_MyInfo.m_szName, plat::Utf8ToCp936("abcdefghijklm中").c_str());
  DialogCreateRoom* dialog = OpenCreate();
  EditBox* title = dialog->GetBox(0);
  EXPECT_STREQ(title->GetText(), "abcdefghijklm's Room");
  // The whole title is selected and focused, so the first character typed replaces it.
  EXPECT_EQ(title->GetSelectionStart(), 0);
  EXPECT_EQ(title->GetSelectionEnd(), static_cast<int32_t>(std::strlen("abcdefghijklm's Room")));
  EXPECT_EQ(g_pFocusedEdit, title);
  EXPECT_EQ(title->GetMaxLength(), 21);
  EXPECT_EQ(dialog->GetMode(), 1);
  EXPECT_TRUE(dynamic_cast<Button*>(dialog->FindControl(DialogCreateRoom::kModeVersus))->IsOn());
  EXPECT_EQ(dialog->GetBox(1)->GetMaxLength(), 12);
  EXPECT_EQ(dialog->GetBox(2)->GetMaxLength(), 0);  // nothing typed until the range is on
  EXPECT_EQ(g_MessageToast.GetTimeout(), 1500u);
  // The boxes are drawn through a drawable of the dialog's own in layer 0, which goes with it.
  const int drawables = Core().display->GetLayerSize(0);
  WindowKey(plat::VK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_LT(Core().display->GetLayerSize(0), drawables);
  EXPECT_TRUE(EditBox::GetAll().empty());
  EXPECT_TRUE(Heard("result").empty());  // Cancel answers nothing
  EXPECT_TRUE(g_Sent.empty());
}

TEST_F(RoomDialogsTest, SoloModesLockThePasswordAndTheLevelRange) {
  StartDemo();
  DialogCreateRoom* dialog = OpenCreate();
  EditBox* password = dialog->GetBox(1);
  EditBox* low = dialog->GetBox(2);
  password->SetText("secret");
  // The level boxes take no characters until the range is on, so the switch comes before the text.
  // Both boxes are filled to make the later clearing visible.
  Click(kSwitchX, kSwitchY);
  ASSERT_TRUE(dialog->IsLevelRangeOn());
  EXPECT_EQ(low->GetMaxLength(), 3);
  low->SetText("12");
  for (int x : {kSingleX, kCoupleX}) {
    Click(x, kModeY);
    EXPECT_EQ(dialog->GetMode(), x == kSingleX ? 0 : 3);
    EXPECT_STREQ(password->GetText(), "");
    EXPECT_STREQ(low->GetText(), "");
    EXPECT_FALSE(password->IsEnabled());
    EXPECT_FALSE(low->IsEnabled());
    EXPECT_FALSE(dialog->IsLevelRangeOn());
    EXPECT_FALSE(dialog->FindControl(DialogCreateRoom::kLevelSwitch)->GetEnabled());
    // Only the chosen mode's button is on.
    for (uint32_t id = DialogCreateRoom::kFirstMode; id < DialogCreateRoom::kFirstMode + 4; ++id)
      EXPECT_EQ(dynamic_cast<Button*>(dialog->FindControl(id))->IsOn() != 0,
                id == (x == kSingleX ? DialogCreateRoom::kModeSingle : DialogCreateRoom::kModeCouple));
  }
  // Album mode gives back the password box and the switch, but the player has to turn the range on
  // again.
  Click(kAlbumX, kModeY);
  EXPECT_EQ(dialog->GetMode(), 2);
  EXPECT_TRUE(password->IsEnabled());
  EXPECT_TRUE(dialog->FindControl(DialogCreateRoom::kLevelSwitch)->GetEnabled());
  EXPECT_FALSE(dialog->IsLevelRangeOn());  // back to a group mode, the range stays off
}

TEST_F(RoomDialogsTest, TheCreationChecksRefuseInOrderAndTheRequestCarriesTheRoom) {
  StartDemo();
  PlayableSong();
  DialogCreateRoom* dialog = OpenCreate();
  EditBox* title = dialog->GetBox(0);
  Click(kSwitchX, kSwitchY);
  // Each row breaks one rule, with the range switched on. Empty boxes read as 0: two of them mean
  // no range was given, while an empty low beside 20 is a level out of bounds.
  const struct {
    const char* title;
    const char* low;
    const char* high;
    uint32_t entry;
  } refused[] = {
      {"   ", "10", "20", roomrules::kEntryNoTitle},      {"Room", "10", "5", roomrules::kEntryHighBelowLow},
      {"Room", "", "", roomrules::kEntryNoRange},         {"Room", "", "20", roomrules::kEntryLevelBounds},
      {"Room", "5", "300", roomrules::kEntryLevelBounds},  // 300 would pass as the byte 44
      {"Room", "5", "256", roomrules::kEntryLevelBounds},
  };
  // A refusal shows a toast and leaves the dialog open, which is why the same boxes can be
  // refilled for the next row.
  for (const auto& c : refused) {
    title->SetText(c.title);
    dialog->GetBox(2)->SetText(c.low);
    dialog->GetBox(3)->SetText(c.high);
    Click(kOkX, kOkY);
    EXPECT_EQ(dialog->GetLastToast(), Entry(c.entry)) << c.title << " " << c.low << " " << c.high;
    EXPECT_EQ(Popup(), dialog);
  }
  EXPECT_TRUE(g_Sent.empty());

  title->SetText("Room");
  dialog->GetBox(1)->SetText("pw");
  dialog->GetBox(2)->SetText("10");
  dialog->GetBox(3)->SetText("20");
  WindowKey(plat::VK_RETURN);  // Enter is OK
  EXPECT_EQ(Popup(), nullptr);
  ASSERT_EQ(SentOpcodes(), std::vector<int>{REQ_ROOM_CREATE});
  // The request holds title, mode, password flag, password, low and high level, in that order.
  // Reading must follow it exactly, and the check for a short read shows that no field was missing
  // at the end.
  Packet p = Read(0);
  char text[64] = {};
  p.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "Room");
  EXPECT_EQ(p.ReadU8(), 1);  // versus
  EXPECT_EQ(p.ReadU8(), 1);  // a password
  p.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "pw");
  EXPECT_EQ(p.ReadU8(), 10);
  EXPECT_EQ(p.ReadU8(), 20);
  EXPECT_FALSE(p.IsReadShort());
  EXPECT_EQ(g_GameData.m_Room.m_byMode, 1);
  // Only the low twelve bits are compared, as they hold the song's id.
  EXPECT_EQ(g_GameData.m_Room.m_nSong & 0xFFF, 7u);
  EXPECT_STREQ(g_GameData.m_Room.m_szTitle, "Room");
  EXPECT_TRUE(Heard("result").empty());

  // Again within 3 s: nothing goes out, and the dialog closes all the same.
  OpenCreate();
  // One second after the first request is still inside the interval, so the queue count stays at
  // 1.
  Core().Frame(1000);
  WindowKey(plat::VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(m_pClient->GetConnection().GetSendQueueCount(), 1);
  // After the interval it goes: without a password the field is "1".
  Core().Frame(2500);
  OpenCreate();
  WindowKey(plat::VK_RETURN);
  EXPECT_EQ(m_pClient->GetConnection().GetSendQueueCount(), 2);
  // Title and mode are read only to reach the password flag, which is 0; the string behind it is
  // still present.
  p = Read(g_Sent.size() - 1);
  p.ReadString(text, sizeof text);
  p.ReadU8();
  EXPECT_EQ(p.ReadU8(), 0);
  p.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "1");
}

TEST_F(RoomDialogsTest, ListedWordsAndMissingSongsOrAlbumsEndTheAttemptWithANotice) {
  StartDemo();
  // The planet selects which album list the dialog searches, here the one at index 1.
  g_GameData.m_nPlanet = 1;
  DialogCreateRoom* dialog = OpenCreate();
  dialog->GetBox(0)->SetText("my badword room");
  Click(kOkX, kOkY);
  // The notice is only requested when the dialog closes, and it becomes the current popup in the
  // next frame. Its id holds the popup kind in the upper sixteen bits and the code 2 in the lower.
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopupId(), static_cast<uint32_t>(POPUP_MESSAGE << 16 | 2));
  EXPECT_STREQ(Core().states->GetPopupText(), "Room name contains illegal char");

  OpenCreate();  // no song in the catalogue
  WindowKey(plat::VK_RETURN);
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopupId(), static_cast<uint32_t>(POPUP_MESSAGE << 16 | 2));
  EXPECT_EQ(std::string(Core().states->GetPopupText()), Entry(roomrules::kEntryNoSong));

  // Album mode: the planet's albums; one that costs more than the gems says so.
  g_GameData.m_vSongs = {Song(7, SONG_FILES_READY | SONG_FLAG_DIFF1)};
  // Album 30 is playable but costs 900 against 100 gems; album 31 is free but asks for difficulty
  // 3, which does not exist. Removing album 30 therefore changes the notice from the price to no
  // album.
  g_GameData.m_vAlbums[1] = {Album(30, 900, {{7, 0, 0}}), Album(31, 0, {{7, 3, 0}})};
  g_GameData.m_nGem = 100;
  OpenCreate();
  Click(kAlbumX, kModeY);
  WindowKey(plat::VK_RETURN);
  Core().Frame();
  EXPECT_STREQ(Core().states->GetPopupText(), plat::Lit(roomrules::kTextAlbumTooExpensive));
  g_GameData.m_vAlbums[1].erase(g_GameData.m_vAlbums[1].begin());
  OpenCreate();
  Click(kAlbumX, kModeY);
  WindowKey(plat::VK_RETURN);
  Core().Frame();
  EXPECT_STREQ(Core().states->GetPopupText(), plat::Lit(roomrules::kTextNoAlbum));
  EXPECT_TRUE(g_Sent.empty());
  // A playable one that the gems pay for becomes the room's album.
  g_GameData.m_vAlbums[1].push_back(Album(32, 100, {{7, 0, 0}}));
  OpenCreate();
  Click(kAlbumX, kModeY);
  WindowKey(plat::VK_RETURN);
  EXPECT_EQ(SentOpcodes(), std::vector<int>{REQ_ROOM_CREATE});
  EXPECT_EQ(g_GameData.m_Room.m_nAlbumId, 32u);
  EXPECT_EQ(g_GameData.m_Room.m_byMode, 2);
}

TEST_F(RoomDialogsTest, ALockedRoomSendsItsPasswordWithTheJoinRequest) {
  StartDemo();
  g_GameData.m_Room.m_nNumber = 17;
  // This value travels as the byte between the room number and the password in the join request.
  g_MyInfo.SetSongUnavailable(2);
  auto* dialog = Open<DialogRoomPassword>(POPUP_ROOM_PASSWORD, 0x12, "Input room password");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(LabelText(dialog, DialogRoomPassword::kLabel), "Input room password");
  EditBox* box = dialog->GetBox(0);
  EXPECT_EQ(box->GetFlags(), EDIT_NO_IME | EDIT_PASSWORD);
  EXPECT_EQ(box->GetMaxLength(), 12);
  EXPECT_EQ(g_pFocusedEdit, box);
  RingKey(IK_RETURN);  // an empty box: nothing
  EXPECT_EQ(Popup(), dialog);
  EXPECT_TRUE(g_Sent.empty());
  box->SetText("open sesame");
  RingKey(IK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  ASSERT_EQ(SentOpcodes(), std::vector<int>{REQ_ROOM_JOIN});
  Packet p = Read(0);
  EXPECT_EQ(p.ReadU32(), 17u);
  EXPECT_EQ(p.ReadU8(), 2);
  char text[32] = {};
  p.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "open sesame");
  EXPECT_TRUE(Heard("result").empty());
  // Escape only closes.
  Open<DialogRoomPassword>(POPUP_ROOM_PASSWORD, 0x12, "Input room password");
  RingKey(IK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(g_Sent.size(), 1u);
  EXPECT_TRUE(Heard("result").empty());
}

TEST_F(RoomDialogsTest, ANewTitleGoesOutOnlyWhenItPassesAndTheRoomAlwaysHearsZero) {
  StartDemo();
  // The dialog takes its text and the title to compare against from the room when it opens, so
  // this comes first.
  std::strcpy(g_GameData.m_Room.m_szTitle, "Old room");
  auto* dialog = Open<DialogRoomName>(POPUP_ROOM_NAME, 0x042, "New room title");
  ASSERT_NE(dialog, nullptr);
  EditBox* box = dialog->GetBox(0);
  EXPECT_STREQ(box->GetText(), "Old room");
  EXPECT_STREQ(dialog->GetOriginalTitle(), "Old room");
  const struct {
    const char* title;
    const char* toast;
  } refused[] = {{"Old room", "Enter Room Name"},
                 {"", "Need Room Name."},
                 {"    ", "Need Room Name."},
                 {"a badword", "Room name contains illegal char"}};
  for (const auto& c : refused) {
    box->SetText(c.title);
    WindowKey(plat::VK_RETURN);
    EXPECT_EQ(dialog->GetLastToast(), c.toast) << c.title;
    EXPECT_EQ(Popup(), dialog);
  }
  box->SetText("Fresh room");
  WindowKey(plat::VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  ASSERT_EQ(SentOpcodes(), std::vector<int>{REQ_ROOM_TITLE});
  char text[64] = {};
  Read(0).ReadString(text, sizeof text);
  EXPECT_STREQ(text, "Fresh room");
  Open<DialogRoomName>(POPUP_ROOM_NAME, 0x042, "New room title");
  WindowKey(plat::VK_ESCAPE);
  // Kind 16 and code 66, which is 0x042, are answered with zeros both after sending and after
  // Escape. The room cannot tell from the answer whether a title went out.
  EXPECT_EQ(Heard("result"), (std::vector<std::string>{"result 16 66 0 0", "result 16 66 0 0"}));
  EXPECT_EQ(g_Sent.size(), 1u);
}

TEST_F(RoomDialogsTest, TheNoteSpeedStartsAtTheRoomsAndAnswersTheChosenOne) {
  StartDemo();
  g_GameData.m_Room.m_bySpeed = 4;
  auto* dialog = Open<DialogNoteSpeed>(POPUP_NOTE_SPEED, 0x030);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetValue(), 4);
  for (uint32_t i = 0; i < 10; ++i)
    EXPECT_EQ(dynamic_cast<Button*>(dialog->FindControl(DialogNoteSpeed::kFirstSpeed + i))->IsOn() != 0, i == 4);
  // The seventh button (frame at (200, 210), buttons 37 pixels apart from x 16, y 60).
  Click(200 + 16 + 6 * 37 + 16, 210 + 80);
  EXPECT_EQ(dialog->GetValue(), 6);
  for (uint32_t i = 0; i < 10; ++i)
    EXPECT_EQ(dynamic_cast<Button*>(dialog->FindControl(DialogNoteSpeed::kFirstSpeed + i))->IsOn() != 0, i == 6);
  RingKey(IK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  Open<DialogNoteSpeed>(POPUP_NOTE_SPEED, 0x030);
  RingKey(IK_ESCAPE);
  // Code 48 is 0x030. Enter answers 1 with the chosen speed 6, while Escape answers 0 and gives no
  // speed.
  EXPECT_EQ(Heard("result"), (std::vector<std::string>{"result 22 48 1 6", "result 22 48 0 0"}));
}

}  // namespace
}  // namespace screenstest
