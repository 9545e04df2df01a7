// One relaxed atomic counter: cheap enough to sit in every allocation.
#include "game/allocation_meter.h"

#include <atomic>

namespace game {
namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_installed{false};
}  // namespace

void AllocationMeter::Count() noexcept { g_allocations.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t AllocationMeter::Total() noexcept { return g_allocations.load(std::memory_order_relaxed); }
void AllocationMeter::MarkInstalled() noexcept { g_installed.store(true, std::memory_order_relaxed); }
bool AllocationMeter::Installed() noexcept { return g_installed.load(std::memory_order_relaxed); }

}  // namespace game
