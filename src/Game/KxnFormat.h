// The .kxn chart format: header layout, package and event bits, and the check-word table that the
// chart reader, the assets writer and the test server share.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ByteStream/ByteStream.h"

namespace kxn {

constexpr uint32_t kHeaderSize = 300;
constexpr int kDifficulties = 3;
constexpr uint32_t kMaxMeasures = 300;  // the most measures of a difficulty, and its highest package measure
constexpr uint32_t kPackageHead = 8;    // measure, channel, event count
constexpr uint32_t kMaxEvents = 192;    // events of one package
constexpr uint32_t kTicksPerMeasure = 192;
constexpr uint32_t kChannels = 34;  // 0 length, 1 tempo, 2..8 lanes, 9..33 background
constexpr int kLanes = 7;
constexpr int kBgLists = 25;
constexpr uint32_t kBankSize = 1000;  // samples per bank; slot = (number - 1) + 1000 x bank

// Header offsets.
constexpr uint32_t OFS_SONG_ID = 0;
constexpr uint32_t OFS_TAG = 4;
constexpr uint32_t OFS_VERSION = 8;
constexpr uint32_t OFS_GENRE = 12;
constexpr uint32_t OFS_BPM = 16;
constexpr uint32_t OFS_LEVELS = 20;      // 3 x 16-bit
constexpr uint32_t OFS_NOTE_COUNT = 40;  // 3 x 32-bit
constexpr uint32_t OFS_MEASURE_COUNT = 52;
constexpr uint32_t OFS_PACKAGE_COUNT = 64;
constexpr uint32_t OFS_CHECK_WORD = 76;
constexpr uint32_t OFS_PREVIEW_SIZE = 100;
constexpr uint32_t OFS_TITLE = 108;
constexpr uint32_t OFS_ARTIST = 172;
constexpr uint32_t OFS_MAKER = 204;
constexpr uint32_t OFS_SAMPLE_FILE = 236;
constexpr uint32_t OFS_COVER_SIZE = 268;
constexpr uint32_t OFS_PLAY_TIME = 272;
constexpr uint32_t OFS_PACKAGE_OFFSET = 284;
constexpr uint32_t OFS_COVER_OFFSET = 296;

constexpr uint32_t kTitleSize = 64;
constexpr uint32_t kArtistSize = 32;
constexpr uint32_t kMakerSize = 32;
constexpr uint32_t kSampleFileSize = 32;

// Note-event bits.
constexpr uint32_t NOTE_SAMPLE_MASK = 0xFFF;
constexpr uint32_t NOTE_TAIL_BIT = 1u << 24;  // set on tails (kind 3) and on kind 1
constexpr uint32_t NOTE_LONG_BIT = 1u << 25;
constexpr uint32_t NOTE_BANK_BIT = 1u << 26;   // second bank: the Ogg samples
constexpr uint32_t NOTE_MOVED_BIT = 1u << 31;  // used only while retiming

constexpr uint32_t SampleNumber(uint32_t v) { return v & NOTE_SAMPLE_MASK; }
constexpr uint32_t NotePan(uint32_t v) { return (v >> 16) & 0xF; }
constexpr uint32_t NoteVolume(uint32_t v) { return (v >> 20) & 0xF; }
constexpr uint32_t LongKind(uint32_t v) { return (v >> 24) & 3; }
constexpr uint32_t SampleBank(uint32_t v) { return (v >> 26) & 1; }
constexpr bool IsHead(uint32_t v) { return LongKind(v) == 2; }
constexpr bool IsTailForPlay(uint32_t v) { return (v & NOTE_TAIL_BIT) != 0; }
// The song-sample slot of an event: 0..1999 for sample numbers 1..1000.
constexpr int SampleSlot(uint32_t v) {
  return static_cast<int>(SampleNumber(v)) - 1 + static_cast<int>(kBankSize * SampleBank(v));
}
// A sample number that names a slot of its bank.
constexpr bool IsValidSampleNumber(uint32_t v) { return SampleNumber(v) >= 1 && SampleNumber(v) <= kBankSize; }

// The eight check words of the header test, chosen by the song id's low three bits. A check word
// whose high half is (low half XOR this word) marks a chart that must not be played.
constexpr uint16_t kCheckWords[8] = {0x5A3C, 0x1E97, 0xC46B, 0x2D58, 0x93F1, 0x6B0E, 0xE725, 0x38CD};

// The version code of the header test: ceil(version x 10 - 0.9) as a 32-bit integer, of which
// the low 16 bits count (so a negative code wraps); 0 for a version that is not a number or whose
// code lies outside 32 bits (such charts skip the test).
inline uint16_t VersionCode(float version) {
  const double code = std::ceil(static_cast<double>(version) * 10.0 - 0.9);
  if (!(code >= -2147483648.0 && code <= 2147483647.0)) return 0;
  return static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(code)));
}
// The low half that a check word of that code must carry to match (code 27 or more).
constexpr uint16_t CheckLowHalf(uint16_t code) { return code <= 28 ? 27 : code; }
// True when the check word has the marking form for this song id and version code.
constexpr bool CheckWordMatches(uint32_t checkWord, uint32_t songId, uint16_t code) {
  const uint16_t low = static_cast<uint16_t>(checkWord & 0xFFFF);
  const uint16_t high = static_cast<uint16_t>(checkWord >> 16);
  return code >= 27 && low == CheckLowHalf(code) && static_cast<uint16_t>(high ^ kCheckWords[songId & 7]) == low;
}

// The head of a package: its measure, channel and event count; count x 4 bytes of events follow.
struct PackageHead {
  uint32_t measure = 0;
  uint16_t channel = 0;
  uint16_t count = 0;

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& h) {
    Field(s, h.measure);
    Field(s, h.channel);
    Field(s, h.count);
  }
};

// A text of fixed width: the bytes up to the first NUL within the field, never past it.
inline std::string_view FieldText(const uint8_t* p, uint32_t width) {
  const void* nul = std::memchr(p, 0, width);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : width;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}
// True when the field holds its terminator.
inline bool FieldTerminated(const uint8_t* p, uint32_t width) { return std::memchr(p, 0, width) != nullptr; }

// Read access to a 300-byte header (a chart's own, or the catalogue's copy).
class HeaderView {
 public:
  explicit HeaderView(const uint8_t* header) : m_p(header) {}
  uint32_t SongId() const { return In().U32At(OFS_SONG_ID); }
  float Version() const { return In().F32At(OFS_VERSION); }
  uint16_t Genre() const { return In().U16At(OFS_GENRE); }
  float Bpm() const { return In().F32At(OFS_BPM); }
  uint16_t Level(int d) const { return In().U16At(OFS_LEVELS + 2 * d); }
  uint32_t NoteCount(int d) const { return In().U32At(OFS_NOTE_COUNT + 4 * d); }
  uint32_t MeasureCount(int d) const { return In().U32At(OFS_MEASURE_COUNT + 4 * d); }
  uint32_t PackageCount(int d) const { return In().U32At(OFS_PACKAGE_COUNT + 4 * d); }
  uint32_t CheckWord() const { return In().U32At(OFS_CHECK_WORD); }
  uint32_t PreviewSize() const { return In().U32At(OFS_PREVIEW_SIZE); }
  std::string_view Title() const { return FieldText(m_p + OFS_TITLE, kTitleSize); }
  std::string_view Artist() const { return FieldText(m_p + OFS_ARTIST, kArtistSize); }
  std::string_view Maker() const { return FieldText(m_p + OFS_MAKER, kMakerSize); }
  std::string_view SampleFile() const { return FieldText(m_p + OFS_SAMPLE_FILE, kSampleFileSize); }
  bool SampleFileTerminated() const { return FieldTerminated(m_p + OFS_SAMPLE_FILE, kSampleFileSize); }
  uint32_t CoverSize() const { return In().U32At(OFS_COVER_SIZE); }
  uint32_t PlayTime(int d) const { return In().U32At(OFS_PLAY_TIME + 4 * d); }
  uint32_t PackageOffset(int d) const { return In().U32At(OFS_PACKAGE_OFFSET + 4 * d); }
  uint32_t CoverOffset() const { return In().U32At(OFS_COVER_OFFSET); }
  // "kxn" and its NUL, letter case ignored.
  bool TagIsKxn() const {
    const uint8_t* t = m_p + OFS_TAG;
    return (t[0] | 0x20) == 'k' && (t[1] | 0x20) == 'x' && (t[2] | 0x20) == 'n' && t[3] == 0;
  }

 private:
  ByteReader In() const { return ByteReader(m_p, kHeaderSize); }

  const uint8_t* m_p;
};

}  // namespace kxn
