// DemoSongs: three short songs whose key sounds are tones of a scale, with a music loop in Ogg.
#include "assets/DemoSongs.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "assets/CatalogueWriter.h"
#include "assets/DemoPlay.h"
#include "assets/KxmWriter.h"
#include "assets/KxnWriter.h"
#include "assets/PlaceholderArt.h"
#include "Platform/Picture.h"

namespace assets {

namespace {

constexpr uint32_t kRate = 22050;

// Seven key sounds (one per lane, a scale from the song's root) and one Ogg music loop.
Bytes DemoSampleFile(double root) {
  static const double kSteps[7] = {1.0, 9.0 / 8, 5.0 / 4, 4.0 / 3, 3.0 / 2, 5.0 / 3, 15.0 / 8};
  std::vector<KxmSample> samples;
  for (uint32_t lane = 0; lane < 7; ++lane) {
    KxmSample key;
    key.name = "key" + std::to_string(lane + 1);
    key.codec = 0x10001;
    key.index = lane;
    key.data = PcmWithFormat(plat::WaveFormat::Pcm(1, kRate, 16),
                             PcmBytes(MakeTone(root * kSteps[lane], kRate / 5, kRate, 1, 0.5)));
    samples.push_back(std::move(key));
  }
  KxmSample loop;
  loop.name = "loop";
  loop.codec = 0x20000;
  loop.bank = 0x80000000u;
  loop.index = 0;
  const std::vector<int16_t> music =
      MakeJingle({root / 2, root * 3 / 4, root * 2 / 3, root / 2}, kRate / 2, kRate, 2, 0.3);
  loop.decodedSize = static_cast<uint32_t>(music.size() * 2);
  loop.data = EncodeOggVorbis(music, 2, kRate);
  samples.push_back(std::move(loop));
  return BuildKxmM30(samples, 0);
}

// A pattern over 16 measures: the easier difficulties keep every second or fourth note; the music
// loop starts with the song and again every two measures. A song with long notes holds one in
// every even measure, in the lane whose only plain note comes at beat 6, from tick 12 to 120; a
// song that changes its tempo plays its second half at a quarter more.
KxnDifficulty DemoDifficulty(int step, uint16_t level, bool longNotes = false, float secondHalfBpm = 0.0f) {
  std::vector<KxnEvent> events;
  for (uint32_t measure = 1; measure <= 16; ++measure) {
    if (measure % 2 == 1) events.push_back({measure, 9, 0, KxnNote(1, 1)});
    for (uint32_t beat = 0; beat < 8; ++beat) {
      if (beat % step != 0) continue;
      const uint32_t lane = (measure + beat) % 7;
      events.push_back({measure, static_cast<uint16_t>(lane + 2), beat * 24, KxnNote(lane + 1)});
    }
    if (longNotes && measure % 2 == 0) {
      const uint32_t lane = (measure + 6) % 7;
      events.push_back({measure, static_cast<uint16_t>(lane + 2), 12, KxnNote(lane + 1, 0, 2)});
      events.push_back({measure, static_cast<uint16_t>(lane + 2), 120, KxnNote(lane + 1, 0, 3)});
    }
  }
  if (secondHalfBpm > 0.0f) events.push_back({9, 1, 0, KxnFloat(secondHalfBpm)});
  KxnDifficulty difficulty;
  difficulty.packages = PackEvents(events);
  difficulty.noteCount = CountLaneNotes(difficulty.packages);
  difficulty.measureCount = MeasureSpan(difficulty.packages);
  difficulty.level = level;
  difficulty.playTime = 40;
  return difficulty;
}

struct DemoSong {
  uint32_t id;
  const char* title;
  double root;
  float bpm;
  bool longNotes = false;
  float secondHalfBpm = 0.0f;  // 0: one tempo all through
};

const DemoSong kSongs[] = {
    {1001, "Morning Lanes", 440.0, 120.0f},
    {1002, "Seven Steps", 392.0, 140.0f},
    {1003, "Night Signal", 330.0, 160.0f, true, 200.0f},
};

// The tutorial: song 8888 at 80 BPM (a tick is 15.625 ms), four notes a measure on the beats of
// measures 1 to 4, note k in lane k mod 7, the music loop with the song; its cover says what it is.
KxnSpec TutorialSpec() {
  KxnSpec spec;
  spec.songId = 8888;
  spec.bpm = 80.0f;
  spec.title = "Tutorial";
  spec.artist = "Demo";
  spec.maker = "Demo";
  spec.sampleFile = "Tutorial.kxm";
  std::vector<KxnEvent> events;
  events.push_back({1, 9, 0, KxnNote(1, 1)});
  for (uint32_t k = 0; k < 16; ++k) {
    const uint32_t lane = k % 7;
    events.push_back({1 + k / 4, static_cast<uint16_t>(lane + 2), (k % 4) * 48, KxnNote(lane + 1)});
  }
  events.push_back({5, 9, 96, KxnNote(2)});  // the song runs to the end of measure 5
  KxnDifficulty difficulty;
  difficulty.packages = PackEvents(events);
  difficulty.noteCount = CountLaneNotes(difficulty.packages);
  difficulty.measureCount = MeasureSpan(difficulty.packages);
  difficulty.level = 1;
  difficulty.playTime = 18;
  spec.difficulties = {difficulty, difficulty, difficulty};
  Canvas cover(320, 240, Rgb555(24, 32, 96));
  cover.FrameRect(0, 0, 320, 240, Rgb555(200, 200, 255), 3);
  cover.TextCentred(160, 100, "TUTORIAL", Rgb555(255, 230, 80), 5);
  spec.cover = WriteBmp(320, 240, cover.ToFrame().pixels);
  return spec;
}

// The songs that fill the selection dialogs' pages: genres, levels, marks and preview pictures of
// their own; they share one sample file's sound.
struct ListSong {
  uint32_t id;
  const char* title;
  uint16_t genre;
  uint16_t levels[3];
  uint32_t playTime;
  int32_t weekly, lastWeek;
  bool preview;
};

const ListSong kListSongs[] = {
    {1004, "Amber Road", 1, {3, 7, 11}, 95, 1, 0, true},        {1005, "Blue Hour", 0, {1, 4, 8}, 120, 2, 0, true},
    {1006, "Circuit Bloom", 3, {6, 9, 13}, 105, 0, 1, false},   {1007, "Dust Parade", 2, {2, 5, 9}, 88, 0, 0, true},
    {1008, "Echo Garden", 4, {4, 8, 12}, 132, 0, 0, false},     {1009, "Fable Engine", 5, {5, 10, 14}, 101, 1, 0, true},
    {1010, "Glass Harbour", 6, {2, 6, 10}, 77, 0, 0, false},    {1011, "Hollow Sun", 7, {3, 7, 13}, 143, 0, 2, true},
    {1012, "Iron Waltz", 8, {1, 3, 6}, 160, 0, 0, false},       {1013, "Jade Current", 10, {7, 11, 15}, 99, 0, 0, true},
    {1014, "Kite Season", 1, {2, 4, 7}, 84, 0, 0, false},       {1015, "Lantern Keys", 2, {8, 12, 16}, 115, 3, 0, true},
    {1016, "Mirror Rain", 3, {5, 9, 12}, 92, 0, 0, false},      {1017, "Neon Orchard", 4, {1, 5, 9}, 128, 0, 0, true},
    {1018, "Opal Drift", 0, {9, 13, 17}, 137, 0, 0, false},     {1019, "Paper Comet", 1, {4, 6, 8}, 81, 0, 1, true},
    {1020, "Quiet Voltage", 2, {10, 14, 18}, 150, 0, 0, false},
};

// A 160 x 120 picture of bands in the song's colours with its number, as a JPEG.
Bytes PreviewPicture(uint32_t id) {
  constexpr int kW = 160, kH = 120;
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
      const bool stripe = ((x + y + static_cast<int>(id) * 7) / 20) % 2 == 0;
      p[0] = static_cast<uint8_t>(stripe ? 40 + id * 53 % 200 : 20);
      p[1] = static_cast<uint8_t>(stripe ? 60 + id * 31 % 180 : 30);
      p[2] = static_cast<uint8_t>(stripe ? 90 + id * 17 % 160 : 50);
    }
  std::vector<uint8_t> jpeg;
  plat::JpegEncode(rgb.data(), kW, kH, 85, jpeg);
  return jpeg;
}

}  // namespace

std::vector<uint32_t> DemoSongIds() {
  std::vector<uint32_t> ids;
  for (const DemoSong& song : kSongs) ids.push_back(song.id);
  for (const ListSong& song : kListSongs) ids.push_back(song.id);
  return ids;
}

const char* DemoSongTitle(uint32_t id) {
  for (const DemoSong& song : kSongs)
    if (song.id == id) return song.title;
  for (const ListSong& song : kListSongs)
    if (song.id == id) return song.title;
  return nullptr;
}

bool WriteDemoSongs(const std::string& installFolder) {
  const std::filesystem::path root(installFolder);
  std::error_code ec;
  std::filesystem::create_directories(root / "Music", ec);
  std::filesystem::create_directories(root / "Image", ec);
  if (ec) return false;

  Catalogue catalogue;
  for (const DemoSong& song : kSongs) {
    const std::string name = "song" + std::to_string(song.id);
    KxnSpec spec;
    spec.songId = song.id;
    spec.bpm = song.bpm;
    spec.title = song.title;
    spec.artist = "Demo";
    spec.maker = "Demo";
    spec.sampleFile = name + ".kxm";
    spec.difficulties = {DemoDifficulty(4, 2, song.longNotes, song.secondHalfBpm),
                         DemoDifficulty(2, 5, song.longNotes, song.secondHalfBpm),
                         DemoDifficulty(1, 9, song.longNotes, song.secondHalfBpm)};
    const Bytes chart = BuildKxn(spec);
    if (!WriteHostFile((root / "Music" / (name + ".kxn")).string(), chart)) return false;
    if (!WriteHostFile((root / "Music" / spec.sampleFile).string(), DemoSampleFile(song.root))) return false;

    catalogue.headers.push_back(BuildKxnHeader(spec));
    catalogue.marks.push_back({song.id, 1, 0, 0});
    catalogue.prices.push_back({song.id, 0, 0, 0});
    catalogue.dates.push_back({song.id, "2006-01-0" + std::to_string(song.id - 1000)});
  }
  // The tutorial is no song of the catalogue.
  const KxnSpec tutorial = TutorialSpec();
  if (!WriteHostFile((root / "Music" / "Tutorial.kxn").string(), BuildKxn(tutorial))) return false;
  if (!WriteHostFile((root / "Music" / "Tutorial.kxm").string(), DemoSampleFile(523.25))) return false;
  const Bytes sample = DemoSampleFile(294.0);
  for (const ListSong& song : kListSongs) {
    const std::string name = "rvma" + std::to_string(song.id);
    KxnSpec spec;
    spec.songId = song.id;
    spec.bpm = 100.0f + static_cast<float>(song.id % 7) * 10.0f;
    spec.title = song.title;
    spec.artist = "Demo Band";
    spec.maker = "Demo";
    spec.genre = song.genre;
    spec.sampleFile = name + ".kxm";
    spec.difficulties = {DemoDifficulty(4, song.levels[0]), DemoDifficulty(2, song.levels[1]),
                         DemoDifficulty(1, song.levels[2])};
    for (KxnDifficulty& d : spec.difficulties) d.playTime = song.playTime;
    if (song.preview) spec.preview = PreviewPicture(song.id);
    if (!WriteHostFile((root / "Music" / (name + ".kxn")).string(), BuildKxn(spec))) return false;
    if (!WriteHostFile((root / "Music" / spec.sampleFile).string(), sample)) return false;
    catalogue.headers.push_back(BuildKxnHeader(spec));
    catalogue.marks.push_back({song.id, 1, song.weekly, song.lastWeek});
    catalogue.prices.push_back({song.id, 0, 0, 0});
    const uint32_t day = song.id - 1000;
    catalogue.dates.push_back({song.id, "2006-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day)});
  }
  return WriteHostFile((root / "Image" / "KXNList.dat").string(), BuildCatalogue(catalogue));
}

}  // namespace assets
