// Small pieces the shop screens and the web-page screens share: requests without payload, message
// popups, the input mode, images of the interface archive, right-aligned digits, whether the
// display can show browser windows, and holding an archive open over a run of loads.
#pragma once

#include <cstdint>

class ArchiveAccess;
class DXSurface;

namespace screens {

// Any awaited reply outstanding: the screens ignore their requests' buttons meanwhile.
bool AnyReplyAwaited();
// Sends a request without payload (in the awaited form when asked); false when refused.
bool SendEmpty(uint16_t opcode, bool awaited = false);
// A message popup with the text (code 0 unless given).
void ShowMessage(const char* text, int32_t code = 0);
// The screen's input mode, with the input devices acquired again.
void SetInputMode(uint32_t mode);
// The input devices acquired again.
void ReacquireInput();
// A page window whose page has loaded is shown, the keyboard goes back to the game's window and
// the input devices are acquired again; nothing (false) while the game's window is inactive.
bool ShowLoadedPage(uint32_t window);
// An image of the interface archive in the screen's surface group; null when it cannot be loaded.
DXSurface* LoadInterfaceImage(const char* name);
// Draws value with the frames 0 to 9 of the digits image, right-aligned so that its last digit
// ends at right, spacing pixels apart, on target (null: the image's display's back buffer).
void PaintNumber(DXSurface* digits, uint32_t value, int right, int y, int spacing, DXSurface* target = nullptr);
// Whether the display can show browser windows over the game.
bool DisplayShowsPages();
// The display device's flip-allowed flag (0 while the system's windows are shown over the game).
void SetFlipAllowed(int flag);

// Holds an archive open while it lives (when asked to), so that the opens of the loads within
// only count and the file is opened once.
class ArchiveHold {
 public:
  explicit ArchiveHold(int archive, bool hold = true);
  ~ArchiveHold();
  ArchiveHold(const ArchiveHold&) = delete;
  ArchiveHold& operator=(const ArchiveHold&) = delete;

 private:
  ArchiveAccess* m_pArchives = nullptr;
  int m_nArchive = 0;
};

}  // namespace screens
