// Fuzz target: the music streamer's Ogg Vorbis stream served from memory, read in pieces of the
// sizes the input's first bytes give, with and without looping (which seeks back to the start).
// The stream is the rest of the input, or (first byte's bit 1) a real stream with the rest of the
// input laid over it from an offset the input gives, so that damage deep inside a stream is tried.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Sound/BgmStreamer.h"
#include "assets/KxmWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 0x100000) return 0;
  static const std::vector<uint8_t> real =
      assets::EncodeOggVorbis(assets::MakeTone(440.0, 6000, 22050, 2, 8000.0), 2, 22050, 0.1f);
  const bool loop = data[0] & 1;
  const uint32_t piece = 2u + (uint32_t(data[1]) << 4);
  std::vector<uint8_t> bytes(data + 3, data + size);
  if (data[0] & 2) {
    bytes = real;
    const size_t at = real.size() * data[2] / 256;
    for (size_t i = 3; i < size && at + i - 3 < bytes.size(); ++i)
      if (data[i] != 0) bytes[at + i - 3] = data[i];     // a byte of 0 keeps the real byte
    if (data[0] & 4) bytes.resize(at + (size - 3) / 2);  // cut short as well
  }
  auto track = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  OggMemoryStream stream;
  plat::WaveFormat format;
  if (!stream.Open(track, &format)) {
    if (stream.IsOpen()) std::abort();
    return 0;
  }
  if (format.channels == 0 || format.bitsPerSample != 16) std::abort();
  std::vector<uint8_t> out(piece + 16);
  for (int round = 0; round < 64; ++round) {
    // Exactly the asked bytes are written: the guard bytes behind them stay as they were.
    std::fill(out.begin(), out.end(), 0xA5);
    const int r = stream.ReadPcm(out.data(), piece, loop, 0);
    for (size_t i = piece; i < out.size(); ++i)
      if (out[i] != 0xA5) std::abort();
    if (r == 1 || r < 0) break;
  }
  stream.Close();
  if (stream.IsOpen()) std::abort();
  return 0;
}
