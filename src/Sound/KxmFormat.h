// The .kxm sample-file format in its two forms, shared by the reader (KxmFile) and the assets
// writer (all integers little-endian):
// - M30: a 28-byte header {"M30", version, scramble flags, sample count, first record's offset, two
//   zero words}, then records of 52 bytes {name, stored size, codec, bank, index, decoded size},
//   each followed by its stored (scrambled) data;
// - the older form ("OMC", "KXM", or any tag for a chart's version): a 20-byte header {tag, WAV
//   count, Ogg count (16-bit), WAV section offset, Ogg section offset, file size}; the WAV section's
//   56-byte entries {name, wave format in 20 bytes, stored size} and their scrambled PCM, then the
//   Ogg section's 36-byte entries {name, stored size} and their plain Ogg Vorbis streams.
// The older form's scramble flags follow from its version (ScrambleFlagsForVersion).
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>

#include "Sound/KxmTables.h"
#include "ByteStream/ByteStream.h"

// Versions: major in the high 16 bits, minor in the low 16 bits.
constexpr uint32_t KXM_VERSION_M30 = 0x30000;
constexpr uint32_t KXM_VERSION_OMC = 0x20009;
constexpr uint32_t KXM_VERSION_KXM = 0x20000;

// Codecs of a sample record.
constexpr uint32_t KXM_CODEC_PCM = 0x10001;      // 18-byte wave format, then the samples
constexpr uint32_t KXM_CODEC_RAW_PCM = 0x10002;  // samples only
constexpr uint32_t KXM_CODEC_OGG = 0x20000;      // 0x20000 to 0x2FFFF: an Ogg Vorbis stream
constexpr uint32_t KXM_CODEC_OGG_LAST = 0x2FFFF;
constexpr uint32_t KXM_BANK_MUSIC = 0x80000000;  // bank bit: music (Ogg) bank, else key sounds

namespace kxm {

constexpr uint32_t kTagSize = 4;
constexpr uint32_t kM30HeaderSize = 28;
constexpr uint32_t kOldHeaderSize = 20;
constexpr uint32_t kNameSize = 32;
constexpr uint32_t kM30RecordSize = 52;
constexpr uint32_t kWavEntrySize = 56;
constexpr uint32_t kWaveFormatField = 20;  // the wave format's 18 bytes and two of padding
constexpr uint32_t kOggEntrySize = 36;
// Where the older form's header keeps its section offsets and the file size.
constexpr uint32_t OFS_OLD_WAV_OFFSET = 8;
constexpr uint32_t OFS_OLD_OGG_OFFSET = 12;
constexpr uint32_t OFS_OLD_FILE_SIZE = 16;

// The header of the M30 form after its tag.
struct M30Header {
  uint32_t version = KXM_VERSION_M30;
  uint32_t flags = 0;  // scramble flags
  uint32_t sampleCount = 0;
  uint32_t firstOffset = kM30HeaderSize;

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& h) {
    Field(s, h.version);
    Field(s, h.flags);
    Field(s, h.sampleCount);
    Field(s, h.firstOffset);
    Padding(s, 8);
  }
};

// The header of the older form after its tag.
struct OldHeader {
  uint16_t wavCount = 0, oggCount = 0;
  uint32_t wavOffset = 0, oggOffset = 0;
  uint32_t fileSize = 0;

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& h) {
    Field(s, h.wavCount);
    Field(s, h.oggCount);
    Field(s, h.wavOffset);
    Field(s, h.oggOffset);
    Field(s, h.fileSize);
  }
};

// An M30 record after its name.
struct M30Record {
  uint32_t storedSize = 0;
  uint32_t codec = 0;
  uint32_t bank = 0;
  uint32_t index = 0;
  uint32_t decodedSize = 0;  // 0 = unknown

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.storedSize);
    Field(s, r.codec);
    Field(s, r.bank);
    Field(s, r.index);
    Field(s, r.decodedSize);
  }
};

// The first three letters of a tag equal name (upper case), letter case ignored.
inline bool TagIs(const char* tag, const char* name) {
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(tag[i])) != name[i]) return false;
  return true;
}

// The version of an older-form file read for a chart of version 2.0 to 2.9 (2.9 gives 0x20009);
// 0 for any other chart version.
inline uint32_t VersionForChart(float chartVersion) {
  if (!(chartVersion >= 2.0f && chartVersion <= 2.9f)) return 0;
  const float v = chartVersion + 0.01f;
  const float whole = std::floor(v);
  return static_cast<uint32_t>(whole) * 0x10000 + static_cast<uint32_t>((v - whole) * 10.0f);
}

// The scramble flags of an older-form file of that version: 17 blocks from 0x20008, 16 blocks from
// 0x20006, and the running inversion from 0x20005.
constexpr uint32_t ScrambleFlagsForVersion(uint32_t version) {
  uint32_t flags = 0;
  if (version >= 0x20008)
    flags = kScrambleBlocks17;
  else if (version >= 0x20006)
    flags = kScrambleBlocks16;
  if (version >= 0x20005) flags |= kScrambleInvert;
  return flags;
}

}  // namespace kxm
