// An application object for tests of one layer: installs itself as the AppServices while it
// lives and records what the layer asks of the application (the current screen is set by the test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Utility/AppServices.h"

namespace testsupport {

class RecordingApp : public AppServices {
 public:
  struct Message {
    int32_t kind;
    intptr_t a, b, c;
  };

  RecordingApp() { SetAppServices(this); }
  ~RecordingApp() override {
    if (GetAppServices() == this) SetAppServices(nullptr);
  }

  bool RequestNotice(int code, const char* text) override {
    noticeCodes.push_back(code);
    notices.emplace_back(text != nullptr ? text : "");
    return true;
  }
  void SetExitCode(int code) override { exitCodes.push_back(code); }
  void RequestScreen(int screen) override { screenRequests.push_back(screen); }
  bool IsActive() const override { return active; }
  void CloseMainWindow() override { ++closes; }
  void SetCursorType(int type) override { cursorTypes.push_back(type); }
  int GetCurrentScreen() override { return currentScreen; }
  void PostStateMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override {
    messages.push_back({kind, a, b, c});
  }

  bool active = true;
  int currentScreen = 0;
  int closes = 0;
  std::vector<std::string> notices;
  std::vector<int> noticeCodes, exitCodes, screenRequests, cursorTypes;
  std::vector<Message> messages;
};

}  // namespace testsupport
