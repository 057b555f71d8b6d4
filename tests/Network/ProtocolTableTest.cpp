// The protocol's message table against the test server's own table and against itself: the same
// opcodes, names and directions on both sides, and send rules that a reply can satisfy.
#include <gtest/gtest.h>

#include <string>

#include "Network/Protocol.h"
#include "server/ServerCodec.h"

namespace {

TEST(ProtocolTable, ClientAndTestServerNameEveryOpcodeAlike) {
  // The server's codec is written on its own from the same message table; any opcode that one
  // side knows and the other does not, or names or directs differently, is a drift.
  int rows = 0;
  for (uint32_t op = 0; op <= 0xFFFF; ++op) {
    const MessageInfo* mine = FindMessage(static_cast<uint16_t>(op));
    const srv::MessageInfo* theirs = srv::FindMessage(static_cast<uint16_t>(op));
    ASSERT_EQ(mine != nullptr, theirs != nullptr) << op;
    if (mine == nullptr) continue;
    ++rows;
    EXPECT_STREQ(mine->name, theirs->name) << op;
    EXPECT_EQ(mine->direction != MessageDirection::In, theirs->fromClient) << mine->name;
    EXPECT_EQ(IsKnownOpcode(mine->opcode), true);
  }
  size_t count = 0;
  GetMessageTable(count);
  EXPECT_EQ(static_cast<size_t>(rows), count);  // no opcode twice
}

TEST(ProtocolTable, RowsAreInOpcodeOrderAndDirectionsDecideRulesAndTheIncomingList) {
  size_t count = 0;
  const MessageInfo* table = GetMessageTable(count);
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    const MessageInfo& m = table[i];
    SCOPED_TRACE(m.name);
    if (i > 0) EXPECT_LT(table[i - 1].opcode, m.opcode);
    const std::string name = m.name;
    if (m.direction == MessageDirection::Out) EXPECT_EQ(name.substr(0, 4), "REQ_");
    if (m.direction == MessageDirection::In) EXPECT_NE(name.substr(0, 4), "REQ_");
    EXPECT_EQ(FindRequestRule(m.opcode) != nullptr, m.direction != MessageDirection::In);
    EXPECT_EQ(IsServerMessage(m.opcode), m.direction != MessageDirection::Out);
    // A throttled request carries the await flag too (and registers no awaited reply).
    if (m.rule.interval != 0) EXPECT_EQ(m.rule.await, 1);
  }
  EXPECT_FALSE(IsServerMessage(0xFFF1));
  EXPECT_FALSE(IsKnownOpcode(4019));
}

TEST(ProtocolTable, EveryAwaitedReplyIsAServerMessageButTheDisconnects) {
  // An awaited request whose reply the server never sends would be reported late after 20 s.
  // REQ_DISCONNECT is the one: the server closes the connection instead, and the next Connect
  // empties the request list (the game client's tests show that no late notice follows).
  size_t count = 0;
  const MessageInfo* table = GetMessageTable(count);
  for (size_t i = 0; i < count; ++i) {
    for (SendForm form : {SendForm::Usual, SendForm::Awaited}) {
      const RequestRule* rule = FindRequestRule(table[i].opcode, form);
      if (rule == nullptr || rule->await == 0 || rule->interval != 0) continue;
      const uint16_t reply = static_cast<uint16_t>(table[i].opcode + 1);
      if (table[i].opcode == REQ_DISCONNECT)
        EXPECT_FALSE(IsKnownOpcode(reply));
      else
        EXPECT_TRUE(IsServerMessage(reply)) << table[i].name;
    }
  }
}

TEST(ProtocolTable, SenderDependentRequestsHaveTheirAwaitedForm) {
  struct Case {
    uint16_t opcode;
    RequestRule usual;
    bool hasAwaited;
  };
  const Case cases[] = {
      {REQ_GAME_EXIT, {1, 5000}, true},  // play screens throttle it, the result screen awaits it
      {REQ_PASS_INFO, {0, 0}, true},     // the web-feature screen does not await it, the free-pass screen does
      {REQ_ROOM_LIST, {1, 0}, false},   {REQ_KEEPALIVE, {0, 0}, false}, {REQ_DISCONNECT, {1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    const RequestRule* usual = FindRequestRule(c.opcode);
    ASSERT_NE(usual, nullptr);
    EXPECT_EQ(usual->await, c.usual.await);
    EXPECT_EQ(usual->interval, c.usual.interval);
    const RequestRule* awaited = FindRequestRule(c.opcode, SendForm::Awaited);
    ASSERT_EQ(awaited != nullptr, c.hasAwaited);
    if (awaited != nullptr) {
      EXPECT_EQ(awaited->await, 1);
      EXPECT_EQ(awaited->interval, 0);
    }
  }
}

}  // namespace
