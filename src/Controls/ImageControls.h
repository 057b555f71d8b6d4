// The small controls: a static image (ImageControl), an image whose loader follows its file's
// extension (TypedImageControl), a box that centres an image its owner gives (IconControl), an
// invisible mouse-sensitive area (HotSpotControl) and an invisible receiver of keys (KeyControl).
#pragma once

#include "Controls/Control.h"

class SurfaceBase;

// Kind 0x100000. A screen's image is also painted into the display's shadow buffer; it shows its
// first frame. No input.
class ImageControl : public Control {
 public:
  // 0, with no image, when no archive is open.
  int Init(uint32_t id, intptr_t record) override;
};

// Kind 0x500000. "kxs" images, "kxi" and "kxa" sprites and "kxt" quads, loaded into the surface
// group the record names; it shows no frame until its owner sets one. No input.
class TypedImageControl : public Control {
 public:
  // 0 for an empty definition text.
  int Init(uint32_t id, intptr_t record) override;
};

// Kind 0x600000. Draws the current frame of the image its owner sets, centred in its rectangle
// (an image wider than the rectangle reaches out of it). Mouse events go to the owner.
class IconControl : public Control {
 public:
  int Init(uint32_t id, intptr_t record) override;
  // Neither the drawable nor children, whatever the draw flag; nothing without an image.
  int Draw(DXSurface* target) override;

  SurfaceBase* m_pImage = nullptr;  // not owned; null empties the box
};

// Kind 0x30000 (sub-kinds 0x1000 and 0x2000). Mouse events, enter and leave included, go to the
// owner.
class HotSpotControl : public Control {
 public:
  int Init(uint32_t id, intptr_t record) override;
};

// Kind 0x300000. Key presses (CN_PRESS) and releases (CN_CLICK) with their key index go to the
// owner while the owner's input layer is current.
class KeyControl : public Control {
 public:
  int Init(uint32_t id, intptr_t record) override;
};
