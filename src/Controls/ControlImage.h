// How controls load the image their definition text names and attach it to their drawable: the
// loader follows the text after the last '.', compared case-sensitively.
#pragma once

#include <cstdint>
#include <string>

class Drawable;
class DXSurface;
class DXSprite;

namespace controls {

// The text after the last '.' of a definition text; empty without a dot.
std::string ExtensionOf(const char* text);
// The archive the state manager opened last (1 or 2), 3 when none is open or there is no manager.
int CurrentArchive();

// The image of that name in the surface group, loaded when missing; null when it cannot be loaded
// (nothing is left behind then).
DXSurface* LoadSurface(const char* name, int archive, int group);
DXSprite* LoadSprite(const char* name, int archive, int group);
// A textured quad from the archive, handed to the display manager (which owns it), set on the
// drawable at (x, y).
void AttachTexture(Drawable& drawable, const char* name, int archive, int x, int y);

}  // namespace controls
