// The single-instance lock: held once, refused while held (also to another process), and free again
// after release.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/Instance.h"
#include "TestSupport/SettingsTestSupport.h"

namespace {

using InstanceLockTest = SettingsFolderTest;

int ChildTriesLock() {
  pid_t child = fork();
  if (child == 0) {
    plat::InstanceLock lock;
    _exit(lock.Acquire("OnceMutex") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(InstanceLockTest, SecondHolderFailsUntilReleased) {
  plat::InstanceLock first, second;
  ASSERT_TRUE(first.Acquire("OnceMutex"));
  EXPECT_TRUE(first.IsHeld());
  EXPECT_TRUE(std::filesystem::exists(m_dir.Join("OnceMutex.lock")));
  EXPECT_FALSE(second.Acquire("OnceMutex"));
  EXPECT_FALSE(second.IsHeld());
  EXPECT_EQ(ChildTriesLock(), 1);
  EXPECT_TRUE(second.Acquire("OtherName"));  // other names are other locks

  first.Release();
  EXPECT_FALSE(first.IsHeld());
  EXPECT_EQ(ChildTriesLock(), 0);
  {
    plat::InstanceLock scoped;
    EXPECT_TRUE(scoped.Acquire("OnceMutex"));
  }
  EXPECT_TRUE(first.Acquire("OnceMutex"));  // the destructor released it
}

TEST_F(InstanceLockTest, NamesThatAreNotPlainFileNamesAreRefused) {
  plat::InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(""));
  EXPECT_FALSE(lock.Acquire("../escape"));
  EXPECT_FALSE(lock.Acquire("a\\b"));
}

}  // namespace
