// Bounded readers of the raw-frame image files and the run-length sprite files.
#include "Display/ImageFile.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

#include "Display/DXSprite.h"
#include "Utility/File.h"

// Takes the file's current position as the start of the entry. The budget is the smaller of the
// claimed size and the bytes left in the file: a claim of 500 at position 700 of a 1000-byte file
// gives 300. If the seek fails or the position lies past the end, it stays 0, so every read of at
// least one byte fails.
EntryReader::EntryReader(File& file, uint32_t size) : m_File(file), m_nRemaining(0) {
  const uint32_t at = file.Seek(0, 1);
  const uint32_t total = file.GetSize();
  if (at != File::kSeekError && at <= total) m_nRemaining = std::min(size, total - at);
}

// A refused or short read sets the budget to 0, so the reader stays failed and later calls can't
// pick up data from a wrong position.
bool EntryReader::Read(void* out, uint32_t n) {
  if (n > m_nRemaining) {
    m_nRemaining = 0;
    return false;
  }
  // A read of nothing succeeds even after a failure and leaves the file alone.
  if (n == 0) return true;
  if (m_File.Read(out, n) != n) {
    m_nRemaining = 0;
    return false;
  }
  m_nRemaining -= n;
  return true;
}

bool EntryReader::Skip(uint32_t n) {
  // The file's seek takes a signed 32-bit distance: a skip of 2 GiB or more would move backwards,
  // and no image entry is that large.
  if (n > m_nRemaining || n > static_cast<uint32_t>(INT32_MAX)) {
    m_nRemaining = 0;
    return false;
  }
  if (n == 0) return true;
  if (m_File.Seek(static_cast<int32_t>(n), 1) == File::kSeekError) {
    m_nRemaining = 0;
    return false;
  }
  m_nRemaining -= n;
  return true;
}

namespace {

// Takes only the 8-byte header; the frame table is left to ReadTable, so the callers can refuse a
// tag or count before anything is sized by it.
bool ReadHeaderAndTable(ByteSource& in, ImageFileData& data) {
  uint8_t raw[image::kHeaderSize];
  if (!in.Read(raw, sizeof raw)) return false;
  ByteReader header(raw, sizeof raw);
  data.header = ReadRecord<ImageHeader>(header);
  return true;
}

bool ReadTable(ByteSource& in, ImageFileData& data) {
  const uint32_t n = data.header.frameCount;
  const uint64_t size = static_cast<uint64_t>(n) * image::kFrameEntrySize;
  // Compared before the vectors are sized, so a false frame count can't cause an allocation larger
  // than the entry. Three frames need 60 bytes.
  if (size > in.Remaining()) return false;
  std::vector<uint8_t> raw(size);
  if (!raw.empty() && !in.Read(raw.data(), static_cast<uint32_t>(size))) return false;
  ByteReader table(raw);
  data.frames.resize(n);
  for (ImageFrameEntry& f : data.frames) f = ReadRecord<ImageFrameEntry>(table);
  return true;
}

// Reads little-endian 16-bit words. Callers have already compared the byte total with Remaining(),
// so count * 2 fits the 32-bit length.
bool ReadHalves(ByteSource& in, std::vector<uint16_t>& out, size_t count) {
  out.resize(count);
  if (count == 0) return true;
  std::vector<uint8_t> raw(count * 2);
  if (!in.Read(raw.data(), static_cast<uint32_t>(raw.size()))) return false;
  ByteReader halves(raw);
  for (uint16_t& v : out) v = halves.U16();
  return true;
}

}  // namespace

// On any result but Ok, data may be partly filled and must not be used. Frames are taken one after
// another in table order; the table's offset and size fields play no part here.
ImageReadResult ReadRawImage(ByteSource& in, ImageFileData& data, bool plainOnly) {
  data = ImageFileData{};
  if (!ReadHeaderAndTable(in, data)) return ImageReadResult::BadHeader;
  const uint16_t tag = data.header.tag;
  if (data.header.frameCount == 0 || (tag != IMAGE_TAG_PLAIN && tag != IMAGE_TAG_ALPHA) ||
      (plainOnly && tag != IMAGE_TAG_PLAIN))
    return ImageReadResult::BadHeader;
  if (!ReadTable(in, data)) return ImageReadResult::Truncated;
  const bool alpha = tag == IMAGE_TAG_ALPHA;
  // Summed in 64 bits, as the product of two 16-bit sides and the frame count can exceed 32 bits.
  // A 10 x 4 frame needs 80 bytes plain and 120 with alpha.
  uint64_t needed = 0;
  for (const ImageFrameEntry& f : data.frames) {
    if (f.width == 0 || f.height == 0) return ImageReadResult::BadHeader;
    needed += static_cast<uint64_t>(f.width) * f.height * (alpha ? 3 : 2);
  }
  if (needed > in.Remaining()) return ImageReadResult::Truncated;
  const size_t n = data.frames.size();
  data.pixels.resize(n);
  data.alpha.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t count = static_cast<size_t>(data.frames[i].width) * data.frames[i].height;
    if (!ReadHalves(in, data.pixels[i], count)) return ImageReadResult::Truncated;
    if (alpha) {
      data.alpha[i].resize(count);
      if (!in.Read(data.alpha[i].data(), static_cast<uint32_t>(count))) return ImageReadResult::Truncated;
    }
  }
  return ImageReadResult::Ok;
}

ImageReadResult ReadSpriteImage(ByteSource& in, int first, int last, bool to565, ImageFileData& data) {
  data = ImageFileData{};
  if (!ReadHeaderAndTable(in, data)) return ImageReadResult::BadHeader;
  const uint16_t tag = data.header.tag;
  if (data.header.frameCount == 0 || (tag != IMAGE_TAG_PLAIN && tag != IMAGE_TAG_ALPHA))
    return ImageReadResult::BadHeader;
  if (!ReadTable(in, data)) return ImageReadResult::Truncated;
  const int n = static_cast<int>(data.frames.size());
  data.pixels.resize(n);
  data.alpha.resize(n);
  // An end that is negative or too large means all frames. An empty range is still Ok: the header
  // and table are filled and every frame's data stays empty.
  if (last < 0 || last > n) last = n;
  if (first < 0) first = 0;
  if (first >= last) return ImageReadResult::Ok;
  const bool alpha = tag == IMAGE_TAG_ALPHA;

  // The frames follow each other from the first one read; their sizes must fit the entry.
  if (!in.Skip(data.frames[first].dataOffset)) return ImageReadResult::Truncated;
  uint64_t needed = 0;
  for (int i = first; i < last; ++i) {
    const ImageFrameEntry& f = data.frames[i];
    // Runs are 16-bit words, so an odd byte count would leave half a word and shift all that
    // follows.
    if (f.runSize % 2 != 0) return ImageReadResult::BadHeader;
    needed += f.runSize + (alpha ? static_cast<uint64_t>(f.alphaSize) : 0);
  }
  if (needed > in.Remaining()) return ImageReadResult::Truncated;

  for (int i = first; i < last; ++i) {
    const ImageFrameEntry& f = data.frames[i];
    std::vector<uint16_t>& runs = data.pixels[i];
    if (!ReadHalves(in, runs, f.runSize / 2)) return ImageReadResult::Truncated;
    size_t pixelCount = 0;
    // Must come before the conversion below, which follows the counts in the data without checking
    // them against the end of each run.
    if (!DXSprite::ValidateRuns(runs.data(), runs.size(), f.width, f.height, &pixelCount))
      return ImageReadResult::BadHeader;
    if (alpha) {
      // Every run pixel needs its alpha byte. Surplus bytes are allowed, and are read too, so that
      // the next frame starts at the right place.
      if (f.alphaSize < pixelCount) return ImageReadResult::BadHeader;
      data.alpha[i].resize(f.alphaSize);
      if (!in.Read(data.alpha[i].data(), f.alphaSize)) return ImageReadResult::Truncated;
    }
    if (to565) {
      size_t at = 0;
      // Steps from run head to run head and converts only the pixels, never the count or position
      // words. A run of 4 pixels takes 3 + 4 = 7 words, so the next head is at index 7.
      while (at < runs.size() && runs[at] != 0) {
        const size_t count = runs[at];
        for (size_t k = 0; k < count; ++k) runs[at + image::kRunHead + k] = Rgb555To565(runs[at + image::kRunHead + k]);
        at += image::kRunHead + count;
      }
    }
  }
  return ImageReadResult::Ok;
}
