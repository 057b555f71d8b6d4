// KxnWriter: packing events into packages and laying out the chart file.
#include "assets/KxnWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <numeric>

#include "Game/KxnFormat.h"

namespace assets {

uint32_t KxnNote(uint32_t sample, uint32_t bank, uint32_t kind, uint32_t pan, uint32_t volume) {
  return (sample & 0xFFF) | (pan & 0xF) << 16 | (volume & 0xF) << 20 | (kind & 3) << 24 | (bank & 1) << 26;
}

uint32_t KxnFloat(float value) { return std::bit_cast<uint32_t>(value); }

std::vector<KxnPackage> PackEvents(std::vector<KxnEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const KxnEvent& a, const KxnEvent& b) {
    return a.measure != b.measure ? a.measure < b.measure : a.channel < b.channel;
  });
  std::vector<KxnPackage> out;
  size_t i = 0;
  while (i < events.size()) {
    size_t end = i;
    while (end < events.size() && events[end].measure == events[i].measure && events[end].channel == events[i].channel)
      ++end;
    // Layers: the first event at each tick in layer 0, a second one at the same tick in layer 1...
    std::vector<std::map<uint32_t, uint32_t>> layers;
    for (size_t k = i; k < end; ++k) {
      const uint32_t tick = events[k].tick % kxn::kTicksPerMeasure;
      size_t layer = 0;
      while (layer < layers.size() && layers[layer].count(tick)) ++layer;
      if (layer == layers.size()) layers.emplace_back();
      layers[layer][tick] = events[k].value;
    }
    for (const auto& layer : layers) {
      uint32_t step = kxn::kTicksPerMeasure;
      for (const auto& [tick, value] : layer) step = std::gcd(step, tick);
      KxnPackage p;
      p.measure = events[i].measure;
      p.channel = events[i].channel;
      p.events.assign(kxn::kTicksPerMeasure / step, 0);
      for (const auto& [tick, value] : layer) p.events[tick / step] = value;
      out.push_back(std::move(p));
    }
    i = end;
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
    kxn::WritePackageHead(w, {p.measure, p.channel, static_cast<uint16_t>(p.events.size())});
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
