// PcmCodec, OggCodec (libogg and libvorbis over a stream held in memory) and PcmChunkList.
#include "Sound/SampleCodec.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <new>

uint32_t PcmCodec::Decode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out, uint32_t capacity,
                          plat::WaveFormat* format) {
  out.clear();
  if (!data || !format || size <= plat::WaveFormat::kSize) return 0;
  const uint32_t n = size - plat::WaveFormat::kSize;
  if (capacity && n > capacity) return 0;
  *format = plat::WaveFormat::Parse(data);
  out.assign(data + plat::WaveFormat::kSize, data + size);
  return n;
}

// ---------------------------------------------------------------------------------------------

uint8_t* PcmChunkList::GetFree(uint32_t* freeBytes) {
  if (m_uLastUsed == kChunkSize) {
    if (m_uTotal > kMaxDecodedSampleSize - kChunkSize) return nullptr;
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunkSize]);
    if (!chunk) return nullptr;
    m_Chunks.push_back(std::move(chunk));
    m_uLastUsed = 0;
  }
  *freeBytes = kChunkSize - m_uLastUsed;
  return m_Chunks.back().get() + m_uLastUsed;
}

void PcmChunkList::Commit(uint32_t bytes) {
  bytes = std::min(bytes, kChunkSize - m_uLastUsed);
  m_uLastUsed += bytes;
  m_uTotal += bytes;
}

std::vector<uint8_t> PcmChunkList::Join() const {
  std::vector<uint8_t> joined;
  joined.reserve(m_uTotal);
  for (size_t i = 0; i < m_Chunks.size(); ++i) {
    const uint32_t n = i + 1 == m_Chunks.size() ? m_uLastUsed : kChunkSize;
    joined.insert(joined.end(), m_Chunks[i].get(), m_Chunks[i].get() + n);
  }
  return joined;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Where decoded samples go: a buffer of known size, or a chunk list.
class PcmSink {
 public:
  PcmSink(uint8_t* fixed, uint32_t capacity) : m_fixed(fixed), m_capacity(capacity) {}

  // Appends frames frames of channels planar float channels as interleaved 16-bit samples.
  bool Put(float** pcm, int channels, int frames) {
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        if (m_left < 2 && !NextSpace()) return false;
        // Clamped as a float: a stray huge value (or a NaN, taken as 0) must not overflow the conversion.
        float f = pcm[c][i] * 32767.0f;
        if (f != f) f = 0.0f;
        const int v = static_cast<int>(std::clamp(f, -32768.0f, 32767.0f));
        m_cursor[0] = static_cast<uint8_t>(v);
        m_cursor[1] = static_cast<uint8_t>(v >> 8);
        m_cursor += 2;
        m_left -= 2;
        m_written += 2;
      }
    }
    return true;
  }

  uint32_t Finish() {
    if (!m_fixed && m_cursor) m_chunks.Commit(m_pendingSpace - m_left);
    m_pendingSpace = m_left = 0;
    return m_written;
  }
  const PcmChunkList& GetChunks() const { return m_chunks; }

 private:
  bool NextSpace() {
    if (m_fixed) {
      if (m_cursor) return false;  // the known size is used up
      m_cursor = m_fixed;
      m_left = m_capacity & ~1u;
      return m_left >= 2;
    }
    if (m_cursor) m_chunks.Commit(m_pendingSpace - m_left);
    uint32_t space = 0;
    m_cursor = m_chunks.GetFree(&space);
    m_pendingSpace = m_left = m_cursor ? space : 0;
    return m_cursor != nullptr;
  }

  uint8_t* m_fixed;
  uint32_t m_capacity;
  PcmChunkList m_chunks;
  uint8_t* m_cursor = nullptr;
  uint32_t m_left = 0;
  uint32_t m_pendingSpace = 0;
  uint32_t m_written = 0;
};

// The libogg and libvorbis states of one decoding, cleared in the right order.
struct VorbisDecoder {
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool haveStream = false, haveDsp = false, haveBlock = false;

  VorbisDecoder() {
    ogg_sync_init(&sync);
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisDecoder() {
    if (haveBlock) vorbis_block_clear(&block);
    if (haveDsp) vorbis_dsp_clear(&dsp);
    if (haveStream) ogg_stream_clear(&stream);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_sync_clear(&sync);
  }

  // The next page of our stream into the stream state; false at the end of the data.
  bool NextPage() {
    ogg_page page;
    for (;;) {
      int r = ogg_sync_pageout(&sync, &page);
      if (r == 0) return false;
      if (r < 0) continue;  // skipped bytes before a page
      if (!haveStream) {
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        haveStream = true;
      }
      if (ogg_page_serialno(&page) != stream.serialno) continue;
      if (ogg_stream_pagein(&stream, &page) == 0) return true;
    }
  }
};

}  // namespace

uint32_t OggCodec::Decode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out, uint32_t capacity,
                          plat::WaveFormat* format) {
  out.clear();
  if (!data || !format || size == 0) return 0;
  VorbisDecoder d;
  char* input = ogg_sync_buffer(&d.sync, static_cast<long>(size));
  if (!input) return 0;
  std::memcpy(input, data, size);
  ogg_sync_wrote(&d.sync, static_cast<long>(size));

  // The three header packets.
  ogg_packet packet;
  int headers = 0;
  while (headers < 3) {
    int r = d.haveStream ? ogg_stream_packetout(&d.stream, &packet) : 0;
    if (r == 0) {
      if (!d.NextPage()) return 0;
      continue;
    }
    if (r < 0 || vorbis_synthesis_headerin(&d.info, &d.comment, &packet) < 0) return 0;
    ++headers;
  }
  if (d.info.channels < 1 || d.info.channels > 255 || d.info.rate < 1 || d.info.rate > 0x7FFFFFFF) return 0;
  if (vorbis_synthesis_init(&d.dsp, &d.info) != 0) return 0;
  d.haveDsp = true;
  if (vorbis_block_init(&d.dsp, &d.block) != 0) return 0;
  d.haveBlock = true;

  // A size the file names is allocated once (failing cleanly when memory runs out); the output must
  // fit in it.
  if (capacity) {
    try {
      out.resize(capacity);
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  PcmSink sink(capacity ? out.data() : nullptr, capacity);
  bool ended = false;
  for (;;) {
    int r = ogg_stream_packetout(&d.stream, &packet);
    if (r == 0) {
      if (ended || !d.NextPage()) break;
      continue;
    }
    if (r < 0) continue;  // a gap in the data: go on with the next packet
    if (packet.e_o_s) ended = true;
    if (vorbis_synthesis(&d.block, &packet) == 0) vorbis_synthesis_blockin(&d.dsp, &d.block);
    float** pcm = nullptr;
    int frames;
    while ((frames = vorbis_synthesis_pcmout(&d.dsp, &pcm)) > 0) {
      if (!sink.Put(pcm, d.info.channels, frames)) {
        out.clear();
        return 0;
      }
      vorbis_synthesis_read(&d.dsp, frames);
    }
  }
  uint32_t written = sink.Finish();
  if (written == 0) {
    out.clear();
    return 0;
  }
  if (capacity)
    out.resize(written);
  else
    out = sink.GetChunks().Join();
  *format = plat::WaveFormat::Pcm(static_cast<uint16_t>(d.info.channels), static_cast<uint32_t>(d.info.rate), 16);
  return written;
}
