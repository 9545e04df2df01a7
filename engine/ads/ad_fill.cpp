// AdFill: a PCG32 stream and a 24-bit uniform in [0, 1), the same on every machine.
#include "engine/ads/ad_fill.h"

namespace engine {

namespace {
constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;
}  // namespace

AdFill::AdFill(std::uint64_t seed) { Seed(seed); }

void AdFill::Seed(std::uint64_t seed) {
  _state = 0;
  Next();
  _state += seed;
  Next();
}

std::uint32_t AdFill::Next() {
  const std::uint64_t old = _state;
  _state = old * MULTIPLIER + INCREMENT;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rot = static_cast<std::uint32_t>(old >> 59U);
  return (xorShifted >> rot) | (xorShifted << ((32U - rot) & 31U));
}

bool AdFill::Fills(float fillRate) {
  const float value = static_cast<float>(Next() >> 8U) * (1.0f / 16777216.0f);
  return value < fillRate;
}

}  // namespace engine
