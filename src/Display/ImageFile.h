// Readers of the image and sprite files, bounded by the archive entry that holds them; and the
// small helpers the image classes share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Display/DXSurface.h"
#include "ByteStream/ByteStream.h"

class File;

// Bytes of one archive entry (or of memory), read front to back and never past the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // All n bytes or false (then nothing more is read).
  virtual bool Read(void* out, uint32_t n) = 0;
  virtual bool Skip(uint32_t n) = 0;
  virtual uint32_t Remaining() const = 0;
};

// An archive entry positioned at its start, limited to its size and to what the file holds from
// there (a directory's size is outside data and may claim more).
class EntryReader : public ByteSource {
 public:
  EntryReader(File& file, uint32_t size);
  bool Read(void* out, uint32_t n) override;
  bool Skip(uint32_t n) override;
  uint32_t Remaining() const override { return m_nRemaining; }

 private:
  File& m_File;
  uint32_t m_nRemaining;
};

// Bytes held in memory.
class MemoryReader : public ByteSource {
 public:
  MemoryReader(const uint8_t* data, size_t size) : m_In(data, size) {}
  bool Read(void* out, uint32_t n) override { return m_In.Read(out, n); }
  bool Skip(uint32_t n) override { return m_In.Skip(n); }
  uint32_t Remaining() const override { return static_cast<uint32_t>(std::min<size_t>(m_In.Remaining(), 0xFFFFFFFFu)); }

 private:
  ByteReader m_In;
};

enum class ImageReadResult {
  Ok,
  BadHeader,  // tag, frame count, a frame size of 0
  Truncated,  // the entry is shorter than its frames
};

// What a reader took from a file.
struct ImageFileData {
  ImageHeader header;
  std::vector<ImageFrameEntry> frames;
  std::vector<std::vector<uint16_t>> pixels;  // images: RGB555 as stored; sprites: run data (converted)
  std::vector<std::vector<uint8_t>> alpha;
};

// A raw-frame image: header, frame table, every frame's pixels and (IMAGE_TAG_ALPHA) alpha plane.
// plainOnly refuses IMAGE_TAG_ALPHA. The frames' sizes are checked against the bytes left before
// anything is allocated.
ImageReadResult ReadRawImage(ByteSource& in, ImageFileData& data, bool plainOnly);

// A run-length sprite: frames [first, last) (0-based; last -1 = to the end) are read, the others stay
// empty. Every frame's runs are validated; to565 converts the run pixels for an RGB565 screen.
ImageReadResult ReadSpriteImage(ByteSource& in, int first, int last, bool to565, ImageFileData& data);

// The device the images are made on: the display manager's, else the live display.
Display* CurrentDisplay();

// The pixel at (x, y) of a surface whose lock is described by desc; false outside the lock.
bool LockedPixelAt(const SurfaceDesc& desc, int x, int y, uint16_t*& pixel);
