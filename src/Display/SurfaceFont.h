// SurfaceFont: a text font created on an image surface, by face, size and weight, falling back to
// the face "MS Goth".
#pragma once

#include <memory>

#include "Platform/FontEngine.h"
#include "Utility/ListNode.h"

class SurfaceFont : public ListNode {
 public:
  SurfaceFont() = default;
  ~SurfaceFont() override;

  int Release() override;  // deletes the font
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }

  // Deletes any font first; the face is the given one or "MS Goth" (null or empty face). When the
  // face cannot be made, "MS Goth" is tried. 0 on success, 1 when that fails too.
  int Create(const char* face, int width, int height, int weight);

  plat::Font* GetFont() const { return m_hFont.get(); }
  const char* GetFace() const { return m_szFace; }

 private:
  std::unique_ptr<plat::Font> m_hFont;  // null when none
  char m_szFace[256] = {};
};

// The face every text falls back to.
constexpr const char* kDefaultFontFace = "MS Goth";
