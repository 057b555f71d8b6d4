// Drawable: attaching images, the play modes stepped against the tick clock, drawing a frame and
// the text operations on the drawable's own image surface.
#include "Display/Drawable.h"

#include <algorithm>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/SurfaceManager.h"
#include "Display/Texture.h"
#include "Platform/Clock.h"
#include "Platform/FontEngine.h"
#include "Utility/Timer.h"

namespace {

// Falls back to the platform's millisecond clock while there is no tick timer. Callers compare
// times by unsigned subtraction, which stays right across a 32-bit wrap.
uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

}  // namespace

// Frees the clip rectangle alone, not the attached images. A drawable still listed in a layer has
// to leave it through RemoveDrawable before being deleted elsewhere, or the layer keeps a dangling
// pointer.
Drawable::~Drawable() { FreeClipRect(); }

// The caller stores the image pointer first, because SetDrawMode picks the image by kind and
// writes the mode into it. A null or frameless image leaves the earlier frame count in place.
void Drawable::Attach(SurfaceBase* image, uint16_t kind, int x, int y, uint16_t drawMode, DXSurface* target) {
  m_nKind = kind;
  m_nX = x;
  m_nY = y;
  m_pTarget = target;
  SetDrawMode(drawMode);
  if (image && image->GetFrameCount() > 0) m_nFrameCount = image->GetFrameCount();
}

// Joining a layer hands ownership to the display manager, which deletes the drawable with the
// layer. AddDrawable does not look for duplicates, so one drawable should join only once.
void Drawable::SetSurface(DXSurface* surface, int x, int y, int layer, uint16_t drawMode, DXSurface* target) {
  AttachSurface(surface, x, y, layer, drawMode, target);
  if (g_pDisplayManager) g_pDisplayManager->AddDrawable(this, layer);
}

void Drawable::SetSprite(DXSprite* sprite, int x, int y, int layer, uint16_t drawMode, DXSurface* target) {
  AttachSprite(sprite, x, y, layer, drawMode, target);
  if (g_pDisplayManager) g_pDisplayManager->AddDrawable(this, layer);
}

void Drawable::AttachSurface(DXSurface* surface, int x, int y, int, uint16_t drawMode, DXSurface* target) {
  m_pSurface = surface;
  Attach(surface, DRAWABLE_SURFACE, x, y, drawMode, target);
}

void Drawable::AttachSprite(DXSprite* sprite, int x, int y, int, uint16_t drawMode, DXSurface* target) {
  m_pSprite = sprite;
  Attach(sprite, DRAWABLE_SPRITE, x, y, drawMode, target);
}

void Drawable::SetTexture(DXTexture* texture, int x, int y) {
  m_pTexture = texture;
  m_nKind = DRAWABLE_TEXTURE;
  m_nDrawMode = 5;
  m_nX = x;
  m_nY = y;
  if (texture && texture->GetSurface() && texture->GetSurface()->GetFrameCount() > 0)
    m_nFrameCount = texture->GetSurface()->GetFrameCount();
}

int Drawable::CreateOwnSurface(int width, int height, int memoryKind, uint16_t colourKey) {
  // The image belongs to the surface manager; without one there is nobody to own it.
  if (!g_pSurfaceManager) return 0;
  // The manager gets the surface before its pixels are created, so a failed creation leaves
  // nothing to delete here.
  auto* surface = new DXSurface();
  g_pSurfaceManager->Add(surface, SURFACE_GROUP_SCREEN);
  m_pSurface = surface;
  m_nKind = DRAWABLE_SURFACE;
  if (surface->CreateSurface(width, height, memoryKind, colourKey) != 0) return 0;
  if (colourKey != 0) surface->Fill(colourKey, nullptr);
  m_nFrameCount = std::max(surface->GetFrameCount(), 1);
  return 1;
}

void Drawable::SetDrawMode(uint16_t mode) {
  m_nDrawMode = mode;
  if (m_nKind == DRAWABLE_SPRITE) {
    if (m_pSprite) m_pSprite->SetDrawMode(mode);
  } else if (m_nKind == DRAWABLE_SURFACE && m_pSurface) {
    // Colour-keyed images stay keyed.
    if (m_pSurface->GetDrawMode() == DRAWMODE_KEYED)
      m_nDrawMode = DRAWMODE_KEYED;
    else
      m_pSurface->SetDrawMode(mode);
  }
}

SurfaceBase* Drawable::GetImage() const {
  switch (m_nKind) {
    case DRAWABLE_SURFACE:
      return m_pSurface;
    case DRAWABLE_SPRITE:
      return m_pSprite;
    case DRAWABLE_TEXTURE:
      return m_pTexture ? m_pTexture->GetSurface() : nullptr;
    default:
      return nullptr;
  }
}

void Drawable::SetClipRect(int left, int top, int right, int bottom) {
  if (!m_pClipRect) m_pClipRect = new plat::Rect();
  *m_pClipRect = plat::Rect{left, top, right, bottom};
}

void Drawable::FreeClipRect() {
  delete m_pClipRect;
  m_pClipRect = nullptr;
}

// Frame numbers count from 1, and 0 means nothing is drawn. A loop start of 0 therefore rests
// hidden, while 1 rests on the first frame.
void Drawable::SetPlayMode(int mode) {
  m_nPlayMode = mode;
  switch (mode) {
    case PLAY_STILL:
    case PLAY_REPEAT:
      m_nLoopStart = 0;
      m_nCurrent = 0;
      break;
    case PLAY_STILL_FIRST:
      m_nLoopStart = 1;
      m_nCurrent = 1;
      break;
    case PLAY_LOOP:
      m_nLoopStart = 1;
      m_nCurrent = 0;
      break;
    case PLAY_CYCLE:
    case PLAY_ONCE:
      m_nLoopStart = 0;
      m_nCurrent = 0;
      // Needs the frame count already set, and takes one off at each call: 8 frames become 7.
      // Pause shows the frame held back.
      if (m_nFrameCount != 0) --m_nFrameCount;
      break;
    default:
      break;
  }
}

void Drawable::Play(int repeatCount, int frameDelay, int startDelay, int userValue) {
  m_nCurrent = m_nLoopStart;
  m_nRepeatsDone = 0;
  m_nRepeatCount = repeatCount;
  m_nUserValue = userValue;
  m_nLastStep = Now();
  m_nFrameDelay = frameDelay != 0 ? frameDelay : 30;
  // Playback is not switched on here: Update does it once the delay, counted from m_nLastStep, has
  // passed.
  if (startDelay != 0) {
    m_nStartDelay = startDelay;
    return;
  }
  m_bPlaying = 1;
  // Starts one past the loop start, so a start of 0 shows frame 1 at once. With start 1 and a
  // single frame, 2 exceeds the count and falls back to 1.
  m_nCurrent = m_nLoopStart + 1;
  if (m_nCurrent > m_nFrameCount) m_nCurrent = m_nLoopStart;
}

void Drawable::QuadFrame(int frame) {
  if (m_nKind == DRAWABLE_TEXTURE && m_pTexture) m_pTexture->SetFrame(frame);
}

// Quads take the frame number as it is, while images count from 0, hence the minus one. Frame 0
// leaves an image's own frame unchanged.
void Drawable::ApplyFrameToImage() {
  if (m_nKind == DRAWABLE_TEXTURE) {
    QuadFrame(m_nCurrent);
    return;
  }
  SurfaceBase* image = GetImage();
  if (image && m_nCurrent >= 1) image->SetFrame(m_nCurrent - 1);
}

void Drawable::Stop() {
  m_bPlaying = 0;
  // Frame 0 hides a looping drawable once stopped, although its loop start is 1.
  m_nCurrent = (m_nPlayMode == PLAY_LOOP) ? 0 : m_nLoopStart;
  QuadFrame(m_nCurrent);
}

void Drawable::Pause() {
  m_bPlaying = 0;
  // With 8 frames counted as 7, this rests on frame 8.
  if (m_nPlayMode == PLAY_CYCLE || m_nPlayMode == PLAY_ONCE) m_nCurrent = m_nFrameCount + 1;
}

void Drawable::Rewind() {
  m_nCurrent = m_nLoopStart;
  QuadFrame(m_nCurrent);
}

void Drawable::RewindPastStart() { m_nCurrent = m_nLoopStart + 1; }

void Drawable::SetFrame(int frame, int newCount) {
  // The -1 is resolved against the old count, before newCount replaces it: with 8 frames,
  // SetFrame(-1, 12) stands on 8 and loops from there up to 12.
  m_nCurrent = frame == -1 ? m_nFrameCount : frame;
  if (newCount != 0) {
    m_nFrameCount = newCount;
    m_nLoopStart = m_nCurrent;
  }
  m_nCurrent = std::min(m_nCurrent, m_nFrameCount);
  ApplyFrameToImage();
}

void Drawable::SetLoopStart(int frame) { m_nLoopStart = frame == -1 ? m_nFrameCount : frame; }

void Drawable::ClearFrames() {
  m_nFrameCount = 0;
  m_nCurrent = 0;
  m_nLoopStart = 0;
}

// Steps by hand, playing or not. Overshoot is not carried over: with start 1 and count 5, going 3
// on from frame 4 lands on 1, and going 1 back from frame 1 lands on 5.
void Drawable::StepFrames(int n) {
  if (m_nFrameCount == 0) return;
  m_nCurrent += n;
  if (m_nCurrent > m_nFrameCount)
    m_nCurrent = m_nLoopStart;
  else if (m_nCurrent < m_nLoopStart)
    m_nCurrent = m_nFrameCount;
  ApplyFrameToImage();
}

int Drawable::Update(DXSurface* target) {
  const uint32_t now = Now();
  // Strictly more than the delay; the step time becomes now, so missed steps are not caught up.
  if (m_bPlaying && now - m_nLastStep > static_cast<uint32_t>(m_nFrameDelay)) {
    m_nLastStep = now;
    switch (m_nPlayMode) {
      case PLAY_LOOP:
        // Reaching the count wraps at once: start 1 and count 5 run 1, 2, 3, 4, 1.
        if (++m_nCurrent >= m_nFrameCount) m_nCurrent = m_nLoopStart;
        break;
      case PLAY_REPEAT:
        if (++m_nCurrent >= m_nFrameCount) {
          ++m_nRepeatsDone;
          if (m_nRepeatsDone < m_nRepeatCount) {
            // A new pass begins at 1 because the loop start of this mode is 0, which would blank a
            // step. Repeat counts of 0 and 1 both give one pass.
            m_nCurrent = 1;
          } else {
            m_bPlaying = 0;
            m_nCurrent = m_nLoopStart;
            QuadFrame(m_nCurrent);
          }
        }
        break;
      case PLAY_CYCLE:
        if (++m_nCurrent > m_nFrameCount) m_nCurrent = m_nLoopStart;
        break;
      case PLAY_ONCE:
        // Stops on the last counted frame, which stays visible.
        if (++m_nCurrent >= m_nFrameCount) m_bPlaying = 0;
        break;
      case PLAY_UPDOWN:
        // Climbs to the count, then descends: count 4 gives 1, 2, 3, 4, 3, 2, 1, then stops at the
        // loop start, ready to rise on the next Play.
        if (m_bRising) {
          if (++m_nCurrent >= m_nFrameCount) m_bRising = 0;
        } else if (--m_nCurrent <= 0) {
          m_nCurrent = m_nLoopStart;
          m_bRising = 1;
          m_bPlaying = 0;
        }
        break;
      default:
        break;
    }
  }
  // Tested after the stepping, so the first step comes in a later Update. m_nLastStep still holds
  // the time of Play: after a start delay of 500 with a frame delay of 30, the next Update steps
  // immediately.
  if (!m_bPlaying && m_nStartDelay != 0 && now - m_nLastStep > static_cast<uint32_t>(m_nStartDelay)) {
    m_nStartDelay = 0;
    m_bPlaying = 1;
  }
  // The callback replaces the drawing altogether, even when the drawable is invisible or on frame
  // 0.
  if (m_DrawCallback) return m_DrawCallback();
  if (m_bVisible && m_nCurrent != 0) return DrawFrame(m_nCurrent, m_nX, m_nY, m_pClipRect, target);
  return 0;
}

int Drawable::DrawFrame(int frame, int x, int y, const plat::Rect* source, DXSurface* target) {
  if (frame == 0) frame = m_nCurrent;
  // RenderFrame passes null to Update, so layer drawables end up on their own target.
  if (!target) target = m_pTarget;
  if (m_nKind == DRAWABLE_TEXTURE) {
    if (!m_pTexture) return 0;
    // A quad is only prepared here; the manager's 3D pass draws it if it was given to AddTexture.
    m_pTexture->SetFrame(frame);
    m_pTexture->SetScreenPos(x, y);
    return 1;
  }
  SurfaceBase* image = GetImage();
  // A frame the image does not have draws nothing (not the image's last frame shown again).
  if (!image || frame <= 0 || frame > image->GetFrameCount()) return 0;
  // Set right before drawing, since an image holds one current frame and several drawables may
  // share it.
  image->SetFrame(frame - 1);
  return image->Draw(target, x, y, source);
}

SurfaceFont* Drawable::CreateFont(const char* face, int width, int height, int weight) {
  return m_pSurface ? m_pSurface->CreateFont(face, width, height, weight) : nullptr;
}

void Drawable::DeleteFont(SurfaceFont** font) {
  if (m_pSurface) m_pSurface->DeleteFont(font);
}

// The text goes into the image's pixels, so it stays there for later draws. A null font means the
// drawable's own m_pFont.
int Drawable::DrawText(const char* text, const plat::Rect& rect, uint32_t colour, SurfaceFont* font) {
  if (!m_pSurface) return 0;
  return m_pSurface->DrawTextRect(text, rect, colour, font ? font : m_pFont, plat::DT_WORDBREAK);
}

int Drawable::DrawTextOutlined(const char* text, int x, int y, uint32_t colour, uint32_t outline, int width, int height,
                               SurfaceFont* font) {
  if (!m_pSurface) return 0;
  return m_pSurface->DrawTextOutlined(text, x, y, colour, outline, width, height, font ? font : m_pFont);
}

int Drawable::DrawFrameLines(int left, int top, int right, int bottom) {
  if (!m_pSurface) return 0;
  return m_pSurface->DrawFrameLines(left, top, right, bottom);
}
