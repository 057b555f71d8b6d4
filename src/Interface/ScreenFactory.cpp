// The screen, popup and control tables of the state manager.
#include "Interface/ScreenFactory.h"

#include "Utility/UiNode.h"

namespace {

ScreenCreator g_ScreenTable[kScreenClassCount] = {};  // screen n at n-1
PopupCreator g_PopupTable[kPopupClassCount] = {};     // kind n at n-1
constexpr int kControlKindCount = 8;                  // 0x100000 to 0x800000
ControlCreator g_ControlTable[kControlKindCount] = {};

// The kinds that show the manager's popup text: message, confirm, confirm-alt, confirm-text,
// room password, whisper target, album info, wait and room name.
constexpr bool kPopupText[kPopupClassCount] = {
    true, true, true,  false, false, true,  false, false, false, true,  false,
    true, true, false, true,  true,  false, false, false, false, false, false,
};

// The slot of a control kind, -1 when the word's kind is not one the factory knows.
int ControlSlot(uint32_t kind) {
  if ((kind & 0xFF0000u) != kind || (kind & 0x0F0000u) != 0) return -1;
  const uint32_t n = kind >> 20;
  if (n < 1 || n > kControlKindCount) return -1;
  return static_cast<int>(n) - 1;
}

}  // namespace

bool RegisterScreen(int screen, ScreenCreator creator) {
  if (screen < 1 || screen > kScreenClassCount) return false;
  g_ScreenTable[screen - 1] = creator;
  return true;
}

bool RegisterPopup(int kind, PopupCreator creator) {
  if (kind < 1 || kind > kPopupClassCount) return false;
  g_PopupTable[kind - 1] = creator;
  return true;
}

bool RegisterControlKind(uint32_t kind, ControlCreator creator) {
  const int slot = ControlSlot(kind);
  if (slot < 0) return false;
  g_ControlTable[slot] = creator;
  return true;
}

StateBase* CreateScreen(int screen) {
  if (screen < 1 || screen > kScreenClassCount || !g_ScreenTable[screen - 1]) return nullptr;
  return g_ScreenTable[screen - 1]();
}

DialogBase* CreatePopup(int kind) {
  if (kind < 1 || kind > kPopupClassCount || !g_PopupTable[kind - 1]) return nullptr;
  return g_PopupTable[kind - 1]();
}

Control* CreateControlOfKind(const ControlDef& definition, EventListener* owner) {
  const int slot = ControlSlot(definition.id & 0xFF0000u);
  if (slot < 0 || !g_ControlTable[slot]) return nullptr;
  return g_ControlTable[slot](definition, owner);
}

bool PopupTakesText(int kind) { return kind >= 1 && kind <= kPopupClassCount && kPopupText[kind - 1]; }
