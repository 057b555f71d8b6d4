// PackingFile: the reference-counted reader of packed archives (header, data, directory at the end).
#include "Utility/PackingFile.h"

#include <cstring>

#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"
#include "Vocabulary/ExitCodes.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr uint32_t kEntrySize = pack::kEntrySize;
constexpr uint32_t kEntriesPerRead = 64;  // the directory is read in runs of entries, not one by one

const char* WarningCaption() { return plat::Lit("경고"); }

int AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The stored name (bounded by its field, terminator or not) equals the given one without case.
bool NameEquals(const PackEntry& entry, const char* name) {
  int length = PackEntryNameLength(entry);
  for (int i = 0; i < length; ++i) {
    if (name[i] == '\0') return false;
    if (AsciiLower(static_cast<unsigned char>(entry.name[i])) != AsciiLower(static_cast<unsigned char>(name[i])))
      return false;
  }
  return name[length] == '\0';
}

}  // namespace

int PackEntryNameLength(const PackEntry& entry) { return static_cast<int>(strnlen(entry.name, sizeof(entry.name))); }

int ArchiveExitCode(const char* path) {
  if (path == nullptr) return 0;
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  static const struct {
    const char* name;
    int code;
  } kArchives[] = {{"avatar.vqa", EXIT_AVATAR_IMAGES},
                   {"interface1.vqi", EXIT_INTERFACE_IMAGES},
                   {"playing1.vqi", EXIT_PLAY_IMAGES}};
  for (const auto& archive : kArchives) {
    size_t i = 0;
    while (name[i] != '\0' && archive.name[i] != '\0' &&
           AsciiLower(static_cast<unsigned char>(name[i])) == archive.name[i])
      ++i;
    if (name[i] == '\0' && archive.name[i] == '\0') return archive.code;
  }
  return 0;
}

PackingFile::~PackingFile() { m_File.Close(); }

void PackingFile::SetPath(const char* path) {
  std::memset(m_szPath, 0, sizeof(m_szPath));
  if (path != nullptr) std::strncpy(m_szPath, path, sizeof(m_szPath) - 1);
  m_File.Close();
  m_nRefCount = 0;
}

int PackingFile::Open() {
  if (m_szPath[0] == '\0') {
    ReportError(1, WarningCaption(), plat::Lit("초기화하지 않았습니다.( 파일명 입력 없음 )"));
    return 0;
  }
  if (++m_nRefCount != 1) return 1;
  m_Header = {};
  if (!m_File.OpenRead(m_szPath)) {
    // The program cannot go on without its archive: record which one is missing and leave
    // through the quit screen. The open still counts, and every read that follows finds nothing.
    if (AppServices* services = GetAppServices()) {
      if (int code = ArchiveExitCode(m_szPath)) services->SetExitCode(code);
      services->RequestScreen(SCREEN_QUIT);
    }
    return 1;
  }
  uint8_t header[pack::kHeaderSize] = {};
  if (m_File.Read(header, sizeof(header)) == sizeof(header)) {
    ByteReader in(header, sizeof(header));
    m_Header = ReadRecord<PackHeader>(in);
  }
  return 1;
}

int PackingFile::Close() {
  if (m_nRefCount == 0) {
    ReportError(1, WarningCaption(), plat::Lit("파일을 오픈하지 않고서 클로즈하려고 합니다."));
    return 0;
  }
  if (--m_nRefCount == 0) m_File.Close();
  return 1;
}

int PackingFile::FindEntry(const char* name, PackEntry* entry) {
  if (m_nRefCount == 0) {
    ReportError(1, WarningCaption(), plat::Lit("파일을 열지 않았습니다."));
    return 0;
  }
  PackEntry local;
  if (entry == nullptr) entry = &local;
  std::memset(entry, 0, sizeof(*entry));
  if (name == nullptr || !m_File.IsOpen()) return 0;

  // The directory is the last 152 x N bytes; a count whose directory would not fit behind the
  // header is not a directory of this file.
  uint64_t fileSize = m_File.GetSize();
  uint64_t count = m_Header.count;
  if (count == 0 || count * kEntrySize > fileSize || fileSize - count * kEntrySize < pack::kHeaderSize) return 0;
  int64_t directory = plat::SeekFile(m_File.GetHandle(), -static_cast<int64_t>(count * kEntrySize), 2);
  if (directory < 0) return 0;

  uint8_t run[kEntriesPerRead * kEntrySize];
  for (uint64_t done = 0; done < count;) {
    uint32_t take = static_cast<uint32_t>(count - done < kEntriesPerRead ? count - done : kEntriesPerRead);
    if (m_File.Read(run, take * kEntrySize) != take * kEntrySize) break;
    ByteReader in(run, take * kEntrySize);
    for (uint32_t i = 0; i < take; ++i) {
      const PackEntry candidate = ReadRecord<PackEntry>(in);
      if (NameEquals(candidate, name)) {
        // The first entry of that name decides, even when it is a free slot. The file is left
        // just behind it, as an entry-by-entry reader would leave it.
        *entry = candidate;
        plat::SeekFile(m_File.GetHandle(), directory + static_cast<int64_t>((done + i + 1) * kEntrySize), 0);
        return candidate.kind == 1 ? 1 : 0;
      }
    }
    done += take;
  }
  return 0;
}

int PackingFile::SeekEntry(File& target, uint32_t offset) {
  if (m_nRefCount == 0) {
    ReportError(1, WarningCaption(), plat::Lit("파일을 열지 않았습니다."));
    return 0;
  }
  if (offset != 0 && m_File.IsOpen()) plat::SeekFile(m_File.GetHandle(), offset, 0);
  target.ShareHandle(m_File.GetHandle());
  return 1;
}
