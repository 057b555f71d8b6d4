// The program's string tables: five language tables of numbered texts in the edition's code page.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

enum class Language { TraditionalChinese, Japanese, Korean, SimplifiedChinese, English };

// The table in use: RIVVA_LANG (zh_TW, ja, ko, zh_CN, en) or the locale; simplified Chinese by default.
Language GetLanguage();
void SetLanguage(Language language);

// Copies entry id of the current table (code page 936 bytes) into the buffer, cut at a character
// boundary to size - 1 bytes and terminated; returns its length, 0 (empty buffer) when the entry
// does not exist.
int LoadStringResource(uint32_t id, char* buffer, int size);
// Entry id of the current table (code page 936 bytes) whole; empty when the entry does not exist.
std::string StringResource(uint32_t id);

}  // namespace plat
