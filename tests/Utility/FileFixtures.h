// Shared pieces of the file, archive and layout tests: recorded error boxes and application
// services, and an archive provider over three PackingFiles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/MessageBox.h"
#include "Platform/Text.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestArchives.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/PackingFile.h"

namespace filetest {

// Records what the utilities ask of the application object. With no state manager, error boxes go
// on to the (hooked) system message box, where their caption can be seen.
struct RecordingServices : AppServices {
  std::vector<int> exitCodes;
  std::vector<int> screens;
  bool RequestNotice(int, const char*) override { return false; }
  void SetExitCode(int code) override { exitCodes.push_back(code); }
  void RequestScreen(int screen) override { screens.push_back(screen); }
  bool IsActive() const override { return true; }
  void CloseMainWindow() override {}
  void SetCursorType(int) override {}
};

// A test whose error boxes and service calls are recorded instead of shown.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppServices(&services);
    plat::SetMessageBoxHook([this](const char* caption, const char* text) { boxes.emplace_back(caption, text); });
  }
  void TearDown() override {
    plat::SetMessageBoxHook(nullptr);
    SetAppServices(nullptr);
  }
  // The one box shown since the last call, as {caption, text} in UTF-8; empty when none.
  std::pair<std::string, std::string> TakeBox() {
    if (boxes.size() != 1) {
      ADD_FAILURE_AT(__FILE__, __LINE__) << boxes.size() << " error boxes instead of one";
      boxes.clear();
      return {};
    }
    auto box = std::make_pair(plat::Cp936ToUtf8(boxes[0].first), plat::Cp936ToUtf8(boxes[0].second));
    boxes.clear();
    return box;
  }

  testsupport::TempDir dir;
  RecordingServices services;
  std::vector<std::pair<std::string, std::string>> boxes;
};

using TestArchives = testsupport::TestArchives;

}  // namespace filetest
