// KxmWriter: builds .kxm sample files of every variant (M30 records with PCM, raw data or Ogg; the
// older form with its WAV and Ogg sections), scrambled by any flag set; tones and Ogg encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Audio.h"
#include "Sound/KxmFormat.h"
#include "assets/HostFile.h"

namespace assets {

// One M30 sample record with its plain data (for codec 0x10001 the data start with the format;
// PcmWithFormat builds them).
struct KxmSample {
  std::string name;          // cut to 32 bytes; a 32-byte name has no terminator
  uint32_t codec = 0x10002;  // 0x10001 PCM with format, 0x10002 raw PCM, 0x20000.. Ogg Vorbis
  uint32_t bank = 0;         // 0x80000000 music bank, 0 key sounds
  uint32_t index = 0;
  uint32_t decodedSize = 0;  // 0 = unknown
  Bytes data;
};

struct KxmWavEntry {
  std::string name;
  plat::WaveFormat format;
  Bytes pcm;
};

struct KxmOggEntry {
  std::string name;
  Bytes ogg;
};

// Applies the scramble steps that the reader undoes. The inversion state runs on from one call to
// the next (the older form's WAV section); Reset starts it again (every M30 sample).
class KxmScrambler {
 public:
  explicit KxmScrambler(uint32_t flags) : m_flags(flags) { Reset(); }
  void Reset();
  Bytes Scramble(const Bytes& plain);

 private:
  uint32_t m_flags;
  uint8_t m_state = 0;
  uint32_t m_counter = 0;
};

Bytes BuildKxmM30(const std::vector<KxmSample>& samples, uint32_t flags);
// tag "OMC" or "KXM"; the WAV section is scrambled with flags, the Ogg section is plain.
Bytes BuildKxmOld(const std::string& tag, const std::vector<KxmWavEntry>& wavs, const std::vector<KxmOggEntry>& oggs,
                  uint32_t flags);

// The stored data of codec 0x10001: the 18-byte format record, then the samples.
Bytes PcmWithFormat(const plat::WaveFormat& format, const Bytes& pcm);

// A sine tone (interleaved 16-bit samples, the same on every channel) with short fades at both ends.
std::vector<int16_t> MakeTone(double frequency, uint32_t frames, uint32_t rate, int channels, double amplitude,
                              bool fade = true);
// A short jingle: notes of the given frequencies one after another.
std::vector<int16_t> MakeJingle(const std::vector<double>& notes, uint32_t framesPerNote, uint32_t rate, int channels,
                                double amplitude);
Bytes PcmBytes(const std::vector<int16_t>& samples);
Bytes PcmBytes8(const std::vector<int16_t>& samples);  // as unsigned 8-bit samples
// Encodes interleaved 16-bit samples as an Ogg Vorbis stream (libvorbisenc, variable bit rate).
Bytes EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, uint32_t rate, float quality = 0.3f);

}  // namespace assets
