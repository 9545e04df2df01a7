// Smooth 2D gradient noise in about 0..1, the same everywhere and every run.
#pragma once

namespace engine {

class PerlinNoise {
 public:
  // Improved Perlin noise (quintic fade, eight gradient directions) on a fixed permutation of
  // 256 lattice cells, so it repeats every 256 units. 0.5 at every integer lattice point;
  // the result is clamped to [0, 1].
  static float Sample(float x, float y);

  // Sample's work along x done once, for many samples at one x (a flock's speeds at one game time):
  // Row(x).Sample(y) is Sample(x, y), bit for bit.
  class Row {
   public:
    explicit Row(float x);
    float Sample(float y) const;

   private:
    bool _finite = false;
    float _fx = 0.0f;
    float _u = 0.0f;
    int _hash0 = 0;  // the lattice hashes of x's cell and the next
    int _hash1 = 0;
  };
};

}  // namespace engine
