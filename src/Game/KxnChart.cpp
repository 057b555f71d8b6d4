// KxnChart loading: the header tests, the catalogue check, measure building in 32-bit floats, the
// lane maps, long-note pairing, the per-measure shuffle, the song's samples and their retiming.
#include "Game/KxnChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Game/ChartHost.h"
#include "Platform/FileSystem.h"
#include "Platform/Text.h"
#include "Sound/KxmFile.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/File.h"

using namespace kxn;

namespace {

constexpr uint32_t kTutorialSongId = 8888;
// Times beyond this (about twelve days) cannot come from a real song; refusing them keeps every
// time, and the 40 ms of the retiming, inside 32 bits.
constexpr float kMaxMs = 1073741824.0f;

// floor(v) as a time in ms; false for a value that is not a number or lies outside 0..kMaxMs.
bool FloorMs(float v, int32_t& out) {
  if (!(v >= 0.0f && v < kMaxMs)) return false;
  out = static_cast<int32_t>(std::floor(v));
  return true;
}

// A tempo that measure building can divide by.
bool IsUsableBpm(float bpm) { return std::isfinite(bpm) && bpm > 0.0f; }

// Letter case ignored for single-byte letters only; double-byte characters compare whole.
bool SameTitle(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = a[i], y = b[i];
    if (plat::IsLeadByte(x)) {
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
    const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
    if (lx != ly) return false;
  }
  return true;
}

// The file name part of a game path ('\' or '/' separated).
std::string_view FileNamePart(const char* path) {
  std::string_view p(path);
  const size_t cut = p.find_last_of("\\/");
  return cut == std::string_view::npos ? p : p.substr(cut + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reset and Clear

void KxnChart::Reset() {
  m_nLaneCount = kLanes;
  m_nState = CHART_STATE_EMPTY;
  m_nDifficulty = 0;
  m_pListener = nullptr;
  m_nHighestBgList = 0;
  m_nLookAhead = 240;
  m_nLookBehind = 0;
  for (ptrdiff_t& h : m_nHeldTail) h = -1;
  m_KeyRing.Reset();
}

void KxnChart::Clear() {
  for (auto& lane : m_vLanes) lane.clear();
  for (auto& list : m_vBgLists) list.clear();
  m_vMeasures.clear();
  m_TempoMap.Clear();
  std::memset(m_Header, 0, sizeof m_Header);
  m_nHighestMeasure = 0;
  m_szName[0] = '\0';
  for (size_t& c : m_uJudgeCursor) c = 0;
  for (size_t& c : m_uDrawCursor) c = 0;
  for (size_t& c : m_uBgCursor) c = 0;
  m_uMeasureCursor = 0;
  Reset();
}

// ---------------------------------------------------------------------------------------------
// Load

int KxnChart::Load(const char* path, uint32_t songId, int difficulty, int laneMode, uint32_t seed) {
  if (path == nullptr || difficulty < 0 || difficulty >= kDifficulties) return 0;
  Clear();

  std::vector<uint8_t> file = ReadWholeFile(path);  // freed on every way out
  const uint32_t size = static_cast<uint32_t>(file.size());
  if (size < kHeaderSize) return 0;
  std::memcpy(m_Header, file.data(), kHeaderSize);
  const HeaderView header(m_Header);

  if (!header.TagIsKxn() || header.SongId() != songId || header.MeasureCount(difficulty) > kMaxMeasures) return 0;
  if (VerifyHeader()) return 0;
  if (songId != kTutorialSongId && !CheckCatalogue(path, songId, difficulty)) return 0;

  m_nDifficulty = difficulty;
  SeedRandom(seed);
  int map[7];
  for (int i = 0; i < kLanes; ++i) map[i] = laneMode == LANE_MODE_MIRROR ? 6 - i : i;
  if (laneMode == LANE_MODE_RANDOM || laneMode == LANE_MODE_RANDOM_MEASURE) ShuffleLanes(map);

  if (header.PackageOffset(difficulty) >= size) return 0;
  uint8_t oggUsed[kBankSize] = {};
  if (!BuildMeasures(file.data(), size, map, oggUsed)) return 0;
  file = {};

  RemoveUnpairedLongNotes();
  ShuffleLanesPerMeasure(laneMode);
  if (!LoadSamples(path, oggUsed)) return 0;

  for (int i = 0; i < kLanes; ++i) m_uJudgeCursor[i] = m_uDrawCursor[i] = 0;
  for (size_t& c : m_uBgCursor) c = 0;
  m_uMeasureCursor = 0;
  m_nState = CHART_STATE_LOADED;
  return 1;
}

int KxnChart::VerifyHeader() const {
  const HeaderView header(m_Header);
  return CheckWordMatches(header.CheckWord(), header.SongId(), VersionCode(header.Version())) ? 1 : 0;
}

int KxnChart::CheckCatalogue(const char* path, uint32_t songId, int difficulty) {
  ChartHost* host = GetChartHost();
  const uint8_t* entry = host ? host->FindSongHeader(songId) : nullptr;
  if (entry == nullptr) {
    const std::string_view name = FileNamePart(path);
    const size_t n = plat::CutAtCharBoundary(name, 200);
    std::snprintf(m_szName, sizeof m_szName, "%.*s", static_cast<int>(n), name.data());
    char text[256];
    std::snprintf(text, sizeof text, "Music file error [%.200s] Pleasere-download to fix it", m_szName);
    RequestNotice(NOTICE_CODE_PLAIN, text);
    return 0;
  }
  const HeaderView mine(m_Header), theirs(entry);
  if (mine.SongId() != theirs.SongId() || !SameTitle(mine.Title(), theirs.Title()) ||
      mine.NoteCount(difficulty) != theirs.NoteCount(difficulty)) {
    RequestNotice(NOTICE_CODE_PLAIN, plat::Lit("此歌曲文件被破坏或尚未注册过."));
    return 0;
  }
  return 1;
}

bool KxnChart::BuildChartPath(const char* sampleFileField, size_t fieldWidth, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  if (sampleFileField == nullptr) return false;
  const void* nul = std::memchr(sampleFileField, 0, fieldWidth);
  if (nul == nullptr) return false;  // a name without its terminator runs past its field
  const std::string_view name(sampleFileField, static_cast<const char*>(nul) - sampleFileField);
  if (name.size() < 3 || !plat::IsPlainFileName(name)) return false;
  const int n = std::snprintf(out, outSize, "MUSIC\\%.*skxn", static_cast<int>(name.size() - 3), name.data());
  if (n < 0 || static_cast<size_t>(n) >= outSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Measure building

namespace {

struct Package {
  uint32_t measure;
  uint32_t channel;
  uint32_t count;     // events, 1 to 192
  ByteReader events;  // count x 4 bytes, inside the file
};

// The package at offset at; false when it runs past the end of the file or is malformed.
bool ReadPackage(const uint8_t* data, uint32_t size, uint64_t at, Package& p) {
  if (at + kPackageHead > size) return false;
  ByteReader in(data, size, static_cast<size_t>(at));
  const PackageHead head = ReadRecord<PackageHead>(in);
  p.measure = head.measure;
  p.channel = head.channel;
  p.count = head.count;
  if (p.channel >= kChannels || p.count == 0 || p.count > kMaxEvents) return false;
  const uint8_t* events = in.Take(4 * p.count);
  if (events == nullptr) return false;
  p.events = ByteReader(events, 4 * p.count);
  return true;
}

constexpr int64_t kMaxTick = int64_t(1) << 30;

}  // namespace

int KxnChart::BuildMeasures(const uint8_t* data, uint32_t size, const int map[7], uint8_t oggUsed[kBankSize]) {
  const HeaderView header(m_Header);
  const uint32_t packages = header.PackageCount(m_nDifficulty);
  float bpm = header.Bpm();
  if (!IsUsableBpm(bpm)) return 0;

  uint32_t m = 0;       // the next measure to create
  float msAcc = 0.0f;   // ms at the start of measure m
  int32_t ms = 0;       // floor(msAcc)
  int32_t tickAcc = 0;  // tick at the start of measure m
  auto appendMeasure = [&] {
    m_vMeasures.push_back({m, ms, tickAcc});
    m_TempoMap.AddPoint(ms, tickAcc, bpm);
  };

  uint64_t pos = header.PackageOffset(m_nDifficulty);
  uint32_t index = 0;
  Package pkg;
  while (index < packages) {
    if (!ReadPackage(data, size, pos, pkg)) return 0;
    const uint32_t P = pkg.measure;
    // A package may lie at or beyond the header's measure count, but not beyond measure 300, the
    // most a chart may have; an out-of-order package is built into measure m, so m is bounded too.
    if (P > kMaxMeasures || m > kMaxMeasures) return 0;
    while (m < P) {
      appendMeasure();
      msAcc += 240000.0f / bpm;
      tickAcc += static_cast<int32_t>(kTicksPerMeasure);
      if (!FloorMs(msAcc, ms)) return 0;
      ++m;
    }
    appendMeasure();

    // Open the measure: its tick-to-time table, shared by all its packages.
    int32_t length = kTicksPerMeasure;
    float msPerTick = 240000.0f / (bpm * 192.0f);
    int32_t t[kTicksPerMeasure];
    float cursor = msAcc;
    for (uint32_t i = 0; i < kTicksPerMeasure; ++i) {
      if (!FloorMs(cursor, t[i])) return 0;
      cursor += msPerTick;
    }
    float measureMs = 240000.0f / bpm;

    for (;;) {
      const uint32_t step = kTicksPerMeasure / pkg.count;
      ByteReader& ev = pkg.events;
      if (pkg.channel == 0) {
        float f = ev.F32At(0);
        if (f == 0.0f) f = 1.0f;
        if (!(f > 0.0f && std::isfinite(f))) return 0;
        const float scaled = f * 192.0f;  // rounded on its own, then the half added
        const float ticks = std::floor(scaled + 0.5f);
        if (!(ticks < static_cast<float>(kMaxTick))) return 0;
        length = static_cast<int32_t>(ticks);
      } else if (pkg.channel == 1) {
        cursor = msAcc;
        uint32_t i = 0;
        for (uint32_t k = 0; k < pkg.count; ++k) {
          const float f = ev.F32At(4 * k);
          if (f != 0.0f) {
            if (!IsUsableBpm(f)) return 0;
            bpm = f;
            msPerTick = 240000.0f / (bpm * 192.0f);
            int32_t at;
            if (!FloorMs(cursor, at)) return 0;
            m_TempoMap.SetBpm(at, tickAcc + static_cast<int32_t>(i), bpm);
          }
          while (i < (k + 1) * step && static_cast<int32_t>(i) < length) {
            if (!FloorMs(cursor, t[i])) return 0;
            cursor += msPerTick;
            ++i;
          }
          if (static_cast<int32_t>(i) >= length) break;
        }
        measureMs = cursor - msAcc;
      } else {
        for (uint32_t k = 0; k < pkg.count; ++k) {
          const uint32_t v = ev.U32At(4 * k);
          if (v == 0) continue;
          const uint32_t at = k * step;
          if (pkg.channel <= 8) {
            m_vLanes[map[pkg.channel - 2]].push_back(
                {v, t[at], tickAcc + static_cast<int32_t>(at), 1, 0, static_cast<uint16_t>(m)});
          } else {
            const int list = static_cast<int>(pkg.channel) - 9;
            m_vBgLists[list].push_back({t[at], v});
            m_nHighestBgList = std::max(m_nHighestBgList, list);
            if (v & NOTE_BANK_BIT) {
              // A second-bank number names an entry of oggUsed; one outside the bank names none,
              // and such a chart is refused. Any other event keeps its value: playing it looks its
              // slot up within the song-sample slots.
              if (!IsValidSampleNumber(v)) return 0;
              oggUsed[SampleNumber(v) - 1] = 1;
            }
          }
        }
      }
      pos += kPackageHead + 4ull * pkg.count;
      if (++index >= packages) break;
      if (!ReadPackage(data, size, pos, pkg)) return 0;
      if (pkg.measure != P) break;  // read again by the outer loop
    }

    // Close the measure.
    msAcc += measureMs;
    if (int64_t(tickAcc) + length >= kMaxTick) return 0;
    tickAcc += length;
    if (!FloorMs(msAcc, ms)) return 0;
    m_nHighestMeasure = std::max(m_nHighestMeasure, static_cast<int>(m));
    ++m;
  }
  appendMeasure();  // the closing record marks the end of the song
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Lanes

void KxnChart::ShuffleLanes(int map[7]) {
  for (int i = 0; i < kLanes; ++i) map[i] = i;
  for (int i = 0; i < kLanes; ++i) std::swap(map[i], map[DrawRandom() % 7]);
}

void KxnChart::RemoveUnpairedLongNotes() {
  for (auto& lane : m_vLanes) {
    std::vector<NoteRecord> kept;
    kept.reserve(lane.size());
    bool open = false;
    for (const NoteRecord& n : lane) {
      if (!(n.dwValue & NOTE_LONG_BIT)) {  // plain for pairing, kind 1 included
        if (!open) kept.push_back(n);
      } else if (IsHead(n.dwValue)) {
        if (!open) {
          open = true;
          kept.push_back(n);
        }
      } else if (open) {  // a tail closes the open long note
        open = false;
        kept.push_back(n);
      }
    }
    // While a head is open nothing else is kept, so the open head is the last note.
    if (open) kept.pop_back();
    lane.swap(kept);
  }
}

void KxnChart::ShuffleLanesPerMeasure(int laneMode) {
  if (laneMode != LANE_MODE_RANDOM_MEASURE) return;
  const int count = m_nHighestMeasure + 1;
  std::vector<uint8_t> blocked(count, 0);

  // 1. A measure is blocked when a note lies within 6 ticks of the next measure's start or a long
  // note is held over its end.
  size_t walked[kLanes] = {};
  bool held[kLanes] = {};
  size_t record = 0;
  for (int i = 0; i < count; ++i) {
    while (record < m_vMeasures.size() && m_vMeasures[record].dwMeasure <= static_cast<uint32_t>(i)) ++record;
    const int32_t nextStart = record < m_vMeasures.size() ? m_vMeasures[record].nTick : m_vMeasures.back().nTick;
    for (int lane = 0; lane < kLanes; ++lane) {
      const auto& notes = m_vLanes[lane];
      for (size_t& w = walked[lane]; w < notes.size() && notes[w].wMeasure <= i; ++w) {
        if (int64_t(nextStart) - notes[w].nTick < 6) blocked[i] = 1;
        if (IsHead(notes[w].dwValue))
          held[lane] = true;
        else if (notes[w].dwValue & NOTE_TAIL_BIT)
          held[lane] = false;
      }
      if (held[lane]) blocked[i] = 1;
    }
  }
  // 2. The one measure after each blocked run is blocked too.
  std::vector<uint8_t> marked = blocked;
  for (int i = 0; i + 1 < count; ++i)
    if (blocked[i] && !blocked[i + 1]) marked[i + 1] = 1;

  // 3. Move the notes measure by measure; a blocked run keeps one permutation.
  std::vector<NoteRecord> moved[kLanes];
  size_t next[kLanes] = {};
  int perm[7];
  for (int i = 0; i < kLanes; ++i) perm[i] = i;
  auto moveUpTo = [&](int64_t measure) {
    for (int j = 0; j < kLanes; ++j) {
      const auto& notes = m_vLanes[j];
      for (size_t& k = next[j]; k < notes.size() && notes[k].wMeasure <= measure; ++k)
        moved[perm[j]].push_back(notes[k]);
    }
  };
  int d = 0;
  while (d < count) {
    while (d < count && !marked[d]) {
      ShuffleLanes(perm);
      moveUpTo(d);
      ++d;
    }
    int e = d;
    while (e < count && marked[e]) ++e;
    ShuffleLanes(perm);
    for (int k = d; k < e; ++k) moveUpTo(k);
    d = e;
  }
  moveUpTo(INT64_MAX);  // notes left over go with the last permutation
  for (int j = 0; j < kLanes; ++j) m_vLanes[j].swap(moved[j]);
}

// ---------------------------------------------------------------------------------------------
// Samples

int KxnChart::LoadSamples(const char* path, const uint8_t oggUsed[kBankSize]) {
  const HeaderView header(m_Header);
  // The sample file lies in the chart's own folder: a plain, terminated file name only.
  if (path == nullptr || !header.SampleFileTerminated() || !plat::IsPlainFileName(header.SampleFile())) return 0;
  const std::string_view chart(path);
  const size_t cut = chart.find_last_of("\\/");
  std::string samplePath;
  if (cut != std::string_view::npos) {
    samplePath.assign(chart.substr(0, cut));
    samplePath += '\\';
  }
  samplePath += header.SampleFile();
  if (samplePath.size() >= kMaxPathSize) return 0;

  SoundManager* sound = g_pSoundManager;
  if (sound == nullptr) return 0;
  KxmFile kxm;
  if (!kxm.Open(samplePath.c_str(), header.Version())) return 0;
  if (kxm.GetVersion() < KXM_VERSION_M30) RetimeOggSamples();

  sound->FreeSongSamples();
  for (const KxmSampleInfo* s = kxm.FirstSample(); s != nullptr; s = kxm.NextSample()) {
    if (s->uStoredSize == 0) continue;
    const uint32_t i = s->uIndex;
    // No event can name an index beyond its bank; storing it would overwrite the other bank.
    if (i >= kBankSize) continue;
    if (s->IsMusicBank() && !oggUsed[i]) continue;  // skipped unread
    std::vector<uint8_t> pcm;
    plat::WaveFormat format;
    if (!kxm.ReadSample(pcm, format) || pcm.empty()) continue;
    const int slot = static_cast<int>(i) + (s->IsMusicBank() ? static_cast<int>(kBankSize) : 0);
    if (!sound->StoreSongSample(slot, pcm.data(), static_cast<uint32_t>(pcm.size()), format)) return 0;
  }
  return 1;
}

void KxnChart::RetimeOggSamples() {
  for (int list = 0; list <= m_nHighestBgList && list < kBgLists; ++list) {
    auto& events = m_vBgLists[list];
    for (;;) {
      auto it = std::find_if(events.begin(), events.end(), [](const BgRecord& r) {
        return (r.dwValue & NOTE_BANK_BIT) && !(r.dwValue & NOTE_MOVED_BIT);
      });
      if (it == events.end()) break;
      BgRecord r = *it;
      events.erase(it);
      r.nTime += 40;
      r.dwValue |= NOTE_MOVED_BIT;
      // After every event whose time is not later than the new time.
      auto last = std::find_if(events.rbegin(), events.rend(), [&](const BgRecord& o) { return o.nTime <= r.nTime; });
      events.insert(last.base(), r);
    }
    for (BgRecord& r : events) r.dwValue &= ~NOTE_MOVED_BIT;
  }
}
