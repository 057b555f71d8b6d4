// AbuseFilter: loading the forbidden-word list and searching texts for its words in UTF-16.
#include "Utility/AbuseFilter.h"

#include <vector>

#include "Platform/Text.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/File.h"
#include "Utility/PackingFile.h"

AbuseFilter* g_pAbuseFilter = nullptr;

AbuseFilter::AbuseFilter() {
  g_pAbuseFilter = this;
  m_vWords.reserve(2000);
  m_vWords16.reserve(2000);
  m_bLoaded = Load();
}

AbuseFilter::~AbuseFilter() {
  if (g_pAbuseFilter == this) g_pAbuseFilter = nullptr;
}

int AbuseFilter::Load() {
  ArchiveAccess* archives = GetArchiveAccess();
  if (archives == nullptr) return 0;
  // An archive without a path has reported that already; there is nothing to close then.
  if (!archives->OpenArchive(kArchive)) return 0;
  PackEntry entry = {};
  std::vector<char> bytes;
  if (archives->FindArchiveEntry(kArchive, kEntryName, &entry) && entry.size != 0) {
    File file;
    archives->SeekArchiveEntry(kArchive, file, entry.offset);
    // The entry must lie inside the archive (the file shares the archive's handle).
    uint64_t archiveSize = file.GetSize();
    if (static_cast<uint64_t>(entry.offset) + entry.size <= archiveSize) {
      bytes.resize(entry.size);
      bytes.resize(file.Read(bytes.data(), entry.size));
    }
  }
  archives->CloseArchive(kArchive);
  if (bytes.empty()) return 0;
  Split(bytes.data(), bytes.size());
  return 1;
}

void AbuseFilter::Split(const char* bytes, size_t size) {
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && bytes[i] != '\n') continue;
    if (i > start) {
      // Each line ends in a carriage return, which is dropped.
      std::string word(bytes + start, i - start - 1);
      m_vWords16.push_back(plat::Cp936ToUtf16(word, kMaxUnits));
      m_vWords.push_back(std::move(word));
    }
    start = i + 1;
  }
}

int AbuseFilter::Contains(const char* text) const {
  if (!m_bLoaded || m_vWords.size() < 2 || text == nullptr) return 0;
  std::u16string wide = plat::Cp936ToUtf16(text, kMaxUnits);
  for (size_t i = 0; i + 1 < m_vWords16.size(); ++i) {
    const std::u16string& word = m_vWords16[i];
    // An empty word (a line holding only its carriage return) would match every text.
    if (word.empty()) continue;
    if (wide.find(word) != std::u16string::npos) return 1;
  }
  return 0;
}
