// DigitRenderer: the play screen's numbers: six sheets of the play archive (note counts, score, JAM
// count, equaliser bars, play time, buffer gauge) and the right-aligned numbers and single frames
// drawn with them. One instance, made by the application object, reachable through g_pDigitRenderer.
#pragma once

#include <cstdint>

#include "Utility/ProcessObject.h"

class DXSurface;

constexpr uint32_t DIGIT_RENDERER_GROUP = 0xB0000000;

class DigitRenderer : public ProcessObject {
 public:
  enum Sheet { NOTE_DIGITS, SCORE_DIGITS, JAM_DIGITS, EQUALIZER, TIME_DIGITS, BUFFER_GAUGE, SHEET_COUNT };
  static const char* const kSheetNames[SHEET_COUNT];

  // Digit places of each kind of number; a value with more digits shows the largest value the places
  // hold (99999999, 9999, 99; a play time of ten minutes or more shows 9:59).
  static constexpr int kScorePlaces = 8;
  static constexpr int kNoteCountPlaces = 4;
  static constexpr int kJamPlaces = 2;
  static constexpr int kTimePlaces = 3;

  DigitRenderer();            // sets g_pDigitRenderer
  ~DigitRenderer() override;  // clears it
  DigitRenderer(const DigitRenderer&) = delete;
  DigitRenderer& operator=(const DigitRenderer&) = delete;

  int Init(uint32_t groupId, intptr_t arg) override;
  int Process() override { return 0; }
  // Releases the six sheets.
  int Release() override;

  // Opens the play archive, loads the six sheets through the surface manager (kept across screens)
  // and closes it; 1 when all six loaded.
  int Load();
  int RestoreSurfaces();
  DXSurface* GetSheet(int sheet) const { return sheet >= 0 && sheet < SHEET_COUNT ? m_pSheets[sheet] : nullptr; }

  // Units digit at x, each further digit step pixels to the left, a 1 shifted right; target null is
  // the back buffer. Each returns the number of digit places the value takes.
  int DrawScore(uint32_t value, int x, int y, DXSurface* target = nullptr);  // step 24, a 1 +5
  int DrawNoteCount(uint32_t value, int x, int y);                           // step 10, a 1 +1
  int DrawJamCount(uint32_t value, int x, int y);                            // step 26, a 1 +3
  // minutes x 100 + seconds (seconds alone below one minute): seconds units at x, tens at x - 27,
  // minutes at x - 60; a 1 +3.
  int DrawPlayTime(uint32_t value, int x, int y);
  // A single frame (0-based); nothing for a frame the sheet does not have.
  int DrawEqualizerFrame(int frame, int x, int y);
  int DrawBufferGauge(int frame, int x, int y);

 private:
  // Draws the digits of value from the units leftwards at the places' x offsets (0 draws one 0).
  int DrawDigits(int sheet, uint32_t value, const int* placeX, int places, int oneShift, int x, int y,
                 DXSurface* target);
  int DrawFrame(int sheet, int frame, int x, int y, DXSurface* target);

  DXSurface* m_pSheets[SHEET_COUNT] = {};  // held by the surface manager (group 1)
};

extern DigitRenderer* g_pDigitRenderer;
