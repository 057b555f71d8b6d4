// Files and folders: game paths written with '\' in any letter case, resolved under the
// installation folder (the current folder), and the file operations the game uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Turns a game path ("Image\\interface1.VQI", separators '\' or '/') into a host path. Each folder
// and the final name are matched without regard to letter case against what exists; a component
// that matches nothing keeps its spelling (so a file can be created). Relative paths stay relative to
// the current folder; a path that starts with '/' is a host path already and is only matched.
std::string ResolvePath(std::string_view gamePath);

// The installation folder becomes the current folder once, at start; nothing changes it later.
bool SetInstallFolder(const std::string& hostPath);
std::string GetCurrentFolder();

// A name taken from outside (a folder listing, an archive, the server) that is safe to use as a
// single file name inside a folder: not empty, no separator, not "." or "..", no drive colon.
bool IsPlainFileName(std::string_view name);

enum class OpenMode {
  ReadShared,    // existing file, reading
  CreateAlways,  // reading and writing; created or truncated
  OpenAlways,    // reading and writing; created when absent
};

// A file handle: -1 when closed. Plain functions over it, no ownership semantics of their own.
using FileHandle = int;
constexpr FileHandle kNoFile = -1;

FileHandle OpenFile(std::string_view gamePath, OpenMode mode);
void CloseFile(FileHandle h);
// Returns the bytes moved, or -1 on failure. A test may make large single transfers fail (below).
int64_t ReadFile(FileHandle h, void* buffer, uint64_t n);
int64_t WriteFile(FileHandle h, const void* buffer, uint64_t n);
// origin 0 start, 1 current, 2 end. Returns the new position or -1.
int64_t SeekFile(FileHandle h, int64_t distance, int origin);
int64_t GetFileSize(FileHandle h);

// Test hook: single reads or writes larger than this many bytes fail (0 = no limit).
void SetTransferLimitForTests(uint64_t bytes);

bool FileExists(std::string_view gamePath);    // a regular file
bool FolderExists(std::string_view gamePath);  // a folder
// True only when nothing at all is at the path (the name or one of its folders does not exist);
// false for anything there, also one that cannot be opened or reached for another reason.
bool IsPathAbsent(std::string_view gamePath);
// Lists a folder: "." and ".." first (as the system's listing gives them), then the entries in
// name order. Empty when the folder cannot be read.
std::vector<std::string> ListFolder(std::string_view gamePath);
bool MoveFile(std::string_view from, std::string_view to);  // fails when the target exists
bool DeleteFile(std::string_view gamePath);                 // fails on a read-only file
bool CreateFolder(std::string_view gamePath);
bool RemoveFolder(std::string_view gamePath);  // only an empty folder
// Attributes: read-only is the one the game sets and clears.
bool SetFileReadOnly(std::string_view gamePath, bool readOnly);
bool IsFileReadOnly(std::string_view gamePath);
// Clears every attribute (read-only included), like setting them to normal.
bool SetFileAttributesNormal(std::string_view gamePath);
// Replaces the file at `to` by the file at `from` in one step (its data made durable first), so a
// reader finds either the old file or the complete new one. The source must be a regular file.
bool ReplaceFile(std::string_view from, std::string_view to);

}  // namespace plat
