// Replacing a file by one written beside it: durable data, then one rename over the target.
#include "Platform/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool ReplaceFile(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  const std::string target = ResolvePath(to);
  if (source.empty() || target.empty()) return false;
  struct stat st {};
  if (lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced && rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace plat
