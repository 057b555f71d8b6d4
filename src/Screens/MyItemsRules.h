// The my-items screen's rules, apart from the screen: the sixteen equipment boxes, wearing from
// the bag and taking off into it, what the server's wear answer changes, the transfer checks and
// what a transfer answer changes, the next level's experience and the play pass texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class GameData;
class PlayerInfo;
struct TransferRecord;

namespace myitems {

constexpr int kBoxes = 16;
constexpr int kFaceBox = 11;   // the face's box, which has no control
constexpr int kExtraBox = 0;   // the extra item (the instrument)
constexpr int kLevelTop = 99;  // no next level is shown from here on

// The equipment category of a box; -1 for box 0 (the extra item) and outside 0 to 15.
int BoxCategory(int box);
// Each worn item in the box its record names (boxes above 15 are not shown).
void FillBoxes(const PlayerInfo& player, uint32_t (&boxes)[kBoxes]);
// The item a box shows on the record: box 0 the extra item, others their category's pair.
uint32_t BoxItem(const PlayerInfo& player, int box);

// A wear request: the box index to send and the bag slot.
struct WearRequest {
  uint32_t box = 0;
  uint32_t slot = 0;
};
// Wearing from a bag slot (a double click): none for an empty slot or an item of no box.
std::optional<WearRequest> WearFromBag(int slot);
// Taking a box's item off: none when the box shows nothing; bagFull is set when no bag slot is
// free ("Item Slot Full", nothing sent).
std::optional<WearRequest> TakeOffBox(const PlayerInfo& player, int box, bool& bagFull);

// ACK_ITEM_WEAR: with an item in the bag slot it is worn and the slot gets what its place held;
// with an empty slot the box's item goes to the first free slot and its place empties. A box or
// slot outside the screen's changes nothing (false).
bool ApplyWear(PlayerInfo& player, uint32_t box, uint32_t slot);

// The transfer check of a record: the refusal to show, empty when the transfer may be sent.
std::string CheckTransfer(const PlayerInfo& player, const TransferRecord& record);
// ACK_ITEM_TRANSFER. awaited is the index of the record whose transfer was sent (-1 none; then
// nothing is read and nothing changes). The text to show comes back (empty for none); the awaited
// index returns to -1. True when the list changed.
bool ApplyTransfer(GameData& data, int32_t result, int& awaited, std::string& message);

// The experience the next level needs (the level table's entry for level + 1, NextLevelExp); none
// from level 99 on, where the table ends.
std::optional<uint32_t> NextLevelExperience(uint32_t level);

// The play pass of an exact flag value: its name and description; null names for other values.
struct PassText {
  const char* name = nullptr;
  const char* description = nullptr;
};
PassText PassOf(uint32_t flags);
// A text cut into lines of at most n bytes, at character boundaries.
std::string NextLine(const std::string& text, size_t& at, size_t n);

}  // namespace myitems
