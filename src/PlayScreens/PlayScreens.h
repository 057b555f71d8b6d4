// The four play screens: the room (screen 11: single and versus play), the album (16: the songs of
// an album, one screen visit per stage), couple play (17: two players on one keyboard) and the
// tutorial (12: the tutorial chart without a server game). Each says what differs from the base:
// entering, loading, the rules of every frame, its messages and the requests it sends.
#pragma once

#include "PlayScreens/PlayState.h"

class StatePlayRoom : public PlayState {
 public:
  StatePlayRoom() : PlayState(VARIANT_ROOM) {}
  int Enter(int32_t screen, intptr_t arg) override;

 protected:
  bool TakesChat() const override { return true; }
  bool ShowsMissionBanner() const override { return true; }
  void OnLoadFailed() override;
  void UpdateAlive() override;
  void UpdateLifeZero() override;
  void UpdateWatching() override;
  void UpdateFinished() override;
  bool OnScreenPacket(int32_t code, intptr_t a, intptr_t b) override;
};

class StatePlayAlbum : public PlayState {
 public:
  StatePlayAlbum() : PlayState(VARIANT_ALBUM) {}
  int Enter(int32_t screen, intptr_t arg) override;

 protected:
  bool TakesChat() const override { return true; }
  void OnLoadFailed() override;
  void UpdateAlive() override;
  void UpdateLifeZero() override;
  void UpdateWatching() override;
  void UpdateFinished() override;
  bool OnScreenPacket(int32_t code, intptr_t a, intptr_t b) override;

 private:
  // The server's result of a stage: the next stage, or the end of the album.
  void NextStage();
};

class StatePlayCouple : public PlayState {
 public:
  StatePlayCouple() : PlayState(VARIANT_COUPLE) {}
  int Enter(int32_t screen, intptr_t arg) override;
  int SendPlayPacket(int32_t opcode, int32_t argument) override;

 protected:
  bool ShowsMissionBanner() const override { return true; }
  void OnLoadFailed() override;
  const char* LoadingTimeoutText() const override;
  void UpdateLifeZero() override;
  void UpdateFinished() override;
  bool OnScreenPacket(int32_t code, intptr_t a, intptr_t b) override;
};

class StateTutorial : public PlayState {
 public:
  static constexpr int kGuideSteps = 13;

  StateTutorial() : PlayState(VARIANT_TUTORIAL) {}
  int Enter(int32_t screen, intptr_t arg) override;
  int SendPlayPacket(int32_t opcode, int32_t argument) override;

  float GetGuideTime(int step) const { return step >= 0 && step < kGuideSteps ? m_fGuideTimes[step] : 0.0f; }
  int GetGuideStep() const { return m_nGuideStep; }

 protected:
  int StartLoad() override;
  const char* SampleFile() const override { return "Tutorial.kxm"; }
  void OnLoadFailed() override;
  void OnLoaded() override;
  void UpdateLifeZero() override;
  void UpdateFinished() override;
  void UpdateExtra() override;
  void DrawExtra() override;
  bool OnScreenPacket(int32_t code, intptr_t a, intptr_t b) override;
  bool PressesWhileWatching() const override { return true; }

 private:
  Drawable* m_pGuideAnimation = nullptr;  // owned by the screen's pictures
  Drawable* m_pGuideText = nullptr;
  Drawable* m_pGuideKey = nullptr;
  float m_fGuideTimes[kGuideSteps] = {};
  int m_nGuideStep = 0;
  bool m_bGuideFlag = false;
  uint32_t m_dwGuideTimer = 0;
  bool m_bBlink[7] = {};
  uint32_t m_dwBlinkTimer[7] = {};
};
