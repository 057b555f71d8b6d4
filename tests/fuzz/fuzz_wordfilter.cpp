// Fuzz target: the chat word filter. The input's first byte and a split point give the word list
// (the interface archive's "abusedata.kxs", stored as the input says) and the chat texts searched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "Platform/Text.h"
#include "Utility/AbuseFilter.h"
#include "assets/ArchiveWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x40000) return 0;
  fuzzquiet::InstallQuiet();
  static fuzzquiet::OneArchive archives;
  const std::string path = (fuzzquiet::RunFolder("wordfilter") / "Interface1.vqi").string();
  const size_t split = std::min<size_t>(size - 1, size_t(data[0]) * (size - 1) / 255);
  const std::string words(reinterpret_cast<const char*>(data + 1), split);
  const std::string texts(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);

  assets::ArchiveWriter writer;
  writer.AddFile(AbuseFilter::kEntryName, words);
  writer.SetTable("layout.txt", std::string("-"));
  if (!writer.WriteTo(path)) std::abort();
  archives.archive.SetPath(path.c_str());
  SetArchiveAccess(&archives);

  AbuseFilter filter;
  if (filter.IsLoaded() != (words.empty() ? 0 : 1)) std::abort();
  // Every line of the texts, and the whole of them, is searched.
  size_t start = 0;
  for (size_t i = 0; i <= texts.size(); ++i) {
    if (i < texts.size() && texts[i] != '\n') continue;
    filter.Contains(texts.substr(start, i - start).c_str());
    start = i + 1;
  }
  filter.Contains(texts.c_str());
  // A word of the list (not the last, which takes no part) is found in a text made of it.
  const auto& list = filter.GetWords();
  for (size_t i = 0; i + 1 < list.size() && i < 64; ++i) {
    const std::string& word = list[i];
    if (word.find('\0') != std::string::npos || plat::Cp936ToUtf16(word, AbuseFilter::kMaxUnits).empty()) continue;
    if (!filter.Contains(word.c_str())) std::abort();
  }
  SetArchiveAccess(nullptr);
  return 0;
}
