// The music shop's rules, apart from its screen: a song picked on the page going into the cart.
// The list of songs the page offers is the web page table's (MusicShopSongList).
#pragma once

#include <cstdint>
#include <string>

#include "Screens/ShopRules.h"

class ShopCart;

namespace musicshop {

constexpr int kCartSongsMax = 10;
constexpr int32_t kPickCode = 7102;  // the code of a pick's messages

// A picked song id (the page's text): into the cart unless it holds ten songs. The cart view opens
// on a pick that is taken in or is already there.
struct PickOutcome {
  shop::ShopMessage message;
  bool openCart = false;
  bool added = false;
};
PickOutcome PickSong(ShopCart& cart, const std::string& idText);

}  // namespace musicshop
