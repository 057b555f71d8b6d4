// HitRectFile: checks a hit-rectangle entry against its own size before it fills the table.
#include "Utility/HitRectFile.h"

#include "Utility/File.h"

namespace {

// The count of a table whose marker and count stand in header; kNoTable or kRefused as a result
// when the header does not announce rectangles that fit in size bytes.
HitRectFile::Result CheckHeader(const uint8_t* header, uint32_t size, uint16_t& count) {
  ByteReader in(header, hitrect::kHeaderSize);
  if (size < 4 || in.S32() != hitrect::kMarker) return HitRectFile::kNoTable;
  if (size < hitrect::kHeaderSize) return HitRectFile::kRefused;
  count = in.U16();
  if (static_cast<uint64_t>(count) * hitrect::kRectSize > size - hitrect::kHeaderSize) return HitRectFile::kRefused;
  return HitRectFile::kLoaded;
}

HitRectFile::Result Store(const uint8_t* rects, uint16_t n, std::vector<Rect>& table) {
  ByteReader in(rects, static_cast<size_t>(n) * hitrect::kRectSize);
  std::vector<Rect> out;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) out.push_back(ReadRecord<Rect>(in));
  table.swap(out);
  return HitRectFile::kLoaded;
}

}  // namespace

HitRectFile::Result HitRectFile::Parse(const uint8_t* data, uint32_t size, std::vector<Rect>& table) {
  if (data == nullptr) return kRefused;
  uint8_t header[hitrect::kHeaderSize] = {};
  ByteReader(data, size).Read(header, sizeof header);
  uint16_t n = 0;
  const Result checked = CheckHeader(header, size, n);
  if (checked != kLoaded) return checked;
  return Store(data + hitrect::kHeaderSize, n, table);
}

HitRectFile::Result HitRectFile::Read(File& file, uint32_t entrySize, std::vector<Rect>& table) {
  uint8_t header[hitrect::kHeaderSize] = {};
  if (entrySize < 4) return kNoTable;
  if (file.Read(header, 4) != 4) return kRefused;
  if (ByteReader(header, 4).S32() != hitrect::kMarker) return kNoTable;
  if (entrySize < hitrect::kHeaderSize || file.Read(header + 4, 2) != 2) return kRefused;
  uint16_t n = 0;
  const Result checked = CheckHeader(header, entrySize, n);
  if (checked != kLoaded) return checked;
  std::vector<uint8_t> rects(static_cast<size_t>(n) * hitrect::kRectSize);
  if (!rects.empty() && file.Read(rects.data(), static_cast<uint32_t>(rects.size())) != rects.size()) return kRefused;
  return Store(rects.data(), n, table);
}
