// The demo installation's songs load with their samples at every difficulty.
#include <gtest/gtest.h>

#include <set>

#include "TestSupport/ChartFixture.h"
#include "assets/DemoSongs.h"

namespace gametest {
namespace {

TEST_F(ChartTest, DemoSongsLoadAtEveryDifficulty) {
  ASSERT_TRUE(assets::WriteDemoSongs(Install()));
  for (uint32_t id : {1001u, 1002u, 1003u}) {
    const std::string name = "song" + std::to_string(id);
    auto chart = assets::ReadHostFile(Install() + "/Music/" + name + ".kxn");
    ASSERT_TRUE(chart && chart->size() >= kxn::kHeaderSize);
    m_host.m_Entries[id] = assets::Bytes(chart->begin(), chart->begin() + kxn::kHeaderSize);
    const std::string path = "Music\\" + name + ".kxn";
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
      ASSERT_EQ(m_chart.Load(path.c_str(), id, difficulty, LANE_MODE_NORMAL, 0), 1) << id << " " << difficulty;
      // The third song holds long notes (every even measure) and speeds up halfway; the others
      // keep one tempo and plain notes.
      size_t heads = 0;
      for (int lane = 0; lane < 7; ++lane)
        for (const NoteRecord& note : m_chart.GetLane(lane)) heads += kxn::IsHead(note.dwValue);
      const bool third = id == 1003;
      EXPECT_EQ(heads, third ? 8u : 0u) << id << " " << difficulty;
      std::set<float> tempos;
      const TempoMap& map = m_chart.GetTempoMap();
      for (size_t i = 0; i < map.GetPointCount(); ++i) tempos.insert(map.GetPoint(i).fBpm);
      EXPECT_EQ(tempos.size(), third ? 2u : 1u) << id << " " << difficulty;
    }
  }
}

}  // namespace
}  // namespace gametest
