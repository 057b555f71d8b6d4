// The single-instance lock: "<name>.lock" in the settings folder, held with flock for as long as
// the descriptor is open, so the system drops it when the process ends however it ends.
#include "Platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/FileSystem.h"
#include "Platform/Settings.h"

namespace plat {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& name) {
  Release();
  std::string fileName = name + ".lock";
  if (!IsPlainFileName(fileName) || name.empty()) return false;
  std::string path = GetSettingsFolder() + "/" + fileName;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void InstanceLock::Release() {
  if (m_fd < 0) return;
  // The file stays: removing it while another process opens it would let two processes lock two
  // different files of the same name.
  flock(m_fd, LOCK_UN);
  close(m_fd);
  m_fd = -1;
}

}  // namespace plat
