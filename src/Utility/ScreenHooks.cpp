// The installed display and service hooks of the state manager.
#include "Utility/ScreenHooks.h"

namespace {
ScreenDisplayHooks* g_pDisplayHooks = nullptr;  // installed by the display manager
ScreenServiceHooks* g_pServiceHooks = nullptr;  // installed by the application object
}  // namespace

ScreenDisplayHooks* GetScreenDisplayHooks() { return g_pDisplayHooks; }
void SetScreenDisplayHooks(ScreenDisplayHooks* hooks) { g_pDisplayHooks = hooks; }

ScreenServiceHooks* GetScreenServiceHooks() { return g_pServiceHooks; }
void SetScreenServiceHooks(ScreenServiceHooks* hooks) { g_pServiceHooks = hooks; }
