// The installed application object of the screens.
#include "Screens/ScreenApp.h"

namespace {

ScreenApp* g_pScreenApp = nullptr;

}  // namespace

ScreenApp* GetScreenApp() { return g_pScreenApp; }
void SetScreenApp(ScreenApp* app) { g_pScreenApp = app; }
