// 2D gradient noise over a fixed lattice permutation.
#include "engine/core/perlin_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// A fixed shuffle of 0..255 made once for this game; fixed so terrain and wobble repeat exactly.
constexpr std::array<std::uint8_t, 256> PERMUTATION = {
    148, 16,  43,  249, 225, 161, 196, 87,  147, 235, 189, 164, 30,  122, 62,  163, 160, 75,  97,  176,
    57,  100, 32,  198, 25,  108, 123, 129, 206, 130, 145, 239, 115, 155, 26,  157, 17,  200, 150, 117,
    68,  78,  182, 6,   251, 70,  202, 39,  1,   142, 167, 177, 33,  242, 45,  120, 125, 234, 8,   111,
    50,  23,  165, 128, 110, 82,  3,   244, 201, 107, 149, 49,  197, 203, 28,  65,  220, 255, 156, 20,
    121, 127, 227, 243, 195, 81,  69,  162, 137, 124, 5,   79,  10,  35,  54,  135, 99,  44,  214, 237,
    213, 98,  52,  18,  41,  27,  229, 250, 90,  231, 223, 36,  143, 139, 168, 113, 131, 48,  9,   185,
    88,  86,  42,  101, 158, 140, 217, 114, 13,  192, 72,  219, 47,  208, 126, 40,  56,  73,  153, 236,
    190, 119, 180, 89,  80,  61,  22,  34,  151, 116, 166, 67,  64,  19,  37,  141, 11,  194, 134, 215,
    184, 253, 222, 245, 138, 246, 2,   133, 216, 224, 74,  171, 210, 187, 228, 240, 144, 29,  15,  188,
    112, 218, 204, 24,  92,  103, 132, 178, 84,  226, 199, 170, 205, 212, 109, 252, 136, 55,  58,  96,
    71,  247, 254, 146, 233, 14,  181, 63,  105, 95,  169, 186, 175, 159, 118, 209, 53,  102, 106, 211,
    241, 232, 60,  0,   83,  51,  7,   238, 46,  21,  154, 174, 76,  191, 91,  104, 12,  248, 31,  152,
    230, 77,  173, 179, 59,  4,   85,  94,  221, 193, 183, 93,  38,  207, 66,  172,
};

int Hash(int i) { return PERMUTATION[static_cast<std::size_t>(i & 255)]; }

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of one of eight gradients (four diagonals, four axes) with the offset (x, y), as
// gx * x + gy * y with each factor 1, -1 or 0. The hashed index is random from call to call, so a
// switch on it mispredicts most of the time; the table has no branch. Multiplying by 1 or -1 is exact
// and adding a zero term changes at most the sign of a zero result, which the final 0.5 + 0.5 * noise
// cannot show, so the samples are bit for bit those of the sums written out case by case.
constexpr std::array<float, 8> GRADIENT_X = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f};
constexpr std::array<float, 8> GRADIENT_Y = {1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f};

float Gradient(int hash, float x, float y) {
  const auto i = static_cast<std::size_t>(hash & 7);
  return GRADIENT_X[i] * x + GRADIENT_Y[i] * y;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The lattice cell of a whole number, wrapped every 256. Below 2^24 every whole number and every step
// of the wrap is exact, so the wrap is the integer's low byte; larger values are reduced in floating
// point first, where an int would overflow. Times 1/256 is exactly divided by 256.
int Cell(float whole) {
  if (std::fabs(whole) < 16777216.0f) return static_cast<int>(whole) & 255;
  return static_cast<int>(whole - 256.0f * std::floor(whole * (1.0f / 256.0f))) & 255;
}

}  // namespace

float PerlinNoise::Sample(float x, float y) { return Row(x).Sample(y); }

PerlinNoise::Row::Row(float x) : _finite(std::isfinite(x)) {
  if (!_finite) return;
  const float floorX = std::floor(x);
  const int cellX = Cell(floorX);
  _fx = x - floorX;
  _u = Fade(_fx);
  _hash0 = Hash(cellX);
  _hash1 = Hash(cellX + 1);
}

float PerlinNoise::Row::Sample(float y) const {
  if (!_finite || !std::isfinite(y)) return 0.5f;
  const float floorY = std::floor(y);
  const int cellY = Cell(floorY);
  const float fy = y - floorY;
  const float v = Fade(fy);

  const int row0 = _hash0 + cellY;
  const int row1 = _hash1 + cellY;
  const float n00 = Gradient(Hash(row0), _fx, fy);
  const float n10 = Gradient(Hash(row1), _fx - 1.0f, fy);
  const float n01 = Gradient(Hash(row0 + 1), _fx, fy - 1.0f);
  const float n11 = Gradient(Hash(row1 + 1), _fx - 1.0f, fy - 1.0f);

  // With these gradients the raw value lies in [-1, 1].
  const float noise = Lerp(Lerp(n00, n10, _u), Lerp(n01, n11, _u), v);
  return std::clamp(0.5f + 0.5f * noise, 0.0f, 1.0f);
}

}  // namespace engine
