// Records of the global data block as tests fill them: a text into a fixed field, a channel user,
// a catalogue song.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Network/GameData.h"
#include "Network/SongEntry.h"

namespace testsupport {

// The text into the field, cut to leave its terminating zero.
template <size_t N>
void PutField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline ChannelUser MakeChannelUser(const std::string& id, const std::string& name, uint32_t level) {
  ChannelUser user;
  PutField(user.m_szUserId, id);
  PutField(user.m_szName, name);
  user.m_nLevel = level;
  return user;
}

// A catalogue entry of that song id (its header's first four bytes), owned or not, with a price.
inline SongEntry MakeSong(uint32_t id, bool owned = false, uint32_t cashPrice = 0) {
  SongEntry song;
  for (int i = 0; i < 4; ++i) song.m_Header[i] = static_cast<uint8_t>(id >> (8 * i));
  song.m_bOwned = owned ? 1 : 0;
  song.m_nCashPrice = cashPrice;
  return song;
}

}  // namespace testsupport
