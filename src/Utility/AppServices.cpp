// The installed application services (the application object while it lives).
#include "Utility/AppServices.h"

#include <atomic>

namespace {
std::atomic<AppServices*> g_pAppServices{nullptr};
}

AppServices* GetAppServices() { return g_pAppServices.load(std::memory_order_acquire); }

void SetAppServices(AppServices* services) { g_pAppServices.store(services, std::memory_order_release); }

bool RequestNotice(int code, const char* text) {
  AppServices* services = GetAppServices();
  return services != nullptr && services->RequestNotice(code, text);
}
