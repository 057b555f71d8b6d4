// Screenshots: numbering the files of the Save folder, the allowance, and writing the primary
// surface as a JPEG that never replaces an existing file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Platform/FileSystem.h"
#include "Platform/Picture.h"
#include "Utility/AppServices.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr const char* kSaveFolder = "Save";
constexpr const char* kPrefix = "ScreenShot";
constexpr size_t kPrefixLength = 10;
constexpr int kShotWidth = 800, kShotHeight = 600;
constexpr int kShotQuality = 80;
// Numbers stay far below the int range; a name with more digits is not ours.
constexpr size_t kMaxDigits = 7;
// How far TakeScreenShot looks past files that already exist for a free number.
constexpr int kMaxSkips = 10000;

bool HasJpgExtension(const char* name, size_t length) {
  if (length < 4) return false;
  const char* ext = name + length - 4;
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'j' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'g';
}

}  // namespace

std::string ScreenShotFileName(int number) {
  char name[64];
  std::snprintf(name, sizeof(name), "%s\\ScreenShot%03d.jpg", kSaveFolder, number);
  return name;
}

int ParseScreenShotNumber(const char* name) {
  if (!name) return 0;
  const size_t length = std::strlen(name);
  if (!HasJpgExtension(name, length) || length < kPrefixLength) return 0;
  for (size_t i = 0; i < kPrefixLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(kPrefix[i])))
      return 0;
  }
  const char* dot = std::strchr(name, '.');
  const size_t digits = static_cast<size_t>(dot - name) - kPrefixLength;
  if (digits == 3) {
    // The three characters after the prefix, read as a number as far as they are digits.
    int value = 0;
    for (size_t i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(name[kPrefixLength + i])); ++i)
      value = value * 10 + (name[kPrefixLength + i] - '0');
    return value;
  }
  // Four digits and more: the numbers from 1000 on, which the three-digit pattern misses.
  if (digits < 4 || digits > kMaxDigits) return 0;
  int value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = name[kPrefixLength + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

void DisplayManager::FindScreenShotNumber() {
  m_nNextScreenShot = 1;
  if (!plat::FolderExists(kSaveFolder)) return;
  int largest = 0;
  for (const std::string& name : plat::ListFolder(kSaveFolder)) {
    const int number = ParseScreenShotNumber(name.c_str());
    if (number > largest) largest = number;
  }
  m_nNextScreenShot = largest + 1;
}

int DisplayManager::TakeScreenShot() {
  if (m_nScreenShotsLeft <= 0) {
    if (AppServices* services = GetAppServices()) services->PostStateMessage(MSG_PACKET, EVT_SCREENSHOT_LIMIT, 0, 0);
    return 0;
  }
  // A file written since the scan (another run, a copy) keeps its name: the next free number is used.
  for (int skips = 0; skips < kMaxSkips && plat::FileExists(ScreenShotFileName(m_nNextScreenShot)); ++skips)
    ++m_nNextScreenShot;
  const int number = m_nNextScreenShot;
  int written = 0;
  if (m_pDisplay && m_pDisplay->GetPrimary() && !plat::FileExists(ScreenShotFileName(number)))
    written = SaveScreenShot(m_pDisplay->GetPrimary(), number);
  ++m_nNextScreenShot;
  --m_nScreenShotsLeft;
  return written;
}

int SaveScreenShot(DXSurface* surface, int number) {
  if (!surface) return 0;
  if (!plat::FolderExists(kSaveFolder) && !plat::CreateFolder(kSaveFolder)) return 0;
  if (surface->Lock(nullptr) != 0) return 0;
  const plat::SurfaceView view = surface->GetSurfaceDesc().view;
  // A primary smaller than the game screen (a small desktop) is read to its edges; the rest is black.
  std::vector<uint8_t> rgb(static_cast<size_t>(kShotWidth) * kShotHeight * 3, 0);
  const int rows = std::min(kShotHeight, view.height);
  const int columns = std::min(kShotWidth, view.width);
  const bool is555 = view.format == plat::PixelFormat::Rgb555;
  for (int y = 0; y < rows; ++y) {
    const uint16_t* row = view.Row(y);
    uint8_t* out = rgb.data() + static_cast<size_t>(y) * kShotWidth * 3;
    for (int x = 0; x < columns; ++x) {
      const uint16_t v = row[x];
      if (is555) {
        out[0] = static_cast<uint8_t>((v >> 7) & 0xF8);
        out[1] = static_cast<uint8_t>((v >> 2) & 0xF8);
      } else {
        out[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
        out[1] = static_cast<uint8_t>((v >> 3) & 0xFC);
      }
      out[2] = static_cast<uint8_t>((v << 3) & 0xFF);
      out += 3;
    }
  }
  surface->Unlock();
  return plat::JpegWriteFile(ScreenShotFileName(number), rgb.data(), kShotWidth, kShotHeight, kShotQuality);
}
