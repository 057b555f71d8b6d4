// AvatarArt: the demo's pose sprites of the avatar items: each category's part (body, arms, hands,
// face, hat, glasses, top, trousers, shoes, instruments, wings, pet) drawn where it belongs in the
// sprites' own space (the avatar view shows 89..212 x 60..210 of it), with a colour key around the
// shape, in the twelve frames of the avatar's loop (the whole avatar bobs one pixel).
#pragma once

#include <cstdint>

#include "assets/HostFile.h"

namespace assets {

// The avatar view's loop.
constexpr int kAvatarFrames = 12;

// Whether the category has a part of the avatar that the demo draws.
bool HasAvatarPart(uint8_t category);
// The pose sprite of an item of the category (its colour from the item's id); empty for a
// category without a part of its own.
Bytes AvatarPoseSprite(uint32_t id, uint8_t category);
// The sprites' space point every frame of a category's part covers (for tests of the art): false
// for a category without a part.
bool AvatarPartPoint(uint8_t category, int& x, int& y);

}  // namespace assets
