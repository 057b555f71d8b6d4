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

  // Takes the lock of that name (a lock file in the settings folder). False when another process
  // holds it already.
  bool Acquire(const std::string& name);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace plat
