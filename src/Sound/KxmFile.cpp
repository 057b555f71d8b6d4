// KxmFile: directory walking, descrambling and decoding of .kxm sample files.
#include "Sound/KxmFile.h"

#include <cstring>
#include <memory>
#include <new>

#include "Sound/SampleCodec.h"

using kxm::TagIs;

// Checks a sample file's header, then walks its records one at a time and hands out their data
// descrambled or decoded. A successful Open comes first, then FirstSample, then NextSample until
// it returns null; in between, ReadSample or ReadSampleRaw can take the current record's data
// once. m_uPos mirrors the file position, and reads and seeks go through ReadBytes and SeekTo,
// which keep it within m_uFileSize. In the WAV section the inversion state runs on between
// samples, so their data must pass the descrambler in file order.
int KxmFile::Open(const char* path, float chartVersion) {
  Close();
  if (!path || !RawFile::OpenRead(path)) return 0;
  m_uFileSize = RawFile::GetSize();
  m_uPos = 0;
  // SeekTo passes offsets as int32_t, so larger files are refused. The tag must be read before the
  // header, which starts right behind it.
  if (m_uFileSize > 0x7FFFFFFF || !IdentifyVersion(chartVersion) || !ReadHeader()) {
    Close();
    return 0;
  }
  return 1;
}

// The version from the tag and the chart's version; the older form's scramble flags follow from it.
int KxmFile::IdentifyVersion(float chartVersion) {
  if (!ReadBytes(m_Tag, kxm::kTagSize)) return 0;
  // This tag overrides the chart's version. The flags stay unset here because ReadHeader takes
  // them from the file.
  if (TagIs(m_Tag, "M30")) {
    m_uVersion = KXM_VERSION_M30;
    return 1;
  }
  if (chartVersion == 0.0f) {
    if (TagIs(m_Tag, "OMC"))
      m_uVersion = KXM_VERSION_OMC;
    else if (TagIs(m_Tag, "KXM"))
      m_uVersion = KXM_VERSION_KXM;
    else
      return 0;
  } else {
    // The tag's letters no longer matter here: chart version 2.8 gives 0x20008, hence 17 blocks
    // plus inversion.
    m_uVersion = kxm::VersionForChart(chartVersion);
    if (m_uVersion == 0) return 0;
  }
  m_uFlags = kxm::ScrambleFlagsForVersion(m_uVersion);
  return 1;
}

int KxmFile::ReadHeader() {
  if (m_uVersion >= KXM_VERSION_M30) {
    uint8_t h[kxm::kM30HeaderSize - kxm::kTagSize];
    if (!ReadBytes(h, sizeof(h))) return 0;
    ByteReader in(h, sizeof h);
    const kxm::M30Header header = ::ReadRecord<kxm::M30Header>(in);
    if (header.version < KXM_VERSION_M30) return 0;
    m_uFlags = header.flags;
    m_uSampleCount = header.sampleCount;
    m_uFirstOffset = header.firstOffset;
    // An offset equal to the file size passes; if samples are claimed there, reading the first
    // record fails.
    return m_uFirstOffset <= m_uFileSize ? 1 : 0;
  }
  uint8_t h[kxm::kOldHeaderSize - kxm::kTagSize];
  if (!ReadBytes(h, sizeof(h))) return 0;
  ByteReader in(h, sizeof h);
  const kxm::OldHeader header = ::ReadRecord<kxm::OldHeader>(in);
  m_uWavCount = header.wavCount;
  m_uOggCount = header.oggCount;
  m_uWavOffset = header.wavOffset;
  m_uOggOffset = header.oggOffset;
  // An empty section may name any offset, since the walk tests the count before it seeks.
  if ((m_uWavCount && m_uWavOffset > m_uFileSize) || (m_uOggCount && m_uOggOffset > m_uFileSize)) return 0;
  return 1;
}

void KxmFile::Close() {
  RawFile::Close();
  // Version 0 makes FirstSample return null until another Open succeeds.
  m_uVersion = m_uFlags = m_uSampleCount = m_uFirstOffset = 0;
  m_uWavCount = m_uOggCount = 0;
  m_uWavOffset = m_uOggOffset = 0;
  m_uFileSize = m_uPos = 0;
  m_bHaveSample = m_bDataPending = false;
  m_iSection = SECTION_NONE;
  m_uIndex = 0;
  m_Sample = KxmSampleInfo{};
  m_WavFormat = plat::WaveFormat{};
}

int KxmFile::SeekTo(uint32_t offset) {
  // The end of the file is a valid target: skipping the last sample lands there.
  if (offset > m_uFileSize || !RawFile::SeekSet(static_cast<int32_t>(offset))) return 0;
  m_uPos = offset;
  return 1;
}

int KxmFile::ReadBytes(void* buffer, uint32_t n) {
  if (n == 0) return 1;
  // Comparing with the remaining bytes avoids the overflow that m_uPos + n could have; m_uPos
  // never exceeds m_uFileSize.
  if (n > m_uFileSize - m_uPos || !RawFile::ReadExact(buffer, n)) return 0;
  m_uPos += n;
  return 1;
}

void KxmFile::ResetInversion() {
  m_byInvState = kxm::kInitialInversionState;
  m_uInvCounter = 0;
}

const KxmSampleInfo* KxmFile::FirstSample() {
  m_bHaveSample = m_bDataPending = false;
  m_uIndex = 0;
  if (m_uVersion >= KXM_VERSION_M30) {
    m_iSection = SECTION_M30;
    if (m_uSampleCount == 0 || !SeekTo(m_uFirstOffset)) return nullptr;
    return ReadRecord();
  }
  if (m_uVersion == 0) return nullptr;
  // A new walk must restart the inversion, or state left by an earlier walk would garble the first
  // WAV sample.
  ResetInversion();
  if (m_uWavCount == 0) return EnterOggSection();
  m_iSection = SECTION_WAV;
  if (!SeekTo(m_uWavOffset)) return nullptr;
  return ReadRecord();
}

const KxmSampleInfo* KxmFile::EnterOggSection() {
  m_iSection = SECTION_OGG;
  // Numbering restarts at 0, so an index identifies a sample only together with its bank.
  m_uIndex = 0;
  if (m_uOggCount == 0 || !SeekTo(m_uOggOffset)) return nullptr;
  return ReadRecord();
}

const KxmSampleInfo* KxmFile::NextSample() {
  if (!m_bHaveSample) return nullptr;
  // Unread data lie between this record and the next, so they must be passed first.
  if (m_bDataPending && !SkipSample()) {
    m_bHaveSample = false;
    return nullptr;
  }
  m_bHaveSample = false;
  ++m_uIndex;
  switch (m_iSection) {
    case SECTION_M30:
      return m_uIndex < m_uSampleCount ? ReadRecord() : nullptr;
    case SECTION_WAV:
      // The Ogg section is found by its own offset, not by where the last WAV sample ended.
      return m_uIndex < m_uWavCount ? ReadRecord() : EnterOggSection();
    case SECTION_OGG:
      return m_uIndex < m_uOggCount ? ReadRecord() : nullptr;
    default:
      return nullptr;
  }
}

// Reads the record of the current section at the current position. A record whose data would
// run past the end of the file ends the walk.
const KxmSampleInfo* KxmFile::ReadRecord() {
  KxmSampleInfo s;
  // The WAV entry is the largest of the three record sizes (56, 52 and 36 bytes), so one buffer
  // serves them all.
  uint8_t r[kxm::kWavEntrySize];
  const uint32_t size = m_iSection == SECTION_M30   ? kxm::kM30RecordSize
                        : m_iSection == SECTION_WAV ? kxm::kWavEntrySize
                                                    : kxm::kOggEntrySize;
  if (!ReadBytes(r, size)) return nullptr;
  ByteReader in(r, size);
  in.Read(s.szName, kxm::kNameSize);
  // A name may fill all 32 bytes without a terminator.
  s.szName[kxm::kNameSize] = 0;
  if (m_iSection == SECTION_M30) {
    const kxm::M30Record record = ::ReadRecord<kxm::M30Record>(in);
    s.uStoredSize = record.storedSize;
    s.uCodec = record.codec;
    s.uBank = record.bank;
    s.uIndex = record.index;
    s.uDecodedSize = record.decodedSize;
  } else if (m_iSection == SECTION_WAV) {
    const uint8_t* format = in.Take(kxm::kWaveFormatField);
    // The format is kept beside the record until ReadSample returns it, because the data that
    // follow are bare samples.
    m_WavFormat = plat::WaveFormat::Parse(format);
    s.uStoredSize = in.U32();
    s.uCodec = KXM_CODEC_RAW_PCM;
    s.uBank = 0;
    s.uIndex = m_uIndex;
    s.uDecodedSize = s.uStoredSize;
  } else {
    s.uStoredSize = in.U32();
    s.uCodec = KXM_CODEC_OGG;
    s.uBank = KXM_BANK_MUSIC;
    s.uIndex = m_uIndex;
    s.uDecodedSize = 0;
  }
  // The position is now just past the record: at 900 in a 1,000-byte file, a stored size of 100
  // passes and 101 does not.
  if (s.uStoredSize > m_uFileSize - m_uPos) return nullptr;
  m_Sample = s;
  m_bHaveSample = true;
  m_bDataPending = true;
  return &m_Sample;
}

int KxmFile::SkipSample() {
  if (!m_bHaveSample) return 0;
  if (!m_bDataPending) return 1;
  // The WAV section's inversion state runs from sample to sample, so a skipped sample still goes
  // through the descrambler; the samples after it would not decode otherwise.
  if (m_iSection == SECTION_WAV && (m_uFlags & kxm::kScrambleInvert) && m_Sample.uStoredSize) {
    // The bytes are discarded; only the advance of the inversion state and counter matters.
    std::vector<uint8_t> data;
    return ReadStoredData(data) ? 1 : 0;
  }
  // The sum cannot overflow, because ReadRecord checked the size against the rest of the file.
  if (!SeekTo(m_uPos + m_Sample.uStoredSize)) return 0;
  m_bDataPending = false;
  return 1;
}

// Reads the current record's stored data and undoes the scrambling (the Ogg section is plain).
// The size was checked against the file when the record was read.
bool KxmFile::ReadStoredData(std::vector<uint8_t>& out) {
  const uint32_t n = m_Sample.uStoredSize;
  out.resize(n);
  if (!ReadBytes(out.data(), n)) {
    out.clear();
    return false;
  }
  // The position is already at the next record, so leaving this set would make NextSample skip the
  // same length twice.
  m_bDataPending = false;
  // Each M30 sample starts from the initial state, which is why those samples can be skipped with
  // a plain seek.
  if (m_iSection == SECTION_M30) ResetInversion();
  if (m_iSection != SECTION_OGG && !Descramble(out.data(), n)) {
    out.clear();
    return false;
  }
  return true;
}

bool KxmFile::Descramble(uint8_t* data, uint32_t n) {
  // 1. Block reordering: the i-th stored block goes to block position T[n mod blocks][i].
  const uint32_t blocks = (m_uFlags & kxm::kScrambleBlocks16) ? 16 : (m_uFlags & kxm::kScrambleBlocks17) ? 17 : 0;
  if (blocks && n >= blocks) {
    // With 16 blocks and n = 100, size is 6 and row is 4: 96 bytes are reordered and the last 4
    // stay in place.
    const uint32_t size = n / blocks;
    const uint32_t row = n % blocks;
    std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[size * blocks]);
    if (!stored) return false;  // the sample fails rather than being handed on half undone
    // The blocks are written back over data, so without a copy some would be overwritten before
    // they were moved.
    std::memcpy(stored.get(), data, size * blocks);
    for (uint32_t i = 0; i < blocks; ++i) {
      uint32_t to = blocks == 16 ? kxm::kBlockOrder16[row][i] : kxm::kBlockOrder17[row][i];
      std::memcpy(data + to * size, stored.get() + i * size, size);
    }
  }
  // 2. Running bit inversion; after every eighth byte the state becomes that byte as stored.
  if (m_uFlags & kxm::kScrambleInvert) {
    for (uint32_t i = 0; i < n; ++i) {
      // Kept before inverting, because the next state is the byte as it was, not the result.
      const uint8_t stored = data[i];
      // State bits are used from the top: a state of 0x80 inverts only the first of its eight
      // bytes.
      if ((m_byInvState >> (7 - m_uInvCounter)) & 1) data[i] = static_cast<uint8_t>(~stored);
      // The counter survives the end of a sample: after a 10-byte first WAV sample it is 2, and
      // the next sample begins with bit 5.
      if (++m_uInvCounter == 8) {
        m_uInvCounter = 0;
        m_byInvState = stored;
      }
    }
  }
  // 3. Byte substitution.
  if (m_uFlags & kxm::kScrambleSubstitute)
    for (uint32_t i = 0; i < n; ++i) data[i] = kxm::kSubstitution[data[i]];
  // 4. Key mixing of every whole 32-bit word.
  if (m_uFlags & kxm::kScrambleKey)
    for (uint32_t i = 0; i + 4 <= n; i += 4)
      for (uint32_t j = 0; j < 4; ++j) data[i + j] ^= kxm::kWordKey[j];
  return true;
}

int KxmFile::ReadSampleRaw(std::vector<uint8_t>& out) {
  out.clear();
  if (!m_bHaveSample || !m_bDataPending) return 0;
  if (m_Sample.uStoredSize == 0) {
    // Nothing is left to read, and a second call for this record returns 0.
    m_bDataPending = false;
    return 1;
  }
  return ReadStoredData(out) ? 1 : 0;
}

int KxmFile::ReadSample(std::vector<uint8_t>& out, plat::WaveFormat& format) {
  out.clear();
  if (!m_bHaveSample || !m_bDataPending) return 0;
  const KxmSampleInfo& s = m_Sample;
  // An empty sample is no data and success, whatever codec its record names.
  if (s.uStoredSize == 0) return ReadSampleRaw(out);
  const bool isOgg = s.uCodec >= KXM_CODEC_OGG && s.uCodec <= KXM_CODEC_OGG_LAST;
  // An unknown codec or an excessive size is refused before any read, so the data stay pending and
  // NextSample can still skip them.
  if (s.uCodec != KXM_CODEC_RAW_PCM && s.uCodec != KXM_CODEC_PCM && !isOgg) return 0;
  if (s.uDecodedSize > kMaxDecodedSampleSize) return 0;
  std::vector<uint8_t> stored;
  // From here the data count as read even if decoding fails, so the walk can go on.
  if (!ReadSampleRaw(stored)) return 0;
  if (s.uCodec == KXM_CODEC_RAW_PCM) {
    if (s.uDecodedSize && s.uDecodedSize != stored.size()) return 0;
    format = m_WavFormat;
    out = std::move(stored);
    return 1;
  }
  PcmCodec pcm;
  OggCodec ogg;
  SampleCodec& codec = isOgg ? static_cast<SampleCodec&>(ogg) : pcm;
  plat::WaveFormat decoded;
  const uint32_t n = codec.Decode(stored.data(), static_cast<uint32_t>(stored.size()), out, s.uDecodedSize, &decoded);
  // The codecs accept output shorter than the capacity, but a named size must match exactly: 4,000
  // bytes for a record naming 4,096 fail.
  if (n == 0 || (s.uDecodedSize && n != s.uDecodedSize)) {
    out.clear();
    return 0;
  }
  // Set only on success, so a failed decode leaves the caller's format untouched.
  format = decoded;
  return 1;
}
