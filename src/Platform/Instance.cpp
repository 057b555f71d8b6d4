// The single-instance lock: "<name>.lock" in the settings folder and in the installation folder,
// each held with flock for as long as its descriptor is open, so the system drops them when the
// process ends however it ends.
#include "Platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/FileSystem.h"
#include "Platform/Settings.h"

namespace plat {

namespace {

int OpenForLocking(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Takes an exclusive lock without waiting; false when another holder has it.
bool TryLock(int fd) {
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

bool SameFile(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The installation's lock: its lock file, readable by every user of the installation (a lock needs
// no writing); in a folder that cannot be written, an existing one, or else the folder itself.
int OpenInstallationLock(const std::string& folder, const std::string& fileName) {
  const std::string path = folder + "/" + fileName;
  int fd = OpenForLocking(path, O_RDWR | O_CREAT, 0644);
  if (fd < 0) fd = OpenForLocking(path, O_RDONLY);
  if (fd < 0) fd = OpenForLocking(folder, O_RDONLY | O_DIRECTORY);
  return fd;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& name) {
  Release();
  const std::string fileName = name + ".lock";
  if (!IsPlainFileName(fileName) || name.empty()) return false;
  const int settingsFd = OpenForLocking(GetSettingsFolder() + "/" + fileName, O_RDWR | O_CREAT, 0600);
  if (settingsFd < 0) return false;
  if (!TryLock(settingsFd)) {
    close(settingsFd);
    return false;
  }
  // An installation folder that cannot be opened at all has nothing that could be locked; the
  // settings lock then stands alone.
  const std::string folder = GetCurrentFolder();
  int installFd = folder.empty() ? -1 : OpenInstallationLock(folder, fileName);
  if (installFd >= 0 && SameFile(installFd, settingsFd)) {
    close(installFd);  // the settings folder is the installation folder: one lock covers both
    installFd = -1;
  }
  if (installFd >= 0 && !TryLock(installFd)) {
    close(installFd);
    close(settingsFd);
    return false;
  }
  m_settingsFd = settingsFd;
  m_installFd = installFd;
  return true;
}

void InstanceLock::Release() {
  // The files stay: removing one while another process opens it would let two processes lock two
  // different files of the same name.
  for (int* fd : {&m_installFd, &m_settingsFd}) {
    if (*fd < 0) continue;
    flock(*fd, LOCK_UN);
    close(*fd);
    *fd = -1;
  }
}

}  // namespace plat
