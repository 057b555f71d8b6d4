// StateResult: screen 7, the result of the game just played. A top and a bottom picture slide into
// place over about a second; the background then shows what the screen drew into it at entry: the
// win or loss, the local player's totals and one row per player ranked by team score (one row in
// single and couple rooms; album rooms can show one row per stage). The player goes back to the
// room with the exit button, Escape or Enter, or by himself ten seconds after the slide.
#pragma once

#include <cstdint>

#include "Network/PlayerInfo.h"
#include "Screens/State.h"

class DXSprite;
class DXSurface;
class Drawable;
class SurfaceFont;

// The team places of the ranking: one per team 1 to 8.
struct TeamRank {
  static constexpr int kMaxMembers = 8;  // a team of any size in a room of eight
  int32_t team = 0;                      // 0: no team
  uint8_t rank = 0;
  int32_t members = 0;
  int32_t slots[kMaxMembers] = {-1, -1, -1, -1, -1, -1, -1, -1};
  uint32_t total = 0;  // compared unsigned
};

class StateResult : public State {
 public:
  // Controls of screen 7.
  static constexpr uint32_t ID_BACKGROUND = 0x17100001;
  static constexpr uint32_t ID_EXIT = 0x17200005;
  static constexpr uint32_t ID_AGAIN = 0x17202006;
  static constexpr uint32_t ID_PLAYERS_VIEW = 0x17600002;
  static constexpr uint32_t ID_STAGES_VIEW = 0x17600003;
  static constexpr uint32_t ID_STAGES_MARK = 0x17600007;
  static constexpr uint32_t ID_STAGE_PANEL = 0x17500004;
  static constexpr int kSlideSteps = 101;
  static constexpr uint32_t kAutoExitMs = 10000;
  static constexpr uint32_t kMaxScoreShown = 99999999;  // the eight digit places

  StateResult();
  ~StateResult() override;

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  int Process() override;
  int OnKeyboard() override;
  void OnCommand(uint32_t controlId) override;
  void OnPress(uint32_t controlId) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t value, intptr_t length) override;
  // Only REQ_GAME_EXIT and REQ_GAME_START, each awaiting its reply.
  void SendRequest(uint32_t opcode, intptr_t value) override;

  // The ranking of the record copies by team total; public for the tests.
  void ComputeRanks();
  const TeamRank& GetTeam(int i) const { return m_Teams[i]; }
  uint8_t GetSlotRank(int slot) const { return m_bySlotRank[slot]; }
  const PlayerInfo& GetCopy(int slot) const { return m_Copies[slot]; }
  bool IsFinished() const { return m_bFinished; }
  int GetView() const { return m_nView; }
  // The rows drawn, in order: the slot of each player row (-1 for the local player's own row and
  // for stage rows).
  const std::vector<int>& GetRowSlots() const { return m_vRowSlots; }
  // The name as a row shows it: whole when it is at most 100 pixels wide on the back buffer, else
  // cut at a character boundary and followed by "...." to fit.
  static std::string FitName(const char* name);
  // The top and the bottom picture's places at a step of the slide.
  static int TopAt(int step);
  static int BottomAt(int step);

 private:
  void LoadResources();
  void ShowResults();
  void DrawRow(const PlayerInfo& record, int kind, int row, int slot);
  void DrawSummary();
  void DrawNumber(int width, uint32_t value, int x, int y, DXSurface* target);
  void DrawPointNumber(uint32_t value, int x, int y, DXSurface* target);
  void FinishCounting();
  void ApplyView();
  DXSurface* BackgroundImage() const;
  DXSurface* StagePanelImage() const;

  int m_bCursorSwitched = 0;
  DXSurface* m_pPictures[3] = {};        // the surface manager's: top, bottom, win or loss
  DXSprite* m_pBoxes[8] = {};            // the surface manager's: the colour box of teams 1 to 8
  Drawable* m_pDrawables[11] = {};       // 0 to 2 in display layer 0; 3 to 10 the rows' boxes (owned)
  SurfaceFont* m_pNameFont = nullptr;    // the background image's
  SurfaceFont* m_pNumberFont = nullptr;  // the background image's
  PlayerInfo m_Copies[8];
  uint16_t m_wTeamColours[8] = {};
  DXSurface* m_pDigits = nullptr;  // "PointNum.kxs"
  int m_nView = 0;                 // 0 players, 1 stages (album rooms)
  int m_nStep = 1;
  uint32_t m_dwStepMark = 0;
  bool m_bFinished = false;
  uint8_t m_bySlotRank[8] = {};
  TeamRank m_Teams[8];
  std::vector<int> m_vRowSlots;
};
