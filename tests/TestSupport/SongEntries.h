// Catalogue entries for tests: a song's id, title, genre, levels, play time, date and flags put
// into a SongEntry the way the catalogue holds it (the chart header first).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Network/SongEntry.h"
#include "assets/KxnWriter.h"

namespace testsupport {

constexpr uint32_t kSongReady = SONG_FILES_READY | SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3;

struct TestSong {
  uint32_t id;
  std::string title;
  uint16_t genre = 0;
  uint16_t levels[3] = {1, 5, 9};
  uint32_t playTime = 60;
  uint16_t year = 2006, month = 1, day = 1;
  uint32_t flags = kSongReady, roomFlags = kSongReady;
};

inline SongEntry MakeSongEntry(const TestSong& s) {
  assets::KxnSpec spec;
  spec.songId = s.id;
  spec.title = s.title;
  spec.genre = s.genre;
  for (int d = 0; d < 3; ++d) {
    spec.difficulties[d].level = s.levels[d];
    spec.difficulties[d].playTime = s.playTime + static_cast<uint32_t>(d);
  }
  const assets::Bytes header = assets::BuildKxnHeader(spec);
  SongEntry e;
  std::memcpy(e.m_Header, header.data(), sizeof e.m_Header);
  e.m_wYear = s.year;
  e.m_wMonth = s.month;
  e.m_wDay = s.day;
  e.m_nFlags = s.flags;
  e.m_nRoomFlags = s.roomFlags;
  return e;
}

inline std::vector<SongEntry> MakeSongEntries(const std::vector<TestSong>& songs) {
  std::vector<SongEntry> out;
  for (const TestSong& s : songs) out.push_back(MakeSongEntry(s));
  return out;
}

}  // namespace testsupport
