// The player records: life bounds, songs, equipment with its default and special items, resets,
// and the record readers against a small item catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "server/ServerCodec.h"
#include "server/ServerMessages.h"

namespace {

// Items by id with their category.
class TestCatalogue : public ItemCatalogue {
 public:
  // Answers -1 for an id it does not hold, which keeps an unknown item apart from one in category
  // 0.
  int GetItemCategory(uint32_t id) const override {
    auto it = m_Items.find(id);
    return it == m_Items.end() ? -1 : it->second;
  }
  // Category 5 holds the bodies. Item 900 is known but its category, 40, is no equipment slot, so
  // it tests a different refusal from an unknown id.
  std::map<uint32_t, int> m_Items{{35, 5},  {36, 5},  {548, 5},  {549, 5},  {579, 5},
                                  {600, 6}, {601, 6}, {650, 16}, {700, 11}, {900, 40}};
};

class PlayerInfoTest : public ::testing::Test {
 protected:
  // The catalogue pointer and both records are globals, so each test starts by setting them afresh
  // and sees nothing of the one before.
  void SetUp() override {
    SetItemCatalogue(&catalogue);
    g_GameData.Clear();
    g_MyInfo.Clear();
  }
  void TearDown() override {
    // The catalogue is a member of the fixture and dies with it, so the global pointer must be
    // dropped first.
    SetItemCatalogue(nullptr);
    g_GameData.Clear();
    g_MyInfo.Clear();
  }
  // Puts a payload behind a real message header and copies the bytes straight into the packet's
  // buffer, so the length comes from the wire and not from the write methods. The readers tested
  // here start at the payload, so one opcode serves for equipment, results and room members alike.
  Packet Received(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> wire = srv::EncodeServerMessage(EVT_PLAYER_JOINED, payload);
    Packet p;
    std::memcpy(p.GetBuffer(), wire.data(), wire.size());
    p.InitPointers();
    return p;
  }
  TestCatalogue catalogue;
};

TEST_F(PlayerInfoTest, ConstructedRecordHoldsTheDefaults) {
  PlayerInfo p;
  // Indexed by category, not in id order: category 2 holds 33 and category 3 holds 32.
  const uint32_t defaults[6] = {30, 31, 33, 32, 34, 36};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(p.GetEquip(c).m_nId, defaults[c]) << c;
  EXPECT_EQ(p.m_wLife, 1000);
  EXPECT_EQ(p.m_byRank, 255);
  EXPECT_EQ(p.m_nSongCount, 0);
}

TEST_F(PlayerInfoTest, LifeStaysWithinItsRange) {
  const struct {
    uint16_t life;
    int n;
    // The sum has to be bounded before it is stored in 16 bits: 30 - 50 is -20, which would wrap
    // to 65516 instead of 0, and 980 + 50 is cut from 1030 to 1000.
    uint16_t want;
  } cases[] = {{30, -50, 0}, {980, 50, 1000}, {500, -100, 400}, {1000, 0, 1000}, {0, -1, 0}, {999, 1, 1000}};
  for (auto c : cases) {
    PlayerInfo p;
    p.SetLife(c.life);
    p.AddLife(c.n);
    EXPECT_EQ(p.m_wLife, c.want) << c.life << " " << c.n;
  }
}

TEST_F(PlayerInfoTest, SongsKeepIdAndFlagsApartAndRemoveTheFirstOccurrence) {
  PlayerInfo p;
  // The top four bits are the flags and the low twelve the id: 0x8123 splits into flag 8 and id
  // 0x123. SetSong returns the flag part.
  EXPECT_EQ(p.SetSong(0, 0x8123), 8u);
  EXPECT_EQ(p.m_aSongId[0], 0x123u);
  p.SetSong(1, 0x1005);
  p.SetSong(2, 0x2123);
  p.SetSongCount(3);
  // Matches on the id alone, so entries 0 and 2 both qualify although their flags differ. The
  // first goes, the later ones move down with their flags, and the freed last entry becomes zero.
  p.RemoveSong(0x123);
  ASSERT_EQ(p.m_nSongCount, 2);
  EXPECT_EQ(p.m_aSongId[0], 5u);
  EXPECT_EQ(p.m_aSongFlag[0], 1u);
  EXPECT_EQ(p.m_aSongId[1], 0x123u);  // the second occurrence stays
  EXPECT_EQ(p.m_aSongFlag[1], 2u);
  EXPECT_EQ(p.m_aSongId[2], 0u);
  p.RemoveSong(77);  // absent: nothing changes
  EXPECT_EQ(p.m_nSongCount, 2);
  p.RemoveSong(5);
  p.RemoveSong(0x123);
  EXPECT_EQ(p.m_nSongCount, 0);
  // Outside the arrays nothing is written.
  EXPECT_EQ(p.SetSong(PLAYER_SONGS_MAX, 0xF001), 0u);
  EXPECT_EQ(p.SetSong(-1, 0xF001), 0u);
  // A count above the arrays' size is cut to it, so loops that run up to m_nSongCount stay inside
  // them.
  p.SetSongCount(5000);
  EXPECT_EQ(p.m_nSongCount, PLAYER_SONGS_MAX);
}

TEST_F(PlayerInfoTest, SpecialBodiesChooseTheirHeadItems) {
  // Which bodies are special depends on the setter: SetEquip treats 548 and 579 so, SetEquipId 548
  // and 549. Each id is tried where it counts and where it does not.
  const struct {
    bool idOnly;
    uint32_t body;
    bool special;
  } cases[] = {{false, 548, true}, {false, 579, true}, {false, 549, false}, {false, 35, false},
               {true, 548, true},  {true, 549, true},  {true, 579, false},  {true, 36, false}};
  for (auto c : cases) {
    PlayerInfo p;
    if (c.idOnly)
      p.SetEquipId(5, c.body);
    else
      p.SetEquip(5, c.body, 9);
    // Categories 2 and 3 are crossed in the special set as they are in the defaults: 547 comes
    // before 546.
    const uint32_t want[4] = {c.special ? 544u : 30u, c.special ? 545u : 31u, c.special ? 547u : 33u,
                              c.special ? 546u : 32u};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.GetEquip(i).m_nId, want[i]) << c.body << " " << c.idOnly;
    EXPECT_EQ(p.GetEquip(5).m_nId, c.body);
  }
  PlayerInfo p;
  p.SetEquip(25, 1, 1);  // no such category: nothing written
  p.SetEquipId(-1, 1);
  // Reading a category outside the range gives an empty item.
  EXPECT_EQ(p.GetEquip(25).m_nId, 0u);
}

TEST_F(PlayerInfoTest, EquipItemSwapsTheActiveItem) {
  PlayerInfo preview;
  // The category comes from the catalogue, here 6 for item 600, and the item is recorded both in
  // that slot and as the active item.
  EXPECT_EQ(preview.EquipItem(600, 3), 1);
  EXPECT_EQ(preview.GetEquip(6).m_nId, 600u);
  EXPECT_EQ(preview.GetEquip(6).m_nExtra, 3u);
  EXPECT_EQ(preview.m_nActiveItem.m_nId, 600u);
  EXPECT_EQ(g_MyInfo.m_nActiveItem.m_nId, 600u);  // the local record follows a preview copy

  // Item 700 belongs in category 11, so it would not overwrite 600 in category 6; the old active
  // item has to be taken off explicitly.
  EXPECT_EQ(preview.EquipItem(700, 0), 1);
  EXPECT_TRUE(preview.GetEquip(6).IsEmpty());  // the former active item came off
  EXPECT_EQ(preview.GetEquip(11).m_nId, 700u);

  EXPECT_EQ(preview.EquipItem(0, 0), 1);  // takes the active item off
  EXPECT_TRUE(preview.GetEquip(11).IsEmpty());
  EXPECT_EQ(preview.m_nActiveItem.m_nId, 0u);
  EXPECT_EQ(g_MyInfo.m_nActiveItem.m_nId, 700u);  // untouched by a take-off

  // An item the catalogue does not know (or of no equipment category) is refused, nothing lost.
  preview.EquipItem(601, 0);
  // 12345 has no category and 900 has category 40. Both are refused before the active item is
  // removed, so 601 keeps its slot.
  EXPECT_EQ(preview.EquipItem(12345, 0), 0);
  EXPECT_EQ(preview.EquipItem(900, 0), 0);
  EXPECT_EQ(preview.GetEquip(6).m_nId, 601u);
  EXPECT_EQ(preview.m_nActiveItem.m_nId, 601u);
}

TEST_F(PlayerInfoTest, ReadEquipmentValidatesTheBody) {
  // The result is 1 when the body named in the list is accepted and 0 when the model kind's
  // default replaces it: 35 for kind 1, otherwise 36 with the kind set to 0, as the first row
  // shows by turning kind 2 into 0.
  const struct {
    uint32_t body;
    uint8_t model;
    int result;
    uint32_t wantBody;
    uint8_t wantModel;
    uint32_t head;
  } cases[] = {
      {0, 2, 0, 36, 0, 30},                                // no body: the model kind's default, kind 0
      {0, 1, 0, 35, 1, 30},     {548, 1, 1, 548, 1, 544},  // a special body and its head items
      {549, 0, 1, 549, 0, 544}, {600, 1, 0, 35, 1, 30},    // known, but no body
      {34, 0, 0, 36, 0, 30},                               // below 35
  };
  for (auto c : cases) {
    srv::MessageWriter w;
    // Positions in the list are not category numbers: the body sits at index 10 but ends up in
    // slot 5, and 601 at index 0 ends up in slot 6.
    srv::Equipment e;
    e.active = 650;      // category 16, which the list's ids do not name
    e.ids[10] = c.body;  // the 11th id is the body
    e.ids[0] = 601;      // category 6
    srv::WriteEquipment(w, e);
    Packet p = Received(w.Data());
    PlayerInfo info;
    // Has to be set before the read, because the fallback body is chosen from it.
    info.m_byModelKind = c.model;
    EXPECT_EQ(info.ReadEquipment(p), c.result) << c.body;
    EXPECT_EQ(info.GetEquip(5).m_nId, c.wantBody) << c.body;
    EXPECT_EQ(info.m_byModelKind, c.wantModel) << c.body;
    EXPECT_EQ(info.GetEquip(0).m_nId, c.head) << c.body;
    // The list names no item for category 4, so the constructor's default stays.
    EXPECT_EQ(info.GetEquip(4).m_nId, 34u);
    EXPECT_EQ(info.GetEquip(16).m_nId, 650u);  // the active item in its category
    EXPECT_EQ(info.GetEquip(6).m_nId, 601u);
    EXPECT_EQ(info.m_nActiveItem.m_nId, 650u);
  }
}

TEST_F(PlayerInfoTest, ResultKeepsTheScoreOutsideSingleRooms) {
  srv::MessageWriter w;
  // Neighbouring values differ, so a reader that took two adjacent fields in the wrong order would
  // fail.
  srv::WriteResult(w, {1, 2, 3, 4, 5, 6, 9000, 7, 21, 3300, 1});
  for (uint8_t mode : {0, 1}) {
    // ReadResult takes the mode from the global room, so it must be set first. Mode 0 keeps the
    // record's own score of 42, mode 1 takes the 9000 from the message; the other fields checked
    // are read in both.
    g_GameData.m_Room.m_byMode = mode;
    Packet p = Received(w.Data());
    PlayerInfo info;
    info.SetScore(42);
    info.ReadResult(p);
    EXPECT_EQ(info.m_wCool, 1);
    EXPECT_EQ(info.m_wMaxCombo, 5);
    EXPECT_EQ(info.m_wJamGauge, 6);
    EXPECT_EQ(info.m_nScore, mode == 0 ? 42u : 9000u);
    EXPECT_EQ(info.m_wGemsEarned, 7);
    EXPECT_EQ(info.m_nLevel, 21u);
    EXPECT_EQ(info.m_nExp, 3300u);
    EXPECT_EQ(info.m_byResultFlag, 1);
  }
}

TEST_F(PlayerInfoTest, ResetsClearWhatTheyName) {
  PlayerInfo p;
  std::strcpy(p.m_szName, "Neo");
  // Values away from the defaults are set throughout, and each kind of reset below works on its
  // own copy, so what one clears cannot hide what another leaves.
  p.SetSlot(3), p.SetMaster(1), p.SetTeam(2), p.SetReady(1), p.SetPlayState(5);
  p.AddJamTotal(4), p.AddCool(5), p.AddScore(-3), p.SetLife(20), p.SetSongUnavailable(2), p.SetRank(1);
  p.SetSong(0, 1), p.SetSongCount(1), p.SetSyncCount(9), p.SetEquip(6, 600, 1);

  PlayerInfo scored = p;
  // The argument decides whether life is restored: false leaves it at 20, true brings it back to
  // 1000. The slot is not touched by the first call.
  scored.ResetScore(false);
  EXPECT_EQ(scored.m_wJamTotal, 0);
  EXPECT_EQ(scored.m_wCool, 0);
  EXPECT_EQ(scored.m_nScore, 0u);
  EXPECT_EQ(scored.m_wLife, 20);
  EXPECT_EQ(scored.m_bySlot, 3);
  scored.ResetScore(true);
  EXPECT_EQ(scored.m_wLife, 1000);

  PlayerInfo reset = p;
  // Goes further than ResetScore: name, slot and equipment return to their defaults too, with body
  // 36 back in category 5.
  reset.Reset();
  EXPECT_EQ(reset.m_bySlot, 0);
  EXPECT_STREQ(reset.m_szName, "");
  EXPECT_EQ(reset.m_wCool, 0);
  EXPECT_EQ(reset.m_wLife, 1000);
  EXPECT_EQ(reset.m_bySongUnavailable, 0);
  EXPECT_EQ(reset.m_byRank, 255);
  EXPECT_TRUE(reset.GetEquip(6).IsEmpty());
  EXPECT_EQ(reset.GetEquip(5).m_nId, 36u);
  EXPECT_EQ(reset.m_nSongCount, 1);  // songs survive a reset
  EXPECT_EQ(reset.m_wJamTotal, 4);   // the JAM total is no count of COOL to maximum JAM

  PlayerInfo cleared = p;
  // Unlike Reset, this also drops the songs.
  cleared.Clear();
  EXPECT_EQ(cleared.m_nSongCount, 0);
  EXPECT_EQ(cleared.m_byReady, 0);

  PlayerInfo copy;
  copy.CopyScore(p);
  EXPECT_EQ(copy.m_wCool, 5);
  // Three taken from a score of zero wraps in the unsigned field to 4294967293, and the copy
  // carries that same value.
  EXPECT_EQ(copy.m_nScore, uint32_t(-3));
  EXPECT_EQ(copy.m_wLife, 20);
  EXPECT_STREQ(copy.m_szName, "");
}

TEST_F(PlayerInfoTest, RoomPlayerFillsARecord) {
  srv::MessageWriter w;
  srv::RoomMember m;
  // Longer than the record's name field, which keeps 23 characters and the terminating zero.
  m.name = std::string(30, 'x');
  m.level = 8, m.model = 1, m.team = 0, m.ready = 1, m.unavailable = 1;
  m.equipment.ids[10] = 35;
  m.songs = {0x8010, 0x0011};
  srv::WriteRoomMember(w, m, true);
  Packet p = Received(w.Data());
  RoomPlayer player;
  // Reading and applying are separate steps: the packet is first parsed into a RoomPlayer, and a
  // record changes when that is applied.
  ASSERT_TRUE(ReadRoomPlayer(p, player, true));
  PlayerInfo& slot = g_RoomPlayers[2];
  EXPECT_EQ(ApplyRoomPlayer(slot, player), 1);
  EXPECT_EQ(std::strlen(slot.m_szName), 23u);
  EXPECT_EQ(slot.m_nLevel, 8u);
  // The member was written with team 0, yet the record holds 1, so the two do not number teams
  // alike.
  EXPECT_EQ(slot.m_byTeam, 1);
  EXPECT_EQ(slot.m_bySongUnavailable, 1);
  EXPECT_EQ(slot.m_nSongCount, 2);
  // The songs pass through the same split as in SetSong: 0x8010 becomes id 0x10 with flag 8, and
  // 0x0011 becomes id 0x11 without flags.
  EXPECT_EQ(slot.m_aSongFlag[0], 8u);
  EXPECT_TRUE(slot.HasSong(0x11));
  // The record is a global that the fixture does not clear by name, so the test empties it itself.
  slot.Clear();
}

}  // namespace
