// Counts heap allocations for the performance overlay; the zephra executable's operator new feeds it.
#pragma once

#include <cstdint>

namespace game {

// The executable replaces the global operator new (game/main.cpp) with one that calls Count; other
// programs (the tests) leave it alone, and Installed then stays false.
class AllocationMeter {
 public:
  static void Count() noexcept;
  static std::uint64_t Total() noexcept;
  static void MarkInstalled() noexcept;
  static bool Installed() noexcept;
};

}  // namespace game
