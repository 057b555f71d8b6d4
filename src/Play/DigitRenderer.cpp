// The digit renderer: its six sheets and the numbers drawn with them.
#include "Play/DigitRenderer.h"

#include <algorithm>

#include "Display/DXSurface.h"
#include "Display/SurfaceManager.h"
#include "Utility/ArchiveAccess.h"

DigitRenderer* g_pDigitRenderer = nullptr;

namespace {

constexpr int kPlayArchive = 2;

// The x offset of each digit place from the units place.
constexpr int kScoreX[DigitRenderer::kScorePlaces] = {0, -24, -48, -72, -96, -120, -144, -168};
constexpr int kNoteCountX[DigitRenderer::kNoteCountPlaces] = {0, -10, -20, -30};
constexpr int kJamX[DigitRenderer::kJamPlaces] = {0, -26};
constexpr int kTimeX[DigitRenderer::kTimePlaces] = {0, -27, -60};

// The largest value that places decimal digits hold.
constexpr uint32_t MaxFor(int places) {
  uint32_t v = 1;
  for (int i = 0; i < places; ++i) v *= 10;
  return v - 1;
}

}  // namespace

const char* const DigitRenderer::kSheetNames[SHEET_COUNT] = {"NotePointNum.kxs",  "PointNum.kxs",    "Note_JamNum.kxs",
                                                             "equalizer_ani.kxs", "PlayTimeNum.kxs", "Buffer.kxs"};

DigitRenderer::DigitRenderer() { g_pDigitRenderer = this; }

DigitRenderer::~DigitRenderer() {
  Release();
  if (g_pDigitRenderer == this) g_pDigitRenderer = nullptr;
}

int DigitRenderer::Init(uint32_t groupId, intptr_t) {
  m_nGroupId = groupId;
  return 1;
}

int DigitRenderer::Release() {
  for (DXSurface*& sheet : m_pSheets) {
    if (sheet == nullptr) continue;
    // A sheet outside the group is the empty image of a failed load, which the surface manager
    // still owns and frees with its group.
    if (g_pSurfaceManager != nullptr) g_pSurfaceManager->Remove(&sheet, SURFACE_GROUP_KEPT);
    sheet = nullptr;
  }
  return 1;
}

int DigitRenderer::Load() {
  Release();
  if (g_pSurfaceManager == nullptr) return 0;
  ArchiveAccess* archives = GetArchiveAccess();
  if (archives != nullptr) archives->OpenArchive(kPlayArchive);
  int loaded = 0;
  for (int i = 0; i < SHEET_COUNT; ++i) {
    g_pSurfaceManager->LoadSurface(&m_pSheets[i], kSheetNames[i], kPlayArchive, SURFACE_GROUP_KEPT);
    if (m_pSheets[i] != nullptr && g_pSurfaceManager->Contains(m_pSheets[i], SURFACE_GROUP_KEPT))
      ++loaded;
    else
      m_pSheets[i] = nullptr;  // the failed load's empty image stays the manager's
  }
  if (archives != nullptr) archives->CloseArchive(kPlayArchive);
  return loaded == SHEET_COUNT ? 1 : 0;
}

int DigitRenderer::RestoreSurfaces() {
  int ok = 1;
  // Every frame of a sheet is lost with its current one; a sheet that is not lost is left alone.
  for (DXSurface* sheet : m_pSheets)
    if (sheet != nullptr && sheet->GetDDS() && sheet->GetDDS()->IsLost() && !sheet->Restore()) ok = 0;
  return ok;
}

int DigitRenderer::DrawFrame(int sheet, int frame, int x, int y, DXSurface* target) {
  DXSurface* s = m_pSheets[sheet];
  if (s == nullptr || frame < 0 || frame >= s->GetFrameCount()) return 0;
  s->SetFrame(frame);
  return s->Draw(target, x, y);
}

int DigitRenderer::DrawDigits(int sheet, uint32_t value, const int* placeX, int places, int oneShift, int x, int y,
                              DXSurface* target) {
  value = std::min(value, MaxFor(places));
  int drawn = 0;
  do {
    const int digit = static_cast<int>(value % 10);
    DrawFrame(sheet, digit, x + placeX[drawn] + (digit == 1 ? oneShift : 0), y, target);
    ++drawn;
    value /= 10;
  } while (value != 0 && drawn < places);
  return drawn;
}

int DigitRenderer::DrawScore(uint32_t value, int x, int y, DXSurface* target) {
  return DrawDigits(SCORE_DIGITS, value, kScoreX, kScorePlaces, 5, x, y, target);
}

int DigitRenderer::DrawNoteCount(uint32_t value, int x, int y) {
  return DrawDigits(NOTE_DIGITS, value, kNoteCountX, kNoteCountPlaces, 1, x, y, nullptr);
}

int DigitRenderer::DrawJamCount(uint32_t value, int x, int y) {
  return DrawDigits(JAM_DIGITS, value, kJamX, kJamPlaces, 3, x, y, nullptr);
}

int DigitRenderer::DrawPlayTime(uint32_t value, int x, int y) {
  // Three places hold 9:59 at most.
  if (value > MaxFor(kTimePlaces)) value = 959;
  return DrawDigits(TIME_DIGITS, value, kTimeX, kTimePlaces, 3, x, y, nullptr);
}

int DigitRenderer::DrawEqualizerFrame(int frame, int x, int y) { return DrawFrame(EQUALIZER, frame, x, y, nullptr); }

int DigitRenderer::DrawBufferGauge(int frame, int x, int y) { return DrawFrame(BUFFER_GAUGE, frame, x, y, nullptr); }
