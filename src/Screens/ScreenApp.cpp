// The installed application object of the screens.
#include "Screens/ScreenApp.h"

namespace {

ScreenApp* g_pScreenApp = nullptr;

}  // namespace

ScreenApp* GetScreenApp() { return g_pScreenApp; }
void SetScreenApp(ScreenApp* app) { g_pScreenApp = app; }

int TakeDeactivated() {
  if (g_pScreenApp == nullptr || !g_pScreenApp->IsDeactivated()) return 0;
  g_pScreenApp->ClearDeactivated();
  return 1;
}
