// ByteReader and ByteWriter: little-endian order, the bounds, the position and the failure flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ByteStream/ByteStream.h"

// Checks both stream classes against byte sequences written out by hand, so a matching mistake in
// reader and writer cannot hide. Values first make a round trip through a growing vector, then
// reads and writes are pushed past their bounds, and last a record travels both ways through one
// shared layout. The two classes differ at the bounds: a short sequential read uses up what is
// left, while a write that does not fit leaves bytes and position as they were.
TEST(ByteStream, WrittenValuesReadBackInLittleEndianOrder) {
  // The byte already there must survive: the writer starts behind it, and its position counts it.
  std::vector<uint8_t> bytes{0xEE};
  ByteWriter w(bytes);
  w.U16(0x1234);
  w.U32(0x89ABCDEF);
  w.S16(-2);
  w.S32(-100000);
  w.F32(2.9f);
  // Text fills a fixed width, here two zeros after abc, while String adds one terminating zero;
  // that is why hi is read back as three bytes.
  w.Text("abc", 5);
  w.String("hi");
  EXPECT_FALSE(w.Failed());
  EXPECT_EQ(w.Position(), bytes.size());
  const std::vector<uint8_t> start(bytes.begin(), bytes.begin() + 7);
  EXPECT_EQ(start, (std::vector<uint8_t>{0xEE, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}));

  ByteReader r(bytes);
  EXPECT_EQ(r.U8(), 0xEE);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x89ABCDEFu);
  EXPECT_EQ(r.S16(), -2);
  EXPECT_EQ(r.S32(), -100000);
  EXPECT_EQ(r.F32(), 2.9f);
  EXPECT_EQ(r.Text(5), "abc");
  EXPECT_EQ(r.Text(3), "hi");
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(r.Failed());
  // Offsets count from the buffer's start: bytes 1 to 4 are 34 12 EF CD, which gives 0xCDEF1234.
  EXPECT_EQ(r.U32At(1), 0xCDEF1234u);
  EXPECT_EQ(r.U16At(1), 0x1234);
  EXPECT_EQ(r.F32At(13), 2.9f);
  EXPECT_EQ(r.Position(), bytes.size());  // reads at an offset leave the position alone
}

TEST(ByteStream, ShortReadsGiveWhatIsLeftThenZerosAndStayFailed) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  ByteReader r(bytes, sizeof bytes, 3);
  EXPECT_EQ(r.U16(), 0x0504);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.U32(), 6u);  // one byte left: it, then zeros
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Position(), 6u);
  EXPECT_EQ(r.U8(), 0);

  // Each op returns true when something is wrong, so one EXPECT_FALSE serves both the success
  // flags and the values.
  struct Case {
    const char* name;
    bool (*op)(ByteReader&);
    size_t position;  // afterwards
  } cases[] = {
      {"skip past the end", [](ByteReader& x) { return x.Skip(5); }, 6},
      {"take past the end", [](ByteReader& x) { return x.Take(5) != nullptr; }, 6},
      {"seek past the end", [](ByteReader& x) { return x.Seek(7); }, 6},
      {"copy past the end",
       [](ByteReader& x) {
         // The nines show that Read itself writes the missing byte as zero: 3, 4, 5, 6 are copied
         // and the fifth becomes 0. Text, in contrast, gives nothing at all when cut short.
         uint8_t out[5] = {9, 9, 9, 9, 9};
         const bool ok = x.Read(out, 5);
         return ok || out[0] != 3 || out[3] != 6 || out[4] != 0;
       },
       6},
      {"text past the end", [](ByteReader& x) { return !x.Text(5).empty(); }, 6},
      {"value at an offset past the end", [](ByteReader& x) { return x.U32At(3) != 0; }, 2},
      {"value at an offset that wraps", [](ByteReader& x) { return x.U16At(SIZE_MAX) != 0; }, 2},
  };
  for (const Case& c : cases) {
    // A new reader for each case, since the failure flag would carry over from the one before.
    ByteReader x(bytes, sizeof bytes, 2);
    EXPECT_FALSE(c.op(x)) << c.name;
    EXPECT_TRUE(x.Failed()) << c.name;
    EXPECT_EQ(x.Position(), c.position) << c.name;
  }
  // A start beyond the end is the end; a null buffer holds nothing.
  EXPECT_EQ(ByteReader(bytes, sizeof bytes, 100).Remaining(), 0u);
  EXPECT_EQ(ByteReader(nullptr, 100).Size(), 0u);
}

TEST(ByteStream, FixedAreaWritesThatDoNotFitWriteNothing) {
  uint8_t area[6] = {};
  ByteWriter w(area, sizeof area, 1);
  EXPECT_TRUE(w.U32(0x04030201));
  EXPECT_FALSE(w.U16(0xFFFF));  // one byte left
  EXPECT_TRUE(w.Failed());
  EXPECT_EQ(w.Position(), 5u);
  // The failure flag does not block later writes: one byte is still free at position 5, and a
  // single byte fits.
  EXPECT_TRUE(w.U8(0x05));
  EXPECT_FALSE(w.U8(0x06));
  EXPECT_EQ(std::vector<uint8_t>(area, area + 6), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));

  ByteWriter patch(area, sizeof area);
  EXPECT_TRUE(patch.U16At(4, 0xBBAA));
  EXPECT_FALSE(patch.U32At(3, 0));  // would cross the end
  // Adding the four bytes to this offset wraps round to 2, so a bound test on the plain sum would
  // let it through.
  EXPECT_FALSE(patch.U32At(SIZE_MAX - 1, 0));
  EXPECT_EQ(area[4], 0xAA);
  EXPECT_EQ(area[5], 0xBB);
  EXPECT_EQ(patch.Position(), 0u);

  // A vector grows with every write, appends behind bytes added to it by others, and patches only
  // what it holds.
  std::vector<uint8_t> bytes;
  // Ends with nine bytes: the U32 at 7 would need eleven, and a patch does not grow the vector to
  // make room.
  ByteWriter v(bytes);
  v.U16(0x0201);
  bytes.push_back(0x03);
  v.Zeros(2);
  v.Text("long name", 4);
  EXPECT_TRUE(v.U8At(4, 0x09));
  EXPECT_FALSE(v.U32At(7, 0));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 0, 9, 'l', 'o', 'n', 'g'}));
}

namespace {

struct Sample {
  uint16_t kind = 0;
  char name[4] = {};
  int32_t values[2] = {};
  float scale = 0.0f;

  // Self is deduced as const when writing and as mutable when reading, so one field list serves
  // both directions. The order of the calls is the byte order of the record.
  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.kind);
    Field(s, r.name);
    // Brings values to offset 8; the record takes 2 + 4 + 2 + 8 + 4 = 20 bytes.
    Padding(s, 2);
    Field(s, r.values);
    Field(s, r.scale);
  }
};

}  // namespace

TEST(ByteStream, OneLayoutReadsWhatItWrites) {
  const Sample sample{0x0102, {'a', 'b', 'c', 'd'}, {-1, 7}, 0.5f};
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  WriteRecord(out, sample);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0x01, 'a', 'b', 'c', 'd', 0, 0, 0xFF, 0xFF,
                                         0xFF, 0xFF, 7,   0,   0,   0,   0, 0, 0,    0x3F}));
  ByteReader in(bytes);
  const Sample back = ReadRecord<Sample>(in);
  EXPECT_EQ(back.kind, 0x0102);
  // name fills all four bytes and has no terminating zero, so the length must be given.
  EXPECT_EQ(std::string(back.name, 4), "abcd");
  EXPECT_EQ(back.values[0], -1);
  EXPECT_EQ(back.values[1], 7);
  EXPECT_EQ(back.scale, 0.5f);
  EXPECT_FALSE(in.Failed());
  // Ten bytes end in the middle of values[0], so values[1] has no byte of its own left.
  ByteReader cut(bytes.data(), 10);  // a record cut short reads zeros and fails
  EXPECT_EQ(ReadRecord<Sample>(cut).values[1], 0);
  EXPECT_TRUE(cut.Failed());
}
