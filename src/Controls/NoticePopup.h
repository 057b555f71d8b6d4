// The two global text popups that show short messages above everything without stopping the
// game and hide themselves after a time-out: the message toast (g_MessageToast), a framed box
// centred on the screen, and the notice popup (g_NoticePopup), a fixed 176 x 144 panel with an
// animation at (312, 228) that the network handlers fill with the server's notices. The
// application object initialises both at start-up and runs their Process every frame.
#pragma once

#include <cstdint>

#include "Controls/TextPopup.h"

constexpr uint32_t MESSAGE_TOAST_GROUP = 0x90000000;
constexpr uint32_t NOTICE_POPUP_GROUP = 0xA0000000;

class MessageToast : public TextPopup {
 public:
  static constexpr uint32_t kDefaultTimeout = 15000;

  // The surface 400 x 200, its drawable in display layer 1, the font scaled; hidden. Returns 1.
  int Init(uint32_t groupId, intptr_t arg) override;
  // Hides the box once the time-out has passed since it was shown.
  int Process() override;

  using TextPopup::Show;
  // The box centred on the screen, the background as given; 0 for an empty text or before Init,
  // else the time it was shown.
  uint32_t Show(const char* text, uint32_t textColor, uint16_t backColor);
  // Milliseconds a toast stays; 0 is the default 15000.
  void SetTimeout(uint32_t ms) { m_nTimeout = ms != 0 ? ms : kDefaultTimeout; }
  uint32_t GetTimeout() const { return m_nTimeout; }
  uint32_t GetShownAt() const { return m_nShownAt; }

 protected:
  // Hides the box when the time-out has passed; true then.
  bool TimedOut();

  uint32_t m_nShownAt = 0;  // tick clock
  uint32_t m_nTimeout = kDefaultTimeout;
  float m_fScale = 1.0f;  // of the font and the box
};

class NoticePopup : public MessageToast {
 public:
  static constexpr int kX = 312, kY = 228;
  static constexpr int kWidth = 176, kHeight = 144;

  ~NoticePopup() override;
  // The panel's surface at (312, 228), its frame picture ("Notice_Base.kxs") and animation
  // ("Notice_Ani.kxs", looping at 100 ms a frame) from the interface archive; hidden. Returns 1.
  int Init(uint32_t groupId, intptr_t arg) override;
  int Release() override;
  // Hides the panel and its animation once the time-out has passed.
  int Process() override;

  using TextPopup::Show;
  // The frame picture, then the text word-wrapped inside it in the text colour (the frame is the
  // background: the back colour is not used); shows the panel and the animation for the time-out.
  uint32_t Show(const char* text, uint32_t textColor, uint16_t backColor);
  Drawable* GetAnimation() const { return m_pAniDrawable; }

 private:
  DXSurface* m_pFrame = nullptr;       // in surface group 1
  DXSurface* m_pAni = nullptr;         // in surface group 1
  Drawable* m_pAniDrawable = nullptr;  // in display layer 1
};

extern MessageToast g_MessageToast;
extern NoticePopup g_NoticePopup;
