// NoteView: the note tails, glowing lines that trail every note along both borders of its lane. Their
// length follows the tempo, the scroll speed and the NoteTail option; each frame the notes drawn
// leave marks, and each lane's marks become one-pixel columns of a precomputed texture per lane colour.
#pragma once

#include <cstdint>
#include <vector>

class DXSurface;

class NoteView {
 public:
  static constexpr int kTextureWidth = 120;
  static constexpr int kTextureHeight = 121;
  static constexpr int kMaxLength = 120;

  NoteView() = default;
  ~NoteView();
  NoteView(const NoteView&) = delete;
  NoteView& operator=(const NoteView&) = delete;

  // The three tail textures (one per lane colour); 0, with none kept, when one cannot be made.
  int BuildTextures();
  void ReleaseTextures();
  bool HasTextures() const { return m_pTextures[0] != nullptr; }
  DXSurface* GetTexture(int lane) const;
  // The pixels of a lane colour's texture as 0x00RRGGBB, row by row (what BuildTextures converts).
  static std::vector<uint32_t> TexturePixels(int lane);

  // Remembers the tempo and speed and sets the target length; a BPM below 1.0 is ignored.
  void SetTempo(float bpm, float speed);
  // The option.ini [NOTE] NoteTail setting (0..3, default 2): read, written (one digit), cycled.
  void ReadNoteTail();
  void WriteNoteTail(int n);
  void CycleNoteTail();
  int GetNoteTail() const { return m_nNoteTail; }

  // A note drawn at row y: a long-note head leaves a downward mark, a tail an upward one, a plain
  // note both. Lanes outside 0..6 are ignored.
  void AddNote(uint32_t value, int lane, int y);
  void ClearMarks();
  // Every frame: moves the shown length one pixel towards the target every 20 ms.
  void Update();
  // Draws the lane's marks at its two borders, x and x + width, on the target.
  void DrawLane(DXSurface* target, int lane, int x, int width);

  int GetTargetLength() const { return m_nTarget; }
  int GetShownLength() const { return m_nShown; }
  void SetShownLength(int n) { m_nShown = n < 0 ? 0 : (n > kMaxLength ? kMaxLength : n); }

 private:
  struct Mark {
    int row;    // the note's row + 3
    bool down;  // the line runs downwards from the row
  };
  void ApplyNoteTail(int n);
  void Recompute();

  DXSurface* m_pTextures[3] = {};  // owned: lanes 0, 2, 4, 6; lanes 1, 5; lane 3
  std::vector<Mark> m_vMarks[7];
  int m_nTarget = 0;  // pixels, 0..120
  int m_nShown = 0;
  uint32_t m_nStepTime = 0;  // millisecond clock of the last step
  float m_fBpm = 0.0f, m_fSpeed = 0.0f;
  int m_nNoteTail = 2;
  int m_nK1 = 30, m_nK2 = 25;
};
