// StateChannel: the channel screen (screen 9). Eight planet tabs, a panel that slides in with
// twenty channel rows a page, the connection to the chosen planet's servers with the game login
// through the key exchange, the channel list and the request to enter a channel (whose reply leads
// on to the lobby). On the first visit of a run the planets open with an animation and the notice
// page shows beside the panel.
#pragma once

#include <cstdint>

#include "Screens/State.h"

class ChannelRowWidget;
class Drawable;

class StateChannel : public State {
 public:
  // Control ids of the channel layout.
  static constexpr uint32_t kFirstRow = 0x1901A05A;  // 20 rows
  static constexpr int kRows = 20;
  static constexpr uint32_t kEnterButton = 0x19200052;
  static constexpr uint32_t kPrevPage = 0x19200053, kNextPage = 0x19200054;
  static constexpr uint32_t kFirstTab = 0x19600049;  // planets 0 to 7
  static constexpr uint32_t kExitButton = 0x19600051;
  static constexpr uint32_t kPanel = 0x1950001B;
  static constexpr uint32_t kPlanetNumber = 0x19500055;
  static constexpr uint32_t kFirstPageDigit = 0x19500056;  // four
  static constexpr uint32_t kFirstTabHover = 0x19500037, kFirstTabSelected = 0x19500040;
  static constexpr uint32_t kExitHover = 0x1950003F, kExitImage = 0x19500048;
  static constexpr uint32_t kFirstOpening = 0x1950001C;                                       // nine
  static constexpr uint32_t kFirstPlanetImage = 0x19500025, kFirstPlanetImage2 = 0x1950002E;  // nine each
  static constexpr uint32_t kNoticeAnimation = 0x19500019, kNoticeArea = 0x1950001A;
  static constexpr int kHoveredExit = 50;
  // Pages are capped at what the channel table holds: 15 pages of 20 rows are its 300 rows.
  static constexpr int kMaxPages = 15;
  static constexpr uint32_t kFullUsers = 100;

  // What the screen keeps across its visits in one run.
  struct Kept {
    int row = 0;  // selected row 0..19
    int page = 0;
    int pageCount = 0;
    int slideStep = 0;
    uint32_t slideTimer = 0;
    int slideStartX = 0;
    uint32_t slideStepMs = 10;
    int firstShow = 1;      // the planets' opening runs on the first visit
    int noticeTrigger = 1;  // the notice page is still to be shown
  };
  static Kept& KeptState();
  static void ResetRun();  // as at start-up

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  // The connection phases, the opening, the notice page and the slide.
  int Process() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnCommand(uint32_t controlId) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  void OnDoubleClick(uint32_t controlId) override;
  // 1000 the game login (phase 3), 1002 the channel list, 1004 the channel entry (value: the
  // channel id), 1011 the key request.
  void SendRequest(uint32_t opcode, intptr_t value) override;

  bool IsSliding() const { return m_bSliding; }
  bool IsNoticeOpen() const { return m_bNoticeOpen; }
  bool IsNoticeShown() const { return m_bNoticeShown; }
  int GetHovered() const { return m_nHovered; }
  ChannelRowWidget* GetRow(int i);

 private:
  Drawable* DrawableOf(uint32_t id);
  void PlayImage(uint32_t id, int mode, int frameMs, bool visible);
  void HideChannelControls();
  void ShowChannelControls();
  void SetChannelControls(int on);
  void Refresh();
  void ShowPageDigits();
  void SelectRow();
  void FillRows();
  void TrackHover();
  void Highlight(uint32_t id, bool on);
  void Slide();
  void RunOpening();
  void OpenNoticePage();
  void CloseNoticePage();
  void PressEnter();
  void TurnPage(int delta);
  void ChoosePlanet(int planet);
  void AskQuit();
  void ResetPlanet();

  Drawable* m_pHoverTracker = nullptr;  // owned by the display manager's layer 0
  bool m_bNoticeOpen = false;
  bool m_bNoticeShown = false;
  bool m_bSliding = false;
  bool m_bSlideStart = false;
  int m_nHovered = -1;  // tab 0..7, kHoveredExit, or -1
};
