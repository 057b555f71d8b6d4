// The item, payment and gift handlers with scripted messages: balances and the bag, the wear reply
// and its bounds, bought songs, gifts, transfers, the play pass and its line, and the ping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Avatar/ShopCart.h"
#include "ByteStream/ByteStream.h"
#include "HandlersFixture.h"
#include "Network/GameClient.h"
#include "Utility/ClientObserver.h"

namespace {

using namespace handlertest;

// Notes the opcode of each packet the client reports as sent, in order. The observer is registered
// by raw pointer, so a test must unhook it before its local recorder goes out of scope.
struct SendRecorder : ClientObserver {
  void OnPacketSent(uint16_t opcode) override { sent.push_back(opcode); }
  std::vector<uint16_t> sent;
};

class ShopHandlers : public HandlerTest {
 protected:
  void TearDown() override {
    // The payment mode is a global that the tests switch to 0 or 2. It goes back to 1 so that no
    // later test starts in the mode this one left behind.
    g_nPaymentMode = 1;
    HandlerTest::TearDown();
  }
  // Builds the cash reply: the leading balances, thirty bag ids, two more numbers, then a 1 with
  // one item id and its value. The 9 ends up in m_nBalanceE, and the closing 6 is what slot 4 must
  // hold beside the id.
  static srv::MessageWriter Cash(uint32_t inventoryId) {
    srv::MessageWriter w;
    w.U32(500).U32(60).U32(7);
    // Only position 4 is filled, so the tests can tell that both the bag slot and the item's
    // m_bySlot come from the position in this list.
    for (int i = 0; i < 30; ++i) w.U32(i == 4 ? inventoryId : 0);
    w.U32(8).U32(9).U32(1).U32(kAnnouncer).U32(6);
    return w;
  }
  // The id goes into the raw header bytes at offset 0. m_nFlags keeps its initial value, which
  // lets a test see whether the handler touched the entry.
  static SongEntry Song(uint32_t id, bool present, bool owned) {
    SongEntry entry;
    ByteWriter(entry.m_Header, sizeof entry.m_Header).U32At(0, id);
    entry.m_bPresent = present;
    entry.m_bOwned = owned;
    return entry;
  }
};

TEST_F(ShopHandlers, CashFillsTheBalancesAndTheBagOnlyForAPurchase) {
  g_nPaymentMode = 1;  // a charge: the bag stays as it is
  Receive(ACK_CASH, Cash(kAnnouncer));
  EXPECT_EQ(g_Inventory.GetSlot(4), InventorySlot{});
  EXPECT_EQ(g_GameData.m_nGem, 500u);
  EXPECT_EQ(g_GameData.m_nCash, 60u);
  EXPECT_EQ(g_GameData.m_nBalanceE, 9u);
  ASSERT_EQ(g_GameData.m_vItemLists[0].size(), 2u);
  // 0xFF stands for an item that is in no bag slot; the purchase below turns it into 4.
  EXPECT_EQ(g_GameData.m_vItemLists[0][1].m_bySlot, 0xFF);

  // The same bytes again with only the mode changed, so any difference in the bag comes from
  // g_nPaymentMode and not from the reply.
  g_nPaymentMode = 0;
  Receive(ACK_CASH, Cash(kAnnouncer));
  EXPECT_EQ(g_Inventory.GetSlot(4), (InventorySlot{int32_t(kAnnouncer), 6}));
  EXPECT_EQ(g_GameData.m_vItemLists[0][1].m_bySlot, 4);
  EXPECT_EQ(host.Packets(), (Packets{{ACK_CASH, 0, 0}, {ACK_CASH, 0, 0}}));
}

TEST_F(ShopHandlers, ItemRepliesPostWhatTheScreensNeedAndNothingOutsideTheBoxesAndTheBag) {
  Receive(ACK_ITEM_SELL, srv::MessageWriter().U32(0).U32(444));
  // A non-zero result carries no balance. The gems must stay at 444, and the packet list at the
  // end shows that no second sell message is posted.
  Receive(ACK_ITEM_SELL, srv::MessageWriter().U32(1));
  EXPECT_EQ(g_GameData.m_nGem, 444u);
  auto wear = [](int32_t result, uint32_t box, uint32_t bag) {
    return srv::MessageWriter().U32(static_cast<uint32_t>(result)).U32(box).U32(1).U32(bag).U32(2).Data();
  };
  // 15 and 29 are the highest box and bag indexes accepted; the loop below starts with 16 and 30,
  // the first ones refused.
  Receive(ACK_ITEM_WEAR, wear(0, 15, 29));
  Receive(ACK_ITEM_WEAR, wear(0, 0, 0));
  // Both indexes are in range here, so only the non-zero result can keep this reply from being
  // posted.
  Receive(ACK_ITEM_WEAR, wear(2, 1, 1));
  // 0xFFFFFFFF is -1 when read as signed, so it would slip past a check of the upper bound alone.
  for (auto [box, bag] : {std::pair{16u, 0u}, {0u, 30u}, {0xFFFFFFFFu, 0u}, {0u, 0xFFFFFFFFu}})
    Receive(ACK_ITEM_WEAR, wear(0, box, bag));
  EXPECT_EQ(host.Packets(), (Packets{{ACK_ITEM_SELL, 0, 0}, {ACK_ITEM_WEAR, 15, 29}, {ACK_ITEM_WEAR, 0, 0}}));
}

TEST_F(ShopHandlers, BoughtSongsBecomeOwnedAndPresentOnesAreReportedDownloaded) {
  GameClient client;  // the catalogue reports a download through the game client
  SendRecorder recorder;
  SetClientObserver(&recorder);
  std::vector<SongEntry>& songs = g_GameData.m_vSongs;
  // One song for each case: 3 is present and newly bought, 5 is bought without its files, 9 is
  // already owned, and 11 is not in the reply.
  songs = {Song(3, true, false), Song(5, false, false), Song(9, true, true), Song(11, true, false)};
  srv::MessageWriter w;
  // The 3 just before the 16-bit values is the number of song ids that follow: 3, 5 and 9.
  w.U32(1).U32(2).U32(3).U32(3).U16(3).U16(5).U16(9).U32(4).U32(5);
  g_nPaymentMode = 2;  // a gift: nothing is bought for the player
  Receive(ACK_PAY_SONGS, w);
  EXPECT_EQ(songs[0].m_bOwned, 0u);

  g_nPaymentMode = 0;
  Receive(ACK_PAY_SONGS, w);
  // The recorder is a local, so the global pointer to it has to be cleared before the test
  // returns.
  SetClientObserver(nullptr);
  EXPECT_EQ(songs[0].m_bOwned, 1u);
  EXPECT_EQ(songs[0].m_nFlags, 0xFu);  // all three difficulties, files ready
  EXPECT_EQ(songs[1].m_bOwned, 1u);
  // 0xF less the 0x8 bit: song 5 gets its three difficulties, but its files are not there.
  EXPECT_EQ(songs[1].m_nFlags, 0x7u);
  EXPECT_EQ(songs[2].m_nFlags, 0u);  // owned before: left alone
  EXPECT_EQ(songs[3].m_bOwned, 0u);
  // One report over both replies: the gift sent none, song 5 has nothing downloaded, and song 9
  // was owned already.
  EXPECT_EQ(recorder.sent, (std::vector<uint16_t>{REQ_SONG_DOWNLOADED}));
  EXPECT_EQ(g_GameData.m_nGem, 0u);  // the reply's balances are only read
  EXPECT_EQ(host.Packets(), (Packets{{ACK_PAY_SONGS, 0, 0}, {ACK_PAY_SONGS, 0, 0}}));
}

TEST_F(ShopHandlers, GiftsTransfersAndPaymentRepliesReachTheScreens) {
  // Two old entries show both outcomes: a failed list leaves them in place, and a good one
  // replaces them, giving 1 entry and not 3.
  g_GameData.m_vGifts.resize(2);
  Receive(ACK_GIFT_LIST, srv::MessageWriter().U32(1));
  EXPECT_EQ(g_GameData.m_vGifts.size(), 2u);
  srv::MessageWriter gifts;
  // The first and last texts are longer than their fields, to show that the handler cuts them and
  // still ends them with a terminator: 40 characters become 23, and 400 become 258.
  gifts.U32(0).U16(1).U32(77).U8(1).Str(std::string(40, 'a')).Str("b").Str("c").Str(std::string(400, 'd'));
  Receive(ACK_GIFT_LIST, gifts);
  ASSERT_EQ(g_GameData.m_vGifts.size(), 1u);
  EXPECT_EQ(g_GameData.m_vGifts[0].m_nGiftId, 77u);
  EXPECT_EQ(std::string(g_GameData.m_vGifts[0].m_szText1), std::string(23, 'a'));
  EXPECT_EQ(std::string(g_GameData.m_vGifts[0].m_szText4), std::string(258, 'd'));

  Receive(ACK_PAY_CHARGE, srv::MessageWriter().U32(31));
  EXPECT_EQ(g_GameData.m_nCash, 31u);
  Receive(ACK_PAYMENT_ENTER);
  Receive(ACK_GEM_BALANCE, srv::MessageWriter().U32(88));
  EXPECT_EQ(g_GameData.m_nGem, 88u);
  // The gem balance is stored without a message to the screens, and the failed gift list posts
  // nothing either.
  EXPECT_EQ(host.Packets(), (Packets{{ACK_GIFT_LIST, 0, 0}, {ACK_PAY_CHARGE, 0, 0}, {ACK_PAYMENT_ENTER, 0, 0}}));

  host.Forget();
  // Details 1 to 4 each bring up a notice; 0 and 5, on either side of that range, must stay
  // silent.
  const std::pair<uint8_t, const char*> details[] = {
      {0, nullptr},           {1, "No Detail..."},        {2, "No Detail..."},
      {3, "Database error!"}, {4, "Wild error appears!"}, {5, nullptr}};
  for (auto [detail, notice] : details) {
    const size_t before = host.popups.size();
    Receive(ACK_ITEM_TRANSFER, srv::MessageWriter().U32(0).U8(detail));
    // This has to be an assertion that stops the test, because back() on an empty popup list is
    // undefined.
    ASSERT_EQ(host.popups.size(), before + (notice != nullptr ? 1 : 0)) << int(detail);
    if (notice != nullptr) EXPECT_EQ(host.popups.back().text, notice);
  }
  // A failed transfer comes without the detail byte and is still posted, with its signed result as
  // the first argument. That makes 6 + 1 = 7 packets.
  Receive(ACK_ITEM_TRANSFER, srv::MessageWriter().U32(static_cast<uint32_t>(-4)));
  EXPECT_EQ(host.Packets().size(), std::size(details) + 1);
  EXPECT_EQ(host.Packets().back(), (std::array<intptr_t, 3>{ACK_ITEM_TRANSFER, -4, 0}));
}

TEST_F(ShopHandlers, ThePassInfoKeepsKnownPassesAndTellsThePlayerAboutThem) {
  auto pass = [](uint32_t flags) {
    return srv::MessageWriter().U32(1).U32(2).U32(3).U32(4).U32(5).U32(flags).Str("Gold pass").U32(3600).Data();
  };
  struct Case {
    uint32_t flags, kept;
    bool line;
  };
  // Flags are accepted or dropped as a whole, not masked: 3 is kept, but 7 becomes 0 and not 3.
  // All bits set includes 16 and 64, yet gives neither flags nor a line.
  const Case cases[] = {{3, 3, false},  {6, 0, false}, {16, 16, true},    {1056, 1056, false},
                        {64, 64, true}, {7, 0, false}, {513, 513, false}, {0xFFFFFFFF, 0, false}};
  host.now = 4242;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.flags);
    // Lines and packets pile up in the host, so the counts below hold only if each case starts
    // empty.
    host.Forget();
    Receive(ACK_PASS_INFO, pass(test.flags));
    EXPECT_EQ(g_GameData.m_nPassFlags, test.kept);
    EXPECT_EQ(host.lines.size(), test.line ? 1u : 0u);
    if (test.line) {
      EXPECT_EQ(host.lines[0].text.substr(0, 2), "- ");
      EXPECT_EQ(host.lines[0].code, 3u << 16);
    }
    EXPECT_EQ(host.Packets(), (Packets{{ACK_PASS_INFO, 0, 0}}));
  }
  // The last case had its flags refused, so these checks also show that the text, time and balance
  // are stored regardless of the flags.
  EXPECT_STREQ(g_GameData.m_szPassText, "Gold pass");
  EXPECT_EQ(g_GameData.m_nPassSeconds, 3600u);
  EXPECT_EQ(g_GameData.m_dwPassStart, 4242u);
  EXPECT_EQ(g_GameData.m_nBalanceE, 5u);
}

TEST_F(ShopHandlers, APingThatReachesTheTableIsAnswered) {
  Receive(EVT_PING);
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{EVT_PING}));
  // The answer is a bare header under the same opcode, with no payload.
  EXPECT_EQ(host.sent[0].GetLength(), PACKET_HEADER);
}

}  // namespace
