// The game's item category captions: one per equipment category 0 to 24, then the captions of the
// play effects (none, extra bonus, mirror, random and chaos) as entries 25 to 29.
#pragma once

#include <cstdint>

constexpr int ITEM_CAPTION_COUNT = 30;

// The caption of entry n; the empty text outside 0 to 29.
const char* ItemCategoryCaption(uint32_t n);
