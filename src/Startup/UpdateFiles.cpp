// The launcher's update files: moving "Temp" over the installation, and merging update archives.
#include "Startup/UpdateFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/FileSystem.h"
#include "Utility/AppServices.h"
#include "ByteStream/ByteStream.h"
#include "Utility/File.h"
#include "Utility/PackFormat.h"
#include "Utility/PackingFile.h"
#include "Utility/ParserBase.h"
#include "Vocabulary/ExitCodes.h"

namespace {

constexpr uint64_t kEntryBytes = pack::kEntrySize;
constexpr uint64_t kHeaderBytes = pack::kHeaderSize;
constexpr uint64_t kLargestArchive = 0xFFFFFFFFull;  // offsets and sizes are 32-bit words
constexpr uint32_t kCopyChunk = 1u << 20;
constexpr std::string_view kMergeCopySuffix = ".merge";  // the merged copy beside its archive

// Closes the file it holds when it goes out of scope (File itself never closes on destruction).
struct ScopedFile {
  File file;
  ~ScopedFile() {
    if (file.IsOpen()) file.Close();
  }
};

bool SeekTo(File& f, uint64_t offset) { return plat::SeekFile(f.GetHandle(), int64_t(offset), 0) == int64_t(offset); }

bool ReadAt(File& f, uint64_t offset, void* buffer, uint64_t n) {
  if (!SeekTo(f, offset)) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (n > 0) {
    const uint32_t part = uint32_t(std::min<uint64_t>(n, kCopyChunk));
    if (f.Read(bytes, part) != part) return false;
    bytes += part;
    n -= part;
  }
  return true;
}

bool WriteAt(File& f, uint64_t offset, const void* buffer, uint64_t n) {
  if (!SeekTo(f, offset)) return false;
  auto* bytes = static_cast<const uint8_t*>(buffer);
  while (n > 0) {
    const uint32_t part = uint32_t(std::min<uint64_t>(n, kCopyChunk));
    if (f.Write(bytes, part) != part) return false;
    bytes += part;
    n -= part;
  }
  return true;
}

// Copies n bytes from src at srcOffset to dst at dstOffset, a chunk at a time.
bool CopyBytes(File& src, uint64_t srcOffset, File& dst, uint64_t dstOffset, uint64_t n, std::vector<uint8_t>& buffer) {
  buffer.resize(kCopyChunk);
  while (n > 0) {
    const uint32_t part = uint32_t(std::min<uint64_t>(n, kCopyChunk));
    if (!ReadAt(src, srcOffset, buffer.data(), part)) return false;
    if (!WriteAt(dst, dstOffset, buffer.data(), part)) return false;
    srcOffset += part;
    dstOffset += part;
    n -= part;
  }
  return true;
}

bool WriteZeros(File& dst, uint64_t offset, uint64_t n, std::vector<uint8_t>& buffer) {
  buffer.assign(kCopyChunk, 0);
  while (n > 0) {
    const uint32_t part = uint32_t(std::min<uint64_t>(n, kCopyChunk));
    if (!WriteAt(dst, offset, buffer.data(), part)) return false;
    offset += part;
    n -= part;
  }
  return true;
}

// An archive's header and directory as read from its file.
struct ArchiveImage {
  PackHeader header = {};
  std::vector<PackEntry> entries;
  uint64_t fileSize = 0;
  uint64_t directoryStart = 0;  // the directory fills the file from here to its end
};

// Reads the header and the directory; false when the directory does not fit in the file.
bool ReadArchive(File& f, ArchiveImage& out) {
  const int64_t size = plat::GetFileSize(f.GetHandle());
  if (size < int64_t(kHeaderBytes) || uint64_t(size) > kLargestArchive) return false;
  out.fileSize = uint64_t(size);
  uint8_t header[pack::kHeaderSize];
  if (!ReadAt(f, 0, header, kHeaderBytes)) return false;
  ByteReader headerIn(header, sizeof header);
  out.header = ReadRecord<PackHeader>(headerIn);
  const uint64_t directoryBytes = uint64_t(out.header.count) * kEntryBytes;
  if (directoryBytes > out.fileSize - kHeaderBytes) return false;
  out.directoryStart = out.fileSize - directoryBytes;
  std::vector<uint8_t> directory(directoryBytes);
  if (!directory.empty() && !ReadAt(f, out.directoryStart, directory.data(), directoryBytes)) return false;
  ByteReader in(directory);
  out.entries.reserve(out.header.count);
  for (uint32_t k = 0; k < out.header.count; ++k) out.entries.push_back(ReadRecord<PackEntry>(in));
  return true;
}

std::string_view EntryName(const PackEntry& e) {
  const void* end = std::memchr(e.name, 0, sizeof(e.name));
  return {e.name, end ? size_t(static_cast<const char*>(end) - e.name) : sizeof(e.name)};
}

// Stores a name in an entry, cut to fit the field with its terminator.
void SetEntryName(PackEntry& e, std::string_view name) {
  pack::SetEntryName(e, name.data(), std::min<size_t>(name.size(), pack::kNameSize - 1));
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// The text after the last dot; empty without a dot.
std::string_view Extension(std::string_view path) {
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

bool DataInside(const PackEntry& e, uint64_t limit) { return uint64_t(e.offset) + e.size <= limit; }

// Merges into a copy of the installed archive: kMergeDone when the copy is complete and written,
// kMergeRefused when the result would not fit the archive format, kMergeNotCompleted when a read
// or a write failed.
int WriteMergedCopy(File& patch, const ArchiveImage& p, const char* patchPath, File& installed, ArchiveImage i,
                    File& out) {
  std::vector<uint8_t> buffer;
  const size_t tableIndex = i.entries.size() - 1;
  const PackEntry installedTable = i.entries[tableIndex];
  uint64_t w = installedTable.offset;  // where new data goes: the installed table's data

  // The table entry: the patch's last entry when it is a layout script of an image archive or the
  // item table of the avatar archive, else the installed one. Reserved spaces count only as far
  // as their own file reaches.
  const uint64_t installedTableSpace =
      std::max<uint64_t>(installedTable.size, std::min<uint64_t>(installedTable.reserved, i.directoryStart - w));
  size_t ordinaryCount = p.entries.size();
  PackEntry table = installedTable;
  File* tableSource = &installed;
  uint64_t tableSpace = installedTableSpace;
  if (!p.entries.empty()) {
    const PackEntry& last = p.entries.back();
    const std::string_view archiveExt = Extension(patchPath);
    const std::string_view lastExt = Extension(EntryName(last));
    const bool bringsTable = (SameName(archiveExt, "vqi") && SameName(lastExt, "txt")) ||
                             (SameName(archiveExt, "vqa") && SameName(lastExt, "dat"));
    if (bringsTable) {
      --ordinaryCount;
      if (DataInside(last, p.fileSize)) {  // a table whose data lie outside the patch is skipped
        table = last;
        SetEntryName(table, EntryName(last));
        tableSource = &patch;
        tableSpace = std::max<uint64_t>(
            {uint64_t(last.size), std::min<uint64_t>(last.reserved, p.fileSize), installedTableSpace});
      }
    }
  }
  const uint64_t tableDataOffset = tableSource == &installed ? installedTable.offset : table.offset;

  // Space an installed entry really has for data: its reserved space, as far as the stored data go.
  const uint64_t tableStart = installedTable.offset;
  auto spaceOf = [&](const PackEntry& e) -> uint64_t {
    if (e.offset < kHeaderBytes || e.offset > tableStart) return 0;
    return std::min<uint64_t>(e.reserved, tableStart - e.offset);
  };

  if (!CopyBytes(installed, 0, out, 0, w, buffer)) return kMergeNotCompleted;

  std::vector<PackEntry> appended;
  for (size_t n = 0; n < ordinaryCount; ++n) {
    const PackEntry& entry = p.entries[n];
    const std::string_view name = EntryName(entry);
    if (name.empty() || entry.kind == 0) continue;
    if (!DataInside(entry, p.fileSize)) continue;  // damaged entry: skipped
    const uint64_t size = entry.size;
    bool placed = false;

    // In place, where an entry of that name has room; one without room becomes a free slot.
    for (size_t k = 0; k < tableIndex && !placed; ++k) {
      PackEntry& e = i.entries[k];
      if (!SameName(EntryName(e), name)) continue;
      if (size <= spaceOf(e)) {
        if (!CopyBytes(patch, entry.offset, out, e.offset, size, buffer)) return kMergeNotCompleted;
        e.size = entry.size;
        e.kind = 1;
        placed = true;
      } else {
        std::memset(e.name, 0, sizeof(e.name));
        e.kind = 0;
        e.size = 0;
      }
    }

    // A free slot at least as large as the data and less than twice as large.
    for (size_t k = 0; k < tableIndex && !placed && size > 0; ++k) {
      PackEntry& e = i.entries[k];
      if (e.kind != 0 || e.size != 0 || spaceOf(e) / size != 1) continue;
      if (!CopyBytes(patch, entry.offset, out, e.offset, size, buffer)) return kMergeNotCompleted;
      SetEntryName(e, name);
      e.size = entry.size;
      e.kind = 1;
      placed = true;
    }

    // Appended where the table was. The next data follow right after it, so its reserved space
    // is its size.
    if (!placed) {
      if (w + size > kLargestArchive) continue;
      if (!CopyBytes(patch, entry.offset, out, w, size, buffer)) return kMergeNotCompleted;
      PackEntry added = entry;
      SetEntryName(added, name);
      added.offset = uint32_t(w);
      added.reserved = entry.size;
      appended.push_back(added);
      w += size;
    }
  }

  // The table goes last, at w, followed by its reserved space and the directory.
  const uint64_t directoryBytes = (i.entries.size() + appended.size()) * kEntryBytes;
  if (w + tableSpace + directoryBytes > kLargestArchive) return kMergeRefused;
  PackHeader header = i.header;
  header.count = uint32_t(i.entries.size() + appended.size());
  std::vector<uint8_t> bytes;
  ByteWriter headerOut(bytes);
  WriteRecord(headerOut, header);
  if (!WriteAt(out, 0, bytes.data(), kHeaderBytes)) return kMergeNotCompleted;
  if (!CopyBytes(*tableSource, tableDataOffset, out, w, table.size, buffer)) return kMergeNotCompleted;
  if (!WriteZeros(out, w + table.size, tableSpace - table.size, buffer)) return kMergeNotCompleted;
  table.offset = uint32_t(w);
  table.reserved = uint32_t(tableSpace);

  std::vector<PackEntry> directory(i.entries.begin(), i.entries.end() - 1);
  directory.insert(directory.end(), appended.begin(), appended.end());
  directory.push_back(table);
  bytes.clear();
  ByteWriter directoryOut(bytes);
  for (const PackEntry& e : directory) WriteRecord(directoryOut, e);
  return WriteAt(out, w + tableSpace, bytes.data(), directoryBytes) ? kMergeDone : kMergeNotCompleted;
}

// The installed archive must hold its table entry last with its data before the directory, and
// every other stored file before the table's data, where new data are written.
bool InstalledArchiveSound(const ArchiveImage& i) {
  if (i.entries.empty()) return false;
  const PackEntry& table = i.entries.back();
  if (table.offset < kHeaderBytes || !DataInside(table, i.directoryStart)) return false;
  for (size_t k = 0; k + 1 < i.entries.size(); ++k) {
    const PackEntry& e = i.entries[k];
    if (e.size == 0) continue;
    if (e.offset < kHeaderBytes || !DataInside(e, table.offset)) return false;
  }
  return true;
}

// A merge that never ended (the program killed, the machine switched off) leaves its copy beside
// the installed archive; nothing else writes a name of that form next to an existing file.
void RemoveLeftoverMergeCopies() {
  const std::vector<std::string> listing = plat::ListFolder("Image");
  for (size_t n = 1; n < listing.size(); ++n) {
    const std::string_view name = listing[n];
    if (name.size() <= kMergeCopySuffix.size() || !plat::IsPlainFileName(name)) continue;
    const std::string_view archive = name.substr(0, name.size() - kMergeCopySuffix.size());
    if (!SameName(name.substr(archive.size()), kMergeCopySuffix)) continue;
    if (plat::FileExists("Image\\" + std::string(archive))) plat::DeleteFile("Image\\" + std::string(name));
  }
}

}  // namespace

int ApplyTempFolder(int removeFlag) {
  if (!plat::FolderExists("Temp")) return 1;
  const std::vector<std::string> names = plat::ListFolder("Temp");
  for (size_t n = 1; n < names.size(); ++n) {  // the listing's first entry is "."
    const std::string& name = names[n];
    if (name.empty() || name[0] == '.') continue;
    if (!plat::IsPlainFileName(name)) continue;  // would land outside the installation folder
    plat::SetFileAttributesNormal(name);
    plat::DeleteFile(name);
    if (plat::MoveFile("Temp\\" + name, name)) {
      if (AppServices* services = GetAppServices()) services->SetExitCode(EXIT_UPDATE_INSTALLED);
    }
  }
  const bool removed = plat::RemoveFolder("Temp");
  return (removeFlag && removed) ? 1 : 0;
}

std::string UpdateTargetName(const char* name) {
  const std::string_view text = name ? name : "";
  const size_t underscore = text.find('_');
  const size_t dot = text.find('.');
  if (underscore == std::string_view::npos || dot == std::string_view::npos || underscore == 1 || dot == 1)
    return std::string(text);
  std::string target(text.substr(0, underscore));
  target += '.';
  target += Extension(text);
  return target;
}

void UpdateImageFolder() {
  RemoveLeftoverMergeCopies();
  if (!plat::FolderExists("Image\\Temp")) return;
  const std::vector<std::string> listing = plat::ListFolder("Image\\Temp");

  // The name table: at most 1000 names shorter than 260 bytes; the rest stay for the next start.
  std::vector<char> table(size_t(kMaxUpdateNames) * kUpdateNameStride, 0);
  int count = 0;
  for (size_t n = 1; n < listing.size() && count < kMaxUpdateNames; ++n) {
    const std::string& name = listing[n];
    if (name.empty() || name[0] == '.') continue;
    if (name.size() >= size_t(kUpdateNameStride) || !plat::IsPlainFileName(name)) continue;
    std::memcpy(&table[size_t(count) * kUpdateNameStride], name.data(), name.size());
    ++count;
  }
  ParserBase::SortNames(table.data(), count, kUpdateNameStride);

  std::vector<std::string> waiting;  // targets whose merge did not complete in this start
  for (int n = 0; n < count; ++n) {
    const char* name = &table[size_t(n) * kUpdateNameStride];
    const std::string target = UpdateTargetName(name);
    if (!plat::IsPlainFileName(target)) continue;
    // Updates of one target apply in name order: after one that has to wait, the rest wait too.
    if (std::any_of(waiting.begin(), waiting.end(), [&](const std::string& t) { return SameName(t, target); }))
      continue;
    const std::string updatePath = std::string("Image\\Temp\\") + name;
    const std::string targetPath = "Image\\" + target;
    if (std::strcmp(name, "KXNList.dat") == 0) {
      plat::SetFileReadOnly(targetPath, false);
      plat::DeleteFile(targetPath);
      plat::MoveFile(updatePath, targetPath);
    } else if (plat::FileExists(targetPath)) {
      plat::SetFileReadOnly(targetPath, false);
      // An update that cannot be merged is dropped; one whose merge did not complete (a full
      // disk, a file-size limit) is kept, so that the next start tries again.
      if (MergeArchive(updatePath.c_str(), targetPath.c_str()) == kMergeNotCompleted)
        waiting.push_back(target);
      else
        plat::DeleteFile(updatePath);
    } else {
      plat::MoveFile(updatePath, targetPath);
    }
  }
  plat::RemoveFolder("Image\\Temp");
}

int MergeArchive(const char* patchPath, const char* installedPath) {
  if (patchPath == nullptr || installedPath == nullptr) return kMergeRefused;
  ScopedFile patch, installed;
  if (!patch.file.OpenRead(patchPath) || !installed.file.OpenRead(installedPath)) return kMergeRefused;

  ArchiveImage p, i;
  if (!ReadArchive(patch.file, p)) return kMergeRefused;                                   // damaged patch
  if (!ReadArchive(installed.file, i) || !InstalledArchiveSound(i)) return kMergeRefused;  // left as it is

  const std::string copyPath = std::string(installedPath).append(kMergeCopySuffix);
  int result = kMergeNotCompleted;
  {
    ScopedFile out;
    if (out.file.Open(copyPath.c_str(), 1))
      result = WriteMergedCopy(patch.file, p, patchPath, installed.file, std::move(i), out.file);
  }
  patch.file.Close();
  installed.file.Close();
  if (result == kMergeDone && !plat::ReplaceFile(copyPath, installedPath)) result = kMergeNotCompleted;
  if (result != kMergeDone) plat::DeleteFile(copyPath);
  return result;
}
