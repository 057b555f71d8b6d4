// The settings folder, the registry values kept in its "registry.ini", and the initialization-file
// (profile) functions over the files in it. Every call reads the file afresh and every change is
// written to a temporary file that is renamed over the old one, so that other processes see either
// the old or the new file and never half of one.
#include "Platform/Settings.h"
#include "Platform/Text.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/FileSystem.h"

namespace plat {

namespace {

constexpr const char* kRegistryFile = "registry.ini";
constexpr size_t kMaxSettingsFile = 1 << 20;  // settings files are small; anything larger is refused

std::mutex g_mutex;    // one change at a time within the process
std::string g_folder;  // set by SetSettingsFolder; empty = from the environment

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Creates the folder and the folders above it.
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SettingsFolderLocked() {
  std::string folder = g_folder;
  if (folder.empty()) {
    const char* dir = getenv("RIVVA_SETTINGS_DIR");
    if (dir != nullptr && dir[0] != '\0') {
      folder = dir;
    } else if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
      folder = std::string(xdg) + "/rivva";
    } else if (const char* home = getenv("HOME"); home != nullptr && home[0] != '\0') {
      folder = std::string(home) + "/.config/rivva";
    } else {
      folder = ".rivva";  // no home at all: a folder beside the game
    }
  }
  MakeFolders(folder);
  return folder;
}

// The host path of an initialization file: a bare name lives in the settings folder, anything
// else is a game path.
std::string ProfilePath(const char* fileName) {
  std::string_view name(fileName);
  // "Option.ini" and "option.ini" are one file, as they were where the names came from.
  if (IsPlainFileName(name)) return ResolvePath(SettingsFolderLocked() + "/" + std::string(name));
  return ResolvePath(name);
}

// The whole file, or nothing when it is absent, unreadable or too large.
std::optional<std::string> ReadFromDisk(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buffer[4096];
  for (;;) {
    ssize_t r = read(fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    if (data.size() + static_cast<size_t>(r) > kMaxSettingsFile) {
      close(fd);
      return std::nullopt;
    }
    data.append(buffer, static_cast<size_t>(r));
  }
  close(fd);
  return data;
}

// Settings are read often (the key-sound volume on every note), so the last contents of each file
// are kept with the identity of the file they came from; any change to the file (a write here
// replaces it, an edit elsewhere changes its time or size) makes the next read go to the disk.
struct CachedFile {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  std::string data;
};
std::mutex g_cacheMutex;
std::map<std::string, CachedFile> g_cache;

bool SameFile(const struct stat& st, const CachedFile& cached) {
  return st.st_dev == cached.device && st.st_ino == cached.inode && st.st_size == cached.size &&
         st.st_mtim.tv_sec == cached.modified.tv_sec && st.st_mtim.tv_nsec == cached.modified.tv_nsec;
}

std::optional<std::string> ReadAll(const std::string& path) {
  struct stat before {};
  if (stat(path.c_str(), &before) != 0) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto it = g_cache.find(path);
    if (it != g_cache.end() && SameFile(before, it->second)) return it->second.data;
  }
  auto data = ReadFromDisk(path);
  struct stat after {};
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  // Kept only when the file did not change while it was read.
  if (data && stat(path.c_str(), &after) == 0 && before.st_ino == after.st_ino && before.st_size == after.st_size &&
      before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec) {
    CachedFile& cached = g_cache[path];
    cached.device = after.st_dev;
    cached.inode = after.st_ino;
    cached.size = after.st_size;
    cached.modified = after.st_mtim;
    cached.data = *data;
  } else {
    g_cache.erase(path);
  }
  return data;
}

// Writes the file through a temporary file in the same folder and a rename over the old one.
bool WriteAtomically(const std::string& path, const std::string& data) {
  std::string temp = path + ".tmp." + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    ssize_t w = write(fd, data.data() + done, data.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(w);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// A file cut into lines; each line keeps its own line end so that untouched lines are written back
// exactly as they were.
struct Line {
  std::string text;  // without the line end
  std::string end;   // "\r\n", "\n" or "" (the last line of a file without a final line end)
};

std::vector<Line> SplitLines(const std::string& data) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    Line line;
    if (nl == std::string::npos) {
      line.text = data.substr(pos);
      pos = data.size();
    } else {
      line.text = data.substr(pos, nl - pos);
      line.end = "\n";
      pos = nl + 1;
    }
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.end = line.end.empty() ? "\r" : "\r\n";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.text + l.end;
  return out;
}

// "[name]" lines: the section's name, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// "key=value" lines (not comments): the key and the value.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// The lines of a section: [first, last) after its header; header = lines.size() when absent.
struct SectionRange {
  size_t header, first, last;
};

SectionRange FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(lines[i].text);
    if (!name || !EqualsNoCase(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end].text)) ++end;
    return {i, i + 1, end};
  }
  return {lines.size(), lines.size(), lines.size()};
}

size_t FindKey(const std::vector<Line>& lines, const SectionRange& range, std::string_view key) {
  for (size_t i = range.first; i < range.last; ++i) {
    std::string_view k, v;
    if (KeyValue(lines[i].text, k, v) && EqualsNoCase(k, key)) return i;
  }
  return lines.size();
}

std::optional<std::string> ReadProfileValue(const char* section, const char* key, const char* fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return std::nullopt;
  auto data = ReadAll(ProfilePath(fileName));
  if (!data) return std::nullopt;
  std::vector<Line> lines = SplitLines(*data);
  SectionRange range = FindSection(lines, section);
  size_t at = FindKey(lines, range, key);
  if (at >= lines.size()) return std::nullopt;
  std::string_view k, value;
  KeyValue(lines[at].text, k, value);
  // A value written in double quotes is given without them, as the system's functions do.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The registry file holds one value per line: "sub-key\name=type:value" ("name=..." for the empty
// sub-key), type "dword" (decimal) or "float" (shortest text that reads back to the same float).
std::string RegistryPath(const char* subKey, const char* name) {
  std::string path = (subKey != nullptr && subKey[0] != '\0') ? std::string(subKey) + "\\" : std::string();
  return path + name;
}

std::optional<std::string> RegRead(const char* subKey, const char* name, std::string_view type) {
  if (name == nullptr) return std::nullopt;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto data = ReadAll(SettingsFolderLocked() + "/" + kRegistryFile);
  if (!data) return std::nullopt;
  std::string wanted = RegistryPath(subKey, name);
  for (const Line& line : SplitLines(*data)) {
    size_t eq = line.text.rfind('=');
    if (eq == std::string::npos || !EqualsNoCase(std::string_view(line.text).substr(0, eq), wanted)) continue;
    std::string_view rest = std::string_view(line.text).substr(eq + 1);
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos || rest.substr(0, colon) != type) return std::nullopt;
    return std::string(rest.substr(colon + 1));
  }
  return std::nullopt;
}

bool RegWrite(const char* subKey, const char* name, std::string_view type, const std::string& value) {
  if (name == nullptr || std::strpbrk(name, "=\r\n") != nullptr) return false;
  if (subKey != nullptr && std::strpbrk(subKey, "=\r\n") != nullptr) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path = SettingsFolderLocked() + "/" + kRegistryFile;
  std::vector<Line> lines;
  if (auto data = ReadAll(path)) lines = SplitLines(*data);
  std::string wanted = RegistryPath(subKey, name);
  std::string text = wanted + "=" + std::string(type) + ":" + value;
  bool replaced = false;
  for (Line& line : lines) {
    size_t eq = line.text.rfind('=');
    if (eq != std::string::npos && EqualsNoCase(std::string_view(line.text).substr(0, eq), wanted)) {
      line.text = text;
      if (line.end.empty()) line.end = "\n";
      replaced = true;
      break;
    }
  }
  if (!replaced) {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\n";
    lines.push_back({text, "\n"});
  }
  return WriteAtomically(path, JoinLines(lines));
}

}  // namespace

void SetSettingsFolder(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = hostPath;
}

std::string GetSettingsFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return SettingsFolderLocked();
}

bool RegReadDword(const char* subKey, const char* name, uint32_t& value) {
  auto text = RegRead(subKey, name, "dword");
  if (!text || text->empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = strtoull(text->c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || (*text)[0] == '-' || v > UINT32_MAX) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

bool RegWriteDword(const char* subKey, const char* name, uint32_t value) {
  return RegWrite(subKey, name, "dword", std::to_string(value));
}

bool RegReadFloat(const char* subKey, const char* name, float& value) {
  auto text = RegRead(subKey, name, "float");
  if (!text || text->empty()) return false;
  char* end = nullptr;
  float v = strtof(text->c_str(), &end);
  if (*end != '\0') return false;
  value = v;
  return true;
}

bool RegWriteFloat(const char* subKey, const char* name, float value) {
  char text[32];
  snprintf(text, sizeof text, "%.9g", static_cast<double>(value));  // nine digits read back exactly
  return RegWrite(subKey, name, "float", text);
}

uint32_t GetProfileInt(const char* section, const char* key, int32_t defaultValue, const char* fileName) {
  std::optional<std::string> text;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    text = ReadProfileValue(section, key, fileName);
  }
  if (!text) return static_cast<uint32_t>(defaultValue);
  // The leading decimal number; a number beyond 32 bits stops at the largest value of its sign.
  size_t i = 0;
  bool negative = false;
  if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+')) negative = (*text)[i++] == '-';
  int64_t v = 0;
  for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i) {
    v = v * 10 + ((*text)[i] - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<uint32_t>(static_cast<int32_t>(v));
}

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const char* fileName) {
  if (buffer == nullptr || size == 0) return 0;
  std::optional<std::string> text;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    text = ReadProfileValue(section, key, fileName);
  }
  std::string_view value = text ? std::string_view(*text) : std::string_view(defaultValue ? defaultValue : "");
  size_t n = std::min<size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return false;
  // A name or value that would break the file's lines or sections is refused.
  if (std::strpbrk(section, "[]\r\n") != nullptr || std::strpbrk(key, "=\r\n") != nullptr) return false;
  if (value != nullptr && std::strpbrk(value, "\r\n") != nullptr) return false;
  if (Trim(section).empty() || Trim(key).empty()) return false;

  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path = ProfilePath(fileName);
  if (path.empty()) return false;
  std::vector<Line> lines;
  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) return false;  // read-only
  if (auto data = ReadAll(path)) {
    lines = SplitLines(*data);
  } else if (exists) {
    return false;  // there but unreadable or too large: never replace it with a new file
  }
  SectionRange range = FindSection(lines, section);
  size_t at = FindKey(lines, range, key);
  std::string text = value != nullptr ? std::string(key) + "=" + value : std::string();

  if (at < lines.size()) {
    if (value == nullptr) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      lines[at].text = text;
      if (lines[at].end.empty()) lines[at].end = "\r\n";
    }
  } else if (value == nullptr) {
    return true;  // nothing to remove
  } else {
    std::vector<Line> added;
    size_t insertAt = lines.size();
    if (range.header >= lines.size()) {
      added.push_back({"[" + std::string(section) + "]", "\r\n"});
    } else {
      // After the section's last non-blank line, so a blank line before the next section stays.
      insertAt = range.last;
      while (insertAt > range.first && Trim(lines[insertAt - 1].text).empty()) --insertAt;
    }
    added.push_back({text, "\r\n"});
    // The line before the new ones needs a line end when it was the file's last line without one.
    if (insertAt > 0 && lines[insertAt - 1].end.empty()) lines[insertAt - 1].end = "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
  }
  return WriteAtomically(path, JoinLines(lines));
}

}  // namespace plat
