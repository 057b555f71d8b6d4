// Fuzz target: the input is a .kxn chart, loaded for the difficulty and lane mode chosen by its last
// byte (its own header stands in the catalogue), then played through with presses on every lane.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzQuiet.h"
#include "FuzzSong.h"
#include "Game/ChartHost.h"
#include "Game/KxnChart.h"
#include "Platform/Audio.h"
#include "Platform/Clock.h"
#include "Sound/SoundManager.h"

namespace {

struct EchoHost : ChartHost {
  const uint8_t* FindSongHeader(uint32_t) override { return header; }
  const uint8_t* header = nullptr;
};

// Reads every record it is handed, so that a record that does not outlive the call is caught.
struct Reader : ChartListener {
  void OnNote(int, const NoteRecord& note) override { sum += note.nTick; }
  void OnLongNote(int, const NoteRecord& head, const NoteRecord& tail) override { sum += head.nTick + tail.nTick; }
  void OnMeasure(const MeasureRecord& measure) override { sum += measure.nTick; }
  int64_t sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x100000) return 0;
  fuzzquiet::InstallQuiet();
  static plat::ManualClock clock;
  static EchoHost host;
  static std::unique_ptr<SoundManager> sound = [] {
    plat::InstallManualClock(&clock);
    plat::InstallAudioDevice(std::make_shared<plat::OfflineAudioDevice>());
    auto s = std::make_unique<SoundManager>();
    s->InitDevice(0x60000000);
    fuzzquiet::WriteTinySampleFile(fuzzquiet::RunFolder("chart") / "s.kxm");
    return s;
  }();
  SetChartHost(&host);

  const uint8_t choice = data[size - 1];
  std::vector<uint8_t> chart(data, data + size - 1);
  // Half of the runs name the prepared sample file, so that loading gets through to play.
  if ((choice & 0x20) && chart.size() >= kxn::kHeaderSize) {
    std::memset(&chart[kxn::OFS_SAMPLE_FILE], 0, kxn::kSampleFileSize);
    std::memcpy(&chart[kxn::OFS_SAMPLE_FILE], "s.kxm", 5);
  }
  const std::string path = (fuzzquiet::RunFolder("chart") / "c.kxn").string();
  fuzzquiet::WriteBytes(path, chart.data(), chart.size());
  host.header = chart.size() >= kxn::kHeaderSize ? chart.data() : nullptr;
  const uint32_t songId = chart.size() >= 4 ? ByteReader(chart).U32At(kxn::OFS_SONG_ID) : 0;

  Reader reader;
  KxnChart play;
  if (play.Load(path.c_str(), songId, choice % 3, (choice >> 2) & 3, choice) == 1) {
    play.SetListener(&reader);
    play.Start();
    clock.ms += 2000;
    play.Tick(clock.ms);
    for (int frame = 0; frame < 400 && play.GetState() == CHART_STATE_RUNNING; ++frame) {
      clock.ms += 37;
      for (uint32_t lane = 0; lane < 7; ++lane) play.PushKeyEvent(lane, (frame + lane) & 1, clock.ms - lane * 3);
      play.Tick(clock.ms);
    }
  }
  SetChartHost(nullptr);
  return 0;
}
