// Files and folders over POSIX: game paths resolved case-insensitively, file handles, listings,
// moves that never replace, and the read-only attribute kept in the owner's write bit.
#include "Platform/FileSystem.h"
#include "Platform/Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace plat {

namespace {

// Carries out the game's file and folder operations with POSIX calls. A game path first goes
// through ResolvePath, which turns it into a host path matching the letter case on disk; an empty
// result stops most operations. Opened files are plain descriptors, which the caller passes to the
// read, write, seek and size functions and finally to CloseFile. Failure comes back as false, -1,
// kNoFile or an empty result. The only state kept here is this transfer limit, where 0 means none,
// while relative paths also depend on the process's working directory.
std::atomic<uint64_t> g_transferLimit{0};

// Name order of a listing: without regard to letter case, then by bytes so the order is total.
bool NameLess(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(FoldAscii(a[i]));
    unsigned char cb = static_cast<unsigned char>(FoldAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  // With equal folded prefixes the shorter name comes first; the byte comparison is left for names
  // that differ only in case, so "README" precedes "readme".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string Join(const std::string& folder, std::string_view name) {
  // An empty folder stands for the current one, so the name stays relative and gets no leading
  // slash.
  if (folder.empty()) return std::string(name);
  std::string out = folder;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

bool Exists(const std::string& hostPath) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as an existing entry.
  return lstat(hostPath.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to letter case; empty when none. When
// several differ only in case, the first in name order wins so the answer does not depend on the
// order the system lists them in.
std::string FindNoCase(const std::string& folder, std::string_view name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (dirent* e = readdir(dir)) {
    std::string_view entry(e->d_name);
    if (!EqualsNoCase(entry, name)) continue;
    if (best.empty() || NameLess(std::string(entry), best)) best = entry;
  }
  closedir(dir);
  return best;
}

// Follows symbolic links, unlike Exists. st holds a result only when this returns true.
bool StatPath(std::string_view gamePath, struct stat& st) {
  std::string path = ResolvePath(gamePath);
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Only the owner's write bit counts, whoever runs the process; the read-only attribute is built on
// it.
bool IsWritable(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

}  // namespace

// Builds the host path one component at a time, accepting both slashes and dropping repeated or
// trailing ones. With "data/Maps" on disk, "DATA\maps\new.txt" becomes "data/Maps/new.txt": the
// missing last part keeps the caller's spelling, so a file created there gets that name. An empty
// path gives an empty result.
std::string ResolvePath(std::string_view gamePath) {
  std::string resolved;
  size_t pos = 0;
  if (!gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\')) {
    resolved = "/";
    pos = 1;
  }
  bool missing = false;  // once a component is missing, nothing below it can exist either
  while (pos <= gamePath.size()) {
    size_t end = gamePath.find_first_of("/\\", pos);
    if (end == std::string_view::npos) end = gamePath.size();
    std::string_view part = gamePath.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (part.find('\0') != std::string_view::npos) return {};  // cannot name a host file
    std::string candidate = Join(resolved, part);
    // An exact match wins and spares the folder scan; the search without case runs only when the
    // spelling given does not exist.
    if (!missing && part != "." && part != ".." && !Exists(candidate)) {
      std::string match = FindNoCase(resolved, part);
      if (match.empty())
        missing = true;
      else
        candidate = Join(resolved, match);
    }
    resolved = std::move(candidate);
  }
  return resolved;
}

// Relative paths start at the working directory, so this changes their meaning for the whole
// process.
bool SetInstallFolder(const std::string& hostPath) { return !hostPath.empty() && chdir(hostPath.c_str()) == 0; }

std::string GetCurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL in the set; without it the literal would end there.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

FileHandle OpenFile(std::string_view gamePath, OpenMode mode) {
  std::string path = ResolvePath(gamePath);
  if (path.empty()) return kNoFile;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::ReadShared:
      flags |= O_RDONLY;
      break;
    case OpenMode::CreateAlways:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::OpenAlways:
      flags |= O_RDWR | O_CREAT;
      break;
  }
  if (mode != OpenMode::ReadShared) {
    // A read-only file cannot be opened for writing, even by a user the system lets write anyway.
    struct stat st {};
    // A failed stat passes, since the create modes may be about to make the file.
    if (stat(path.c_str(), &st) == 0 && !IsWritable(st)) return kNoFile;
  }
  int fd;
  do {
    fd = open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoFile;
  // Only regular files are files: a folder opened for reading would otherwise look like one.
  struct stat st {};
  // Checks the descriptor rather than the path, so the answer is about what was really opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kNoFile;
  }
  return fd;
}

void CloseFile(FileHandle h) {
  if (h >= 0) close(h);
}

void SetTransferLimitForTests(uint64_t bytes) { g_transferLimit.store(bytes); }

int64_t ReadFile(FileHandle h, void* buffer, uint64_t n) {
  if (h < 0 || (buffer == nullptr && n > 0)) return -1;
  uint64_t limit = g_transferLimit.load();
  // A request over the limit fails whole before any byte moves: with a limit of 10, 10 bytes pass
  // and 11 return -1.
  if (limit != 0 && n > limit) return -1;
  if (n > static_cast<uint64_t>(INT64_MAX)) return -1;
  auto* dst = static_cast<unsigned char*>(buffer);
  uint64_t done = 0;
  while (done < n) {
    // Large requests go in pieces of at most 1 GiB, so 2.5 GiB takes at least three reads. An
    // error in a later piece returns -1 even though the buffer is already partly filled.
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(n - done, 1u << 30));
    ssize_t r = read(h, dst + done, chunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;  // end of file: fewer bytes than asked
    done += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(done);
}

int64_t WriteFile(FileHandle h, const void* buffer, uint64_t n) {
  if (h < 0 || (buffer == nullptr && n > 0)) return -1;
  uint64_t limit = g_transferLimit.load();
  if (limit != 0 && n > limit) return -1;
  if (n > static_cast<uint64_t>(INT64_MAX)) return -1;
  auto* src = static_cast<const unsigned char*>(buffer);
  uint64_t done = 0;
  while (done < n) {
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(n - done, 1u << 30));
    ssize_t r = write(h, src + done, chunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Zero progress counts as failure, or the loop could spin forever. Pieces written earlier stay
    // in the file.
    if (r == 0) return -1;
    done += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(done);
}

int64_t SeekFile(FileHandle h, int64_t distance, int origin) {
  if (h < 0) return -1;
  int whence;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  off_t r = lseek(h, static_cast<off_t>(distance), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t GetFileSize(FileHandle h) {
  struct stat st {};
  if (h < 0 || fstat(h, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool FileExists(std::string_view gamePath) {
  struct stat st {};
  return StatPath(gamePath, st) && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view gamePath) {
  struct stat st {};
  return StatPath(gamePath, st) && S_ISDIR(st.st_mode);
}

// Not the negation of FileExists: a folder or a dangling link is present, and a lookup failing for
// another reason, such as denied access, also returns false. ENOTDIR means a parent in the path is
// no folder.
bool IsPathAbsent(std::string_view gamePath) {
  std::string path = ResolvePath(gamePath);
  if (path.empty()) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

std::vector<std::string> ListFolder(std::string_view gamePath) {
  std::string path = ResolvePath(gamePath);
  std::vector<std::string> names;
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return names;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), NameLess);
  // Added after sorting, because a name starting with "!" would otherwise come before them. An
  // empty folder thus lists two entries, while one that cannot be opened lists none.
  names.insert(names.begin(), {".", ".."});
  return names;
}

bool MoveFile(std::string_view from, std::string_view to) {
  std::string src = ResolvePath(from);
  std::string dst = ResolvePath(to);
  if (src.empty() || dst.empty()) return false;
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean that the no-replace rename is unsupported; others, such as an
  // existing target, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: a link fails when the target exists.
  struct stat st {};
  if (lstat(src.c_str(), &st) != 0) return false;
  // Folders cannot be hard-linked, so for them the target is looked up before a plain rename.
  if (S_ISDIR(st.st_mode)) {
    if (Exists(dst)) return false;
    return rename(src.c_str(), dst.c_str()) == 0;
  }
  if (link(src.c_str(), dst.c_str()) != 0) return false;
  if (unlink(src.c_str()) != 0) {
    // Takes the new name away again, so a failed move does not leave the file under two names.
    unlink(dst.c_str());
    return false;
  }
  return true;
}

bool DeleteFile(std::string_view gamePath) {
  std::string path = ResolvePath(gamePath);
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return false;
  // unlink checks the folder's permissions, not the file's, so a read-only file has to be refused
  // here.
  if (S_ISREG(st.st_mode) && !IsWritable(st)) return false;  // read-only
  return unlink(path.c_str()) == 0;
}

bool CreateFolder(std::string_view gamePath) {
  std::string path = ResolvePath(gamePath);
  return !path.empty() && mkdir(path.c_str(), 0755) == 0;
}

bool RemoveFolder(std::string_view gamePath) {
  std::string path = ResolvePath(gamePath);
  // rmdir removes only an empty folder; one with contents makes this return false.
  return !path.empty() && rmdir(path.c_str()) == 0;
}

bool SetFileReadOnly(std::string_view gamePath, bool readOnly) {
  std::string path = ResolvePath(gamePath);
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Read-only clears all three write bits, but undoing it restores only the owner's: 0664 becomes
  // 0444, then 0644.
  mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return chmod(path.c_str(), mode) == 0;
}

bool IsFileReadOnly(std::string_view gamePath) {
  struct stat st {};
  return StatPath(gamePath, st) && !IsWritable(st);
}

bool SetFileAttributesNormal(std::string_view gamePath) { return SetFileReadOnly(gamePath, false); }

}  // namespace plat
