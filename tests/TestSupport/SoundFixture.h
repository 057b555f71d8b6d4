// Test fixtures of the sound tests: the offline audio device installed, a temporary installation
// folder as the current folder and a temporary settings folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Audio.h"
#include "Platform/FileSystem.h"
#include "Platform/Settings.h"
#include "TestSupport/TempDir.h"

namespace soundtest {

// A mono 16-bit buffer's worth of constant samples.
inline std::vector<uint8_t> ConstantPcm16(int16_t value, uint32_t frames, int channels = 1) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < frames * channels; ++i) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
  }
  return out;
}

// Amplitude of a hundredths-of-a-decibel attenuation.
inline double Gain(int hundredthsDb) { return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }

class OfflineAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = std::make_shared<plat::OfflineAudioDevice>();
    plat::InstallAudioDevice(m_device);
  }
  void TearDown() override { plat::InstallAudioDevice(nullptr); }

  std::shared_ptr<plat::OfflineAudioDevice> m_device;
};

// The offline device, plus an installation folder as the current folder and a settings folder.
class SoundInstallTest : public OfflineAudioTest {
 protected:
  void SetUp() override {
    OfflineAudioTest::SetUp();
    m_previous = plat::GetCurrentFolder();
    m_dir.MakeFolder("install");
    m_dir.MakeFolder("settings");
    plat::SetSettingsFolder(m_dir.Join("settings"));
    ASSERT_TRUE(plat::SetInstallFolder(m_dir.Join("install")));
  }
  void TearDown() override {
    plat::SetInstallFolder(m_previous);
    plat::SetSettingsFolder("");
    OfflineAudioTest::TearDown();
  }
  std::string Install() const { return m_dir.Join("install"); }
  void SetIni(const char* key, int value) {
    plat::WriteProfileString("Sound", key, std::to_string(value).c_str(), "option.ini");
  }

  testsupport::TempDir m_dir;
  std::string m_previous;
};

}  // namespace soundtest
