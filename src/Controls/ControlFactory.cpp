// The control classes by kind, and the state manager's small control factory.
#include "Controls/ControlFactory.h"

#include "Controls/Button.h"
#include "Controls/ImageControls.h"
#include "Controls/Label.h"
#include "Controls/ScrollBar.h"
#include "Interface/ScreenFactory.h"

Control* NewControl(uint32_t id) {
  switch (ControlKind(id)) {
    case KIND_SCROLLBAR:
      return new ScrollBar();
    case KIND_HOTSPOT: {
      // The kind alone is not enough here: 0x10032005 masks to sub-kind 0x2000 and gets a hot
      // spot, while 0x10033005 masks to 0x3000 and gets null.
      const uint32_t sub = ControlStyle(id);
      return sub == 0x1000 || sub == 0x2000 ? new HotSpotControl() : nullptr;
    }
    case KIND_IMAGE:
      return new ImageControl();
    case KIND_BUTTON:
      return new Button();
    case KIND_KEY:
      return new KeyControl();
    case KIND_LABEL:
      return new Label();
    case KIND_TYPED_IMAGE:
      return new TypedImageControl();
    case KIND_ICON:
      return new IconControl();
    case KIND_CHATLOG:
      return new ChatLog();
    case KIND_BALLOONS:
      return new BalloonList();
    default:
      return nullptr;
  }
}

Control* CreateOwnedControl(const ControlDef& definition, EventListener* owner) {
  const uint32_t kind = ControlKind(definition.id);
  // A numeric range check: scroll bars (0x20000), hot spots (0x30000) and balloon lists (0x900000)
  // are refused although NewControl makes them. KIND_AVATAR (0x700000) passes it and ends at the
  // null check below.
  if (kind < KIND_IMAGE || kind > KIND_CHATLOG) return nullptr;
  Control* control = NewControl(definition.id);
  if (!control) return nullptr;
  control->SetRect(0, 0, 0, 0);
  control->SetOwner(owner);
  // Init takes the record as an integer, which Control::RecordOf casts back to a const
  // ControlDef*. Its result is ignored, so the control is returned whatever Init reports.
  control->Init(definition.id, reinterpret_cast<intptr_t>(&definition));
  return control;
}

void RegisterControlKinds() {
  for (uint32_t kind : {KIND_IMAGE, KIND_BUTTON, KIND_KEY, KIND_LABEL, KIND_TYPED_IMAGE, KIND_ICON, KIND_CHATLOG})
    RegisterControlKind(kind, &CreateOwnedControl);
}
