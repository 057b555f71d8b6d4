// The play screen's own small pictures, built from the blocks of the program image resource: the
// judgement-line glow, the note-option indicator and the measure line, each a sprite sheet with a
// current frame; and the beat timer that makes the glow and the measure lines blink with the song.
#pragma once

#include <cstdint>

#include "Display/SpriteSheet.h"

class DXSurface;

// A sprite sheet of equally sized frames from a 24-bit pixel block, drawn with its current frame.
class HudSprite {
 public:
  HudSprite(int frames, int width, int height, int32_t colorKey)
      : m_nFrames(frames), m_nWidth(width), m_nHeight(height), m_nColorKey(colorKey) {}
  virtual ~HudSprite() = default;

  // Bytes the block must hold: frames x width x height x 3.
  uint32_t BlockSize() const { return static_cast<uint32_t>(m_nFrames * m_nWidth * m_nHeight * 3); }
  // Builds the frames; nothing happens (0) for a missing or short block.
  int Load(const uint8_t* block, uint32_t size);
  void Release() { m_Sheet.Release(); }
  // Ignored outside the frame count.
  void SetFrame(int frame) { m_Sheet.SetCurrentFrame(frame); }
  int GetFrame() const { return m_Sheet.GetCurrentFrame(); }
  int GetFrameCount() const { return m_Sheet.GetFrameCount(); }
  bool IsLoaded() const { return m_Sheet.GetFrameCount() > 0; }
  int32_t RestoreSurfaces() { return m_Sheet.RestoreSurfaces(); }
  // The current frame at (x, y) of the target (null: the back buffer).
  int32_t DrawAt(DXSurface* target, int x, int y) { return m_Sheet.Draw(target, x, y, nullptr); }

 private:
  SpriteSheet m_Sheet;
  int m_nFrames, m_nWidth, m_nHeight;
  int32_t m_nColorKey;  // 0x00BBGGRR; -1 none
};

// The glow over the judgement line: 3 frames of 190 x 73, drawn at (3, 408).
class JudgeLineGlow : public HudSprite {
 public:
  static constexpr int kX = 3, kY = 408;
  JudgeLineGlow() : HudSprite(3, 190, 73, -1) {}
  int32_t Draw(DXSurface* target = nullptr) { return DrawAt(target, kX, kY); }
};

// The note-option indicator: 8 frames of 17 x 25 with the transparent colour 0xF850F8; its frame
// shows NoteTail + 4 x NoteType.
class NoteOptionIndicator : public HudSprite {
 public:
  static constexpr int kX = 298, kY = 566;
  static constexpr int kCoupleX = 260, kCoupleY = 567;
  NoteOptionIndicator() : HudSprite(8, 17, 25, 0xF850F8) {}
  // The frame of the two options, clamped to 0..7.
  static int FrameFor(int noteTail, int noteType);
  void SetOptions(int noteTail, int noteType) { SetFrame(FrameFor(noteTail, noteType)); }
  int32_t Draw(bool couple, DXSurface* target = nullptr) {
    return couple ? DrawAt(target, kCoupleX, kCoupleY) : DrawAt(target, kX, kY);
  }
};

// The measure line: 3 frames of 188 x 3, drawn at x 5 of the play field's measure-line surface.
class MeasureLine : public HudSprite {
 public:
  static constexpr int kX = 5;
  MeasureLine() : HudSprite(3, 188, 3, -1) {}
  int32_t Draw(DXSurface* target, int y) { return DrawAt(target, kX, y); }
};

// Toggles between 0 and 1 every eighth of a 245760 / BPM ms beat length (256 ms at 120 BPM).
class BeatTimer {
 public:
  // For a BPM other than 0: state 0, last toggle := now, the interval from the BPM.
  void Start(float bpm);
  // Flips the state when the interval has passed since the last toggle.
  void Tick();
  int GetState() const { return m_nState; }
  uint32_t GetInterval() const { return m_nInterval; }
  void Clear() { *this = BeatTimer(); }

 private:
  uint32_t m_nInterval = 0;    // ms
  uint32_t m_nLastToggle = 0;  // millisecond clock
  int m_nState = 0;            // 0 or 1
};

// The three pictures and the beat timer as the play screen holds them; the play field draws the
// measure lines with them.
struct PlayHud {
  JudgeLineGlow glow;
  NoteOptionIndicator indicator;
  MeasureLine measureLine;
  BeatTimer beat;

  // Builds the three pictures from the program image (the whole resource); 1 when all three loaded.
  int Load(const uint8_t* image, uint32_t size);
  void Release();
  int32_t RestoreSurfaces();
};
