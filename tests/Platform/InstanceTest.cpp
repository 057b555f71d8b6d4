// The single-instance lock: held once, refused while held (also to another process, and to another
// client of the same installation whatever its settings), and free again after release.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/FileSystem.h"
#include "Platform/Instance.h"
#include "TestSupport/SettingsTestSupport.h"

namespace {

// A settings folder and an installation folder (the current folder) of their own for each test.
class InstanceLockTest : public SettingsFolderTest {
 protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    m_previous = plat::GetCurrentFolder();
    ASSERT_TRUE(plat::SetInstallFolder(m_install.Str()));
  }
  void TearDown() override {
    plat::SetInstallFolder(m_previous);
    SettingsFolderTest::TearDown();
  }
  testsupport::TempDir m_install;
  std::string m_previous;
};

// Another process tries the lock, with other settings and another installation when given.
int ChildTriesLock(const std::string& settings = "", const std::string& install = "") {
  pid_t child = fork();
  if (child == 0) {
    if (!settings.empty()) plat::SetSettingsFolder(settings);
    if (!install.empty() && !plat::SetInstallFolder(install)) _exit(2);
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

// Two clients on one installation would both apply its updates: the second is refused whatever
// its settings folder, while a client of another installation with other settings runs.
TEST_F(InstanceLockTest, SecondClientOnTheSameInstallationIsRefused) {
  testsupport::TempDir otherSettings, otherInstall;
  plat::InstanceLock first;
  ASSERT_TRUE(first.Acquire("OnceMutex"));
  EXPECT_TRUE(std::filesystem::exists(m_install.Join("OnceMutex.lock")));
  EXPECT_EQ(ChildTriesLock(otherSettings.Str()), 1);
  EXPECT_EQ(ChildTriesLock(otherSettings.Str(), otherInstall.Str()), 0);
  EXPECT_EQ(ChildTriesLock("", otherInstall.Str()), 1);  // the same settings stay refused too
  {
    plat::SetSettingsFolder(otherSettings.Str());
    plat::InstanceLock second;
    EXPECT_FALSE(second.Acquire("OnceMutex"));
    first.Release();
    EXPECT_TRUE(second.Acquire("OnceMutex"));
    plat::SetSettingsFolder(m_dir.Str());
  }
  // Settings kept in the installation folder: one lock file covers both.
  plat::SetSettingsFolder(m_install.Str());
  EXPECT_TRUE(first.Acquire("OnceMutex"));
  EXPECT_EQ(ChildTriesLock(otherSettings.Str()), 1);
}

TEST_F(InstanceLockTest, NamesThatAreNotPlainFileNamesAreRefused) {
  plat::InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(""));
  EXPECT_FALSE(lock.Acquire("../escape"));
  EXPECT_FALSE(lock.Acquire("a\\b"));
}

}  // namespace
