// ClientObserver: what a program that drives the whole client (rivva-drive) watches: the end of
// each frame, screen and popup changes, messages sent and received, effects played, the start of a
// song and the end of the program. The game itself installs none; each point then costs one pointer test.
#pragma once

#include <cstdint>

class ClientObserver {
 public:
  virtual ~ClientObserver() = default;
  // The end of every frame of the message loop, after the frame was presented.
  virtual void OnFrame() {}
  // The state manager applied a screen change: screen is the new current number.
  virtual void OnScreenChanged(int32_t screen) {}
  // The state manager applied a popup change: id is kind << 16 | code (0: no popup open any more),
  // text the popup's text for the kinds that show one, else null.
  virtual void OnPopupChanged(uint32_t id, const char* text) {}
  // A message went to the connection's send queue; a received message is being dispatched.
  virtual void OnPacketSent(uint16_t opcode) {}
  virtual void OnPacketReceived(uint16_t opcode) {}
  // An effect slot started playing.
  virtual void OnEffectPlayed(int slot) {}
  // A play screen started its song: the chart clock's two-second lead-in begins at clock (the
  // millisecond clock), and the song's time 0 follows it.
  virtual void OnSongStarted(uint32_t clock) {}
  // Shutdown begins; reason is the exit reason recorded (0 none).
  virtual void OnExit(int reason) {}
};

namespace observer_detail {
inline ClientObserver* g_pObserver = nullptr;  // main thread only
}

// The installed observer, or null (the game never installs one).
inline ClientObserver* GetClientObserver() { return observer_detail::g_pObserver; }
inline void SetClientObserver(ClientObserver* observer) { observer_detail::g_pObserver = observer; }

// The observation points, one call each where the event happens.
inline void ObserveFrame() {
  if (ClientObserver* o = GetClientObserver()) o->OnFrame();
}
inline void ObserveScreen(int32_t screen) {
  if (ClientObserver* o = GetClientObserver()) o->OnScreenChanged(screen);
}
inline void ObservePopup(uint32_t id, const char* text) {
  if (ClientObserver* o = GetClientObserver()) o->OnPopupChanged(id, text);
}
inline void ObserveSend(uint16_t opcode) {
  if (ClientObserver* o = GetClientObserver()) o->OnPacketSent(opcode);
}
inline void ObserveReceive(uint16_t opcode) {
  if (ClientObserver* o = GetClientObserver()) o->OnPacketReceived(opcode);
}
inline void ObserveEffect(int slot) {
  if (ClientObserver* o = GetClientObserver()) o->OnEffectPlayed(slot);
}
inline void ObserveSongStart(uint32_t clock) {
  if (ClientObserver* o = GetClientObserver()) o->OnSongStarted(clock);
}
inline void ObserveExit(int reason) {
  if (ClientObserver* o = GetClientObserver()) o->OnExit(reason);
}
