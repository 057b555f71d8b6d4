// The test server's codec: server message encoding, the client frame decoder's checks, and the
// text script reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetworkWire/SendTable.h"
#include "Network/TcpSocket.h"
#include "server/ServerCodec.h"
#include "server/ServerScript.h"

namespace {

// A client frame as the client builds it: sealed plain bytes behind a length word, masked from
// the table position given.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& plain, uint32_t tablePos, uint8_t fill = 7) {
  // A constant fill stands in for random bytes, so the same message makes the same frame on each
  // run.
  uint8_t random[16];
  std::memset(random, fill, 16);
  // Room for the length word, the plain bytes, up to 7 bytes of padding to a block of 8, and 32
  // bytes the sealing adds. Two plain bytes reserve 43; 40 come back sealed, so the frame is cut
  // to 42.
  std::vector<uint8_t> frame(2 + plain.size() + 7 + 32);
  size_t sealed = SealMessageWith(random, plain.data(), plain.size(), frame.data() + 2);
  frame.resize(sealed + 2);
  frame[0] = uint8_t(frame.size());
  frame[1] = uint8_t(frame.size() >> 8);
  // The length word stays unmasked and takes no table positions, so after a 42-byte frame the next
  // one starts 40 further on.
  ApplySendTable(frame.data() + 2, sealed, tablePos);
  return frame;
}

}  // namespace

TEST(ServerCodec, ServerMessagesCarryTheirLengthAndOpcode) {
  srv::MessageWriter w;
  w.U32(7).Str("ab");
  auto bytes = srv::EncodeServerMessage(1003, w.Data());
  // Seven payload bytes behind a 4-byte header make the length 11, which counts the header too;
  // opcode 1003 is 0x03EB, low byte first.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{11, 0, 0xEB, 0x03, 7, 0, 0, 0, 'a', 'b', 0}));
  // 8188 payload bytes and the header reach the 8192 limit exactly; one more gives an empty
  // result, not a cut message.
  EXPECT_EQ(srv::EncodeServerMessage(2016, std::vector<uint8_t>(8188)).size(), 8192u);
  EXPECT_TRUE(srv::EncodeServerMessage(2016, std::vector<uint8_t>(8189)).empty());
  EXPECT_STREQ(srv::FindMessage(0xFFF0)->name, "REQ_DISCONNECT");
  EXPECT_EQ(srv::FindMessage(4019), nullptr);
}

TEST(ServerCodec, DecoderFollowsTheTableAcrossFramesAndSplits) {
  std::vector<uint8_t> a = Frame({0xF1, 0x03}, 0);                // REQ_ACCOUNT_KEY, 42 bytes
  std::vector<uint8_t> b = Frame({0xC3, 0x0B, 'h', 'i', 0}, 40);  // REQ_ROOM_CHAT
  std::vector<uint8_t> stream = a;
  stream.insert(stream.end(), b.begin(), b.end());
  srv::ClientStreamDecoder decoder;
  // The 84 bytes arrive in fives, so pieces ignore frame borders: the one at 40 holds the first
  // frame's last two bytes, the second's length word and its first masked byte. The last piece has
  // only 4.
  for (size_t i = 0; i < stream.size(); i += 5)
    ASSERT_TRUE(decoder.Feed(stream.data() + i, std::min<size_t>(5, stream.size() - i))) << decoder.Error();
  srv::ClientMessage m;
  ASSERT_TRUE(decoder.Next(m));
  EXPECT_EQ(m.opcode, 1009);
  EXPECT_EQ(m.frameSize, 42u);
  ASSERT_TRUE(decoder.Next(m));
  EXPECT_EQ(m.opcode, 3011);
  EXPECT_EQ(m.tableStart, 40u);
  EXPECT_EQ(m.payload, (std::vector<uint8_t>{'h', 'i', 0}));
  EXPECT_FALSE(decoder.Next(m));
}

TEST(ServerCodec, DecoderRefusesBrokenFrames) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> wrongTable = Frame({0x11, 0x27}, 5);  // masked from the wrong index
  std::vector<uint8_t> badLength = {41, 0};                  // below the smallest frame
  std::vector<uint8_t> oddLength = {43, 0};                  // not a whole number of blocks
  std::vector<uint8_t> tampered = Frame({0x11, 0x27, 1, 2, 3}, 0);
  tampered.back() ^= 1;  // the last ciphertext block no longer matches the header
  for (const Case& c : {Case{"wrong_table", wrongTable}, Case{"bad_length", badLength}, Case{"odd_length", oddLength},
                        Case{"tampered", tampered}}) {
    srv::ClientStreamDecoder decoder;
    std::vector<uint8_t> bytes = c.bytes;
    // The two bare length words are padded past the 41 and 43 bytes they announce, so the decoder
    // can't merely be waiting for the rest.
    bytes.resize(std::max<size_t>(bytes.size(), 50), 0);
    EXPECT_FALSE(decoder.Feed(bytes.data(), bytes.size())) << c.name;
    EXPECT_FALSE(decoder.Error().empty()) << c.name;
  }
}

TEST(ServerScript, ReadsEveryStepAndRefusesBadLines) {
  std::vector<srv::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(
      srv::ParseScript("# login\nconnect\nexpect 1009\nsend 1010 00 00 00 5a\nexpect 0x3EF 61 00\n"
                       "raw 04 00 70 17\nsleep 10\nclose\njoin 2 77 1 3\njoin 1 1001\nstart 42\n",
                       steps, error))
      << error;
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[7].kind, srv::ScriptStep::Join);
  EXPECT_EQ(steps[7].args, (std::vector<uint32_t>{2, 77, 1, 3}));
  // Join's last two values may be left out and are then filled in as 0 and 1.
  EXPECT_EQ(steps[8].args, (std::vector<uint32_t>{1, 1001, 0, 1}));
  EXPECT_EQ(steps[9].kind, srv::ScriptStep::Start);
  EXPECT_EQ(steps[9].args, (std::vector<uint32_t>{42}));
  EXPECT_EQ(steps[1].kind, srv::ScriptStep::Expect);
  // An expect without bytes compares the opcode alone; bytes after it, as in the next expect, turn
  // the payload check on.
  EXPECT_FALSE(steps[1].checkPayload);
  EXPECT_EQ(steps[2].bytes, (std::vector<uint8_t>{0, 0, 0, 0x5A}));
  EXPECT_EQ(steps[3].opcode, 1007);
  EXPECT_TRUE(steps[3].checkPayload);
  EXPECT_EQ(steps[4].kind, srv::ScriptStep::SendRaw);
  EXPECT_EQ(steps[5].ms, 10u);

  // Messages by name with typed values, texts and repeats, and a step at a chosen time.
  steps.clear();
  ASSERT_TRUE(
      srv::ParseScript("send EVT_ROOM_CHAT \"Bob\" \"say \\\"hi\\\"\\x41\" u8:7\n"
                       "send ACK_ROOM_JOIN i32:-3 u16:0x1234 u32:1*2 ff\nat 250\n",
                       steps, error))
      << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].opcode, 3012);
  const std::string chat(steps[0].bytes.begin(), steps[0].bytes.end());
  // Each quoted text gets a closing zero byte. The explicit length of 15 (4 + 10 + 1) keeps the
  // comparison from ending at the first zero.
  EXPECT_EQ(chat, std::string("Bob\0say \"hi\"A\0\x07", 15));
  EXPECT_EQ(steps[1].opcode, 3003);
  // Typed values are written low byte first at their own width: -3 fills four bytes, 0x1234
  // becomes 34 12, and 1*2 writes the value 1 twice. The bare ff is one hex byte.
  EXPECT_EQ(steps[1].bytes, (std::vector<uint8_t>{0xFD, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF}));
  EXPECT_EQ(steps[2].kind, srv::ScriptStep::At);
  EXPECT_EQ(steps[2].ms, 250u);

  // Besides unknown words and missing values, these cover limits: an opcode over 16 bits, a lone
  // hex digit, values outside their type, a repeat of zero and a fifth value for join.
  for (const char* bad : {"send", "send 70000", "expect 1009 0", "raw", "dance", "sleep x", "send NO_SUCH_MESSAGE",
                          "send 1013 u8:256", "send 1013 u16:-1", "send 1013 \"open", "send 1013 u32:1*0", "at",
                          "join 1", "join 4 1001", "join 1 1001 0 1 9", "start", "start x"}) {
    steps.clear();
    EXPECT_FALSE(srv::ParseScript(bad, steps, error)) << bad;
  }
}
