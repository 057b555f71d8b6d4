// Drawable: one image (image surface, run-length sprite or textured quad) at a screen position,
// with its target, visible flag, clip rectangle and the frame animation of the seven play modes.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Video.h"

class DXSurface;
class DXSprite;
class DXTexture;
class SurfaceBase;
class SurfaceFont;

// Kinds of the attached image.
constexpr uint16_t DRAWABLE_SURFACE = 1;
constexpr uint16_t DRAWABLE_SPRITE = 2;
constexpr uint16_t DRAWABLE_TEXTURE = 3;

// Play modes: 1 and 2 still, 3 loop, 4 repeat, 5 cycle, 6 once, 7 up and down.
constexpr int PLAY_STILL = 1;
constexpr int PLAY_STILL_FIRST = 2;
constexpr int PLAY_LOOP = 3;
constexpr int PLAY_REPEAT = 4;
constexpr int PLAY_CYCLE = 5;
constexpr int PLAY_ONCE = 6;
constexpr int PLAY_UPDOWN = 7;

class Drawable {
 public:
  using DrawCallback = std::function<int()>;

  Drawable() = default;
  virtual ~Drawable();  // frees the clip rectangle; the image belongs to others
  Drawable(const Drawable&) = delete;
  Drawable& operator=(const Drawable&) = delete;

  // Attaching; the frame count follows the image. Set* also append the drawable to a layer of the
  // display manager; Attach* do not (the layer argument is ignored). target null = back buffer.
  void SetSurface(DXSurface* surface, int x, int y, int layer, uint16_t drawMode, DXSurface* target);
  void SetSprite(DXSprite* sprite, int x, int y, int layer, uint16_t drawMode, DXSurface* target);
  void AttachSurface(DXSurface* surface, int x, int y, int layer, uint16_t drawMode, DXSurface* target);
  void AttachSprite(DXSprite* sprite, int x, int y, int layer, uint16_t drawMode, DXSurface* target);
  void SetTexture(DXTexture* texture, int x, int y);
  // A private image of this drawable, added to group 0 of the surface manager; 1 on success.
  int CreateOwnSurface(int width, int height, int memoryKind, uint16_t colourKey);
  void SetDrawMode(uint16_t mode);
  uint16_t GetDrawMode() const { return m_nDrawMode; }
  SurfaceBase* GetImage() const;
  uint16_t GetKind() const { return m_nKind; }
  DXSurface* GetSurface() const { return m_pSurface; }
  DXSprite* GetSprite() const { return m_pSprite; }
  DXTexture* GetTexture() const { return m_pTexture; }
  void SetTarget(DXSurface* target) { m_pTarget = target; }
  DXSurface* GetTarget() const { return m_pTarget; }

  // Position and appearance.
  void SetPos(int x, int y) {
    m_nX = x;
    m_nY = y;
  }
  void MoveBy(int dx, int dy) {
    m_nX = plat::AddClamped(m_nX, dx);
    m_nY = plat::AddClamped(m_nY, dy);
  }
  void GetPos(int& x, int& y) const {
    x = m_nX;
    y = m_nY;
  }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  void SetClipRect(int left, int top, int right, int bottom);
  void FreeClipRect();
  const plat::Rect* GetClipRect() const { return m_pClipRect; }
  void SetVisible(int flag) { m_bVisible = flag; }
  int IsVisible() const { return m_bVisible; }
  void SetDrawCallback(DrawCallback callback) { m_DrawCallback = std::move(callback); }

  // Animation against the tick clock.
  void SetPlayMode(int mode);
  int GetPlayMode() const { return m_nPlayMode; }
  void Play(int repeatCount, int frameDelay, int startDelay, int userValue);
  void Stop();
  void Pause();
  void Rewind();
  void RewindPastStart();
  void SetFrame(int frame, int newCount);
  void SetLoopStart(int frame);
  void ClearFrames();
  int GetCurrentFrame() const { return m_nCurrent; }
  int GetFrameCount() const { return m_nFrameCount; }
  void StepFrames(int n);
  int IsPlaying() const { return m_bPlaying; }
  int GetUserValue() const { return m_nUserValue; }
  int GetLoopStart() const { return m_nLoopStart; }
  // One frame: the animation step, then the callback or the drawing. target null = own target.
  int Update(DXSurface* target);
  // Draws frame (0 = current) at (x, y) with a source rectangle (null = whole frame).
  int DrawFrame(int frame, int x, int y, const plat::Rect* source, DXSurface* target);

  // Text on the drawable's own image surface (kind 1); nothing without one.
  SurfaceFont* CreateFont(const char* face, int width, int height, int weight);
  void DeleteFont(SurfaceFont** font);
  int DrawText(const char* text, const plat::Rect& rect, uint32_t colour, SurfaceFont* font);
  int DrawTextOutlined(const char* text, int x, int y, uint32_t colour, uint32_t outline, int width, int height,
                       SurfaceFont* font);
  int DrawFrameLines(int left, int top, int right, int bottom);
  void SetFont(SurfaceFont* font) { m_pFont = font; }
  SurfaceFont* GetFont() const { return m_pFont; }

 private:
  void Attach(SurfaceBase* image, uint16_t kind, int x, int y, uint16_t drawMode, DXSurface* target);
  void ApplyFrameToImage();   // the image's 0-based frame follows the current frame
  void QuadFrame(int frame);  // a quad's frame follows

  DXSurface* m_pSurface = nullptr;  // kind 1; not owned
  DXSprite* m_pSprite = nullptr;    // kind 2; not owned
  DXTexture* m_pTexture = nullptr;  // kind 3; not owned
  DXSurface* m_pTarget = nullptr;   // null = the device's back buffer
  uint16_t m_nKind = 0;
  uint16_t m_nDrawMode = 1;
  int m_nX = 0, m_nY = 0;
  plat::Rect* m_pClipRect = nullptr;  // owned; the source rectangle of every draw
  SurfaceFont* m_pFont = nullptr;     // the text operations' font when none is given
  DrawCallback m_DrawCallback;
  int m_nUserValue = 0;
  uint32_t m_nLastStep = 0;  // tick-clock time of the last animation step (or Play)
  int m_nFrameDelay = 30;    // ms between steps
  int m_nStartDelay = 0;     // ms after Play before playing starts; 0 = none
  int m_nFrameCount = 0;
  int m_nRepeatsDone = 0, m_nRepeatCount = 0;
  int m_nPlayMode = 1;
  int m_bRising = 1;  // play mode 7
  int m_bPlaying = 0;
  int m_bVisible = 1;
  int m_nCurrent = 0;  // 1-based; 0 draws nothing
  int m_nLoopStart = 0;
};
