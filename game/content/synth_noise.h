// A small seeded noise source for synthesized sounds, independent of the game's random stream.
#pragma once

#include <cstdint>

namespace game {

// xorshift32 with its own float conversion: the same seed gives the same sound on every machine, and
// drawing from it never disturbs the gameplay sequence of engine::Random.
class SynthNoise {
 public:
  explicit SynthNoise(std::uint32_t seed) : _state(seed == 0 ? 0x9E3779B9u : seed) {}

  std::uint32_t NextUInt() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
  }
  float Unit() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Bipolar() { return Unit() * 2.0f - 1.0f; }                                     // [-1, 1)
  float Range(float min, float max) { return min + (max - min) * Unit(); }

 private:
  std::uint32_t _state;
};

}  // namespace game
