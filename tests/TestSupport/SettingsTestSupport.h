// A fixture that points the settings folder at a fresh temporary folder for each test.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "TestSupport/TempDir.h"

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetSettingsFolder(m_dir.Str()); }
  void TearDown() override { plat::SetSettingsFolder(""); }
  testsupport::TempDir m_dir;
};
