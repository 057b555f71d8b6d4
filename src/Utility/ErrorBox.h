// Error boxes: the one way the program reports an internal failure to the player.
#pragma once

#include <cstdint>

// Nothing when show is 0 (result 0). Otherwise the message goes to the notice popup with the quit
// code (with a state manager) or, without one, the main window closes and a system message box
// shows it with the caption. Result 1.
int ReportError(int show, const char* caption, const char* message);
// The English explanation of a DirectDraw, Direct3D or Direct3D-utility result code, reported as
// above with the caption; nothing for code 0.
int ReportDxError(uint32_t code, const char* caption);
const char* DxErrorText(uint32_t code);
