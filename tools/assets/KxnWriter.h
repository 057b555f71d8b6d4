// KxnWriter: builds .kxn chart files (the 300-byte header, cover and preview, and the packages of
// three difficulties) from events placed by measure and tick, with the shared check-word table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

// A note or background event value: sample number 1-based within its bank (0..4095 as given),
// bank 0 or 1, long-note kind 0..3, pan and volume 0..15.
uint32_t KxnNote(uint32_t sample, uint32_t bank = 0, uint32_t kind = 0, uint32_t pan = 0, uint32_t volume = 0);
// The bits of a float event (channel 0 fractions, channel 1 tempos).
uint32_t KxnFloat(float value);

struct KxnPackage {
  uint32_t measure = 0;
  uint16_t channel = 0;
  std::vector<uint32_t> events;  // written as they are (an empty list writes a count of 0)
};

// One event placed in a measure: tick 0..191 within it.
struct KxnEvent {
  uint32_t measure = 0;
  uint16_t channel = 0;
  uint32_t tick = 0;
  uint32_t value = 0;
};

// Packs events into packages in ascending measure and channel order, each with the fewest events
// that put every tick on a step, so that every event loads at its time: a background event that
// shares its channel and tick with another moves to the next background channel free at that tick,
// and a second note at a tick of a lane starts a further package of that lane (the loader appends
// them in order). A second measure length or tempo at a tick replaces the first.
std::vector<KxnPackage> PackEvents(std::vector<KxnEvent> events);

struct KxnDifficulty {
  std::vector<KxnPackage> packages;
  uint32_t noteCount = 0;     // as written; CountLaneNotes gives the usual value
  uint32_t measureCount = 0;  // as written; highest measure + 1 is the usual value
  uint16_t level = 1;
  uint32_t playTime = 60;  // seconds
};

// Lane events (channels 2 to 8) whose value is not 0.
uint32_t CountLaneNotes(const std::vector<KxnPackage>& packages);
// The highest measure number of the packages + 1 (0 without packages).
uint32_t MeasureSpan(const std::vector<KxnPackage>& packages);

struct KxnSpec {
  uint32_t songId = 1;
  std::string tag = "kxn";  // 4 bytes with the NUL; longer tags are cut
  float version = 2.9f;
  uint16_t genre = 0;
  float bpm = 120.0f;
  std::string title, artist, maker;
  std::string sampleFile;  // cut to 32 bytes; a name of 32 bytes or more has no terminator
  uint32_t checkWord = 0;  // as written; MarkingCheckWord gives the form that refuses the chart
  std::array<KxnDifficulty, 3> difficulties;
  Bytes cover, preview;
};

// The check word that marks a chart of that id and version as not playable.
uint32_t MarkingCheckWord(uint32_t songId, float version);

// The whole file: header, cover, preview, then the packages of difficulties 0, 1 and 2.
Bytes BuildKxn(const KxnSpec& spec);
// The 300-byte header of BuildKxn's file (package and cover offsets filled in).
Bytes BuildKxnHeader(const KxnSpec& spec);

}  // namespace assets
