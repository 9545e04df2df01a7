// The run's seeded random generator: same seed, same sequence on every machine and library.
#pragma once

#include <cstdint>

#include "engine/core/math_types.h"

namespace engine {

// One process-wide PCG32 stream with its own float conversion (no std distributions, whose
// output differs between standard libraries). Not thread-safe: game logic draws from one thread.
class Random {
 public:
  static constexpr std::uint64_t DEFAULT_SEED = 0x5EED5EED2024ULL;

  static void Seed(std::uint64_t seed);  // restarts the sequence
  static std::uint64_t Seed();           // the seed last given (DEFAULT_SEED until then)

  static std::uint32_t NextUInt();              // raw 32 bits
  static float Value();                         // uniform in [0, 1], both ends reachable
  static float Range(float min, float max);     // uniform in [min, max]
  static int Range(int min, int maxExclusive);  // min when maxExclusive <= min
  static Vector3 InsideUnitSphere();            // uniform in the ball
  static Vector3 OnUnitSphere();                // uniform on the sphere, unit length
  static Vector2 InsideUnitCircle();            // uniform in the disc
  static Quaternion RotationUniform();          // uniform over all rotations, unit length
};

}  // namespace engine
