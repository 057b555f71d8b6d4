// The test server's shop: its own checks of what a client asks (the item in the named slot, the
// item's own box, a free slot, a held transfer) and the refunds it grants.
#include "server/ShopWorld.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace srv
