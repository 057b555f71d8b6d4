// DXSprite: run-length sprites (.kxi, .kxa) decoded in software into a locked target, with the
// keyed, half-transparent, per-pixel alpha and colour-box modes that blend over the shadow buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "Display/DXSurface.h"

// The header of one run inside a frame's run data (followed by count pixels).
struct SpriteRun {
  uint16_t count = 0;  // 0 ends the frame
  uint16_t x = 0, y = 0;
};

class DXSprite : public SurfaceBase {
 public:
  DXSprite();
  ~DXSprite() override;

  int ReleaseAll() override;
  int DrawOpaque(DXSurface* target, int x, int y, const plat::Rect* src) override;  // draws nothing
  int DrawKeyed(DXSurface* target, int x, int y, const plat::Rect* src) override {
    return DrawBlended(target, x, y, src);
  }
  // Reads frames [first, last) (first 1-based, 0 = from the first; last 0 = to the end). Every
  // frame's runs are checked against its size and the entry's bytes; a damaged file loads nothing.
  // A null name reads nothing and succeeds (colour boxes). 1 or 0.
  int Load(const char* name, int archive, int group, int first = 0, int last = 0) override;
  int SetDrawMode(int mode) override;  // 1..6; a new sprite draws in mode 2
  int DrawBlended(DXSurface* target, int x, int y, const plat::Rect* src);
  // Makes a translucent colour box: one frame, colour in the screen's format, percent 0..100.
  void SetAlpha(uint16_t colour, int percent);
  uint16_t GetAlpha() const { return m_nAlpha; }
  uint16_t GetBoxColor() const { return m_BoxColor; }

  // Paints every run of the frame (0-based) into the view at (frame x + run x + dx, frame y + run y
  // + dy), clipped to the view (the shadow-buffer painting of the display device).
  int PaintRuns(const plat::SurfaceView& view, int frame, int dx = 0, int dy = 0) const;
  // The run data of a frame (in the screen's format) and its alpha bytes; null when not read.
  const std::vector<uint16_t>* GetRunData(int frame) const { return GetPixels(frame); }

  // Checks one frame's run data: every run inside the data and inside width x height, a terminator
  // at the end; *pixels gets the number of run pixels. False for damaged data.
  static bool ValidateRuns(const uint16_t* words, size_t wordCount, int width, int height, size_t* pixels);
};
