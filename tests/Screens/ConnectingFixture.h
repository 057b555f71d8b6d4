// What the tests of the login and channel screens share: an application object whose connections
// are recorded and answer as the test sets, the texts of the string table, and the replies the
// game client awaits (a client that never connects records its requests only as awaited).
#pragma once

#include <string>
#include <vector>

#include "Network/GameClient.h"
#include "Platform/StringTable.h"
#include "ScreensFixture.h"

namespace screenstest {

class ConnectingApp : public FakeScreenApp {
 public:
  int ConnectToPlanet(int planet) override {
    planets.push_back(planet);
    return connectResult;
  }
  int IsConnected() const override { return connected; }
  int connectResult = 1;
  int connected = 1;
  std::vector<int> planets;
};

inline std::string Entry(uint32_t id) {
  char text[256];
  plat::LoadStringResource(id, text, sizeof text);
  return text;
}

inline bool Awaits(uint16_t reply) {
  for (const RequestEntry& e : g_pGameClient->GetRequests())
    if (e.opcode == reply && e.interval == 0) return true;
  return false;
}

// The notice the screen asked for (its text, and its code when asked), taken down again; empty
// when none opened.
inline std::string TakeNotice(testsupport::ClientCore& core, uint32_t* code = nullptr) {
  core.Frame();
  const uint32_t popup = core.states->GetPopupId();
  if (popup >> 16 != POPUP_MESSAGE) return "";
  if (code) *code = popup & 0xFFF;
  std::string text = core.states->GetPopupText();
  core.states->RequestPopup(0, 0, nullptr, 0);
  core.Frame();
  return text;
}

}  // namespace screenstest
