// The player of rivva-drive: watches the client from inside its frame loop, plays the script's
// steps against the client's millisecond clock, pushes input into SDL's event queue as the window
// system would, takes shots of the presented frame and prints one line for each thing that happens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "Platform/Audio.h"
#include "Platform/Clipboard.h"
#include "Utility/ClientObserver.h"
#include "drive/Script.h"

namespace drive {

class Player : public ClientObserver {
 public:
  // Lines go to out; shots to the folder shotsFolder (a host path).
  Player(std::vector<Step> steps, std::string shotsFolder, std::FILE* out);

  // Right before the client starts: its clock's reading now is t=0 of every line; the client's
  // clipboard becomes the player's.
  void Begin();
  // Right after the client has ended: prints the exit line if shutdown was never reached and
  // returns the exit status (0 the script ran to its end, 1 it failed or the client ended first).
  int End();
  // A message box the client shows (code page 936 texts).
  void OnBox(const char* caption, const char* text);
  // The audio device the client plays on: the player pulls it at the pace of the client's clock
  // and keeps the last second it played.
  void SetAudio(std::shared_ptr<plat::OfflineAudioDevice> device) { m_pAudio = std::move(device); }

  void OnFrame() override;
  void OnScreenChanged(int32_t screen) override;
  void OnPopupChanged(uint32_t id, const char* text) override;
  void OnPacketSent(uint16_t opcode) override;
  void OnPacketReceived(uint16_t opcode) override;
  void OnEffectPlayed(int slot) override;
  void OnSongStarted(uint32_t clock) override;
  void OnExit(int reason) override;

 private:
  // One event for SDL's queue; input steps are made of these, pushed one per frame.
  struct Atom {
    enum class Kind { Key, Text, Editing, Motion, Button, Wheel, Close } kind = Kind::Key;
    bool down = false;
    int code = 0;  // Key: SDL scancode; Button: clicks; Wheel: notches
    int x = 0, y = 0;
    std::string text;
  };

  // The client's millisecond clock (the tick timer's once there is one), and the time since the start.
  uint32_t Clock() const;
  uint32_t Now() const;
  // An event line at now (never before the last line printed), or at the time given.
  void Print(const std::string& event);
  void Print(const std::string& event, uint32_t at);
  void Advance();
  void QueueAtoms(const Step& step);
  void QueuePointerTo(int x, int y);
  void Push(const Atom& atom);
  static bool IsExpect(const Step& step);
  bool Holds(const Step& step) const;
  std::string Seen(const Step& step) const;
  void Fail(const Step& step, const std::string& why);
  // Takes the shot; false while no frame has been presented yet.
  bool TakeShot(const Step& step, std::string& error);
  void Quit();
  void PullAudio();
  void Show(const Step& step);

  std::vector<Step> m_Steps;
  std::string m_ShotsFolder;
  std::FILE* m_Out;

  uint32_t m_nStart = 0;        // the client clock at t=0
  uint32_t m_nLastPrinted = 0;  // the time of the last event line, so the lines stay in order
  size_t m_nNext = 0;           // the step being played
  bool m_bStepStarted = false;
  uint32_t m_nStepStart = 0;  // t when the step started
  std::deque<Atom> m_Atoms;   // the events of the step being played still to push
  bool m_bFinished = false;   // the script has ended (run out, quit or failed)
  bool m_bFailed = false;
  bool m_bExitPrinted = false;

  int m_nPointerX = -1, m_nPointerY = -1;  // where the pushed events left the pointer
  bool m_bButtonDown = false;
  uint16_t m_nModifiers = 0;  // SDL_Keymod of the modifier keys the script holds

  std::shared_ptr<plat::OfflineAudioDevice> m_pAudio;
  uint64_t m_nPulledFrames = 0;        // mixed so far, counted from t=0
  std::vector<int16_t> m_Played;       // the last second the mixer played (stereo), a ring
  size_t m_nPlayedPos = 0;             // where the next sample goes in it
  std::string m_Composition;           // UTF-8: the input method's composition as the script left it
  plat::TestClipboard m_Clipboard;     // the client's clipboard while it runs
  std::map<uint16_t, int> m_Received;  // messages received and not yet taken by an expect recv
  int m_nSongsStarted = 0;             // songs started and not yet taken by an expect song
  bool m_bSongStarted = false;
  uint32_t m_nSongClock = 0;  // the millisecond clock at the last song's start (its lead-in begins)

  int32_t m_nScreen = 0;    // as the state manager last applied it
  uint32_t m_nPopup = 0;    // kind << 16 | code, 0 none
  std::string m_PopupText;  // UTF-8
};

}  // namespace drive
