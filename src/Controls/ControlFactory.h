// The classes of the control kinds this library holds, and the state manager's small control
// factory over them (the main window's sprite cursor is made through it).
#pragma once

#include <cstdint>

#include "Controls/Control.h"

// A new control of the class the id's kind (and, for hot spots, sub-kind) chooses: scroll bar, hot
// spot (sub-kinds 0x1000 and 0x2000), image, button, key receiver, label, typed image, icon, chat
// log and balloon list. Null for any other kind (the game widgets and the avatar view are made
// above this library).
Control* NewControl(uint32_t id);

// The small factory: the control of the definition's kind with the empty rectangle, the owner and
// its Init with the definition; null for a kind it does not make.
Control* CreateOwnedControl(const ControlDef& definition, EventListener* owner);

// Registers CreateOwnedControl with the state manager for the kinds 0x100000 to 0x800000 that
// this library makes (the avatar view's kind is registered with the avatar view).
void RegisterControlKinds();
