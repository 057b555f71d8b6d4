// Sprite sheets: rows of equally sized frames made from raw 24-bit pixel data, each an off-screen
// surface with an optional colour key and a 16-bit pixel copy, blitted to the back buffer, an image
// or another frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Display/Display.h"
#include "Platform/Video.h"

class DXSurface;

// Result codes of the sheets (their published values).
constexpr int32_t E_INVALIDARG = static_cast<int32_t>(0x80070057);
constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t DDERR_NOTINITIALIZED = static_cast<int32_t>(0x800401F0);

// 0x00BBGGRR (or red, green, blue bytes) to a pixel of a 15- or 16-bit format.
uint16_t Rgb24ToPixel(uint8_t r, uint8_t g, uint8_t b, int bitDepth);

class SpriteSheetFrame {
 public:
  SpriteSheetFrame() = default;
  virtual ~SpriteSheetFrame();
  SpriteSheetFrame(const SpriteSheetFrame&) = delete;
  SpriteSheetFrame& operator=(const SpriteSheetFrame&) = delete;

  virtual void Release();
  virtual int32_t Restore();

  const plat::SurfacePtr& GetSurface() const { return m_pSurface; }
  const plat::Rect& GetRect() const { return m_Rect; }
  int HasColorKey() const { return (m_nFlags & 1) != 0; }
  const PixelFormatRecord& GetPixelFormat() const { return m_PixelFormat; }

 protected:
  int32_t CreateSurface(int width, int height);
  int32_t LockWhole(plat::SurfaceView& view);  // restores once on a lost surface
  int32_t UnlockWhole();

  plat::SurfacePtr m_pSurface;  // owned
  PixelFormatRecord m_PixelFormat;
  int32_t m_nColorKey = -1;  // 0x00BBGGRR as given; -1 none
  int m_nFlags = 0;          // bit 0: the frame has a colour key
  plat::Rect m_Rect;         // (0, 0, width, height)
};

class SpriteSheetCell : public SpriteSheetFrame {
 public:
  void Release() override;     // also frees the pixel copy
  int32_t Restore() override;  // restores the surface and uploads the pixel copy

  // width x height pixels from width x height x 3 bytes (red, green, blue).
  int32_t CreateFromRGB24(int width, int height, const uint8_t* rgb24, int32_t colorKey);
  // One row of width pixels, repeated on every row.
  int32_t CreateFromRow(int width, int height, const uint8_t* row, int32_t colorKey);
  const std::vector<uint16_t>& GetPixels() const { return m_Pixels; }

 private:
  int32_t Build(int width, int height, const uint8_t* rgb24, int32_t colorKey, bool oneRow);
  int32_t Upload();

  std::vector<uint16_t> m_Pixels;  // in the surface's format
};

class SpriteSheet {
 public:
  SpriteSheet() = default;
  virtual ~SpriteSheet();
  SpriteSheet(const SpriteSheet&) = delete;
  SpriteSheet& operator=(const SpriteSheet&) = delete;

  virtual void Release();
  virtual int32_t DrawToFrame(SpriteSheetFrame* target, int x, int y, const plat::Rect* src);
  // target null = the back buffer; extra width and height stretch the copy.
  virtual int32_t Draw(DXSurface* target, int x, int y, const plat::Rect* src, int extraWidth = 0, int extraHeight = 0);
  virtual int32_t DrawToBackBuffer(int x, int y, const plat::Rect* src);

  // count cells from consecutive width x height x 3-byte blocks; colour key -1 = none.
  int32_t CreateFrames(int count, int width, int height, const uint8_t* rgb24, int32_t colorKey);
  // cell i from the single row starting at byte i x width x 3, repeated on every row.
  int32_t CreateColumnFrames(int count, int width, int height, const uint8_t* rgb24, int32_t colorKey);

  const plat::Rect* GetFirstFrameRect() const;
  int GetFrameCount() const { return m_nFrameCount; }
  int GetCurrentFrame() const { return m_nCurrentFrame; }
  void SetCurrentFrame(int frame);  // ignored outside the frame count
  SpriteSheetCell* GetCell(int index) const;
  int32_t RestoreSurfaces();

 private:
  int32_t Create(int count, int width, int height, const uint8_t* rgb24, int32_t colorKey, bool columns);
  int32_t Blit(const plat::SurfacePtr& target, int targetWidth, int targetHeight, int x, int y, const plat::Rect* src,
               int extraWidth, int extraHeight);

  int m_nFrameCount = 0;
  int m_nCurrentFrame = 0;  // 0-based
  std::vector<std::unique_ptr<SpriteSheetCell>> m_Cells;
};
