// The texts of the program's string tables, in UTF-8 as they are written in the source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/StringTable.h"

namespace plat {

struct StringTableEntry {
  uint32_t id;
  const char* utf8;
};

struct StringTableTexts {
  const StringTableEntry* entries;
  size_t count;
};

// The entries of one language's table.
StringTableTexts GetStringTableTexts(Language language);

}  // namespace plat
