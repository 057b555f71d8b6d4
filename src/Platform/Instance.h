// The single-instance lock: a named lock held for the life of the process.
#pragma once

#include <string>

namespace plat {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of that name for the settings folder and for the installation folder (the
  // current folder): "<name>.lock" in each. False when another holder has either, so a second
  // client is refused both with the same settings and on the same installation. In an
  // installation folder that cannot be written, an existing lock file or else the folder itself
  // is locked.
  bool Acquire(const std::string& name);
  void Release();
  bool IsHeld() const { return m_settingsFd >= 0; }

 private:
  int m_settingsFd = -1;
  int m_installFd = -1;  // -1 also when both folders are the same
};

}  // namespace plat
