// StatePlanet: the planet screen (screen 2), the older form of the channel choice with ten channel
// buttons a page. Nothing in the game requests it; it keeps the screen table whole. Its channels
// are those of planet 0's table.
#pragma once

#include <cstdint>

#include "Screens/State.h"

class StatePlanet : public State {
 public:
  static constexpr uint32_t kFirstButton = 0x12011007;  // ten channel buttons
  static constexpr int kButtons = 10;
  static constexpr uint32_t kExitButton = 0x12200002;
  static constexpr uint32_t kPrevPage = 0x12200005, kNextPage = 0x12200006;
  static constexpr uint32_t kFirstHidden = 0x1220001B;  // three images hidden on entry
  static constexpr uint32_t kQuitCode = 2;
  // Pages of ten within the table's 300 rows.
  static constexpr int kMaxPages = 30;

  StatePlanet();  // the page kept in the global data; black at first

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  // The fade in: 8 steps of gamma every 5 ms.
  int Process() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnCommand(uint32_t controlId) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  // 1002 the channel list, 1004 the channel entry (value: the channel id).
  void SendRequest(uint32_t opcode, intptr_t value) override;

  int GetPage() const { return m_nPage; }

 private:
  int PageCount() const;
  void Refresh();

  int m_nPage = 0;
  uint32_t m_nStepTime = 0;
  int m_nGamma = 0;
};
