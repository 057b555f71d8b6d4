// The installed input registry (the input manager while it lives).
#include "Utility/InputRegistry.h"

#include <atomic>

namespace {
std::atomic<InputRegistry*> g_pInputRegistry{nullptr};
}

InputRegistry* GetInputRegistry() { return g_pInputRegistry.load(std::memory_order_acquire); }

void SetInputRegistry(InputRegistry* registry) { g_pInputRegistry.store(registry, std::memory_order_release); }
