// NoteSpriteSet: the note pictures of the two note styles, built from the note block of the program
// image resource: per style, heads (7 rows high) and long-note bodies (one pixel row repeated over 480
// rows) in the three lane widths 28, 22 and 32, three frames each.
#pragma once

#include <cstdint>

#include "Display/SpriteSheet.h"

class DXSurface;

class NoteSpriteSet {
 public:
  static constexpr int kStyles = 2;
  static constexpr int kSheetsPerStyle = 6;  // heads 28, 22, 32, then bodies 28, 22, 32
  static constexpr int kFrames = 3;
  static constexpr int kHeadHeight = 7;
  static constexpr int kBodyHeight = 480;
  static constexpr int32_t kColorKey = 0xF850F8;
  static constexpr uint32_t kStyleBytes = 5904;
  static constexpr uint32_t kBlockBytes = 2 * kStyleBytes;

  // The picture width of each lane: 28 for lanes 0, 2, 4, 6; 22 for 1 and 5; 32 for 3.
  static int LaneWidth(int lane);

  // Builds the twelve sheets and the two lane tables from the block; nothing happens (0) for a
  // missing or short block.
  int Load(const uint8_t* block, uint32_t size);
  void Release();
  int32_t RestoreSurfaces();
  bool IsLoaded() const { return m_bLoaded; }

  // The current style (the NoteType option, 0 or 1; other values are ignored).
  void SetStyle(int style);
  int GetStyle() const { return m_nStyle; }

  // The first frame's rectangle of the lane's head (body false) or body sheet of the current style;
  // false (rect untouched) for a lane outside 0..6 or before loading.
  bool GetFrameRect(int lane, bool body, plat::Rect& rect) const;
  // Draws frame (0-based, kept as it was when the sheet has no such frame) of the lane's head or body
  // sheet at (x, y) of the target, src of the picture (null: whole), widened by widen pixels. Lanes
  // outside 0..6 draw nothing.
  int32_t Draw(DXSurface* target, int lane, int x, int y, int frame, const plat::Rect* src, bool body, int widen);

  SpriteSheet* GetSheet(int style, int lane, bool body);

 private:
  SpriteSheet m_Sheets[kStyles][kSheetsPerStyle];
  // Per style: the head sheet of each lane, then its body sheet.
  SpriteSheet* m_pLaneSheets[kStyles][14] = {};
  int m_nStyle = 0;
  bool m_bLoaded = false;
};
