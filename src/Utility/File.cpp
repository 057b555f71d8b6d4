// File, RawFile and ReadWholeFile over the platform's file functions.
#include "Utility/File.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "ByteStream/ByteStream.h"

namespace {

constexpr uint64_t kPiece = 0xFFFF;  // the piece size of a retried large transfer

// One transfer as the game does it: the whole count at once; when that fails and the count is
// larger than one piece, again from the current position in pieces of 0xFFFF bytes.
template <typename Buffer, typename Op>
uint32_t Transfer(plat::FileHandle h, Buffer* buffer, uint32_t n, Op op) {
  // A closed handle, null buffer or zero count moves nothing, so the result 0 looks the same as a
  // failed transfer; callers compare the result with the count they asked for.
  if (h == plat::kNoFile || buffer == nullptr || n == 0) return 0;
  int64_t done = op(h, buffer, n);
  // Only a negative result counts as failure. A short or zero count is a success and is returned
  // as it is, without a retry.
  if (done >= 0) return static_cast<uint32_t>(done);
  if (n <= kPiece) return 0;
  // Byte pointers are needed to step through the buffer. The conditional type keeps const for
  // writes, so one template serves both directions.
  auto* p = reinterpret_cast<std::conditional_t<std::is_const_v<Buffer>, const uint8_t*, uint8_t*>>(buffer);
  uint64_t total = 0;
  // For n = 150000 the pieces are 65535, 65535 and 18930 bytes.
  while (total < n) {
    uint64_t piece = n - total < kPiece ? n - total : kPiece;
    int64_t moved = op(h, p + total, piece);
    // A failure in a later piece gives 0 for the whole transfer, although earlier pieces have
    // already moved.
    if (moved < 0) return 0;
    total += static_cast<uint64_t>(moved);
    // A short piece is the end of the file: nothing more can follow it.
    if (static_cast<uint64_t>(moved) < piece) break;
  }
  return static_cast<uint32_t>(total);
}

}  // namespace

File::~File() = default;

bool File::OpenRead(const char* path) {
  // Closing comes before the path check, so even a null path leaves the object closed and not on
  // its old file.
  Close();
  if (path == nullptr) return false;
  m_hFile = plat::OpenFile(path, plat::OpenMode::ReadShared);
  return m_hFile != plat::kNoFile;
}

bool File::Open(const char* path, int mode) {
  Close();
  if (path == nullptr) return false;
  m_hFile = plat::OpenFile(path, mode == 1 ? plat::OpenMode::CreateAlways : plat::OpenMode::OpenAlways);
  if (m_hFile == plat::kNoFile) return false;
  if (mode == 2) plat::SeekFile(m_hFile, 0, 2);
  return true;
}

void File::Close() {
  if (m_hFile != plat::kNoFile) plat::CloseFile(m_hFile);
  // Resetting the handle makes a second Close harmless.
  m_hFile = plat::kNoFile;
}

uint32_t File::GetSize() const {
  if (m_hFile == plat::kNoFile) return 0;
  int64_t size = plat::GetFileSize(m_hFile);
  if (size < 0) return 0;
  // Sizes beyond 32 bits are capped: a 5 GiB file reports 0xFFFFFFFF. RawFile::GetSize reports 0
  // for the same file.
  return size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

uint32_t File::Read(void* buffer, uint32_t n) {
  return Transfer(m_hFile, buffer, n, [](plat::FileHandle h, void* b, uint64_t c) { return plat::ReadFile(h, b, c); });
}

int32_t File::ReadInt() {
  uint8_t b[4] = {};
  // A stored zero gives the same result as a short read, so the value alone does not show a
  // failure.
  if (Read(b, 4) != 4) return 0;
  return ByteReader(b, sizeof b).S32();
}

uint32_t File::Write(const void* buffer, uint32_t n) {
  return Transfer(m_hFile, buffer, n,
                  [](plat::FileHandle h, const void* b, uint64_t c) { return plat::WriteFile(h, b, c); });
}

uint32_t File::Seek(int32_t distance, int origin) {
  if (m_hFile == plat::kNoFile) return 0;
  // Origin 0 counts from the start, 1 from the current position and 2 from the end: in a 1000-byte
  // file, distance -32 with origin 2 gives 968.
  int64_t pos = plat::SeekFile(m_hFile, distance, origin);
  if (pos < 0 || pos > 0xFFFFFFFFll) return kSeekError;
  return static_cast<uint32_t>(pos);
}

void File::Rewind() {
  if (m_hFile != plat::kNoFile) plat::SeekFile(m_hFile, 0, 0);
}

void File::SeekEnd() {
  if (m_hFile != plat::kNoFile) plat::SeekFile(m_hFile, 0, 2);
}

RawFile::~RawFile() { Close(); }

int RawFile::OpenRead(const char* path) {
  // Close also wipes m_szPath, so the path passed in must not be this object's own GetPath().
  Close();
  if (path == nullptr) return 0;
  m_hFile = plat::OpenFile(path, plat::OpenMode::ReadShared);
  if (m_hFile == plat::kNoFile) return 0;
  std::strncpy(m_szPath, path, sizeof(m_szPath) - 1);
  // strncpy adds no terminator when the path has 259 characters or more; the stored copy is then
  // cut to 259, while the file was opened by the full path.
  m_szPath[sizeof(m_szPath) - 1] = '\0';
  return 1;
}

void RawFile::Close() {
  if (m_hFile != plat::kNoFile) plat::CloseFile(m_hFile);
  m_hFile = plat::kNoFile;
  std::memset(m_szPath, 0, sizeof(m_szPath));
}

int RawFile::SeekSet(int32_t offset) {
  if (m_hFile == plat::kNoFile) return 0;
  return plat::SeekFile(m_hFile, offset, 0) >= 0 ? 1 : 0;
}

int RawFile::SeekCur(int32_t offset) {
  if (m_hFile == plat::kNoFile) return 0;
  return plat::SeekFile(m_hFile, offset, 1) >= 0 ? 1 : 0;
}

uint32_t RawFile::Read(void* buffer, uint32_t n) {
  if (buffer == nullptr || n == 0 || m_hFile == plat::kNoFile) return 0;
  // One call only, without File's retry in pieces.
  int64_t got = plat::ReadFile(m_hFile, buffer, n);
  return got < 0 ? 0 : static_cast<uint32_t>(got);
}

// A count of 0 gives 0, not success, which is why ReadAll handles an empty file before calling
// this.
int RawFile::ReadExact(void* buffer, uint32_t n) { return n != 0 && Read(buffer, n) == n ? 1 : 0; }

uint32_t RawFile::GetSize() const {
  if (m_hFile == plat::kNoFile) return 0;
  int64_t size = plat::GetFileSize(m_hFile);
  if (size < 0 || size > 0xFFFFFFFFll) return 0;
  return static_cast<uint32_t>(size);
}

std::vector<uint8_t> RawFile::ReadAll() {
  std::vector<uint8_t> buffer;
  const uint32_t size = GetSize();
  if (size == 0) return buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return {};  // a file larger than the memory left is not read
  }
  // Earlier reads may have moved the position, so it goes back to the start first. A short read
  // discards everything, so callers never get a partly filled buffer.
  if (!SeekSet(0) || !ReadExact(buffer.data(), size)) return {};
  return buffer;
}

std::vector<uint8_t> ReadWholeFile(const char* path) {
  if (path == nullptr) return {};
  RawFile file;
  if (!file.OpenRead(path)) return {};
  std::vector<uint8_t> bytes = file.ReadAll();
  file.Close();
  return bytes;
}
