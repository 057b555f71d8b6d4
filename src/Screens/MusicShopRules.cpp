// The music shop's rules: the offered songs and the picks.
#include "Screens/MusicShopRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "Avatar/ShopCart.h"
#include "Network/GameData.h"
#include "Vocabulary/StateIds.h"

namespace musicshop {

std::vector<uint32_t> OfferedSongs(const GameData& data) {
  std::vector<uint32_t> ids;
  for (const SongEntry& song : data.m_vSongs) {
    const uint32_t id = song.GetSongId();
    if (song.m_bOwned != 0 || id == PASS_EXCLUDED_SONG_ID) continue;
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end(), std::greater<>());
  // The page is told about the newest ids only; the rest stay in the catalogue.
  if (ids.size() > kOfferedMax) ids.resize(kOfferedMax);
  return ids;
}

std::string BuildMids(const std::vector<uint32_t>& ids) {
  std::string text = "mids=";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) text += ',';
    text += '"' + std::to_string(ids[i]) + '"';
  }
  return text;
}

PickOutcome PickSong(ShopCart& cart, const std::string& idText) {
  PickOutcome outcome;
  if (cart.CountSongs() > kCartSongsMax - 1) {
    char text[64];
    std::snprintf(text, sizeof text, "Can hold max %d..", kCartSongsMax);
    outcome.message = {POPUP_MESSAGE, kPickCode, text};
    return outcome;
  }
  outcome.openCart = true;
  uint32_t id = 0;
  const char* end = idText.data() + idText.size();
  const auto parsed = std::from_chars(idText.data(), end, id);
  // A text that is not a whole decimal id names no song.
  if (parsed.ec == std::errc() && parsed.ptr == end && cart.Add(CART_SONG, id)) {
    outcome.added = true;
    return outcome;
  }
  outcome.message = {POPUP_MESSAGE, kPickCode, "Already have the songs."};
  return outcome;
}

}  // namespace musicshop
