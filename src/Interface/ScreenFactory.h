// The factories of the state manager: screen numbers 1 to 18 to their screen classes, popup kinds
// 1 to 22 to their dialog classes, and the control kinds that the manager's small control factory
// makes. The program fills the tables once at start-up (RegisterGameClasses, src/System); a
// number with nothing behind it creates nothing.
#pragma once

#include <cstdint>

class StateBase;
class DialogBase;
class Control;
class EventListener;
struct ControlDef;

constexpr int kScreenClassCount = 18;  // screens 1 to 18 (19 ends the program and has no object)
constexpr int kPopupClassCount = 22;   // popup kinds 1 to 22

using ScreenCreator = StateBase* (*)();
using PopupCreator = DialogBase* (*)();
// Makes the control of a definition for an owner: the control gets the empty rectangle, the owner
// listener and its Init with the definition word and the definition.
using ControlCreator = Control* (*)(const ControlDef& definition, EventListener* owner);

// Registration (null unregisters); false for a number outside the table.
bool RegisterScreen(int screen, ScreenCreator creator);
bool RegisterPopup(int kind, PopupCreator creator);
// kind is one of 0x100000, 0x200000, ..., 0x800000 (the definition word & 0xFF0000).
bool RegisterControlKind(uint32_t kind, ControlCreator creator);

// Creation; null for a number outside the table or without a creator.
StateBase* CreateScreen(int screen);
DialogBase* CreatePopup(int kind);
Control* CreateControlOfKind(const ControlDef& definition, EventListener* owner);

// Whether popups of this kind receive the popup text through SetParam before they open.
bool PopupTakesText(int kind);
