// KxmFile: every variant and scramble flag set reads back what the writer stored; versions from the
// chart; the WAV section's running inversion across skipped samples; sizes bounded by the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Sound/KxmFile.h"
#include "Sound/KxmTables.h"
#include "Sound/SampleCodec.h"
#include "TestSupport/TempDir.h"
#include "ByteStream/ByteStream.h"
#include "assets/KxmWriter.h"

namespace {

using assets::Bytes;

// Each test builds a container in memory with the writer from assets, or byte by byte, stores it
// through Write and opens it with a KxmFile. FirstSample and NextSample then move a single current
// sample along the file, and ReadSample or ReadSampleRaw takes its data once. What comes back is
// compared with the bytes that went in, so writer and reader must agree on version, scramble flags
// and section layout. The tests share no state, but within one KxmFile the order of calls matters,
// because the walk and the inversion state only go forward until the next Open.
class KxmFileTest : public ::testing::Test {
 protected:
  // Returns the path to hand to Open. Calls that give no name all use sample.kxm, so a test that
  // needs several files side by side must name them.
  std::string Write(const Bytes& bytes, const std::string& name = "sample.kxm") {
    return m_dir.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  static Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    // The shifted term keeps the pattern from repeating every 256 bytes: with seed 3, byte 0 is 3
    // but byte 256 is 3 + 1792 + 8, which is 11 modulo 256. Blocks put back in the wrong place
    // therefore show up.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 5));
    return b;
  }
  // Reads the current sample fully; empty with ok = false on failure.
  static Bytes Read(KxmFile& f, plat::WaveFormat* format = nullptr, bool* ok = nullptr) {
    Bytes out;
    plat::WaveFormat fmt;
    // This takes the data of the current sample. A second read of the same sample returns 0, so
    // move on with NextSample before calling Read again.
    int r = f.ReadSample(out, fmt);
    if (ok) *ok = r == 1;
    if (format) *format = fmt;
    return out;
  }
  testsupport::TempDir m_dir;
  const plat::WaveFormat m_mono = plat::WaveFormat::Pcm(1, 44100, 16);
};

TEST_F(KxmFileTest, M30ReadsBackEveryCodecUnderEveryFlagSet) {
  const Bytes pcm = Pattern(1000, 3);
  // Split into 16 blocks it leaves 5 bytes over, split into 17 it leaves 3, so the tail behind the
  // last whole block is tested as well.
  const Bytes raw = Pattern(37, 9);   // not a multiple of 16 or 17
  const Bytes tiny = Pattern(10, 1);  // smaller than the block count: read straight
  const auto tone = assets::MakeTone(440.0, 4410, 44100, 1, 12000.0);
  const Bytes ogg = assets::EncodeOggVorbis(tone, 1, 44100);
  ASSERT_FALSE(ogg.empty());
  // First no flag, then each of the five bits alone and the two lowest together, then the three
  // high bits with either or both of the low ones. A fault in one step thus shows apart from
  // faults in how the steps combine.
  for (uint32_t flags : {0x0u, 0x1u, 0x2u, 0x3u, 0x4u, 0x8u, 0x10u, 0x1Du, 0x1Eu, 0x1Fu}) {
    std::vector<assets::KxmSample> samples(4);
    // The fifth value is the decoded size and counts the PCM bytes alone, without the format
    // stored along with them. The 0 given for "raw" and "ogg" leaves the size unstated, and the
    // reader then has nothing to compare.
    samples[0] = {"pcm", KXM_CODEC_PCM, 0, 0, static_cast<uint32_t>(pcm.size()), assets::PcmWithFormat(m_mono, pcm)};
    samples[1] = {"raw", KXM_CODEC_RAW_PCM, 0, 1, 0, raw};
    samples[2] = {"tiny", KXM_CODEC_RAW_PCM, 0, 2, 10, tiny};
    samples[3] = {"ogg", KXM_CODEC_OGG, KXM_BANK_MUSIC, 0, 0, ogg};
    KxmFile f;
    ASSERT_EQ(f.Open(Write(assets::BuildKxmM30(samples, flags)).c_str(), 0.0f), 1);
    EXPECT_EQ(f.GetVersion(), KXM_VERSION_M30);
    EXPECT_EQ(f.GetScrambleFlags(), flags);

    const KxmSampleInfo* s = f.FirstSample();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->szName, "pcm");
    plat::WaveFormat format;
    EXPECT_EQ(Read(f, &format), pcm) << flags;
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.channels, 1);

    s = f.NextSample();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->uIndex, 1u);
    EXPECT_EQ(Read(f), raw) << flags;
    ASSERT_NE(f.NextSample(), nullptr);
    EXPECT_EQ(Read(f), tiny) << flags;

    s = f.NextSample();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsMusicBank());
    Bytes data;
    // The raw read undoes the scrambling but does not decode, so the Ogg bytes can be compared
    // exactly. Decoded Vorbis could only be compared roughly.
    ASSERT_EQ(f.ReadSampleRaw(data), 1);
    EXPECT_EQ(data, ogg) << flags;
    EXPECT_EQ(f.NextSample(), nullptr);
  }
}

TEST_F(KxmFileTest, OggSamplesDecodeToTheWrittenTone) {
  const auto tone = assets::MakeTone(440.0, 22050, 44100, 2, 12000.0);
  const Bytes ogg = assets::EncodeOggVorbis(tone, 2, 44100, 0.5f);
  // A codec number a little above KXM_CODEC_OGG must be decoded as Ogg too. This sample states no
  // decoded size, while the next one states the exact count, two bytes for each 16-bit sample.
  std::vector<assets::KxmSample> samples = {
      {"tone", KXM_CODEC_OGG + 3, 0, 0, 0, ogg},
      {"sized", KXM_CODEC_OGG, 0, 1, static_cast<uint32_t>(tone.size() * 2), ogg}};
  KxmFile f;
  ASSERT_EQ(f.Open(Write(assets::BuildKxmM30(samples, 0x1F)).c_str(), 0.0f), 1);
  for (const KxmSampleInfo* s = f.FirstSample(); s; s = f.NextSample()) {
    plat::WaveFormat format;
    bool ok = false;
    Bytes pcm = Read(f, &format, &ok);
    ASSERT_TRUE(ok) << s->szName;
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    ASSERT_EQ(pcm.size(), tone.size() * 2) << s->szName;
    // Vorbis is lossy, so the samples cannot be compared for equality. The energy of the
    // difference is set against the energy of the tone instead.
    double error = 0, energy = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
      // The low byte comes first. The cast restores the sign: bytes 0x00 and 0xF0 make 0xF000,
      // which is -4096.
      int16_t v = static_cast<int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
      error += (v - tone[i]) * double(v - tone[i]);
      energy += tone[i] * double(tone[i]);
    }
    EXPECT_LT(error / energy, 0.01) << s->szName;  // within 20 dB of the original
  }
}

TEST_F(KxmFileTest, OlderFormTakesItsVersionFromTheTagOrTheChart) {
  // With chart 0.0 the tag decides, in either letter case. Any other chart here overrides the tag:
  // "OMC" with 2.6 gives 0x20006, not 0x20009. The tenths must be rounded, because 2.6f lies just
  // below 2.6 and cutting off (2.6f - 2) x 10 would give 5.
  struct Case {
    const char* tag;
    float chart;
    uint32_t version;
  } cases[] = {{"KXM", 0.0f, 0x20000}, {"kxm", 0.0f, 0x20000}, {"OMC", 0.0f, 0x20009}, {"Omc", 0.0f, 0x20009},
               {"KXM", 2.0f, 0x20000}, {"KXM", 2.4f, 0x20004}, {"KXM", 2.5f, 0x20005}, {"OMC", 2.6f, 0x20006},
               {"XYZ", 2.7f, 0x20007}, {"KXM", 2.8f, 0x20008}, {"KXM", 2.9f, 0x20009}};
  const Bytes a = Pattern(300, 5), b = Pattern(33, 70);
  const Bytes ogg = assets::EncodeOggVorbis(assets::MakeTone(300.0, 2000, 22050, 1, 8000.0), 1, 22050);
  for (const Case& c : cases) {
    // The flags come from the expected version, not from the reader, so a reader that picks a
    // version with other flags also fails on the sample bytes.
    uint32_t flags = kxm::ScrambleFlagsForVersion(c.version);
    Bytes file = assets::BuildKxmOld(c.tag, {{"a", m_mono, a}, {"b", m_mono, b}}, {{"music", ogg}}, flags);
    KxmFile f;
    ASSERT_EQ(f.Open(Write(file).c_str(), c.chart), 1) << c.tag << " " << c.chart;
    EXPECT_EQ(f.GetVersion(), c.version) << c.chart;
    EXPECT_EQ(f.GetScrambleFlags(), flags);
    ASSERT_NE(f.FirstSample(), nullptr);
    plat::WaveFormat format;
    EXPECT_EQ(Read(f, &format), a) << c.tag << " " << c.chart;
    EXPECT_EQ(format.samplesPerSec, 44100u);
    ASSERT_NE(f.NextSample(), nullptr);
    EXPECT_EQ(Read(f), b) << c.chart;
    const KxmSampleInfo* s = f.NextSample();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsMusicBank());
    // Numbering starts again in the Ogg section: this is the third sample of the walk, yet its
    // index is 0.
    EXPECT_EQ(s->uIndex, 0u);
    Bytes data;
    ASSERT_EQ(f.ReadSampleRaw(data), 1);
    EXPECT_EQ(data, ogg);  // the Ogg section is always plain
  }
  // Elsewhere in this test the writer and the check take their flags from this same function, so a
  // mistake in it could cancel out. This line pins one version to named flags.
  EXPECT_EQ(kxm::ScrambleFlagsForVersion(0x20009), kxm::kScrambleBlocks17 | kxm::kScrambleInvert);
}

TEST_F(KxmFileTest, ChartVersionDecidesWhetherAFileOpens) {
  const std::string old = Write(assets::BuildKxmOld("KXM", {{"a", m_mono, Pattern(20, 1)}}, {}, 0), "old.kxm");
  const std::string m30 = Write(assets::BuildKxmM30({{"a", KXM_CODEC_RAW_PCM, 0, 0, 0, Pattern(20, 1)}}, 0), "m.kxm");
  const std::string other = Write(assets::BuildKxmOld("ABC", {{"a", m_mono, Pattern(20, 1)}}, {}, 0), "abc.kxm");
  KxmFile f;
  // The refused values lie on both sides of 2.0 to 2.9: 2.95 is already too high, and a negative
  // version is not treated like 0.0.
  for (float chart : {3.0f, 1.9f, 2.95f, -1.0f}) EXPECT_EQ(f.Open(old.c_str(), chart), 0) << chart;
  // This form carries its version in its own header, so the chart version does not keep it from
  // opening.
  for (float chart : {0.0f, 2.5f, 3.0f, 1.0f}) EXPECT_EQ(f.Open(m30.c_str(), chart), 1) << chart;
  // Chart 0.0 leaves the version to the tag, and this tag names none.
  EXPECT_EQ(f.Open(other.c_str(), 0.0f), 0);
  EXPECT_EQ(f.Open(other.c_str(), 2.0f), 1);  // the tag is not looked at for a song's chart
  // A file written for 2.8 read as a file of its own (version 0.0) comes out scrambled.
  const Bytes plain = Pattern(64, 2);
  const std::string scrambled =
      Write(assets::BuildKxmOld("KXM", {{"a", m_mono, plain}}, {}, kxm::ScrambleFlagsForVersion(0x20008)), "s.kxm");
  // Open cannot notice the mismatch: "KXM" with 0.0 means version 0x20000, whose flags differ from
  // those used for writing. Opening the same object again below starts a new walk with the right
  // flags.
  ASSERT_EQ(f.Open(scrambled.c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  EXPECT_NE(Read(f), plain);
  ASSERT_EQ(f.Open(scrambled.c_str(), 2.8f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  EXPECT_EQ(Read(f), plain);
  EXPECT_EQ(f.Open("/nonexistent/file.kxm", 0.0f), 0);
}

// The inversion state runs from one WAV sample to the next; a skipped sample still advances it.
TEST_F(KxmFileTest, SkippedWavSamplesKeepTheInversionStateRunning) {
  std::vector<assets::KxmWavEntry> wavs;
  for (int i = 0; i < 4; ++i)
    wavs.push_back({"w" + std::to_string(i), m_mono, Pattern(50 + 13 * i, static_cast<uint8_t>(i))});
  const std::string path = Write(assets::BuildKxmOld("OMC", wavs, {}, kxm::ScrambleFlagsForVersion(0x20009)));
  KxmFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);  // w0 skipped by NextSample
  ASSERT_NE(f.NextSample(), nullptr);   // w1 skipped explicitly
  // After an explicit skip NextSample must not skip once more: it has to arrive at w2, not w3.
  EXPECT_EQ(f.SkipSample(), 1);
  const KxmSampleInfo* s = f.NextSample();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->szName, "w2");
  // The 50 bytes of w0 and the 63 of w1 must have passed through the inversion state by now.
  // Seeking past them would find the right offset but decode w2 wrongly.
  EXPECT_EQ(Read(f), wavs[2].pcm);
  ASSERT_NE(f.NextSample(), nullptr);
  EXPECT_EQ(Read(f), wavs[3].pcm);
  EXPECT_EQ(f.NextSample(), nullptr);
}

// Bytes worked out by hand from the tables: 18 bytes 0x10..0x21, flags 0x1D (16 blocks of one byte
// in row 2, inversion, substitution, key on the first four words).
TEST_F(KxmFileTest, HandScrambledRecordDecodes) {
  // These bytes do not come from the writer, so an error that writer and reader share cannot hide
  // here. With 16 blocks of one byte, the last two bytes are the tail outside the blocks.
  const uint8_t stored[18] = {0x5C, 0xE4, 0xCD, 0x2F, 0x34, 0xE5, 0x57, 0x3B, 0x6F,
                              0x6E, 0x84, 0x49, 0xDE, 0xFF, 0xB8, 0x1D, 0xF5, 0x1A};
  // The 28-byte header in little-endian order: tag, version 0x30000 at 4, flags 0x1D at 8, record
  // count 1 at 12 and the record offset 28 at 16.
  Bytes file = {'M', '3', '0', 0, 0, 0, 3, 0, 0x1D, 0, 0, 0, 1, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // One record is 52 bytes: the name fills the first 32, and the sizes and codec follow at the
  // offsets set below. The sample data start right behind it, at byte 28 + 52 = 80.
  Bytes record(52, 0);
  std::memcpy(record.data(), "hand", 4);
  record[32] = 18;    // stored size
  record[36] = 0x02;  // codec 0x10002
  record[38] = 0x01;
  record[48] = 18;  // decoded size
  file.insert(file.end(), record.begin(), record.end());
  file.insert(file.end(), stored, stored + 18);
  KxmFile f;
  ASSERT_EQ(f.Open(Write(file).c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  Bytes expected;
  for (int i = 0; i < 18; ++i) expected.push_back(static_cast<uint8_t>(0x10 + i));
  EXPECT_EQ(Read(f), expected);
}

TEST_F(KxmFileTest, EmptySamplesAndFullLengthNames) {
  // The name fills its 32-byte field completely, so the reader has to add the terminator itself,
  // in a buffer of at least 33 characters.
  std::string longName(32, 'n');
  std::vector<assets::KxmSample> samples = {{"empty", KXM_CODEC_PCM, 0, 0, 0, {}},
                                            {longName, KXM_CODEC_RAW_PCM, 0, 1, 0, Pattern(8, 1)}};
  KxmFile f;
  ASSERT_EQ(f.Open(Write(assets::BuildKxmM30(samples, 0x1F)).c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  // Old content in the vector shows that a successful read of an empty sample clears it.
  Bytes data(5, 1);
  plat::WaveFormat format;
  EXPECT_EQ(f.ReadSample(data, format), 1);
  EXPECT_TRUE(data.empty());
  const KxmSampleInfo* s = f.NextSample();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s->szName), longName);  // no terminator in the file
  bool ok = false;
  EXPECT_EQ(Read(f, nullptr, &ok), Pattern(8, 1));
  EXPECT_EQ(f.ReadSample(data, format), 0);  // the data were taken already
}

// A stored size of 0 gives no data and success before the codec is looked at, so even a codec the
// reader does not know leaves the walk going.
TEST_F(KxmFileTest, EmptySampleSucceedsWhateverItsCodec) {
  // The decoded size is not checked either: 0x2FFFF states 100 bytes and the last case almost 4
  // GB, though nothing is stored.
  const struct {
    uint32_t codec;
    uint32_t decodedSize;
  } cases[] = {{KXM_CODEC_PCM, 0},   {KXM_CODEC_RAW_PCM, 0}, {KXM_CODEC_OGG, 0}, {0x2FFFF, 100}, {0x30000, 0}, {0, 0},
               {0x10003, 0xFFFFFFF0}};
  for (const auto& c : cases) {
    std::vector<assets::KxmSample> samples = {{"empty", c.codec, 0, 0, c.decodedSize, {}},
                                              {"next", KXM_CODEC_RAW_PCM, 0, 1, 0, Pattern(20, 5)}};
    KxmFile f;
    ASSERT_EQ(f.Open(Write(assets::BuildKxmM30(samples, 0x1F)).c_str(), 0.0f), 1);
    ASSERT_NE(f.FirstSample(), nullptr);
    Bytes data(5, 1);
    plat::WaveFormat format;
    EXPECT_EQ(f.ReadSample(data, format), 1) << std::hex << c.codec;
    EXPECT_TRUE(data.empty()) << std::hex << c.codec;
    EXPECT_EQ(f.ReadSample(data, format), 0) << std::hex << c.codec;  // taken already
    ASSERT_NE(f.NextSample(), nullptr) << std::hex << c.codec;
    EXPECT_EQ(Read(f), Pattern(20, 5)) << std::hex << c.codec;
  }
}

// Faulty files: each is refused (or its walk ends) without reading outside the file.
TEST_F(KxmFileTest, SizesAndOffsetsAreBoundedByTheFile) {
  const Bytes good = assets::BuildKxmM30({{"a", KXM_CODEC_RAW_PCM, 0, 0, 0, Pattern(40, 1)}}, 0);
  // Changes one 32-bit field in a copy of the good file, so each case has a single fault. Offsets
  // below 28 lie in the header, and 28 + n is byte n of the only record.
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    ByteWriter(b).U32At(at, value);
    return b;
  };
  KxmFile f;
  // The header itself.
  EXPECT_EQ(f.Open(Write(Bytes(good.begin(), good.begin() + 20)).c_str(), 0.0f), 0);
  EXPECT_EQ(f.Open(Write(patched(4, 0x2FFFF)).c_str(), 0.0f), 0);      // M30 version below 0x30000
  EXPECT_EQ(f.Open(Write(patched(16, 0x7FFFFFF0)).c_str(), 0.0f), 0);  // records beyond the end
  // A stored size past the end ends the walk.
  ASSERT_EQ(f.Open(Write(patched(28 + 32, 41)).c_str(), 0.0f), 1);
  // Open still succeeds, since a record's stored size is checked when the walk reaches it. The
  // file ends with 40 data bytes, so 41 is one too many.
  EXPECT_EQ(f.FirstSample(), nullptr);
  // A count larger than the records there ends at the end of the file.
  ASSERT_EQ(f.Open(Write(patched(12, 0xFFFFFFFF)).c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  EXPECT_EQ(f.NextSample(), nullptr);
  // Unknown codec, and a decoded size that does not match.
  bool ok = true;
  // The codec matters here because 40 bytes are stored; an empty sample with this codec would
  // succeed.
  ASSERT_EQ(f.Open(Write(patched(28 + 36, 0x30000)).c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  Read(f, nullptr, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(f.Open(Write(patched(28 + 48, 39)).c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  Read(f, nullptr, &ok);
  EXPECT_FALSE(ok);
  // An absurd decoded size is refused rather than allocated.
  ASSERT_EQ(f.Open(Write(patched(28 + 48, 0xFFFFFFF0)).c_str(), 0.0f), 1);
  ASSERT_NE(f.FirstSample(), nullptr);
  Read(f, nullptr, &ok);
  EXPECT_FALSE(ok);
  // The older form's section offsets.
  Bytes old = assets::BuildKxmOld("KXM", {{"a", m_mono, Pattern(20, 1)}}, {}, 0);
  // Offset 8 of the older header holds a section offset. 65536 lies far behind the end of this
  // small file, and Open itself refuses it.
  ByteWriter(old).U32At(8, 0x10000);
  EXPECT_EQ(f.Open(Write(old).c_str(), 0.0f), 0);
}

TEST_F(KxmFileTest, DecodedSizesMustMatchWhatTheCodecGives) {
  const Bytes pcm = Pattern(100, 4);
  const auto tone = assets::MakeTone(500.0, 3000, 44100, 1, 9000.0);
  const Bytes ogg = assets::EncodeOggVorbis(tone, 1, 44100);
  // The PCM sizes miss by one byte, the Ogg sizes by one 16-bit sample. "pcm-format-only" fails
  // because its stored size is not 0, unlike a truly empty sample. The last two state no size, so
  // their failure has to come from decoding.
  std::vector<assets::KxmSample> samples = {
      {"pcm-short", KXM_CODEC_PCM, 0, 0, 99, assets::PcmWithFormat(m_mono, pcm)},
      {"pcm-long", KXM_CODEC_PCM, 0, 1, 101, assets::PcmWithFormat(m_mono, pcm)},
      {"pcm-format-only", KXM_CODEC_PCM, 0, 2, 0, assets::PcmWithFormat(m_mono, {})},
      {"ogg-short", KXM_CODEC_OGG, 0, 3, static_cast<uint32_t>(tone.size() * 2 - 2), ogg},
      {"ogg-long", KXM_CODEC_OGG, 0, 4, static_cast<uint32_t>(tone.size() * 2 + 2), ogg},
      {"ogg-garbage", KXM_CODEC_OGG, 0, 5, 0, Pattern(500, 3)},
      {"ogg-cut", KXM_CODEC_OGG, 0, 6, 0, Bytes(ogg.begin(), ogg.begin() + 60)},
  };
  KxmFile f;
  ASSERT_EQ(f.Open(Write(assets::BuildKxmM30(samples, 0)).c_str(), 0.0f), 1);
  for (const KxmSampleInfo* s = f.FirstSample(); s; s = f.NextSample()) {
    bool ok = true;
    Read(f, nullptr, &ok);
    EXPECT_FALSE(ok) << s->szName;
  }
}

TEST(PcmChunkListTest, GathersAcrossChunksInOrder) {
  PcmChunkList list;
  uint32_t total = 0;
  for (int round = 0; round < 5; ++round) {
    uint32_t free = 0;
    uint8_t* p = list.GetFree(&free);
    ASSERT_NE(p, nullptr);
    // GetFree may offer less than 20000 bytes, so the total is summed from what was really
    // written. Commit gets the used count, which may be smaller than the room offered.
    uint32_t n = std::min<uint32_t>(free, 20000);
    // Each byte holds its overall position modulo 256, for example 0x20 at position 20000, so a
    // gap or a swap at a chunk border shows after Join.
    for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(total + i);
    list.Commit(n);
    total += n;
  }
  EXPECT_EQ(list.GetTotal(), total);
  const std::vector<uint8_t> joined = list.Join();
  ASSERT_EQ(joined.size(), total);
  for (uint32_t i = 0; i < total; ++i) ASSERT_EQ(joined[i], static_cast<uint8_t>(i)) << i;
  EXPECT_TRUE(PcmChunkList().Join().empty());
}

}  // namespace
