// The program's own image resource (type "BINARY", id 153): 24-bit pixel blocks of the judgement-line
// glow, the note-option indicator, the measure line and the two note styles, with placeholder art.
#pragma once

#include <cstdint>

constexpr int kProgramImageId = 153;
constexpr uint32_t kProgramImageSize = 151914;

// The four blocks (byte offsets and sizes; pixels are red, green, blue bytes).
constexpr uint32_t kGlowOffset = 0, kGlowSize = 124830;                // 3 frames of 190 x 73
constexpr uint32_t kIndicatorOffset = 124830, kIndicatorSize = 10200;  // 8 frames of 17 x 25, key 0xF850F8
constexpr uint32_t kMeasureOffset = 135030, kMeasureSize = 5076;       // 3 frames of 188 x 3
constexpr uint32_t kNotesOffset = 140106, kNotesSize = 11808;          // two note styles
constexpr uint32_t kNoteStyleSize = 5904;                              // one style's six sheets
constexpr int32_t kProgramImageKey = 0xF850F8;                         // 0x00BBGGRR of the transparent colour

// The resource of that type and id, or null (size 0) for any other. The bytes live as long as the
// program; they are generated once, the same every time.
const uint8_t* FindProgramResource(const char* type, int id, uint32_t* size);
