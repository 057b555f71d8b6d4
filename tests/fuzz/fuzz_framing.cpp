// Fuzz target: the receive framing (server bytes cut into packets, in pieces of fuzzed sizes) and
// the test server's decoder of client frames.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Network/Packet.h"
#include "server/ServerCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t piece = (data[0] % 61) + 1;  // receive sizes vary from 1 to 61 bytes
  const uint8_t* stream = data + 1;
  size_t left = size - 1;

  RecvArea area;
  while (left > 0) {
    size_t n = piece < left ? piece : left;
    if (n > area.SpaceSize()) n = area.SpaceSize();
    if (n == 0) break;
    std::memcpy(area.Space(), stream, n);
    area.Commit(n);
    stream += n;
    left -= n;
    int state;
    while ((state = area.HasMessage()) == 1) {
      Packet p;
      area.CopyFront(p);
      char text[32];
      p.ReadU16();
      p.ReadString(text, sizeof text);
      p.ReadU32();
      area.CompactRecvBuffer();
    }
    if (state < 0) break;  // the client closes such a connection
  }

  srv::ClientStreamDecoder decoder;
  decoder.Feed(data, size);
  srv::ClientMessage message;
  while (decoder.Next(message)) {
  }
  return 0;
}
