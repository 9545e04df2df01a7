// Smooth 2D gradient noise in about 0..1, the same everywhere and every run.
#pragma once

namespace engine {

class PerlinNoise {
 public:
  // Improved Perlin noise (quintic fade, eight gradient directions) on a fixed permutation of
  // 256 lattice cells, so it repeats every 256 units. 0.5 at every integer lattice point;
  // the result is clamped to [0, 1].
  static float Sample(float x, float y);
};

}  // namespace engine
