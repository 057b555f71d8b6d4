// The music shop's rules, apart from its screen: the list of songs the shop page offers, and a
// song picked on the page going into the cart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Screens/ShopRules.h"

class GameData;
class ShopCart;

namespace musicshop {

constexpr size_t kOfferedMax = 2048;  // songs the page is told about at most
constexpr int kCartSongsMax = 10;
constexpr int32_t kPickCode = 7102;  // the code of a pick's messages

// The catalogue's songs that are not owned, without song 235, highest id first, at most 2048.
std::vector<uint32_t> OfferedSongs(const GameData& data);
// The page's POST text: "mids=" and the ids, each between double quotes, separated by ",".
std::string BuildMids(const std::vector<uint32_t>& ids);

// A picked song id (the page's text): into the cart unless it holds ten songs. The cart view opens
// on a pick that is taken in or is already there.
struct PickOutcome {
  shop::ShopMessage message;
  bool openCart = false;
  bool added = false;
};
PickOutcome PickSong(ShopCart& cart, const std::string& idText);

}  // namespace musicshop
