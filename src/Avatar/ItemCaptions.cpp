// The category captions.
#include "Avatar/ItemCaptions.h"

namespace {

// The position is the category number: 16 is Guitar, 24 Skill and 25 None, so a moved entry would
// relabel items.
const char* const kCaptions[ITEM_CAPTION_COUNT] = {
    "Body",     "Left Arm", "Right Arm",   "Left Hand", "Drumstick", "Face",      "Hat",   "Glasses",
    "Earrings", "Necklace", "Clothing",    "Accessory", "Gloves",    "Trousers",  "Shoes", "Keyboard",
    "Guitar",   "Drum",     "Bass",        "Top",       "Wings",     "Inst. Acc", "Pet",   "Accessory 2",
    "Skill",    "None",     "Extra Bonus", "Mirror",    "Random",    "Chaos",
};

}  // namespace

// A negative argument converts to a huge unsigned number and also gets the empty text.
const char* ItemCategoryCaption(uint32_t n) { return n < ITEM_CAPTION_COUNT ? kCaptions[n] : ""; }
