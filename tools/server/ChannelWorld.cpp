// The test server's channel world: a listening port for each planet, each planet's channel list,
// the channel entry keyed on the channel id, and the music list that leads the client to the lobby.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "Game/KxnFormat.h"
#include "server/ServerClient.h"
#include "server/TestServer.h"

namespace srv {

namespace {

constexpr size_t kMaxChannels = 300;
constexpr size_t kMaxSongs = 1024;
constexpr uint32_t kFullChannel = 100;

}  // namespace

std::vector<ChannelInfo> PlanetChannels(int planet, int count) {
  std::vector<ChannelInfo> channels;
  const int n = std::clamp(count, 0, static_cast<int>(kMaxChannels));
  for (int c = 0; c < n; ++c) {
    ChannelInfo info;
    info.server = 0;  // the row's number is id + server x 30 + 1: the ids alone number the rows
    info.channelId = static_cast<uint16_t>(c);
    info.users = static_cast<uint32_t>((c * 29 + planet * 17 + 11) % 99);
    if (c == 1) info.users = kFullChannel - 1;  // the last place left
    if (c == 2) info.users = kFullChannel;      // full
    if (c == 3) {                               // its server cannot be reached
      info.users = 0;
      info.open = 0;
    }
    channels.push_back(info);
  }
  return channels;
}

std::vector<MusicSong> ReadMusicFolder(const std::string& folder) {
  std::vector<MusicSong> songs;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (ext != ".kxn" || songs.size() >= kMaxSongs) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    // The song id and the note counts are all that is needed: a file that holds at least them counts.
    uint8_t header[kxn::kHeaderSize] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (file.gcount() < static_cast<std::streamsize>(kxn::OFS_MEASURE_COUNT)) continue;
    const kxn::HeaderView view(header);
    MusicSong song;
    song.id = static_cast<uint16_t>(view.SongId());
    for (int d = 0; d < kxn::kDifficulties; ++d)
      song.notes[d] = static_cast<uint16_t>(std::min<uint32_t>(view.NoteCount(d), 0xFFFF));
    songs.push_back(song);
  }
  std::sort(songs.begin(), songs.end(), [](const MusicSong& a, const MusicSong& b) { return a.id < b.id; });
  return songs;
}

bool TestServer::ListenPlanets() {
  m_vPlanetPorts = {m_nPort};
  for (int k = 1; k < std::min(m_Options.planets, 8); ++k) {
    uint16_t port = 0;
    const int fd = ListenLoopback(0, 0, port);
    if (fd < 0) return false;
    m_vPlanetFds.push_back(fd);
    m_vPlanetPorts.push_back(port);
  }
  return true;
}

uint16_t TestServer::GetPlanetPort(int planet) const {
  return planet >= 0 && static_cast<size_t>(planet) < m_vPlanetPorts.size() ? m_vPlanetPorts[planet] : 0;
}

bool TestServer::HandleChannelWorld(Client& client, const ClientMessage& message) {
  const int planet = m_ClientPlanets.count(client.id) ? m_ClientPlanets[client.id] : 0;
  const std::vector<ChannelInfo>& channels = static_cast<size_t>(planet) < m_Options.planetChannels.size()
                                                 ? m_Options.planetChannels[planet]
                                                 : m_Options.channels;
  MessageReader in(message.payload);
  MessageWriter out;
  switch (message.opcode) {
    case 1002: {  // REQ_CHANNEL_LIST: the planet's channels
      const size_t n = std::min(channels.size(), kMaxChannels);
      out.U32(static_cast<uint32_t>(n));
      for (size_t i = 0; i < n; ++i) {
        const ChannelInfo& c = channels[i];
        out.U16(c.server).U16(c.channelId).U32(c.capacity).U32(c.users).U8(c.open);
      }
      Queue(client, EncodeServerMessage(1003, out.Data()));
      return true;
    }
    case 1004: {  // REQ_CHANNEL_ENTER: server number, channel id; the channel is found by its id
      in.U16();
      const uint16_t id = in.U16();
      const auto it =
          std::find_if(channels.begin(), channels.end(), [id](const ChannelInfo& c) { return c.channelId == id; });
      if (!in.ok() || it == channels.end() || it->open == 0)
        out.U32(1).U32(1);  // choose another server
      else if (it->users >= kFullChannel)
        out.U32(1).U32(0);  // full
      else
        out.U32(0).U32(0).U32(1);  // every song, ranking 1
      Queue(client, EncodeServerMessage(1005, out.Data()));
      return true;
    }
    case 4030: {  // REQ_MUSIC_LIST: the channel's songs
      const size_t n = std::min(m_Options.music.size(), kMaxSongs);
      out.U16(static_cast<uint16_t>(n));
      for (size_t i = 0; i < n; ++i) {
        const MusicSong& song = m_Options.music[i];
        out.U16(song.id).U16(song.notes[0]).U16(song.notes[1]).U16(song.notes[2]).U32(song.price);
      }
      Queue(client, EncodeServerMessage(4031, out.Data()));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace srv
