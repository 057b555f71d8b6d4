// The string tables: the language chosen from the environment, and each table converted to the
// game's code page once, at its first use.
#include "Platform/StringTable.h"

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/StringTableData.h"
#include "Platform/Text.h"

namespace plat {

namespace {

constexpr int kLanguageCount = 5;
constexpr int kUnset = -1;

std::atomic<int> g_language{kUnset};

Language LanguageFromName(std::string_view name, Language fallback) {
  if (name.starts_with("zh_TW") || name.starts_with("zh_HK")) return Language::TraditionalChinese;
  if (name.starts_with("zh")) return Language::SimplifiedChinese;
  if (name.starts_with("ja")) return Language::Japanese;
  if (name.starts_with("ko")) return Language::Korean;
  if (name.starts_with("en")) return Language::English;
  return fallback;
}

Language LanguageFromEnvironment() {
  if (const char* lang = getenv("RIVVA_LANG"); lang != nullptr && lang[0] != '\0')
    return LanguageFromName(lang, Language::SimplifiedChinese);
  // The locale's message language, in the order the C library looks at the variables.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(var);
    if (value != nullptr && value[0] != '\0') return LanguageFromName(value, Language::SimplifiedChinese);
  }
  return Language::SimplifiedChinese;
}

// One language's table in the game's code page.
const std::map<uint32_t, std::string>& ConvertedTable(Language language) {
  static std::once_flag once[kLanguageCount];
  static std::map<uint32_t, std::string> tables[kLanguageCount];
  int index = static_cast<int>(language);
  std::call_once(once[index], [&] {
    StringTableTexts texts = GetStringTableTexts(language);
    for (size_t i = 0; i < texts.count; ++i)
      tables[index].emplace(texts.entries[i].id, Utf8ToCp936(texts.entries[i].utf8));
  });
  return tables[index];
}

}  // namespace

Language GetLanguage() {
  int value = g_language.load();
  if (value == kUnset) {
    int fromEnv = static_cast<int>(LanguageFromEnvironment());
    // Another thread may have set or read it meanwhile; the first value stored wins.
    if (g_language.compare_exchange_strong(value, fromEnv)) value = fromEnv;
  }
  return static_cast<Language>(value);
}

void SetLanguage(Language language) {
  int value = static_cast<int>(language);
  if (value >= 0 && value < kLanguageCount) g_language.store(value);
}

int LoadStringResource(uint32_t id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  const auto& table = ConvertedTable(GetLanguage());
  auto it = table.find(id);
  if (it == table.end()) return 0;
  size_t n = CutAtCharBoundary(it->second, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

std::string StringResource(uint32_t id) {
  const auto& table = ConvertedTable(GetLanguage());
  auto it = table.find(id);
  return it != table.end() ? it->second : std::string();
}

}  // namespace plat
