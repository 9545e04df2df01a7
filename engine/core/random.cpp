// PCG32 (O'Neill's XSH-RR variant) behind the engine's random interface.
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"

namespace engine {

namespace {

constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;  // odd; one fixed stream

struct Generator {
  std::uint64_t seed = 0;
  std::uint64_t state = 0;

  void Start(std::uint64_t newSeed) {
    seed = newSeed;
    state = 0;
    Next();
    state += newSeed;
    Next();
  }

  std::uint32_t Next() {
    const std::uint64_t old = state;
    state = old * MULTIPLIER + INCREMENT;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
  }
};

Generator& TheGenerator() {
  static Generator generator = [] {
    Generator g;
    g.Start(Random::DEFAULT_SEED);
    return g;
  }();
  return generator;
}

// [0, 1): 24 bits so every value is exact in a float.
float Unit() { return static_cast<float>(TheGenerator().Next() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

void Random::Seed(std::uint64_t seed) { TheGenerator().Start(seed); }

std::uint64_t Random::Seed() { return TheGenerator().seed; }

std::uint32_t Random::NextUInt() { return TheGenerator().Next(); }

float Random::Value() {
  // Dividing by 2^24 - 1 rather than 2^24 makes 1 reachable, as callers expect of [0, 1].
  return static_cast<float>(TheGenerator().Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejection below 2^32 mod span removes the modulo bias.
  const std::uint32_t threshold = (0u - span) % span;
  std::uint32_t draw = NextUInt();
  while (draw < threshold) draw = NextUInt();
  return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

Vector3 Random::InsideUnitSphere() {
  while (true) {
    const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (Mathf::SqrMagnitude(p) <= 1.0f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  // Archimedes: z uniform in [-1, 1] and a uniform longitude give a uniform point on the sphere.
  const float z = Range(-1.0f, 1.0f);
  const float longitude = Unit() * 2.0f * Mathf::PI;
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {ring * std::cos(longitude), ring * std::sin(longitude), z};
}

Vector2 Random::InsideUnitCircle() {
  while (true) {
    const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Quaternion Random::RotationUniform() {
  // Shoemake's subgroup algorithm.
  const float u1 = Unit();
  const float u2 = Unit() * 2.0f * Mathf::PI;
  const float u3 = Unit() * 2.0f * Mathf::PI;
  const float a = std::sqrt(1.0f - u1);
  const float b = std::sqrt(u1);
  Quaternion q;
  q.x = a * std::sin(u2);
  q.y = a * std::cos(u2);
  q.z = b * std::sin(u3);
  q.w = b * std::cos(u3);
  return glm::normalize(q);
}

}  // namespace engine
