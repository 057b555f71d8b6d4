// The note pictures of both styles and their lane tables.
#include "Play/NoteSprites.h"

namespace {

// Cuts one block of raw pixels into head and body sheets for two styles and draws them by lane.
// Load walks the block once and points fourteen table slots per style at six shared sheets.
// Lookups then go through that table and the current style, so before a successful Load they find
// null and draw nothing.
constexpr int kWidths[3] = {28, 22, 32};
// The width class of each lane: 0 for 28 pixels, 1 for 22, 2 for 32.
constexpr int kLaneClass[7] = {0, 1, 0, 2, 0, 1, 0};

bool IsLane(int lane) { return lane >= 0 && lane < 7; }

}  // namespace

int NoteSpriteSet::LaneWidth(int lane) { return IsLane(lane) ? kWidths[kLaneClass[lane]] : 0; }

// The size check comes before Release, so a missing or short block leaves an earlier set usable; a
// failure further on leaves the set empty.
int NoteSpriteSet::Load(const uint8_t* block, uint32_t size) {
  if (block == nullptr || size < kBlockBytes) return 0;
  Release();
  const uint8_t* p = block;
  for (int style = 0; style < kStyles; ++style) {
    for (int k = 0; k < 3; ++k) {
      const int w = kWidths[k];
      if (m_Sheets[style][k].CreateFrames(kFrames, w, kHeadHeight, p, kColorKey) != plat::DD_OK) {
        Release();
        return 0;
      }
      p += kFrames * w * kHeadHeight * 3;
    }
    for (int k = 0; k < 3; ++k) {
      const int w = kWidths[k];
      if (m_Sheets[style][3 + k].CreateColumnFrames(kFrames, w, kBodyHeight, p, kColorKey) != plat::DD_OK) {
        Release();
        return 0;
      }
      // A body takes one row per frame in the block, a head seven. Per style that is 63 x 82 + 9 x
      // 82 = 5904 bytes, matching kStyleBytes.
      p += kFrames * w * 3;
    }
    for (int lane = 0; lane < 7; ++lane) {
      m_pLaneSheets[style][lane] = &m_Sheets[style][kLaneClass[lane]];
      m_pLaneSheets[style][7 + lane] = &m_Sheets[style][3 + kLaneClass[lane]];
    }
  }
  m_bLoaded = true;
  return 1;
}

void NoteSpriteSet::Release() {
  for (auto& style : m_Sheets)
    for (SpriteSheet& sheet : style) sheet.Release();
  for (auto& table : m_pLaneSheets)
    for (SpriteSheet*& ref : table) ref = nullptr;
  m_bLoaded = false;
}

// A failing sheet does not stop the others from being restored; the last error is the one
// returned.
int32_t NoteSpriteSet::RestoreSurfaces() {
  int32_t result = plat::DD_OK;
  for (auto& style : m_Sheets)
    for (SpriteSheet& sheet : style)
      if (const int32_t r = sheet.RestoreSurfaces(); r != plat::DD_OK) result = r;
  return result;
}

void NoteSpriteSet::SetStyle(int style) {
  if (style == 0 || style == 1) m_nStyle = style;
}

SpriteSheet* NoteSpriteSet::GetSheet(int style, int lane, bool body) {
  if (!IsLane(lane) || style < 0 || style >= kStyles) return nullptr;
  return m_pLaneSheets[style][body ? 7 + lane : lane];
}

bool NoteSpriteSet::GetFrameRect(int lane, bool body, plat::Rect& rect) const {
  if (!IsLane(lane)) return false;
  const SpriteSheet* sheet = m_pLaneSheets[m_nStyle][body ? 7 + lane : lane];
  const plat::Rect* r = sheet != nullptr ? sheet->GetFirstFrameRect() : nullptr;
  if (r == nullptr) return false;
  rect = *r;
  return true;
}

int32_t NoteSpriteSet::Draw(DXSurface* target, int lane, int x, int y, int frame, const plat::Rect* src, bool body,
                            int widen) {
  SpriteSheet* sheet = GetSheet(m_nStyle, lane, body);
  if (sheet == nullptr) return 0;
  // Lanes of one width share a sheet and its current frame, so the frame is set right before the
  // draw.
  sheet->SetCurrentFrame(frame);
  return sheet->Draw(target, x, y, src, widen, 0);
}
