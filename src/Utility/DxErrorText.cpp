// DxErrorText: the English explanation of a DirectDraw, Direct3D or Direct3D-utility result code.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "Utility/ErrorBox.h"

namespace {

// Turns a 32-bit result code into a fixed English sentence by looking it up in one constant table.
// Each table row pairs a code with its text, and two small helpers build the codes of the two
// large families from their decimal numbers. The lookup is a binary search, so it depends on the
// rows standing in strictly ascending unsigned order; compile-time checks enforce that order and
// the number of rows. Nothing here changes at run time, and a code without a row gets a general
// fallback sentence instead of a null pointer.
struct DxErrorEntry {
  // The full 32-bit code is the search key, failure bit and facility included, so a bare number
  // such as 450 matches no row. It is unsigned, as is the lookup's parameter: a signed result of
  // -2147467259 converts to 0x80004005 and finds its row.
  uint32_t code;
  // Points at a string constant that lives as long as the program, so rows and callers can share
  // the pointer and nobody frees it.
  const char* text;
};

// The number fills the low 16 bits and the base supplies the rest: DD(450) is 0x88760000 + 0x1C2 =
// 0x887601C2. Because this is a plain addition, n must stay below 65536; a larger one would carry
// into the high half and give a code of another family. Within the family, ascending numbers give
// ascending codes, so the rows can be ordered by the decimal number alone.
constexpr uint32_t DD(uint32_t n) { return 0x88760000u + n; }   // a DirectDraw or Direct3D error number
// Works like DD with a higher base: DX3(3000) is 0xC8770000 + 0xBB8 = 0xC8770BB8. Since 0xC877 is
// greater than 0x8876, each row built with this helper has to stand after the DD rows, whatever
// its decimal number is.
constexpr uint32_t DX3(uint32_t n) { return 0xC8770000u + n; }  // a Direct3D-utility error number

// Two rows share this text, the general out-of-memory code 0x8007000E and DD(380), which is
// 0x8876017C. They cannot be neighbours because the table is ordered by code, so the named
// constant keeps their wording the same.
constexpr const char kOutOfMemory[] = "DirectDraw does not have enough memory to perform the operation.";

// Sorted by code, so a lookup is a binary search.
constexpr DxErrorEntry kDxErrors[] = {
    {0x80004001u, "Action not supported."},
    {0x80004005u, "Generic failure."},
    {0x8007000Eu, kOutOfMemory},
    {0x80070057u, "One or more of the parameters passed to the function are incorrect."},
    {DD(5), "This object is already initialized."},
    {DD(10), "This surface cannot be attached to the requested surface."},
    {DD(20), "This surface cannot be detached from the requested surface."},
    {DD(40), "Support is currently not available."},
    {DD(55), "An exception occurred while the requested operation was carried out."},
    {DD(90), "Support is currently not available."},
    {DD(95), "The primary surface requested does not match the primary surface that already exists."},
    {DD(100), "One or more of the capability bits passed to the callback are incorrect."},
    {DD(110), "DirectDraw does not support the clip list provided."},
    {DD(120), "DirectDraw does not support the requested mode."},
    {DD(130), "DirectDraw received a pointer to an invalid DirectDraw object."},
    {DD(145), "The pixel format given is invalid."},
    {DD(150), "The rectangle provided is invalid."},
    {DD(160), "The operation cannot be carried out because one or more surfaces are locked."},
    {DD(170), "No 3D hardware or emulation is present."},
    {DD(180), "The operation cannot be carried out because no alpha acceleration hardware is present or available."},
    {DD(205), "No clip list is available."},
    {DD(210), "The operation cannot be carried out because no colour conversion hardware is present or available."},
    {DD(212), "A creation function was called before the cooperative level was set."},
    {DD(215), "The surface does not currently have a colour key."},
    {DD(220), "The operation cannot be carried out because the hardware does not support the destination colour key."},
    {DD(225), "The operation requires exclusive mode, but the application does not have it."},
    {DD(230), "Flipping visible surfaces is not supported."},
    {DD(240), "No GDI is present."},
    {DD(250), "The operation cannot be carried out because no mirroring hardware is present or available."},
    {DD(255), "The requested item was not found."},
    {DD(260), "The operation cannot be carried out because no overlay hardware is present or available."},
    {DD(280),
     "The operation cannot be carried out because no suitable raster operation hardware is present or available."},
    {DD(290), "The operation cannot be carried out because no rotation hardware is present or available."},
    {DD(310), "The operation cannot be carried out because the hardware does not support stretching."},
    {DD(316), "The surface does not use a 4-bit palette, which the requested operation needs."},
    {DD(317), "The surface does not use a 4-bit indexed palette, which the requested operation needs."},
    {DD(320), "The surface is not in 8-bit colour mode, which the requested operation needs."},
    {DD(330), "The operation cannot be carried out because no texture-mapping hardware is present or available."},
    {DD(335),
     "The operation cannot be carried out because the hardware does not support vertical-blank synchronisation."},
    {DD(340), "The operation cannot be carried out because the hardware does not support z-buffer blits."},
    {DD(350), "Overlay surfaces cannot be layered by their z-order because the hardware does not support it."},
    {DD(360), "The hardware needed for the requested operation has already been allocated."},
    {DD(380), kOutOfMemory},
    {DD(382), "The hardware does not support clipped overlays."},
    {DD(384), "Only one colour key can be active at a time for overlays."},
    {DD(387), "Access to the palette is refused because another thread has locked it."},
    {DD(400), "No source colour key was specified for this operation."},
    {DD(410), "This surface is already attached to the surface it is being attached to."},
    {DD(420), "This surface is already a dependency of the surface it is being made a dependency of."},
    {DD(430), "Access to the surface is refused because another thread has locked it."},
    {DD(440), "Access to the surface is refused because the surface is obscured."},
    {DD(450), "Access to the surface is refused because its memory is gone; the surface must be restored."},
    {DD(460), "The requested surface is not attached."},
    {DD(470), "The height requested is too large."},
    {DD(480), "The size requested is too large, although its height and width are each acceptable."},
    {DD(490), "The width requested is too large."},
    {DD(510), "The FOURCC format requested is not supported."},
    {DD(520), "The bit mask of the requested pixel format is not supported."},
    {DD(537), "A vertical blank is in progress."},
    {DD(540), "The previous blit to or from this surface is still in progress."},
    {DD(560), "The rectangle provided is not horizontally aligned on the required boundary."},
    {DD(561), "The GUID passed to DirectDraw is not a valid driver identifier."},
    {DD(562), "A DirectDraw object for this driver has already been created in this process."},
    {DD(563), "A hardware-only DirectDraw object was requested, but the driver supports no hardware."},
    {DD(564), "This process has already created a primary surface."},
    {DD(565), "Software emulation is not available."},
    {DD(566), "The region passed to the clipper's GetClipList is too small."},
    {DD(567), "A clip list cannot be set on a clipper that is already monitoring a window."},
    {DD(568), "No clipper is attached to the surface."},
    {DD(569), "Clipper notification needs a window, and no window has been set as the cooperative-level window."},
    {DD(570), "The cooperative-level window has been subclassed, which keeps DirectDraw from restoring its state."},
    {DD(571), "The cooperative-level window is already set and cannot be changed while surfaces or palettes exist."},
    {DD(572), "No palette is attached to the surface."},
    {DD(573), "The hardware does not support 16- or 256-colour palettes."},
    {DD(574), "BltFast cannot be used while a clipper is attached to the source surface."},
    {DD(575), "No blitter hardware is present."},
    {DD(576), "No raster operation hardware is present."},
    {DD(577), "The overlay position was requested for a hidden overlay."},
    {DD(578), "The overlay position was requested for an overlay that has no destination yet."},
    {DD(579), "The overlay's position is no longer valid for its destination."},
    {DD(580), "An overlay operation was called for a surface that is not an overlay."},
    {DD(581), "The cooperative level cannot be set because exclusive mode is already set."},
    {DD(582), "The surface cannot be flipped."},
    {DD(583), "Primary surfaces, 3D surfaces and implicitly created surfaces cannot be duplicated."},
    {DD(584), "The surface was not locked, so it cannot be unlocked."},
    {DD(585), "No more device contexts can be created, or no palette could be selected into one for this surface."},
    {DD(586), "No device context was ever created for this surface."},
    {DD(587), "The surface cannot be restored because it was created in a different display mode."},
    {DD(588), "The surface cannot be restored because it was created implicitly."},
    {DD(589), "The surface is not a palette-based surface."},
    {DD(2078), "The texture filters in use cannot be used together."},
    {DD(2081), "The render states in use cannot be used together."},
    {DD(2086), "The textures in use refer to different palettes, which the device does not support."},
    {DX3(3000), "Out of memory."},
    {DX3(3001), "A null pointer was passed as a parameter."},
    {DX3(3002), "The device index passed is invalid."},
    {DX3(3003), "DirectDraw has not been created."},
    {DX3(3004), "Direct3D has not been created."},
    {DX3(3005), "The Direct3D device has not been created."},
    {DX3(3006), "The primary surface has not been created."},
    {DX3(3007), "The z-buffer has not been created."},
    {DX3(3008), "The back buffer has not been created."},
    {DX3(3009), "The capabilities could not be updated after the display mode changed."},
    {DX3(3010), "The z-buffer could not be created."},
    {DX3(3011), "The display mode is not valid."},
    {DX3(3012), "One or more of the parameters passed are invalid."},
    {DX3(3013), "The utility library failed to initialise."},
    {DX3(3014), "The utility library failed to start."},
    {DX3(3015), "The utility library must be initialised first."},
    {DX3(3016), "The utility library is not initialised yet."},
    {DX3(3017), "The text could not be drawn on the surface."},
    {DX3(3018), "The utility context is not valid."},
    {DX3(3019), "The requested device capabilities are not supported."},
    {DX3(3020), "The image file format is not recognised."},
    {DX3(3021), "The image file library reported an error."},
    {DX3(3022), "The device capabilities could not be read."},
    {DX3(3023), "A full-screen context cannot be resized."},
    {DX3(3024), "A context that is not windowed cannot be resized."},
    {DX3(3025), "The front buffer already exists."},
    {DX3(3026), "The application is using the primary surface in full-screen mode."},
    {DX3(3027), "The device context could not be obtained."},
    {DX3(3028), "The bit-block transfer failed."},
    {DX3(3029), "No surface stands behind this texture."},
    {DX3(3030), "The surface has no such mipmap level."},
    {DX3(3031), "The surface does not use a palette."},
    {DX3(3032), "The surface formats could not be enumerated."},
    {DX3(3033), "Only colour depths of 16 bits or more are supported."},
    {DX3(3034), "The file format is invalid."},
    {DX3(3035), "No suitable match found."},
};

// Compares each row with the one before it, which is why the index starts at 1. Being constexpr,
// it can run inside the static_assert below, so the check costs nothing when the program runs.
constexpr bool IsSorted() {
  // The test inside uses >= and not >, so an equal pair fails as well as a descending one. With
  // DD(380) placed before DD(360), for example, 0x8876017C >= 0x88760168 holds and the result is
  // false. Comparing neighbours is enough, because strict order between each pair carries over to
  // the whole table.
  for (size_t i = 1; i < std::size(kDxErrors); ++i)
    if (kDxErrors[i - 1].code >= kDxErrors[i].code) return false;
  // Reached only when no neighbouring pair broke the order; a table with a single row would also
  // end here, as the loop would have nothing to compare.
  return true;
}
// std::lower_bound needs its range ordered by the same comparison it searches with. A misplaced
// row would still compile without this check, and the search could then step past codes that are
// in the table and report them as unrecognized. A duplicate would leave its second text
// unreachable.
static_assert(IsSorted(), "the table is searched by code and holds each code once");
// Catches a row lost or added by accident, which the order check cannot notice, since removing a
// row leaves the others sorted. Whoever adds or removes a row on purpose must change this number
// and its message too.
static_assert(std::size(kDxErrors) == 129, "129 result codes have a text");

}  // namespace

// Accepts any 32-bit value and never returns null. The result is a constant string that the caller
// must neither change nor free, and it stays valid after later calls.
const char* DxErrorText(uint32_t code) {
  // One past the last row. It serves as the upper limit of the search and as the mark for a code
  // greater than all rows, so it must not be dereferenced.
  const DxErrorEntry* end = std::end(kDxErrors);
  // Finds the first row whose code is not less than the one asked for, in about eight comparisons
  // for 129 rows. That row need not be a match: 0x88760006 has no row, so the search stops at
  // DD(10), which is 0x8876000A.
  const DxErrorEntry* it =
      std::lower_bound(std::begin(kDxErrors), end, code, [](const DxErrorEntry& e, uint32_t c) { return e.code < c; });
  // The end test has to come first, because a code such as 0xFFFFFFFF lies above the last row and
  // leaves no row to read. The equality test then rejects a search that merely stopped at the next
  // higher code.
  if (it != end && it->code == code) return it->text;
  // Reached for codes between, below or above the rows. Zero, the usual success value, ends here
  // too: the search stops at the first row, 0x80004001, which differs from it. Callers should
  // therefore ask only about results that are failures.
  return "Unrecognized error value.";
}
