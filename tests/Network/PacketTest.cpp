// Packet field reads and writes at their bounds, and the receive area's framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Network/Packet.h"

namespace {

// Packets are filled by the write methods, rewound with InitPointers and read back, while a
// RecvArea takes raw stream bytes and gives back whole messages. Message builds the wire bytes for
// the RecvArea tests: a little-endian length that counts its own 4-byte header, then the opcode,
// so 5 payload bytes under opcode 1003 begin 09 00 EB 03. Bytes enter the area by copying to Space
// and then calling Commit. While HasMessage answers 1, CopyFront takes the front message and
// CompactRecvBuffer then drops it.
std::vector<uint8_t> Message(uint16_t opcode, const std::vector<uint8_t>& payload) {
  size_t length = payload.size() + 4;
  std::vector<uint8_t> m{uint8_t(length), uint8_t(length >> 8), uint8_t(opcode), uint8_t(opcode >> 8)};
  m.insert(m.end(), payload.begin(), payload.end());
  return m;
}

}  // namespace

TEST(Packet, WritesAddToLengthAndReadBackInOrder) {
  Packet p;
  p.Setup(2012);
  EXPECT_EQ(p.GetLength(), 4);
  EXPECT_TRUE(p.WriteString(""));
  EXPECT_EQ(p.GetLength(), 5);  // the empty text is its zero
  p.WriteU8(0xAB);
  p.WriteU16(0x1234);
  p.WriteU32(0xDEADBEEF);
  p.WriteString("hello");
  EXPECT_EQ(p.GetLength(), 5 + 1 + 2 + 4 + 6);
  EXPECT_EQ(p.GetOpcode(), 2012);

  Packet copy = p;  // cursors are the copy's own
  // Rewinds to the first byte after the header, so the reads below meet the fields in the order
  // they were written.
  copy.InitPointers();
  char text[16];
  EXPECT_TRUE(copy.ReadString(text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(copy.ReadU8(), 0xAB);
  EXPECT_EQ(copy.ReadU16(), 0x1234);
  EXPECT_EQ(copy.ReadU32(), 0xDEADBEEFu);
  EXPECT_TRUE(copy.ReadString(text, sizeof text));
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(copy.GetRemaining(), 0u);
  EXPECT_FALSE(copy.IsReadShort());
}

TEST(Packet, WriteBeyondTheBufferIsRefusedWhole) {
  Packet p;
  p.Setup(3011);
  // Header and payload together come to PACKET_MAX - 2, which leaves room for a 16-bit value but
  // not for a 32-bit one.
  std::vector<uint8_t> big(PACKET_MAX - 4 - 2, 0x41);
  ASSERT_TRUE(p.Write(big.data(), big.size()));
  EXPECT_FALSE(p.WriteU32(1));  // 4 bytes do not fit in the 2 left
  EXPECT_TRUE(p.IsWriteFull());
  // The refused write left no partial bytes: the length is what it was before the attempt, and the
  // full mark does not block a later write that fits.
  EXPECT_EQ(p.GetLength(), PACKET_MAX - 2);
  EXPECT_TRUE(p.WriteU16(7));  // 2 still do
  EXPECT_EQ(p.GetLength(), PACKET_MAX);
}

TEST(Packet, ReadsStopAtTheMessageEnd) {
  Packet p;
  p.Setup(1001);
  p.WriteU16(0x0102);
  p.InitPointers();
  EXPECT_EQ(p.ReadU32(), 0x0102u);  // the two missing bytes read as zero
  EXPECT_TRUE(p.IsReadShort());
  EXPECT_EQ(p.ReadU8(), 0);
  // Filled beforehand so that the empty result proves the failed read still stored a terminating
  // zero.
  char text[8] = "xxxxxxx";
  EXPECT_FALSE(p.ReadString(text, sizeof text));
  EXPECT_STREQ(text, "");
}

TEST(Packet, ReadStringIsCutToItsDestinationAndSkipsTheRest) {
  Packet p;
  p.Setup(2013);
  p.WriteString("a-very-long-nickname");
  p.WriteU8(9);
  p.InitPointers();
  // Room for five characters and the zero, so the 20-character nickname comes back as "a-ver".
  char name[6];
  EXPECT_TRUE(p.ReadString(name, sizeof name));
  EXPECT_STREQ(name, "a-ver");
  EXPECT_EQ(p.ReadU8(), 9);  // the cursor went past the whole text

  // A double-byte character that would be split by the cut is left out whole.
  Packet wide;
  wide.Setup(2013);
  // Five bytes would fit, but the fifth is C4, the first half of the pair C4 E3, so four are kept.
  wide.WriteString("abcd\xC4\xE3xy");
  wide.InitPointers();
  EXPECT_TRUE(wide.ReadString(name, sizeof name));
  EXPECT_STREQ(name, "abcd");

  // A text without its zero is taken to the message's end.
  Packet q;
  q.Setup(2013);
  const char raw[] = {'a', 'b', 'c'};
  q.Write(raw, 3);
  q.InitPointers();
  char out[16];
  // False reports the missing zero, yet the three bytes are delivered and terminated in the
  // destination.
  EXPECT_FALSE(q.ReadString(out, sizeof out));
  EXPECT_STREQ(out, "abc");
  EXPECT_TRUE(q.IsReadShort());
}

TEST(Packet, ReadsOfAHostileLengthWordStayInTheBuffer) {
  Packet p;
  p.SetLength(0xFFFF);  // claims more than the buffer holds
  p.InitPointers();
  // Larger than the packet's buffer, so the read asks for more than could be there whatever the
  // length word says.
  std::vector<uint8_t> sink(PACKET_MAX + 100);
  EXPECT_FALSE(p.Read(sink.data(), sink.size()));
  EXPECT_EQ(p.GetRemaining(), 0u);
  p.SetLength(1);  // shorter than its own header
  p.InitPointers();
  // Taking the 4-byte header from a length of 1 gives -3, which as an unsigned count would be
  // huge; the remainder has to stop at zero.
  EXPECT_EQ(p.GetRemaining(), 0u);
  EXPECT_EQ(p.ReadU8(), 0);
}

TEST(Packet, SecretBytesDoNotOutliveTheirMessage) {
  const std::string password = "hunter2";
  auto holdsPassword = [&](const Packet& p) {
    const uint8_t* b = p.GetBuffer();
    // Searches the whole buffer rather than the first GetLength() bytes, because leftovers would
    // lie beyond the end of a shorter message.
    return std::search(b, b + PACKET_MAX, password.begin(), password.end()) != b + PACKET_MAX;
  };
  auto login = [&] {
    Packet p;
    p.Setup(1007);
    p.SetSecret();
    p.WriteString("player");
    p.WriteString(password.c_str());
    return p;
  };

  Packet overwritten = login();
  // Shows that the search can find the password and that it came through the return by value;
  // without this the negative checks below would prove nothing.
  ASSERT_TRUE(holdsPassword(overwritten));
  Packet keepAlive;
  keepAlive.Setup(6001);
  overwritten = keepAlive;  // a shorter message takes its place
  EXPECT_FALSE(holdsPassword(overwritten));
  EXPECT_FALSE(overwritten.IsSecret());
  EXPECT_EQ(overwritten.GetLength(), 4);
  EXPECT_EQ(overwritten.GetOpcode(), 6001);

  Packet wiped = login();
  // Wiping also resets the header: the length returns to the bare 4 bytes and the opcode to 0.
  wiped.Wipe();
  EXPECT_FALSE(holdsPassword(wiped));
  EXPECT_FALSE(wiped.IsSecret());
  EXPECT_EQ(wiped.GetLength(), 4);
  EXPECT_EQ(wiped.GetOpcode(), 0);
}

// One way of slicing the 20-byte stream of the test below, whose messages end at offsets 9, 16 and
// 20. An empty list delivers it in one piece.
struct FramingCase {
  const char* name;
  std::vector<size_t> cuts;  // the stream arrives in pieces ending at these offsets
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, MessagesComeOutWholeAndInOrder) {
  std::vector<uint8_t> stream = Message(1003, {1, 2, 3, 4, 5});
  std::vector<uint8_t> second = Message(2016, {'h', 'i', 0});
  std::vector<uint8_t> empty = Message(3010, {});
  stream.insert(stream.end(), second.begin(), second.end());
  stream.insert(stream.end(), empty.begin(), empty.end());

  RecvArea area;
  std::vector<uint16_t> opcodes;
  std::vector<size_t> lengths;
  size_t offset = 0;
  std::vector<size_t> cuts = GetParam().cuts;
  // The end of the stream closes the last piece, so the cases list just the inner cuts.
  cuts.push_back(stream.size());
  for (size_t cut : cuts) {
    size_t n = cut - offset;
    ASSERT_LE(n, area.SpaceSize());
    std::memcpy(area.Space(), stream.data() + offset, n);
    area.Commit(n);
    offset = cut;
    int state;
    // One piece can complete several messages. With the cut at 6, the first pass finds 6 of 9
    // bytes and waits; the next 14 bytes then release three messages.
    while ((state = area.HasMessage()) == 1) {
      Packet p;
      area.CopyFront(p);
      opcodes.push_back(p.GetOpcode());
      lengths.push_back(p.GetLength());
      area.CompactRecvBuffer();
    }
    // Tells a message still incomplete (0) from a length word that cannot be framed (-1), since
    // both end the loop.
    ASSERT_EQ(state, 0);
  }
  EXPECT_EQ(opcodes, (std::vector<uint16_t>{1003, 2016, 3010}));
  EXPECT_EQ(lengths, (std::vector<size_t>{9, 7, 4}));
  EXPECT_EQ(area.GetFill(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, Framing,
    ::testing::Values(FramingCase{"merged", {}}, FramingCase{"inside_header", {1, 3}},
                      FramingCase{"inside_payload", {6}}, FramingCase{"at_boundaries", {9, 16}},
                      FramingCase{"byte_by_byte", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Framing, LengthWordsOutsideFourTo8192CannotBeFramed) {
  // Values on both sides of the range: 3 is one below the bare header, 8193 one above the largest
  // message.
  for (uint16_t length : {0, 1, 3, 8193, 0xFFFF}) {
    RecvArea area;
    uint8_t header[4] = {uint8_t(length), uint8_t(length >> 8), 0x10, 0x27};
    std::memcpy(area.Space(), header, 4);
    area.Commit(4);
    EXPECT_EQ(area.HasMessage(), -1) << length;
  }
  RecvArea area;  // 8192 itself is a message
  // 8188 payload bytes and the header make 8192, which fills the area to its last byte and leaves
  // no space.
  std::vector<uint8_t> full = Message(2016, std::vector<uint8_t>(8188, 'x'));
  std::memcpy(area.Space(), full.data(), full.size());
  area.Commit(full.size());
  EXPECT_EQ(area.HasMessage(), 1);
  EXPECT_EQ(area.SpaceSize(), 0u);
}

TEST(Framing, FourBytesOfALengthFourMessageAreWhole) {
  RecvArea area;
  std::vector<uint8_t> m = Message(3014, {});
  std::memcpy(area.Space(), m.data(), 3);
  area.Commit(3);
  // The length word is already readable here and says 4, but the opcode's second byte has yet to
  // arrive, so the answer is to wait.
  EXPECT_EQ(area.HasMessage(), 0);
  std::memcpy(area.Space(), m.data() + 3, 1);
  area.Commit(1);
  EXPECT_EQ(area.HasMessage(), 1);
}
