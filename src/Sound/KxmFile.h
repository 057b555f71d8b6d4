// KxmFile: the reader of .kxm sample files (the M30 form and the older directory form with its
// WAV and Ogg sections), undoing the scramble steps while reading and decoding samples to PCM.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Audio.h"
#include "Sound/KxmFormat.h"
#include "Utility/File.h"

// The current sample record, in the 52-byte M30 form for every variant.
struct KxmSampleInfo {
  char szName[33] = {};      // 32 bytes in the file, terminated here
  uint32_t uStoredSize = 0;  // bytes in the file
  uint32_t uCodec = 0;
  uint32_t uBank = 0;         // KXM_BANK_MUSIC or 0
  uint32_t uIndex = 0;        // index within its bank
  uint32_t uDecodedSize = 0;  // 0 = unknown

  bool IsMusicBank() const { return (uBank & KXM_BANK_MUSIC) != 0; }
};

class KxmFile : public RawFile {
 public:
  KxmFile() = default;

  // Opens the file for a chart of that version (0.0 for files that are not a song's); 1 or 0.
  int Open(const char* path, float chartVersion);
  const KxmSampleInfo* FirstSample();
  // Skips the current sample's data when they were not read; the next record or null at the end.
  const KxmSampleInfo* NextSample();
  // Reads, descrambles and decodes the current sample: 1 with out holding the PCM (empty for a
  // sample of size 0) and format its wave format, or 0 with out empty.
  int ReadSample(std::vector<uint8_t>& out, plat::WaveFormat& format);
  // Reads and descrambles without decoding (music tracks stay Ogg Vorbis in memory).
  int ReadSampleRaw(std::vector<uint8_t>& out);
  int SkipSample();
  void Close();

  uint32_t GetVersion() const { return m_uVersion; }
  uint32_t GetScrambleFlags() const { return m_uFlags; }

 private:
  enum Section { SECTION_NONE = 0, SECTION_M30 = 1, SECTION_WAV = 2, SECTION_OGG = 3 };

  int IdentifyVersion(float chartVersion);
  int ReadHeader();
  int SeekTo(uint32_t offset);
  int ReadBytes(void* buffer, uint32_t n);
  const KxmSampleInfo* ReadRecord();
  const KxmSampleInfo* EnterOggSection();
  bool ReadStoredData(std::vector<uint8_t>& out);
  bool Descramble(uint8_t* data, uint32_t n);  // false when memory runs out
  void ResetInversion();

  // Header of either form.
  char m_Tag[4] = {};
  uint32_t m_uFlags = 0;        // scramble flags
  uint32_t m_uSampleCount = 0;  // M30
  uint32_t m_uFirstOffset = 0;  // M30
  uint16_t m_uWavCount = 0, m_uOggCount = 0;
  uint32_t m_uWavOffset = 0, m_uOggOffset = 0;

  uint32_t m_uVersion = 0;
  uint32_t m_uFileSize = 0;
  uint32_t m_uPos = 0;           // current read position
  KxmSampleInfo m_Sample;        // the current record
  plat::WaveFormat m_WavFormat;  // the wave format of a WAV entry
  bool m_bHaveSample = false;
  int m_iSection = SECTION_NONE;
  uint32_t m_uIndex = 0;        // index within the section
  bool m_bDataPending = false;  // the current record's data have not been read or skipped
  uint8_t m_byInvState = 0;     // running inversion state and its bit counter
  uint32_t m_uInvCounter = 0;
};
