// The music shop's rules: the picks.
#include "Screens/MusicShopRules.h"

#include <charconv>
#include <cstdio>

#include "Avatar/ShopCart.h"
#include "Vocabulary/StateIds.h"

namespace musicshop {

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
