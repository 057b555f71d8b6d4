// The sample codecs: PCM with its wave format in front, and Ogg Vorbis decoded in memory to 16-bit
// PCM; PcmChunkList gathers output whose size is not known in advance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Audio.h"

// The most decoded bytes one sample may have (about 25 minutes of 44,100 Hz stereo); larger sizes
// in a file are refused rather than allocated.
constexpr uint32_t kMaxDecodedSampleSize = 256u << 20;

class SampleCodec {
 public:
  virtual ~SampleCodec() = default;
  // Decodes size bytes of stored data into out, which then holds exactly the decoded bytes. With
  // capacity above 0 the output must fit in that many bytes (the size a file names), and out is
  // allocated once at that size; with 0 it is gathered as it comes. The out format receives the
  // data's wave format. Returns the decoded byte count, 0 on failure (then out is empty).
  virtual uint32_t Decode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out, uint32_t capacity,
                          plat::WaveFormat* format) = 0;
};

class PcmCodec : public SampleCodec {
 public:
  uint32_t Decode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out, uint32_t capacity,
                  plat::WaveFormat* format) override;
};

class OggCodec : public SampleCodec {
 public:
  uint32_t Decode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out, uint32_t capacity,
                  plat::WaveFormat* format) override;
};

// A list of 32,768-byte chunks: the decoder writes into the free space of the last chunk and
// reports what it wrote; a full chunk starts the next. Join copies everything into one vector.
class PcmChunkList {
 public:
  static constexpr uint32_t kChunkSize = 32768;

  // The free space at the end of the last chunk (a new chunk when it is full); null when no more
  // may be gathered (kMaxDecodedSampleSize) or memory runs out.
  uint8_t* GetFree(uint32_t* freeBytes);
  void Commit(uint32_t bytes);  // bytes written into the space GetFree gave
  uint32_t GetTotal() const { return m_uTotal; }
  // Every chunk in order in one vector; empty when nothing was gathered.
  std::vector<uint8_t> Join() const;

 private:
  std::vector<std::unique_ptr<uint8_t[]>> m_Chunks;
  uint32_t m_uLastUsed = kChunkSize;  // bytes used in the last chunk
  uint32_t m_uTotal = 0;
};
