// The test server's channel world as its rules build it: the demo planets' channels and the music
// list read from a folder of charts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport/TempDir.h"
#include "server/TestServer.h"

namespace {

TEST(ChannelWorld, PlanetsHaveNumberedChannelsOneFullOneClosedAndAtMost300) {
  const std::vector<srv::ChannelInfo> channels = srv::PlanetChannels(5, 60);
  ASSERT_EQ(channels.size(), 60u);
  for (size_t c = 0; c < channels.size(); ++c) {
    EXPECT_EQ(channels[c].channelId, c);  // the id alone numbers the row
    EXPECT_EQ(channels[c].server, 0);
    if (c != 2) EXPECT_LT(channels[c].users, 100u) << c;
    EXPECT_EQ(channels[c].open, c == 3 ? 0 : 1) << c;
  }
  EXPECT_EQ(channels[1].users, 99u);
  EXPECT_EQ(channels[2].users, 100u);
  EXPECT_EQ(srv::PlanetChannels(0, 1000).size(), 300u);
  EXPECT_TRUE(srv::PlanetChannels(0, -4).empty());
}

TEST(ChannelWorld, TheMusicListComesFromTheChartsHeaders) {
  testsupport::TempDir dir;
  auto chart = [&](const std::string& name, uint32_t id, uint32_t notes0, uint32_t notes2, size_t size) {
    std::vector<char> bytes(size, 0);
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4 && at + i < size; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(0, id);
    put(40, notes0);
    put(48, notes2);
    std::ofstream(dir.Join(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  };
  chart("song1002.kxn", 1002, 300, 70000, 300);
  chart("SONG1001.KXN", 1001, 12, 34, 300);
  chart("short.kxn", 9, 1, 1, 20);         // no whole header: left out
  chart("song1003.kxm", 1003, 1, 1, 300);  // not a chart
  const std::vector<srv::MusicSong> songs = srv::ReadMusicFolder(dir.Join(""));
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(songs[0].id, 1001);
  EXPECT_EQ(songs[0].notes[0], 12);
  EXPECT_EQ(songs[0].notes[2], 34);
  EXPECT_EQ(songs[1].id, 1002);
  EXPECT_EQ(songs[1].notes[2], 0xFFFF);  // a count beyond the list's 16 bits is held at its top
  EXPECT_TRUE(srv::ReadMusicFolder(dir.Join("missing")).empty());
}

}  // namespace
