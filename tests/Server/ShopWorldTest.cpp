// The test server's shop: its own checks of what a client asks (the item in the named slot, the
// item's own box, a free slot, a held transfer) and the refunds it grants.
#include "server/ShopWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace srv {
namespace {

ClientMessage Request(uint16_t opcode, const MessageWriter& payload) {
  ClientMessage m;
  m.opcode = opcode;
  m.payload = payload.Data();
  return m;
}

// The payload of the one answer, which must have the opcode.
std::vector<uint8_t> Answer(ShopWorld& shop, const ClientMessage& request, uint16_t opcode) {
  std::vector<Reply> replies;
  EXPECT_TRUE(shop.Handle(request, replies));
  if (replies.size() != 1 || replies[0].first != opcode) {
    ADD_FAILURE() << "no single answer " << opcode;
    return {};
  }
  return replies[0].second;
}
// The answer's result word.
int32_t Result(const std::vector<uint8_t>& payload) {
  MessageReader in(payload);
  return static_cast<int32_t>(in.U32());
}

class ShopWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LobbyAccount account;
    account.gems = 100;
    account.inventory[0] = 100;  // blue cap: cash 500
    account.inventory[1] = 101;  // red beret: 40 gems
    account.inventory[2] = 200;  // a counted ring
    account.inventory[3] = 35;   // the basic face
    account.transferItems = {{7, 102, "glasses"}};
    shop.Enter(account);
  }
  ShopWorld shop;
};

TEST_F(ShopWorldTest, SalesRefundTheirPriceOnlyForTheItemInTheNamedSlot) {
  struct Case {
    uint32_t slot, id;
    int32_t result;
    uint32_t gems;
  } cases[] = {
      {1, 100, -1, 100},                     // not the item in that slot
      {30, 100, -1, 100}, {3, 35, -1, 100},  // outside the bag; the basic face
      {0, 100, 0, 1100},                     // twice the cash price
      {0, 100, -1, 1100},                    // already sold
      {1, 101, 0, 1110},                     // a quarter of the gem price
      {2, 200, 0, 1110},                     // a counted item gives nothing back
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> answer = Answer(shop, Request(5002, MessageWriter().U32(c.slot).U32(c.id)), 5003);
    EXPECT_EQ(Result(answer), c.result) << c.slot;
    MessageReader in(answer);
    in.U32();
    if (c.result == 0) EXPECT_EQ(in.U32(), c.gems);
    EXPECT_EQ(shop.GetGems(), c.gems);
  }
}

TEST_F(ShopWorldTest, ItemsAreWornInTheirOwnBoxAndTakenOffIntoAnEmptySlot) {
  EXPECT_EQ(Result(Answer(shop, Request(5004, MessageWriter().U32(5).U32(0)), 5005)), -1);  // the cap's box is 1
  EXPECT_EQ(Result(Answer(shop, Request(5004, MessageWriter().U32(16).U32(0)), 5005)), -1);
  EXPECT_EQ(Result(Answer(shop, Request(5004, MessageWriter().U32(1).U32(0)), 5005)), 0);
  EXPECT_EQ(shop.GetWorn(1), 100u);
  EXPECT_EQ(shop.GetBag()[0], 0u);
  EXPECT_EQ(Result(Answer(shop, Request(5004, MessageWriter().U32(1).U32(1)), 5005)), 0);  // the beret swaps in
  EXPECT_EQ(shop.GetWorn(1), 101u);
  EXPECT_EQ(shop.GetBag()[1], 100u);
  EXPECT_EQ(Result(Answer(shop, Request(5004, MessageWriter().U32(7).U32(0)), 5005)), -1);  // nothing worn there
  EXPECT_EQ(Result(Answer(shop, Request(5004, MessageWriter().U32(1).U32(0)), 5005)), 0);   // off into slot 0
  EXPECT_EQ(shop.GetWorn(1), 0u);
  EXPECT_EQ(shop.GetBag()[0], 101u);
}

TEST_F(ShopWorldTest, ATransferNeedsItsHeldRecordAndAFreeSlot) {
  EXPECT_EQ(Result(Answer(shop, Request(5023, MessageWriter().U8(0).U32(7).U32(102).U8(0)), 5024)),
            -1);  // slot 0 is full
  EXPECT_EQ(Result(Answer(shop, Request(5023, MessageWriter().U8(0).U32(8).U32(102).U8(9)), 5024)),
            -1);  // no such record
  EXPECT_EQ(Result(Answer(shop, Request(5023, MessageWriter().U8(0).U32(7).U32(102).U8(9)), 5024)), 0);
  EXPECT_EQ(shop.GetBag()[9], 102u);
  EXPECT_EQ(Result(Answer(shop, Request(5023, MessageWriter().U8(0).U32(7).U32(102).U8(10)), 5024)), -1);  // taken
  std::vector<Reply> replies;
  EXPECT_TRUE(shop.Handle(Request(5015, MessageWriter()), replies));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].first, 5016);
  EXPECT_FALSE(shop.Handle(Request(2000, MessageWriter()), replies));
}

// The balances and bag of a cash answer (5001).
struct CashState {
  uint32_t gems = 0, cash = 0;
  std::vector<uint32_t> bag;
};
CashState ReadCash(const std::vector<uint8_t>& payload) {
  MessageReader in(payload);
  CashState s;
  s.gems = in.U32();
  s.cash = in.U32();
  in.U32();
  for (int i = 0; i < 30; ++i) s.bag.push_back(in.U32());
  return s;
}
// The bought songs of a song payment's answer (5011), and the cash left.
std::pair<uint32_t, std::vector<uint16_t>> ReadPaidSongs(const std::vector<uint8_t>& payload) {
  MessageReader in(payload);
  in.U32();
  const uint32_t cash = in.U32();
  in.U32();
  std::vector<uint16_t> songs(in.U32());
  for (uint16_t& id : songs) id = in.U16();
  return {cash, songs};
}

TEST_F(ShopWorldTest, APurchaseIsPaidOnlyWhenTheOrderIsKnownAffordableAndFitsTheBag) {
  const std::string page = "/payment/payment_input.asp";
  struct Case {
    const char* what;
    FormFields order;
    bool placed;
    uint32_t gems, cash;  // after the payment request
    uint32_t slot4;       // the first free slot's item after it
  } cases[] = {
      {"free jeans", {{"gameid", "demo"}, {"aid1", "105"}}, true, 100, 1000, 105},
      {"a gem item", {{"aid1", "106"}}, true, 100, 1000, 0},  // 120 gems > 100: nothing bought
      {"cash item", {{"aid1", "102"}}, true, 100, 700, 102},  // 300 cash of 1000
      {"unknown item", {{"aid1", "999"}}, false, 100, 1000, 0},
      {"a set", {{"tid1", "3"}}, false, 100, 1000, 0},
      {"not a number", {{"aid1", "10x"}}, false, 100, 1000, 0},
  };
  for (const Case& c : cases) {
    LobbyAccount account;
    account.gems = 100;
    account.cash = 1000;
    account.inventory[0] = 100;
    account.inventory[1] = 101;
    account.inventory[2] = 200;
    account.inventory[3] = 35;
    shop.Enter(account);
    EXPECT_EQ(shop.PlaceOrder(page, c.order), c.placed) << c.what;
    const CashState after = ReadCash(Answer(shop, Request(5000, MessageWriter()), 5001));
    EXPECT_EQ(after.gems, c.gems) << c.what;
    EXPECT_EQ(after.cash, c.cash) << c.what;
    EXPECT_EQ(after.bag[4], c.slot4) << c.what;
    EXPECT_EQ(after.bag[0], 100u) << c.what;
    // The order is spent: asking again buys nothing more.
    EXPECT_EQ(ReadCash(Answer(shop, Request(5000, MessageWriter()), 5001)).bag[5], 0u) << c.what;
  }
  EXPECT_FALSE(shop.PlaceOrder("/other/page.asp", {{"aid1", "105"}}));
}

TEST_F(ShopWorldTest, SongsArePaidOnceAndAGiftPutsNothingInTheBuyersBag) {
  LobbyAccount account;
  account.cash = 35;
  account.ownedSongs = {7};
  shop.Enter(account);
  ASSERT_TRUE(shop.PlaceOrder("/payment/payment_input.asp", {{"sid1", "3"}, {"sid2", "4"}}));
  auto [cash, songs] = ReadPaidSongs(Answer(shop, Request(5010, MessageWriter()), 5011));
  EXPECT_EQ(cash, 35 - 2 * kDemoSongCashPrice);
  EXPECT_EQ(songs, (std::vector<uint16_t>{3, 4}));
  // Owned now (and song 7 from the start): nothing is bought or charged.
  for (const char* id : {"3", "7"}) {
    ASSERT_TRUE(shop.PlaceOrder("/payment/payment_input.asp", {{"sid1", id}}));
    std::tie(cash, songs) = ReadPaidSongs(Answer(shop, Request(5010, MessageWriter()), 5011));
    EXPECT_EQ(cash, 15u) << id;
    EXPECT_TRUE(songs.empty()) << id;
  }
  // Too little cash for two songs; then a gift of one song and free jeans: paid, nothing kept.
  ASSERT_TRUE(shop.PlaceOrder("/payment/payment_input.asp", {{"sid1", "5"}, {"sid2", "6"}}));
  EXPECT_EQ(ReadPaidSongs(Answer(shop, Request(5010, MessageWriter()), 5011)).first, 15u);
  ASSERT_TRUE(shop.PlaceOrder("/gift/gift_input.asp", {{"aid1", "105"}, {"sid1", "3"}}));
  EXPECT_EQ(ReadCash(Answer(shop, Request(5000, MessageWriter()), 5001)).bag[0], 0u);  // a gift's items wait
  std::tie(cash, songs) = ReadPaidSongs(Answer(shop, Request(5010, MessageWriter()), 5011));
  EXPECT_EQ(cash, 15 - kDemoSongCashPrice);
  EXPECT_TRUE(songs.empty());
  EXPECT_EQ(ReadCash(Answer(shop, Request(5000, MessageWriter()), 5001)).bag[0], 0u);
  // The cash charge reports the balance.
  const std::vector<uint8_t> chargeAnswer = Answer(shop, Request(5013, MessageWriter()), 5014);
  MessageReader charge(chargeAnswer);
  EXPECT_EQ(charge.U32(), shop.GetCash());
}

}  // namespace
}  // namespace srv
