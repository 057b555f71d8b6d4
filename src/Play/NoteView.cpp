// The note tails: textures, length, marks and the per-lane columns.
#include "Play/NoteView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Display/DXSurface.h"
#include "Display/SpriteSheet.h"
#include "Game/KxnFormat.h"
#include "Platform/Clock.h"
#include "Platform/Settings.h"

namespace {

// Draws fading lines along the lane borders by copying single columns out of three prebuilt
// textures. Tempo, scroll speed and the NoteTail coefficients give a target length, which Update
// approaches step by step and DrawLane uses as it stands. Within a frame the marks must be cleared
// first, then added for the notes, then drawn, because DrawLane works on a lane's marks as a
// whole.
constexpr const char* kIni = "option.ini";
// Lane colours (red, green, blue) of the three textures.
constexpr uint8_t kColours[3][3] = {{231, 227, 231}, {173, 211, 255}, {255, 235, 189}};
// The texture of each lane.
constexpr int kLaneTexture[7] = {0, 1, 0, 2, 0, 1, 0};
// NoteTail setting -> (k1, k2).
constexpr int kCoefficients[4][2] = {{0, 0}, {16, 14}, {30, 25}, {54, 50}};

bool IsLane(int lane) { return lane >= 0 && lane < 7; }

}  // namespace

NoteView::~NoteView() { ReleaseTextures(); }

std::vector<uint32_t> NoteView::TexturePixels(int lane) {
  const uint8_t* c = kColours[IsLane(lane) ? kLaneTexture[lane] : 0];
  std::vector<uint32_t> out(static_cast<size_t>(kTextureWidth) * kTextureHeight);
  for (int y = 0; y < kTextureHeight; ++y)
    for (int x = 0; x < kTextureWidth; ++x) {
      // The lower triangle fades from the diagonal; the upper one is its point reflection.
      const int u = y <= x ? x : kTextureWidth - 1 - x;
      const int v = y <= x ? y : kTextureHeight - 1 - y;
      // Brightness is 0.6 at v = 0 and falls linearly to 0.6 / (u + 1) at v = u. Column 39 thus
      // holds a complete fade over rows 0 to 39, so a column exists for each tail length from 1 to
      // 120.
      const double f = 0.6 * (u + 1 - v) / (u + 1);
      uint32_t rgb = 0;
      for (int k = 0; k < 3; ++k) {
        const int level = std::min(255, static_cast<int>(c[k] * f));
        rgb = rgb << 8 | static_cast<uint32_t>(level);
      }
      out[static_cast<size_t>(y) * kTextureWidth + x] = rgb;
    }
  return out;
}

int NoteView::BuildTextures() {
  ReleaseTextures();
  for (int t = 0; t < 3; ++t) {
    // Lanes 0, 1 and 3 stand for the textures 0, 1 and 2 of kLaneTexture, since TexturePixels
    // takes a lane.
    const int lane = t == 0 ? 0 : (t == 1 ? 1 : 3);
    auto* texture = new DXSurface();
    const bool made = texture->CreateGenerated(kTextureWidth, kTextureHeight, false, MEMORY_EITHER, 0, [&](int depth) {
      const std::vector<uint32_t> rgb = TexturePixels(lane);
      std::vector<uint16_t> pixels(rgb.size());
      for (size_t i = 0; i < rgb.size(); ++i)
        pixels[i] = Rgb24ToPixel(rgb[i] >> 16 & 0xFF, rgb[i] >> 8 & 0xFF, rgb[i] & 0xFF, depth);
      return pixels;
    });
    if (!made) {
      // This texture is not in m_pTextures yet, so ReleaseTextures would not free it.
      delete texture;
      ReleaseTextures();
      return 0;
    }
    // Black is transparent (the key is set although its value is 0).
    texture->SetDrawMode(DRAWMODE_KEYED);
    texture->GetDDS()->SetColorKey(0);
    m_pTextures[t] = texture;
  }
  return 1;
}

void NoteView::ReleaseTextures() {
  for (DXSurface*& t : m_pTextures) {
    delete t;
    t = nullptr;
  }
}

DXSurface* NoteView::GetTexture(int lane) const { return IsLane(lane) ? m_pTextures[kLaneTexture[lane]] : nullptr; }

void NoteView::Recompute() {
  // With BPM 125, speed 3.0 and the coefficients 30 and 25 this is 125 x 80 x 0.00625 = 62.5, so
  // 62 pixels. Setting 0 has both coefficients 0 and gives no tail.
  const double length =
      std::floor(static_cast<double>(m_fBpm) * ((static_cast<double>(m_fSpeed) - 1.0) * m_nK2 + m_nK1) * 0.00625);
  // NaN is replaced first because clamp would let it through and its conversion to int is
  // undefined.
  m_nTarget = static_cast<int>(std::clamp(std::isnan(length) ? 0.0 : length, 0.0, double(kMaxLength)));
}

void NoteView::SetTempo(float bpm, float speed) {
  // Written as a negation so that a NaN tempo is rejected too.
  if (!(bpm >= 1.0f)) return;
  m_fBpm = bpm;
  m_fSpeed = speed;
  Recompute();
}

void NoteView::ApplyNoteTail(int n) {
  m_nNoteTail = n;
  m_nK1 = kCoefficients[n][0];
  m_nK2 = kCoefficients[n][1];
  Recompute();
}

void NoteView::ReadNoteTail() {
  const uint32_t n = plat::GetProfileInt("NOTE", "NoteTail", 2, kIni);
  ApplyNoteTail(n <= 3 ? static_cast<int>(n) : 2);
}

void NoteView::WriteNoteTail(int n) {
  if (n < 0 || n > 3) return;
  char text[2] = {static_cast<char>('0' + n), '\0'};
  plat::WriteProfileString("NOTE", "NoteTail", text, kIni);
  ApplyNoteTail(n);
}

void NoteView::CycleNoteTail() { WriteNoteTail((m_nNoteTail + 1) % 4); }

void NoteView::AddNote(uint32_t value, int lane, int y) {
  if (!IsLane(lane)) return;
  // Row y + 3 is the middle of the seven-row head picture drawn from y.
  const int row = y + 3;
  const bool head = kxn::IsHead(value), tail = kxn::IsTailForPlay(value);
  if (!tail) m_vMarks[lane].push_back({row, true});
  if (!head) m_vMarks[lane].push_back({row, false});
}

void NoteView::ClearMarks() {
  for (auto& marks : m_vMarks) marks.clear();
}

void NoteView::Update() {
  if (m_nShown == m_nTarget) return;
  const uint32_t now = plat::GetMilliseconds();
  // After a gap of more than a second the timer restarts without a step, and a call never makes
  // more than one step, so lost time is not caught up.
  if (now - m_nStepTime > 1000) m_nStepTime = now;
  if (now - m_nStepTime < 20) return;
  m_nStepTime = now;
  m_nShown += m_nShown < m_nTarget ? 1 : -1;
}

void NoteView::DrawLane(DXSurface* target, int lane, int x, int width) {
  const int length = m_nShown;
  DXSurface* texture = GetTexture(lane);
  if (length <= 0 || texture == nullptr || target == nullptr || m_vMarks[lane].empty()) return;
  // Sorting makes neighbours in the list neighbours on screen. With the upward mark first at equal
  // rows, a plain note's own two lines are not taken for a facing pair.
  std::vector<Mark>& marks = m_vMarks[lane];
  // By row; at one row the upward mark first.
  std::sort(marks.begin(), marks.end(),
            [](const Mark& a, const Mark& b) { return a.row != b.row ? a.row < b.row : (!a.down && b.down); });
  // One lock of each for all the lane's columns (two per mark, one pixel wide).
  if (target->Lock(nullptr) != plat::DD_OK) return;
  if (texture->Lock(nullptr) != plat::DD_OK) {
    target->Unlock();
    return;
  }
  const plat::SurfaceView to = target->GetSurfaceDesc().view;
  const plat::SurfaceView from = texture->GetSurfaceDesc().view;
  for (size_t i = 0; i < marks.size(); ++i) {
    const int p = marks[i].row;
    plat::Rect src;
    int top;
    if (marks[i].down) {
      // With length 40, a downward mark at row 100 and an upward one at 131, this line ends at 115
      // and the other starts at 116.
      int e = p + length - 1;
      // Meets the next note's upward line halfway, without overlapping it.
      if (i + 1 < marks.size() && !marks[i + 1].down) e = std::min(e, p + (marks[i + 1].row - p) / 2);
      src = plat::Rect{length - 1, 0, length, e - p + 1};
      top = p;
    } else {
      int s = p - length + 1;
      if (i > 0 && marks[i - 1].down) s = std::max(s, marks[i - 1].row + (p - marks[i - 1].row) / 2 + 1);
      // The mirrored half of the texture: length 40 reads column 80, rows 81 to 120, brightest at
      // the bottom where the note is.
      src = plat::Rect{kTextureWidth - length, s - p + kTextureWidth, kTextureWidth - length + 1, kTextureHeight};
      top = s;
    }
    // The column's rows inside the target; black is the textures' transparent colour.
    const int first = std::max(0, -top), last = std::min(src.Height(), to.height - top);
    for (int column : {x, x + width}) {
      if (column < 0 || column >= to.width) continue;
      for (int k = first; k < last; ++k) {
        const uint16_t v = from.Row(src.top + k)[src.left];
        if (v != 0) to.Row(top + k)[column] = v;
      }
    }
  }
  texture->Unlock();
  target->Unlock();
}
