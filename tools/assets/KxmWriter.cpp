// KxmWriter: the .kxm writers, the scrambler and the tone and Ogg Vorbis helpers.
#include "assets/KxmWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "Sound/KxmFormat.h"

namespace assets {

namespace {

// Assembles sample files in memory and makes the audio that goes into them. Both file builders
// write a header, then names, sizes and data in sequence; the older form goes back to fill in its
// offsets and total size once they are known. Sample data pass through KxmScrambler, whose
// inversion state depends on what it has already processed, so the order of calls matters. Tones
// start as 16-bit samples and become PCM bytes or an Ogg stream.
void Append(Bytes& out, const Bytes& data) { out.insert(out.end(), data.begin(), data.end()); }

}  // namespace

void KxmScrambler::Reset() {
  m_state = kxm::kInitialInversionState;
  m_counter = 0;
}

// The reader's steps in reverse: key, substitution, inversion, then the block order.
Bytes KxmScrambler::Scramble(const Bytes& plain) {
  Bytes b = plain;
  const size_t n = b.size();
  // Only whole groups of four bytes are keyed; one to three bytes left over at the end pass
  // unchanged.
  if (m_flags & kxm::kScrambleKey)
    for (size_t i = 0; i + 4 <= n; i += 4)
      for (size_t j = 0; j < 4; ++j) b[i + j] ^= kxm::kWordKey[j];
  // Inverting the table makes the reader's lookup of a stored byte give back the plain one. This
  // relies on kSubstitution holding each byte value once.
  if (m_flags & kxm::kScrambleSubstitute) {
    uint8_t inverse[256];
    for (int i = 0; i < 256; ++i) inverse[kxm::kSubstitution[i]] = static_cast<uint8_t>(i);
    for (auto& v : b) v = inverse[v];
  }
  if (m_flags & kxm::kScrambleInvert) {
    for (auto& v : b) {
      // The state's bits are used from the top down, one per byte, and a 1 bit inverts that byte.
      // With state 0x80 and counter 0, only the first of the next eight bytes is inverted.
      if ((m_state >> (7 - m_counter)) & 1) v = static_cast<uint8_t>(~v);
      if (++m_counter == 8) {
        m_counter = 0;
        // Taking the state from the stored byte lets a reader derive it from the data alone. The
        // counter carries over too, so a call may end partway through a group of eight.
        m_state = v;  // the byte as it is stored
      }
    }
  }
  const size_t blocks = (m_flags & kxm::kScrambleBlocks16) ? 16 : (m_flags & kxm::kScrambleBlocks17) ? 17 : 0;
  // Data shorter than the block count keep their order, since a block would have no bytes. When
  // both block flags are set, 16 wins.
  if (blocks && n >= blocks) {
    // For 100 bytes in 16 blocks, size is 6 and row is 4: the remainder picks the order row, 96
    // bytes move, and the last 4 stay at the end because stored begins as a copy.
    const size_t size = n / blocks, row = n % blocks;
    Bytes stored = b;
    for (size_t i = 0; i < blocks; ++i) {
      size_t from = blocks == 16 ? kxm::kBlockOrder16[row][i] : kxm::kBlockOrder17[row][i];
      std::memcpy(stored.data() + i * size, b.data() + from * size, size);
    }
    b = std::move(stored);
  }
  return b;
}

Bytes BuildKxmM30(const std::vector<KxmSample>& samples, uint32_t flags) {
  Bytes out;
  ByteWriter w(out);
  w.Text("M30", kxm::kTagSize);
  kxm::M30Header header;
  header.flags = flags;
  header.sampleCount = static_cast<uint32_t>(samples.size());
  WriteRecord(w, header);
  KxmScrambler scrambler(flags);
  for (const KxmSample& s : samples) {
    w.Text(s.name, kxm::kNameSize);
    WriteRecord(w, kxm::M30Record{static_cast<uint32_t>(s.data.size()), s.codec, s.bank, s.index, s.decodedSize});
    // Restarting here makes each sample's bytes independent of the samples before it.
    scrambler.Reset();
    Append(out, scrambler.Scramble(s.data));
  }
  return out;
}

Bytes BuildKxmOld(const std::string& tag, const std::vector<KxmWavEntry>& wavs, const std::vector<KxmOggEntry>& oggs,
                  uint32_t flags) {
  Bytes out;
  ByteWriter w(out);
  w.Text(tag, kxm::kTagSize);
  kxm::OldHeader header;
  header.wavCount = static_cast<uint16_t>(wavs.size());
  header.oggCount = static_cast<uint16_t>(oggs.size());
  WriteRecord(w, header);  // the offsets and the size follow below
  // The header is already in the buffer, so its end is where the WAV section begins. The Ogg
  // offset is taken the same way after the last WAV entry.
  w.U32At(kxm::OFS_OLD_WAV_OFFSET, static_cast<uint32_t>(out.size()));
  // One scrambler serves the whole section without a reset, so entries must be scrambled in file
  // order.
  KxmScrambler scrambler(flags);
  for (const KxmWavEntry& e : wavs) {
    w.Text(e.name, kxm::kNameSize);
    uint8_t format[kxm::kWaveFormatField] = {};
    e.format.Store(format);
    w.Write(format, sizeof format);
    w.U32(static_cast<uint32_t>(e.pcm.size()));
    Append(out, scrambler.Scramble(e.pcm));
  }
  w.U32At(kxm::OFS_OLD_OGG_OFFSET, static_cast<uint32_t>(out.size()));
  for (const KxmOggEntry& o : oggs) {
    w.Text(o.name, kxm::kNameSize);
    w.U32(static_cast<uint32_t>(o.ogg.size()));
    Append(out, o.ogg);
  }
  w.U32At(kxm::OFS_OLD_FILE_SIZE, static_cast<uint32_t>(out.size()));
  return out;
}

Bytes PcmWithFormat(const plat::WaveFormat& format, const Bytes& pcm) {
  Bytes out(plat::WaveFormat::kSize);
  format.Store(out.data());
  Append(out, pcm);
  return out;
}

std::vector<int16_t> MakeTone(double frequency, uint32_t frames, uint32_t rate, int channels, double amplitude,
                              bool fade) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  // The fade lasts 5 ms at most and never more than a quarter of the tone: 220 frames at 44100 Hz.
  // Under four frames it is 0, and the checks on ramp then avoid dividing by it.
  const uint32_t ramp = fade ? std::min<uint32_t>(frames / 4, rate / 200) : 0;
  for (uint32_t i = 0; i < frames; ++i) {
    double gain = 1.0;
    if (ramp && i < ramp) gain = static_cast<double>(i) / ramp;
    if (ramp && frames - 1 - i < ramp) gain = static_cast<double>(frames - 1 - i) / ramp;
    double v = amplitude * gain * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
    auto s = static_cast<int16_t>(std::clamp(std::lround(v), -32768l, 32767l));
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i) * channels + c] = s;
  }
  return out;
}

std::vector<int16_t> MakeJingle(const std::vector<double>& notes, uint32_t framesPerNote, uint32_t rate, int channels,
                                double amplitude) {
  std::vector<int16_t> out;
  for (double f : notes) {
    auto tone = MakeTone(f, framesPerNote, rate, channels, amplitude);
    out.insert(out.end(), tone.begin(), tone.end());
  }
  return out;
}

Bytes PcmBytes(const std::vector<int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size() * 2);
  ByteWriter w(out);
  for (int16_t s : samples) w.S16(s);
  return out;
}

Bytes PcmBytes8(const std::vector<int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size());
  // The shift keeps the high byte and 128 moves it to unsigned: -32768 gives 0, 0 gives 128, 32767
  // gives 255.
  for (int16_t s : samples) out.push_back(static_cast<uint8_t>((s >> 8) + 128));
  return out;
}

Bytes EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, uint32_t rate, float quality) {
  Bytes out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Settings the encoder refuses give an empty result; only vi has been set up by then, so only it
  // is cleared.
  if (vorbis_encode_init_vbr(&vi, channels, static_cast<long>(rate), quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4B584D);

  auto writePage = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  // Flushing forces the three header packets out even if the page is not full, so audio starts on
  // a fresh page as Ogg Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) writePage(page);

  const size_t frames = samples.size() / channels;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // 10000 frames go in as 4096, 4096, 1808 and then 0; that last empty round ends the stream.
    const size_t n = std::min<size_t>(4096, frames - done);
    if (n == 0) {
      // Submitting zero frames tells libvorbis that the input is over, so it releases its
      // remaining blocks and marks the last packet.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          writePage(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &page)) {
        writePage(page);
        if (ogg_page_eos(&page)) eos = true;
      }
      // Set whether or not an end page was seen, so the loop cannot run past the empty round.
      eos = true;
    }
  }
  // Torn down in reverse order of set-up, with vi last because the analysis state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace assets
