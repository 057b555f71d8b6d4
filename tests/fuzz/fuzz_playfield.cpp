// Fuzz target: the input is a .kxn chart played through the play field on a headless display: its
// last byte chooses the difficulty, the speed, couple play and the lane and visibility rings; the
// play field counts, sounds and draws every frame while presses reach every lane.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/ProgramImage.h"
#include "Display/SurfaceManager.h"
#include "FuzzQuiet.h"
#include "FuzzSong.h"
#include "Game/ChartHost.h"
#include "Play/PlayField.h"
#include "Play/PlayHud.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/Audio.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/Video.h"
#include "Platform/VideoTest.h"
#include "Sound/SoundManager.h"

namespace {

// Makes each input into a chart the loader will take, saves it in the run folder and plays up to
// 150 frames on a clock the loop advances itself. Stage holds the clock, the devices and the HUD,
// built once and shared by later inputs, while the game data is cleared and the PlayField built
// anew for each input. EchoHost hands out the header of the current chart, so it has to be set
// before the song is loaded and removed before the chart's memory goes.
struct EchoHost : ChartHost {
  const uint8_t* FindSongHeader(uint32_t) override { return header; }
  const uint8_t* header = nullptr;
};

struct Stage {
  // Members are destroyed in reverse order, so the clock and the video, installed by address,
  // outlast the managers below.
  plat::ManualClock clock;
  plat::TestVideo video;
  std::unique_ptr<SoundManager> sound;
  std::unique_ptr<SurfaceManager> surfaces;
  std::unique_ptr<DisplayManager> display;
  PlayHud hud;

  Stage() {
    const std::filesystem::path& folder = fuzzquiet::RunFolder("playfield");
    std::filesystem::create_directories(folder / "MUSIC");
    plat::SetInstallFolder(folder.string());
    plat::InstallManualClock(&clock);
    plat::InstallAudioDevice(std::make_shared<plat::OfflineAudioDevice>());
    sound = std::make_unique<SoundManager>();
    sound->InitDevice(0x60000000);
    fuzzquiet::WriteTinySampleFile(folder / "MUSIC" / "s.kxm");
    video.Config().waitForVerticalBlank = false;
    plat::InstallTestVideo(&video);
    surfaces = std::make_unique<SurfaceManager>();
    surfaces->Init(SURFACE_MANAGER_GROUP, 0);
    display = std::make_unique<DisplayManager>();
    display->Init(DISPLAY_MANAGER_GROUP, 0);
    uint32_t size = 0;
    const uint8_t* image = FindProgramResource("BINARY", kProgramImageId, &size);
    hud.Load(image, size);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The last byte is split off as the choice, so one byte beyond the header keeps the header
  // writes below inside the chart.
  if (size < kxn::kHeaderSize + 1 || size > 0x100000) return 0;
  fuzzquiet::InstallQuiet();
  static Stage stage;
  static EchoHost host;
  SetChartHost(&host);

  const uint8_t choice = data[size - 1];
  std::vector<uint8_t> chart(data, data + size - 1);
  // The header the loader insists on (the chart target tries the refusals): tag, sample file, the
  // played difficulty's packages right after the header and at most 64 measures.
  const int difficulty = choice % 3;
  // Four bytes: the three letters and their terminating zero.
  std::memcpy(&chart[kxn::OFS_TAG], "kxn", 4);
  std::memset(&chart[kxn::OFS_SAMPLE_FILE], 0, kxn::kSampleFileSize);
  std::memcpy(&chart[kxn::OFS_SAMPLE_FILE], "s.kxm", 5);
  ByteWriter header(chart.data(), kxn::kHeaderSize);
  header.U32At(kxn::OFS_PACKAGE_OFFSET + 4 * difficulty, kxn::kHeaderSize);
  // Takes one byte of the input's count and writes it back as 32 bits: a byte of 200 gives 200 %
  // 64 = 8 measures.
  header.U32At(kxn::OFS_MEASURE_COUNT + 4 * difficulty, chart[kxn::OFS_MEASURE_COUNT + 4 * difficulty] % 64);
  header.U32At(kxn::OFS_PACKAGE_COUNT + 4 * difficulty, chart[kxn::OFS_PACKAGE_COUNT + 4 * difficulty]);
  fuzzquiet::WriteBytes(fuzzquiet::RunFolder("playfield") / "MUSIC" / "s.kxn", chart.data(), chart.size());
  // Borrows the chart's memory, so the vector must not be resized from here on.
  host.header = chart.data();

  g_GameData.Clear();
  g_MyInfo.Clear();
  g_MyInfo.ResetScore(true);
  CurrentRoom& room = g_GameData.m_Room;
  room.m_nSong = ByteReader(chart).U32At(kxn::OFS_SONG_ID);
  room.m_byDifficulty = static_cast<uint8_t>(difficulty);
  // The choices share bits: 0x28 gives speed index 10 and also difficulty 40 % 3 = 1.
  room.m_bySpeed = static_cast<uint8_t>((choice >> 2) % 11);  // 10: an index beyond the table
  room.m_byMode = (choice & 0x40) ? 3 : 0;
  room.m_vRings.push_back({0x100, 1, static_cast<uint8_t>(2 + (choice >> 4) % 3), 2});
  // With the top bit set the shift gives 4 to 7, so the third value is 5, 6 or 7; the first ring's
  // is 2, 3 or 4.
  if (choice & 0x80) room.m_vRings.push_back({0x101, 1, static_cast<uint8_t>(5 + (choice >> 5) % 3), 3});

  PlayField field;
  field.SetHud(&stage.hud);
  uint32_t imageSize = 0;
  const uint8_t* image = FindProgramResource("BINARY", kProgramImageId, &imageSize);
  field.LoadNotePictures(image + kNotesOffset, kNotesSize);
  if (field.LoadSong("s.kxm") == 1) {
    field.Start();
    // Skips the lead-in in one step, so the 150 frames are not spent waiting.
    stage.clock.ms += KxnChart::kLeadInMs;
    field.Update();
    for (int frame = 0; frame < 150 && field.GetState() == PLAYFIELD_PLAYING; ++frame) {
      stage.clock.ms += 83;
      // Each lane flips between press and release every frame, with neighbours opposite; the times
      // run back to 18 ms earlier at lane 6.
      for (int lane = 0; lane < 7; ++lane) field.PushKey(lane, ((frame + lane) & 1) == 0, stage.clock.ms - lane * 3);
      stage.hud.beat.Tick();
      field.Update();
      field.UpdateProgress();
    }
  }
  SetChartHost(nullptr);
  return 0;
}
