// The demo installation's songs load with their samples at every difficulty.
#include <gtest/gtest.h>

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
    for (int difficulty = 0; difficulty < 3; ++difficulty)
      EXPECT_EQ(m_chart.Load(path.c_str(), id, difficulty, LANE_MODE_NORMAL, 0), 1) << id << " " << difficulty;
  }
}

}  // namespace
}  // namespace gametest
