// StateLogin: the login screen (screen 1). It shows the client's version, takes the account id and
// the password in two edit boxes, connects to a server of a planet chosen at random, and logs the
// account in through the key exchange; the handler of the login reply leaves the login server and
// requests the channel screen.
#pragma once

#include <cstdint>
#include <memory>

#include "Screens/State.h"

class Drawable;
class EditBox;

class StateLogin : public State {
 public:
  // Control ids of the login layout.
  static constexpr uint32_t kLoginButton = 0x11200002;
  static constexpr uint32_t kExitButton = 0x11200003;
  static constexpr uint32_t kIdBoxPlace = 0x11300004;
  static constexpr uint32_t kPasswordBoxPlace = 0x11300005;
  static constexpr uint32_t kConnecting = 0x11500006;
  // The popup code of the quit question.
  static constexpr uint32_t kQuitCode = 3;
  static constexpr int kMaxBoxBytes = 20;
  static constexpr int kVersionX = 730, kVersionY = 580;

  StateLogin();            // black at first, the fade in starts now
  ~StateLogin() override;  // the display back at full brightness

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  // The fade in, the reconnection after the login server was left and the key request.
  int Process() override;
  // Escape acts as the exit button, Enter as the login button.
  int OnKeyboard() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  // The base drawing, then the edit boxes.
  int Draw() override;
  void OnCommand(uint32_t controlId) override;
  // The key reply sends the login; the login reply ends the attempt.
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  void OnHover(uint32_t controlId) override;
  void OnMove(uint32_t controlId) override;
  // 1007 the account login, 1009 the key request; both await their reply.
  void SendRequest(uint32_t opcode, intptr_t value) override;
  void EndConnecting(int busy) override;

  int IsBusy() const { return m_bBusy; }
  int GetChosenPlanet() const { return m_nPlanet; }
  const char* GetVersionText() const { return m_szVersion; }
  EditBox* GetIdBox() const { return m_pIdBox.get(); }
  EditBox* GetPasswordBox() const { return m_pPasswordBox.get(); }

 private:
  std::unique_ptr<EditBox> MakeBox(uint32_t placeId, uint32_t flags);
  void TryLogin();
  void StopConnecting();
  void ShowVersion();

  std::unique_ptr<EditBox> m_pIdBox, m_pPasswordBox;
  Drawable* m_pVersion = nullptr;  // owned by the display manager's layer 0
  char m_szVersion[32] = {};       // "Ver.%.2f", empty when no version is known
  int m_bBusy = 0;                 // a login attempt runs: the login button is ignored
  int m_nPlanet = 0;               // the planet chosen for the login
  uint32_t m_nStepTime = 0;        // tick clock of the last fade step
  int m_nGamma = 0;
};
