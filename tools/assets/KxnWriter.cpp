// KxnWriter: packing events into packages and laying out the chart file.
#include "assets/KxnWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <tuple>
#include <numeric>

#include "Game/KxnFormat.h"

namespace assets {

uint32_t KxnNote(uint32_t sample, uint32_t bank, uint32_t kind, uint32_t pan, uint32_t volume) {
  return (sample & 0xFFF) | (pan & 0xF) << 16 | (volume & 0xF) << 20 | (kind & 3) << 24 | (bank & 1) << 26;
}

uint32_t KxnFloat(float value) { return std::bit_cast<uint32_t>(value); }

namespace {

constexpr uint16_t kFirstBgChannel = 9;
constexpr uint16_t kLastBgChannel = kxn::kChannels - 1;

// The package that holds the events at their ticks (all distinct) with the fewest events.
KxnPackage MakePackage(uint32_t measure, uint16_t channel, const std::vector<std::pair<uint32_t, uint32_t>>& events) {
  uint32_t step = kxn::kTicksPerMeasure;
  for (const auto& [tick, value] : events) step = std::gcd(step, tick);
  KxnPackage p;
  p.measure = measure;
  p.channel = channel;
  p.events.assign(kxn::kTicksPerMeasure / step, 0);
  for (const auto& [tick, value] : events) p.events[tick / step] = value;
  return p;
}

// A background event that shares its channel and tick with an earlier event moves to the next
// background channel that has nothing at that tick of the measure (from the one above, going
// round); with none free it stays.
void SpreadBackgroundEvents(std::vector<KxnEvent>& events) {
  std::set<std::tuple<uint32_t, uint16_t, uint32_t>> taken;  // measure, channel, tick
  std::vector<size_t> moving;
  for (size_t i = 0; i < events.size(); ++i) {
    const KxnEvent& e = events[i];
    const auto key = std::make_tuple(e.measure, e.channel, e.tick % kxn::kTicksPerMeasure);
    if (!taken.insert(key).second && e.channel >= kFirstBgChannel && e.channel <= kLastBgChannel) moving.push_back(i);
  }
  const uint16_t count = kLastBgChannel - kFirstBgChannel + 1;
  for (size_t i : moving) {
    KxnEvent& e = events[i];
    const uint32_t tick = e.tick % kxn::kTicksPerMeasure;
    for (uint16_t k = 1; k < count; ++k) {
      const uint16_t channel = kFirstBgChannel + (e.channel - kFirstBgChannel + k) % count;
      if (taken.insert(std::make_tuple(e.measure, channel, tick)).second) {
        e.channel = channel;
        break;
      }
    }
  }
}

}  // namespace

std::vector<KxnPackage> PackEvents(std::vector<KxnEvent> events) {
  SpreadBackgroundEvents(events);
  std::stable_sort(events.begin(), events.end(), [](const KxnEvent& a, const KxnEvent& b) {
    if (a.measure != b.measure) return a.measure < b.measure;
    if (a.channel != b.channel) return a.channel < b.channel;
    return a.tick % kxn::kTicksPerMeasure < b.tick % kxn::kTicksPerMeasure;
  });
  std::vector<KxnPackage> out;
  size_t i = 0;
  while (i < events.size()) {
    const uint32_t measure = events[i].measure;
    const uint16_t channel = events[i].channel;
    // The loader appends a channel's packages in file order, so each package takes a run of ticks
    // that follows the run of the one before it: a second event at a tick starts the next package.
    // A measure length or a tempo is one value at a tick, so a later one replaces the earlier.
    std::vector<std::pair<uint32_t, uint32_t>> run;
    for (; i < events.size() && events[i].measure == measure && events[i].channel == channel; ++i) {
      const uint32_t tick = events[i].tick % kxn::kTicksPerMeasure;
      if (!run.empty() && run.back().first == tick) {
        if (channel <= 1) {
          run.back().second = events[i].value;
          continue;
        }
        out.push_back(MakePackage(measure, channel, run));
        run.clear();
      }
      run.emplace_back(tick, events[i].value);
    }
    out.push_back(MakePackage(measure, channel, run));
  }
  return out;
}

uint32_t CountLaneNotes(const std::vector<KxnPackage>& packages) {
  uint32_t n = 0;
  for (const KxnPackage& p : packages)
    if (p.channel >= 2 && p.channel <= 8)
      for (uint32_t v : p.events) n += v != 0;
  return n;
}

uint32_t MeasureSpan(const std::vector<KxnPackage>& packages) {
  uint32_t span = 0;
  for (const KxnPackage& p : packages) span = std::max(span, p.measure + 1);
  return span;
}

uint32_t MarkingCheckWord(uint32_t songId, float version) {
  const uint16_t low = kxn::CheckLowHalf(kxn::VersionCode(version));
  const uint16_t high = static_cast<uint16_t>(low ^ kxn::kCheckWords[songId & 7]);
  return uint32_t(high) << 16 | low;
}

namespace {

// A text of the header cut to width bytes (the rest of its field stays zero).
void PutText(Bytes& header, uint32_t offset, const std::string& text, size_t width) {
  ByteWriter(header.data() + offset, width).Text(text, width);
}

Bytes PackageBytes(const std::vector<KxnPackage>& packages) {
  Bytes out;
  ByteWriter w(out);
  for (const KxnPackage& p : packages) {
    WriteRecord(w, kxn::PackageHead{p.measure, p.channel, static_cast<uint16_t>(p.events.size())});
    for (uint32_t v : p.events) w.U32(v);
  }
  return out;
}

Bytes Layout(const KxnSpec& spec, Bytes* body) {
  Bytes h(kxn::kHeaderSize, 0);
  ByteWriter w(h);
  w.U32At(kxn::OFS_SONG_ID, spec.songId);
  PutText(h, kxn::OFS_TAG, spec.tag, 3);
  w.F32At(kxn::OFS_VERSION, spec.version);
  w.U16At(kxn::OFS_GENRE, spec.genre);
  w.F32At(kxn::OFS_BPM, spec.bpm);
  w.U32At(kxn::OFS_CHECK_WORD, spec.checkWord);
  PutText(h, kxn::OFS_TITLE, spec.title, kxn::kTitleSize - 1);
  PutText(h, kxn::OFS_ARTIST, spec.artist, kxn::kArtistSize - 1);
  PutText(h, kxn::OFS_MAKER, spec.maker, kxn::kMakerSize - 1);
  PutText(h, kxn::OFS_SAMPLE_FILE, spec.sampleFile, kxn::kSampleFileSize);
  w.U32At(kxn::OFS_PREVIEW_SIZE, static_cast<uint32_t>(spec.preview.size()));
  w.U32At(kxn::OFS_COVER_SIZE, static_cast<uint32_t>(spec.cover.size()));
  w.U32At(kxn::OFS_COVER_OFFSET, kxn::kHeaderSize);

  Bytes tail(spec.cover);
  tail.insert(tail.end(), spec.preview.begin(), spec.preview.end());
  for (int d = 0; d < kxn::kDifficulties; ++d) {
    const KxnDifficulty& diff = spec.difficulties[d];
    w.U16At(kxn::OFS_LEVELS + 2 * d, diff.level);
    w.U32At(kxn::OFS_NOTE_COUNT + 4 * d, diff.noteCount);
    w.U32At(kxn::OFS_MEASURE_COUNT + 4 * d, diff.measureCount);
    w.U32At(kxn::OFS_PACKAGE_COUNT + 4 * d, static_cast<uint32_t>(diff.packages.size()));
    w.U32At(kxn::OFS_PLAY_TIME + 4 * d, diff.playTime);
    w.U32At(kxn::OFS_PACKAGE_OFFSET + 4 * d, static_cast<uint32_t>(kxn::kHeaderSize + tail.size()));
    const Bytes packages = PackageBytes(diff.packages);
    tail.insert(tail.end(), packages.begin(), packages.end());
  }
  if (body) *body = std::move(tail);
  return h;
}

}  // namespace

Bytes BuildKxnHeader(const KxnSpec& spec) { return Layout(spec, nullptr); }

Bytes BuildKxn(const KxnSpec& spec) {
  Bytes body;
  Bytes out = Layout(spec, &body);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace assets
